#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP (the terminal or the session closed) on the
# real clock end the program as Quit does: Close runs, the status item is
# closed, and it exits 0. The script reads the transcript as it comes, so it
# waits for the opening, never for a set time.
set -u
vorelka=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; printf '%s\n' "${lines[@]}"; exit 1; }

for sig in TERM INT HUP; do
  mkfifo "$dir/out.$sig"
  "$vorelka" --ui=headless --source=replay:examples/desktop-video.jsonl >"$dir/out.$sig" 2>"$dir/err" &
  pid=$!
  exec 3<"$dir/out.$sig"
  lines=()
  while IFS= read -r -t 10 line <&3; do
    lines+=("$line")
    [[ $line == *"timer enabled true" ]] && break
  done
  [[ ${lines[-1]:-} == *"timer enabled true" ]] || fail "$sig: the program did not open"
  kill -s "$sig" "$pid"
  while IFS= read -r -t 10 line <&3; do lines+=("$line"); done
  exec 3<&-
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$sig: exit status $status"
  [[ ${lines[-2]} == *" status-item closed" ]] || fail "$sig: the status item was not closed"
  [[ ${lines[-1]} == *" exit 0" ]] || fail "$sig: no exit line"
  [ -s "$dir/err" ] && fail "$sig: stderr: $(cat "$dir/err")"
done
echo "signals: ok"
