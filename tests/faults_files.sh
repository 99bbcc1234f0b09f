# A trace or actions file that cannot be read: one line on stderr naming the
# file and why, nothing on stdout, exit status 2.
set -u
bin=$1
trace=examples/desktop-video.jsonl
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

printf '100 slide 700\n' >"$dir/actions"
printf '{"t": 0, "gpus": [null]}\n' >"$dir/trace"
cp "$trace" "$dir/good.jsonl"
chmod 000 "$dir/actions" "$dir/trace"
chmod 755 "$dir"

# As root every file is readable; the permission cases run as nobody, when
# the system lets us become nobody.
as_nobody=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    # The checkout may lie where nobody cannot reach the program.
    "${as_nobody[@]}" "$(realpath "$bin")" --help >/dev/null 2>&1 || as_nobody=(skip)
  else
    as_nobody=(skip)
  fi
fi

# name | expected stderr line | command...
check() {
  local name=$1 expected=$2; shift 2
  if [ "$1" = skip ]; then
    echo "skip: $name (cannot drop root here)"
    return
  fi
  local out err status
  out=$("$@" 2>"$dir/stderr"); status=$?
  err=$(cat "$dir/stderr")
  if [ $status -ne 2 ] || [ -n "$out" ] || [ "$err" != "$expected" ]; then
    echo "FAIL: $name: status $status"
    echo "  stdout: $out"
    echo "  stderr: $err"
    echo "  wanted: $expected"
    failures=$((failures + 1))
  fi
}

run=("$bin" --ui=headless --virtual-clock --run-for=5000)
check "trace is a directory" "vorelka: $dir: cannot read the trace: Is a directory" \
  "${run[@]}" --source=replay:"$dir"
check "trace is missing" "vorelka: $dir/none: cannot read the trace: No such file or directory" \
  "${run[@]}" --source=replay:"$dir/none"
check "trace without permission" "vorelka: $dir/trace: cannot read the trace: Permission denied" \
  "${as_nobody[@]}" "$(realpath "$bin")" --ui=headless --virtual-clock --run-for=5000 \
  --source=replay:"$dir/trace"
check "actions is a directory" "vorelka: $dir: cannot read the actions file: Is a directory" \
  "${run[@]}" --source=replay:$trace --actions="$dir"
check "actions is missing" "vorelka: $dir/none: cannot read the actions file: No such file or directory" \
  "${run[@]}" --source=replay:$trace --actions="$dir/none"
check "actions without permission" "vorelka: $dir/actions: cannot read the actions file: Permission denied" \
  "${as_nobody[@]}" "$(realpath "$bin")" --ui=headless --virtual-clock --run-for=5000 \
  --source=replay:"$dir/good.jsonl" --actions="$dir/actions"

[ $failures -eq 0 ] && echo "all file faults refused as expected"
exit $((failures > 0))
