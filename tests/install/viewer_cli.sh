#!/usr/bin/env bash
# The viewer as a desktop or a shell starts and ends it: --help and --version without a
# display; the first start's language taken from the locale; ended by a signal, it writes
# its settings as its Exit button does; installed, it keeps settings and data in the user's
# directories.   viewer_cli.sh VIEWER LAYER
set -uo pipefail
VIEWER=$1
LAYER=$2
source "$(dirname "$0")/expect.sh"

# Without any display: the viewer must answer before it starts the window system.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$VIEWER" "$@"; }
for opt in --version -V; do
  out=$(nodisplay "$opt" 2>"$WORK/err")
  expect "$opt exits 0" test $? = 0
  expect "$opt prints the version" grep -Eq '^tervio [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out"
done
for opt in --help -h; do
  out=$(nodisplay "$opt" 2>"$WORK/err")
  expect "$opt exits 0" test $? = 0
  expect "$opt prints the command line" grep -q '^usage: tervio \[FILE\]' <<<"$out"
  expect "$opt prints nothing else" test ! -s "$WORK/err"
done

# True once process $1 is the viewer and catches signal $2 (its handler is in place). Before
# that the process may still be the shell that started it, with handlers of its own.
VIEWER_EXE=$(readlink -f "$VIEWER")
catches() {
  local mask
  [[ $(readlink "/proc/$1/exe" 2>/dev/null) == "$VIEWER_EXE" ]] || return 1
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [[ -n $mask ]] && (((16#${mask:8} >> ($2 - 1)) & 1))
}

# start_viewer HOME [NAME=VALUE...]: starts the viewer offscreen on the layer, with only LANG
# of the locale variables and the given ones set, and waits until it catches SIGTERM; `pid`
# is its process. The viewer keeps a signal ignored that it was started with ignored, as
# background jobs of scripts are (SIGINT): SIGNALS says how it starts (default: every ending
# signal in place).
start_viewer() {
  local home=$1
  shift
  mkdir -p "$home"
  env "${SIGNALS:---default-signal=INT,HUP,TERM}" -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
    QT_QPA_PLATFORM=offscreen TERVIO_HOME="$home" "$@" "$VIEWER" "$LAYER" \
    >"$WORK/viewer.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do catches "$pid" 15 && break; sleep 0.1; done
}

# end_viewer SIGNAL: sends SIGNAL to the viewer and waits up to 10 s for its end; `status`
# is its exit status, or "hung".
end_viewer() {
  kill -s "$1" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  status=
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    status=hung
  fi
  wait "$pid"
  local rc=$?
  [[ $status == hung ]] || status=$rc
}

# run_and_end SIGNAL HOME [NAME=VALUE...]: both.
run_and_end() {
  local signal=$1
  shift
  start_viewer "$@"
  end_viewer "$signal"
}

# Each signal ends the viewer as Exit does; no settings file before, so the language
# written is the one the locale gave the first start.
#   signal  locale        language written
cases=(
  "TERM cs_CZ.UTF-8 1"
  "INT en_US.UTF-8 0"
  "HUP cs_CZ.UTF-8 1"
)
for c in "${cases[@]}"; do
  read -r signal locale language <<<"$c"
  home="$WORK/home-$signal"
  run_and_end "$signal" "$home" LANG="$locale"
  expect "SIG$signal ends the viewer normally" test "$status" = 0
  expect "SIG$signal writes the settings" test -s "$home/Tervio.ini"
  expect "SIG$signal: first start in the locale's language" \
    grep -qs "^actual=$language"$'\r'"\?$" "$home/Tervio.ini"
done

# A settings file's language wins over the locale.
printf '[Language]\r\nactual=0\r\n' >"$WORK/home-TERM/Tervio.ini"
run_and_end TERM "$WORK/home-TERM" LANG=cs_CZ.UTF-8
expect "settings file's language kept" grep -qs "^actual=0"$'\r'"\?$" "$WORK/home-TERM/Tervio.ini"

# Started with SIGHUP ignored (nohup), the viewer outlives the terminal it came from.
SIGNALS=--ignore-signal=HUP start_viewer "$WORK/home-nohup" LANG=C
kill -HUP "$pid"
sleep 0.5
expect "ignored SIGHUP stays ignored" kill -0 "$pid"
end_viewer TERM
expect "ended after an ignored SIGHUP" test "$status" = 0

# Installed (a program directory below /usr): the settings go to the user's configuration
# directory and the data layout is made in the user's data directory.
if [[ ! -e /usr/share/Tervio.ini ]]; then
  run_and_end TERM /usr/share XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
    LANG=C
  expect "installed: exits normally" test "$status" = 0
  expect "installed: settings in the user's configuration" test -s "$WORK/config/tervio/Tervio.ini"
  for d in Vector Table Project Events; do
    expect "installed: Data/$d made" test -d "$WORK/data/tervio/Data/$d"
  done
  expect "installed: nothing written to the program directory" test ! -e /usr/share/Tervio.ini
  expect "installed: layer directory is the user's" \
    grep -qs "^Vector=$WORK/data/tervio/"$'\r'"\?$" "$WORK/config/tervio/Tervio.ini"
  rm -f /usr/share/Tervio.ini 2>/dev/null
fi

summary
