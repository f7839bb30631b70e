#!/usr/bin/env bash
# Command-line checks of tervio-tool: exit codes, messages and output formats.
set -uo pipefail
TOOL="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
DATA="$HERE/../data"
fail=0
pass=0
check() {  # check NAME EXPECTED_STATUS COMMAND...
  local name="$1" want="$2"; shift 2
  "$@" >/tmp/tervio_tool_out.$$ 2>/tmp/tervio_tool_err.$$
  local got=$?
  if [[ "$got" == "$want" ]]; then pass=$((pass+1)); else
    echo "FAIL $name: exit $got, expected $want"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
}
check "usage without command" 2 "$TOOL"
for t in "$HERE"/cases/*.sh; do [[ -e "$t" ]] && source "$t"; done
rm -f /tmp/tervio_tool_out.$$ /tmp/tervio_tool_err.$$
echo "$pass passed, $fail failed"
[[ $fail == 0 ]]
