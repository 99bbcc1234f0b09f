#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP (the terminal or the session closed) and SIGQUIT
# on the real clock end the program as Quit does: Close runs, the status item
# is closed, and it exits 0. A quit signal that the program was started with
# ignored (nohup; a script's background job) stays ignored: the program ticks
# on, and a SIGTERM then quits it in order.
# The script reads the transcript as it comes, so it waits for the opening or
# for the next tick, never for a set time.
#
# A shell that is not interactive starts `prog &` with SIGINT and SIGQUIT
# ignored, so every run sets the dispositions it starts with through env.
set -u
shopt -s extglob
vorelka=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; printf '%s\n' "${lines[@]}"; exit 1; }

# Starts the program under env with the given options, reading its
# transcript on fd 3 until it has opened.
start() {
  local name=$1
  shift
  mkfifo "$dir/out.$name"
  env "$@" "$vorelka" --ui=headless --source=replay:examples/desktop-video.jsonl \
    >"$dir/out.$name" 2>"$dir/err" &
  pid=$!
  exec 3<"$dir/out.$name"
  lines=()
  while IFS= read -r -t 10 line <&3; do
    lines+=("$line")
    [[ $line == *"timer enabled true" ]] && break
  done
  [[ ${lines[-1]:-} == *"timer enabled true" ]] || fail "$name: the program did not open"
}

# Sends $2, reads the rest of the transcript and checks the orderly exit.
quits_on() {
  local name=$1 sig=$2
  kill -s "$sig" "$pid"
  while IFS= read -r -t 10 line <&3; do lines+=("$line"); done
  exec 3<&-
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  [[ ${lines[-2]} == *" status-item closed" ]] || fail "$name: the status item was not closed"
  [[ ${lines[-1]} == *" exit 0" ]] || fail "$name: no exit line"
  [ -s "$dir/err" ] && fail "$name: stderr: $(cat "$dir/err")"
}

for sig in TERM INT HUP QUIT; do
  start "$sig" --default-signal=INT,QUIT
  quits_on "$sig" "$sig"
done

# The ignored signal is sent right after the opening; the next tick must
# still come (a quit would write "status-item closed" instead).
for sig in HUP INT QUIT; do
  start "ignored-$sig" --default-signal=INT,QUIT --ignore-signal="$sig"
  kill -s "$sig" "$pid"
  while IFS= read -r -t 10 line <&3; do
    lines+=("$line")
    [[ $line == *" status-item "@(title|closed)* ]] && break
  done
  [[ ${lines[-1]} == *" status-item title "* ]] || fail "ignored $sig: it did not tick on"
  quits_on "ignored $sig, then TERM" TERM
done
echo "signals: ok"
