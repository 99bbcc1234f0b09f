# SIGTERM and SIGINT on the real clock: between ticks, and again during the
# 0.2 s pause of Close. Either way there is one orderly exit with status 0:
# the status item closed once, the pause kept, "exit 0" last.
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

# first signal | second signal during the pause, or "" for none
scenario() {
  local first=$1 second=$2 name="SIG$1${2:+ then SIG$2 in the pause}"
  rm -f "$dir/out" "$dir/transcript"
  mkfifo "$dir/out"
  "$bin" --ui=headless --source=replay:examples/desktop-video.jsonl >"$dir/out" 2>"$dir/err" &
  pid=$!
  exec 3<"$dir/out"
  if ! wait_line "status-item title"; then
    fail "$name: no title"
    return
  fi
  kill -s "$first" "$pid"
  if [ -n "$second" ]; then
    if ! wait_line "status-item closed"; then
      fail "$name: not closed"
      return
    fi
    # The process is now in the pause; if it already left, there is
    # nothing to interrupt and the outcome must be the same.
    kill -s "$second" "$pid" 2>/dev/null
  fi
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
  if [ -n "$closed_at" ] && [ $((exit_at - closed_at)) -lt 200 ]; then
    fail "$name: the pause of Close was cut short ($closed_at -> $exit_at)"
  fi
}

scenario TERM ""
scenario INT ""
scenario TERM INT
scenario INT TERM
scenario TERM TERM

[ $failures -eq 0 ] && echo "every signal gave one orderly exit"
exit $((failures > 0))
