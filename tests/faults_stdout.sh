# The transcript cannot be written: stdout closed, full, or its reader gone.
# The program says so once on stderr and quits in order with status 1; it is
# never killed by SIGPIPE. When the display fails as it starts, that one line
# is all: the application does not open (no GPU is looked for), status 1.
# The terminal display refuses a standard output that is not a terminal.
# --help that cannot be written says so, status 1.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
run=("$bin" --ui=headless --virtual-clock --source=replay:examples/desktop-video.jsonl)

# name | status | stderr file | expected reason
expect() {
  expect_line "$1" "$2" "$3" "vorelka: cannot write the transcript to standard output: $4"
}

# name | status | stderr file | the one line wanted on stderr
expect_line() {
  local name=$1 status=$2 err=$3 wanted=$4
  if [ "$status" -ne 1 ] || [ "$(cat "$err")" != "$wanted" ]; then
    echo "FAIL: $name: status $status (wanted 1)"
    echo "  stderr: $(cat "$err")"
    echo "  wanted: $wanted"
    failures=$((failures + 1))
  fi
}

"${run[@]}" --run-for=9000 >&- 2>"$dir/closed.err"
expect "stdout closed" $? "$dir/closed.err" "Bad file descriptor"

"${run[@]}" --run-for=9000 >/dev/full 2>"$dir/full.err"
expect "stdout full" $? "$dir/full.err" "No space left on device"

# The reader takes one line and goes; the program writes on (a long run on
# the virtual clock) until a write finds the pipe broken.
"${run[@]}" --run-for=100000000 2>"$dir/pipe.err" | head -n 1 >"$dir/pipe.out"
statuses=("${PIPESTATUS[@]}")
expect "reader gone" "${statuses[0]}" "$dir/pipe.err" "Broken pipe"
[ "$(wc -l <"$dir/pipe.out")" -eq 1 ] || { echo "FAIL: reader gone: head saw no line"; failures=$((failures + 1)); }

# Failing at the start, with a source that would have a word to say about
# the machine if the application opened.
mkdir "$dir/no-gpu"
no_gpu=(--source=amdgpu --sysfs-root="$dir/no-gpu")
"$bin" --ui=headless "${no_gpu[@]}" >/dev/full 2>"$dir/start-full.err"
expect "stdout full at the start" $? "$dir/start-full.err" "No space left on device"

"$bin" --ui=terminal "${no_gpu[@]}" </dev/null 2>"$dir/not-tty.err" | cat >"$dir/not-tty.out"
expect_line "terminal into a pipe" "${PIPESTATUS[0]}" "$dir/not-tty.err" \
  "vorelka: cannot draw in the terminal: standard output is not a terminal; try --ui=headless"
[ -s "$dir/not-tty.out" ] && { echo "FAIL: terminal into a pipe: wrote to it"; failures=$((failures + 1)); }

# Help that cannot be written is a failure too, as in coreutils.
"$bin" --help >/dev/full 2>"$dir/help-full.err"
expect_line "help into a full disk" $? "$dir/help-full.err" \
  "vorelka: cannot write the help to standard output: No space left on device"

[ $failures -eq 0 ] && echo "every failed write reported once, orderly exit 1"
exit $((failures > 0))
