#!/usr/bin/env bash
# scripts/run, started from another folder: it finds the build, its helper
# scripts and the recorded session beside itself, and runs the program in the
# caller's folder, so that a relative trace is the caller's. It runs in a
# throwaway copy of the repository's layout whose build is already there (the
# real program, linked), whose helpers are stubs and whose cmake only notes
# where it was asked to configure and build.
set -u
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fake="$work/my repo"  # a space, as in any folder a user might pick
mkdir -p "$fake/scripts" "$fake/build/run" "$fake/examples" "$work/bin" "$work/traces"
cp "$here/scripts/run" "$fake/scripts/run"
printf '#!/usr/bin/env bash\nexit 0\n' >"$fake/scripts/install-deps"
printf '#!/usr/bin/env bash\nexit 1\n' >"$fake/scripts/has-amdgpu"  # no AMD GPU
chmod +x "$fake/scripts/install-deps" "$fake/scripts/has-amdgpu"
touch "$fake/build/run/build.ninja"
ln -s "$bin" "$fake/build/run/vorelka"
cp "$here/examples/desktop-video.jsonl" "$fake/examples/"
cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  case $1 in
    -S | -B | --build) echo "$1 $(cd "$2" 2>/dev/null && pwd -P || echo "no folder $2")"; shift ;;
  esac
  shift
done >>"$CMAKE_LOG"
EOF
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" CMAKE_LOG="$work/cmake.log"
real_fake=$(cd "$fake" && pwd -P)

cd "$work/traces" || exit 1
echo '{"t": 0, "gpus": [{"Device Utilization %": 7, "Core Clock(MHz)": 1340, "Memory Clock(MHz)": 875, "Temperature(C)": 45, "Total Power(W)": 30, "Fan Speed(RPM)": 1100, "HWChannel VCELLQ | Commands Submitted": 0, "HWChannel UVDEncLLQ | Commands Submitted": 0, "HWChannel UVDDec | Commands Submitted": 0}]}' >mine.jsonl

# check NAME TITLE-PART CMAKE-CALLS STDERR SCRIPT OPTION...: runs SCRIPT with
# the options for no time on the virtual clock, and wants status 0, a whole
# transcript with the trace's reading in the title, cmake sent to the fake's
# build, and exactly the given stderr before the program's own.
check() {
  local name=$1 title=$2 calls=$3 err=$4 script=$5
  shift 5
  : >"$CMAKE_LOG"
  "$script" --ui=headless --virtual-clock --run-for=0 "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: status $status, not 0; stderr: $(cat "$work/err")"; return; }
  head -n 1 "$work/out" | grep -q '^0 menubar ' || fail "$name: the transcript does not start with the menu bar"
  grep -qF "status-item title \"Load:$title" "$work/out" || fail "$name: no title with Load:$title"
  tail -n 1 "$work/out" | grep -q ' exit 0$' || fail "$name: the transcript does not end with exit 0"
  [ "$(cat "$CMAKE_LOG")" = "$calls" ] || fail "$name: cmake was asked $(tr '\n' ';' <"$CMAKE_LOG"), not $(tr '\n' ';' <<<"$calls")"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name: stderr is $(cat "$work/err")"
}

built="--build $real_fake/build/run"
no_gpu="scripts/run: no AMD GPU on this machine; replaying the recorded session examples/desktop-video.jsonl (--source=amdgpu watches a real one)"
first="scripts/run: building VORELKA in build/run; the first build takes a minute or two"

check "a trace in the caller's folder" "7 %   Dec:N Enc:N  GPU/VRAM:1340/875 MHz" "$built" "" \
  "$fake/scripts/run" --source=replay:mine.jsonl
check "the recorded session, run by a relative path" "1 %   Dec:N Enc:N  GPU/VRAM:700/96 MHz" "$built" "$no_gpu" \
  "../my repo/scripts/run"
rm "$fake/build/run/build.ninja"
check "the first build" "7 %   Dec:N Enc:N  GPU/VRAM:1340/875 MHz" \
  "$(printf -- '-S %s\n-B %s\n%s' "$real_fake" "$real_fake/build/run" "$built")" "$first" \
  "$fake/scripts/run" --source=replay:mine.jsonl
[ -e "$work/traces/build" ] && fail "a build folder was made in the caller's folder"

[ $failures -eq 0 ] && echo "scripts/run: ok from another folder"
exit $((failures > 0))
