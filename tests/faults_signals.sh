# A second SIGTERM or SIGINT on the real clock, arriving during the 0.2 s
# pause of Close that the first one began (a single signal between ticks is
# tests/signals.sh). There is still one orderly exit with status 0: the
# status item closed once, the pause kept in full, "exit 0" last.
# The test waits for transcript lines (with a bound), never for set times.
set -u
bin=$1
dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
failures=0

fail() {
  echo "FAIL: $*"
  sed 's/^/  | /' "$dir/transcript"
  failures=$((failures + 1))
}

# Reads transcript lines from fd 3 until one contains $1; 10 s at most a line.
wait_line() {
  local line
  while IFS= read -r -t 10 -u 3 line; do
    printf '%s\n' "$line" >>"$dir/transcript"
    [[ $line == *"$1"* ]] && return 0
  done
  return 1
}

# Waits (2 s at most) until the process sleeps in the pause, as far as the
# kernel shows where it waits; a kernel that hides it gets the signal at once.
in_pause() {
  local i wchan
  for ((i = 0; i < 200; i++)); do
    wchan=$(cat "/proc/$pid/wchan" 2>/dev/null) || return
    [[ $wchan == *nanosleep* || -z $wchan || $wchan == 0 ]] && return
    sleep 0.01
  done
}

# first signal | second signal, sent once Close has begun
scenario() {
  local first=$1 second=$2 name="SIG$1 then SIG$2 in the pause"
  rm -f "$dir/out" "$dir/transcript"
  mkfifo "$dir/out"
  # A shell that is not interactive starts `prog &` with SIGINT ignored.
  env --default-signal=INT "$bin" --ui=headless --source=replay:examples/desktop-video.jsonl \
    >"$dir/out" 2>"$dir/err" &
  pid=$!
  exec 3<"$dir/out"
  if ! wait_line "status-item title"; then
    fail "$name: no title"
    return
  fi
  kill -s "$first" "$pid"
  if ! wait_line "status-item closed"; then
    fail "$name: not closed"
    return
  fi
  in_pause
  # If the process already left the pause there is nothing to interrupt,
  # and the outcome must be the same.
  kill -s "$second" "$pid" 2>/dev/null
  cat <&3 >>"$dir/transcript"
  exec 3<&-
  wait "$pid"
  local status=$?
  pid=

  [ $status -eq 0 ] || fail "$name: status $status, stderr: $(cat "$dir/err")"
  [ "$(grep -c ' status-item closed$' "$dir/transcript")" -eq 1 ] || fail "$name: closed not once"
  [ "$(grep -c ' exit ' "$dir/transcript")" -eq 1 ] || fail "$name: exit not once"
  local last closed_at exit_at
  last=$(tail -n 1 "$dir/transcript")
  [[ $last == *" exit 0" ]] || fail "$name: last line is '$last'"
  closed_at=$(awk '/ status-item closed$/ {print $1}' "$dir/transcript")
  exit_at=${last%% *}
  if [ $((exit_at - closed_at)) -lt 200 ]; then
    fail "$name: the pause of Close was cut short ($closed_at -> $exit_at)"
  fi
}

scenario TERM INT
scenario INT TERM
scenario TERM TERM

[ $failures -eq 0 ] && echo "every signal gave one orderly exit"
exit $((failures > 0))
