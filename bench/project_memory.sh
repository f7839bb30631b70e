#!/usr/bin/env bash
# Memory of a project per layer line: projects of many layer lines, each naming the same
# one-point layer with its table, are drawn by tervio-tool render; the peak resident memory
# of each run gives what one more layer line costs once loaded.
#   bench/project_memory.sh [BUILD_DIR] [LINES...]   (defaults: build, 1000 20000 100000)
# LIMIT=bytes (default 3500) makes it a check: it exits non-zero when a layer line costs
# more. Needs GNU time (/usr/bin/time) and the target tervio-tool.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1000 20000 100000)
limit=${LIMIT:-3500}
tool="$build/tervio-tool"
work=$(mktemp -d /tmp/tervio-projmem.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The layer: one point with its table, made from an ASCII layer file.
printf '[Dynamic]\r\ncreateLayer = p|point|a|1|2|\r\n' >"$work/p.e01"
"$tool" convert "$work/p.e01" "$work/p.shp" >/dev/null

project() {  # project FILE LINES
  local line="Tervio(LMB)#192:0:0#255:0:0#0#0#7#$work/p.shp#P~#1#Label#$work/p.dbf#Arial#0#0#192:0:0#Label|Label|1|##noJoin##"
  {
    printf '1#122#1000#800#%d#6#\r\n' "$2"
    awk -v n="$2" -v l="$line" 'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", l }'
    printf 'Tervio(LME)#\r\nnoLab##\r\n0#noName#noSel~##\r\n'
    printf '^*~A#|5|event.mon|0|5|0|0|6#0|1|########################100||0|||\r\n'
  } >"$1"
}

peak_kb() {  # peak_kb PROJECT
  /usr/bin/time -f '%M' "$tool" render --size 200x150 -o "$work/map.png" "$1" 2>&1 >/dev/null |
    tail -n 1
}

project "$work/one.hgf" 1
base=$(peak_kb "$work/one.hgf")
printf '%-10s %12s %14s %16s\n' "lines" "file bytes" "peak RSS kB" "bytes per line"
printf '%-10s %12s %14s %16s\n' 1 "$(stat -c %s "$work/one.hgf")" "$base" "-"
status=0
for n in "${counts[@]}"; do
  project "$work/p$n.hgf" "$n"
  kb=$(peak_kb "$work/p$n.hgf")
  per=$(( (kb - base) * 1024 / (n - 1) ))
  printf '%-10s %12s %14s %16s\n' "$n" "$(stat -c %s "$work/p$n.hgf")" "$kb" "$per"
  if (( per > limit )); then
    echo "a layer line costs $per bytes, more than $limit" >&2
    status=1
  fi
done
exit $status
