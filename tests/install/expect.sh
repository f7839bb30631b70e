# Shared by the install checks: `expect NAME COMMAND...` counts the command's result, WORK is
# a temporary folder removed at the end, and `summary` prints the counts and gives the
# status.
pass=0
fail=0
expect() {
  local name=$1
  shift
  if "$@"; then pass=$((pass + 1)); else echo "FAIL $name"; fail=$((fail + 1)); fi
}
summary() {
  echo "$pass passed, $fail failed"
  [[ $fail == 0 ]]
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
