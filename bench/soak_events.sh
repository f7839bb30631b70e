#!/usr/bin/env bash
# Soak run of the event monitor: a writer rewrites the event file every 50 ms, in two pieces
# and without a temporary file, so the monitor often reads a half-written or empty file,
# while the monitor polls it at its fastest (timer interval 0) against the demo project.
#   bench/soak_events.sh [BUILD_DIR] [SECONDS]      (defaults: build, 120)
# Needs the targets soak_monitor and tervio-tool. Prints the monitor's counts and memory
# figures; exits non-zero when the monitor crashed or a timer firing went unaccounted.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-120}
work=$(mktemp -d /tmp/tervio-soak.XXXXXX)
writer=
trap 'if [[ -n $writer ]]; then kill "$writer" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

"$build/tervio-tool" make-demo "$work/demo" >/dev/null
project="$work/demo/Data/Project/lipova.hgf"
events="$work/events"
mkdir -p "$events"

# The layer the writer's commands rebuild: a small polygon made from text (layer 3).
cat >"$events/setup.mon" <<'END'
[Dynamic]
createLayer=soak|poly|s0|-741800|-1045100|-741700|-1045100|-741700|-1045000|
END

# One event file: the soak polygon rebuilt with 3 to 12 vertices, a parcel recoloured, a
# hydrant nudged back and forth (and blinked now and then), the soak polygon recoloured; the
# last event's message marks a complete file.
write_events() {
  local n=$1 k=$(( 3 + $1 % 10 )) poly="" i
  for (( i = 0; i < k; i++ )); do
    poly+="$(( -741750 + (i * 37 + n) % 90 ))|$(( -1045050 + (i * 53 + n) % 70 ))|"
  done
  local blink=0 step=p1
  (( n % 20 == 0 )) && blink=1
  (( (n / 20) % 2 )) && step=m1
  local first="[Dynamic]
modifyObject=soak|0|s$n|$poly
[Static]
eMessage=seq $n
eventCount=3
eLayer1=0
eObject1=$(( n % 50 ))
eFillColor1=$(( n % 16 ))
eMessage1=e1 $n
"
  local second="eLayer2=2
eObject2=$(( n % 20 ))
eMoveXY2=$step|$step|
eBlink2=$blink
eMessage2=e2 $n
eLayer3=3
eObject3=0
eFillColor3=$(( n % 2 ? 12 : 10 ))
eMessage3=e3 done $n
"
  # Two writes with a pause between them: a reader in between sees half a file.
  printf '%s' "$first" >"$events/event.mon"
  sleep 0.002
  printf '%s' "$second" >>"$events/event.mon"
}

(
  n=0
  while :; do
    write_events "$n"
    n=$(( n + 1 ))
    sleep 0.05
  done
) &
writer=$!

echo "soak: $seconds s, monitor at interval 0 on $project, event file rewritten every 50 ms"
uptime
status=0
"$build/soak_monitor" "$project" "$events" "$events/setup.mon" "$seconds" || status=$?
uptime
if (( status > 128 )); then
  echo "soak: the monitor died with signal $(( status - 128 ))"
fi
exit "$status"
