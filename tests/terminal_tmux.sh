#!/usr/bin/env bash
# Drives the real program in a real terminal: tmux runs it at a fixed size,
# the screen is read back with capture-pane and keys (and mouse reports) are
# typed into it. Checks the title, the open menu against a golden screen,
# the slider and its label, choosing the maxima entry and Quit, and that the
# terminal is given back (exit status, tty modes, alternate screen, mouse).
# The help line offers only the keys that work at the moment. Then the
# edges: a narrow and a one-cell terminal, Ctrl-C and Ctrl-\, end of input,
# a message box and the signals that end it, no GPU at all, terminals it
# cannot draw in, a terminal closed under it, a GPU that goes away and comes
# back, and Ctrl-Z then fg.
#
# Usage: bash tests/terminal_tmux.sh PATH-TO-VORELKA   (from the repository root)
set -euo pipefail

vorelka=$(realpath "${1:?usage: terminal_tmux.sh PATH-TO-VORELKA}")
cd "$(dirname "$0")/.."
golden=tests/golden/terminal/menu.txt
# A trace of its own, so that the examples can change without touching this test.
trace=tests/golden/terminal/trace.jsonl

if ! command -v tmux >/dev/null; then
  echo "tmux is needed for this test (apt-get install tmux)" >&2
  exit 1
fi

export LC_ALL=C.UTF-8
unset TMUX
socket="vorelka-test-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
holder=  # a helper process of the test, if one is running
cleanup() {
  tm kill-server 2>/dev/null || true
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The pane runs the program, then tells how it ended and what it left the
# tty in, and stays so that the screen can still be read.
cat >"$work/run.sh" <<'EOF'
case $1 in
  --stdin-null) shift; "$@" </dev/null ;;
  --stdout=*) out=${1#--stdout=}; shift; "$@" >"$out" ;;
  *) "$@" ;;
esac
echo "exit=$?"
echo "tty: $(stty -a | tr ' ;' '\n\n' | grep -E '^-?(isig|icanon|echo)$' | tr '\n' ' ')"
exec sleep 600
EOF

term=screen
if infocmp tmux-256color >/dev/null 2>&1; then term=tmux-256color; fi
tm start-server \; set -g default-terminal "$term" \; set -g exit-empty off

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

screen_of() { tm capture-pane -p -t "$1"; }

# Polls the screen, for a few seconds at the most, until the pattern (an
# extended regular expression) is there, or with "!" gone.
wait_for() {
  local session=$1 pattern=$2 want=0 what=show shown
  if [ "$pattern" = "!" ]; then want=1 pattern=$3 what=lose; fi
  local deadline=$((SECONDS + 15))
  while :; do
    shown=$(screen_of "$session")
    local found=1
    grep -qE -- "$pattern" <<<"$shown" && found=0
    [ $found = $want ] && return 0
    if ((SECONDS >= deadline)); then
      fail "$session: timed out waiting for the screen to $what '$pattern'; it shows:"
      printf '%s\n' "$shown" >&2
      exit 1
    fi
    sleep 0.1
  done
}

start() {
  local session=$1
  shift
  tm new-session -d -s "$session" -x 100 -y 20 bash "$work/run.sh" "$@"
}

# How the program left the terminal: status 0, the tty back in its usual
# modes, the alternate screen left, mouse reports off, the cursor shown.
check_restored() {
  local session=$1 shown flags
  wait_for "$session" '^tty: '
  shown=$(screen_of "$session")
  grep -qx 'exit=0' <<<"$shown" || fail "$session: the exit status is not 0"
  grep -qx 'tty: isig icanon echo' <<<"$shown" || fail "$session: tty modes not restored"
  ! grep -q 'Load:' <<<"$shown" || fail "$session: the program's screen stayed"
  flags=$(tm display -p -t "$session" \
    '#{alternate_on}#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{cursor_flag}')
  [ "$flags" = 00001 ] || fail "$session: alternate screen, mouse or cursor not restored ($flags)"
}

# Quitting closes the status item, then Close pauses before the program
# ends: the item must be gone from the screen during that pause. Reads the
# screen as fast as tmux gives it, until the program's screen shows no title
# (then the help line is still there) or the program has ended.
check_closed_before_pause() {
  local session=$1 shown deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    shown=$(screen_of "$session")
    if grep -q '^exit=' <<<"$shown"; then
      fail "$session: the status item stayed drawn until the program ended"
      return
    fi
    if grep -q 'q: quit' <<<"$shown" && ! grep -q 'Load:' <<<"$shown"; then return; fi
  done
  fail "$session: the status item was never seen closed"
}

# The pid of the program that the session's pane runs.
program_pid() { pgrep -P "$(tm display -p -t "$1" '#{pane_pid}')" -x "$(basename "$vorelka")"; }

# X10 mouse report of button code b (0 press, 3 release) at column x, row y.
mouse() {
  local b=$1 x=$2 y=$3
  tm send-keys -t "$4" -H 1b 5b 4d "$(printf %x $((32 + b)))" "$(printf %x $((33 + x)))" \
    "$(printf %x $((33 + y)))"
}
click() { mouse 0 "$1" "$2" "$3"; mouse 3 "$1" "$2" "$3"; }

# -- The keys ------------------------------------------------------------------
start keys "$vorelka" --ui=terminal --source=replay:$trace
# The last line of the trace: from here on nothing on the screen changes.
wait_for keys '^ +Load:40 % .* RPM$'
wait_for keys '^Enter/Down: menu  q: quit$'
tm send-keys -t keys Down
wait_for keys 'Quit'
if ! diff -u "$golden" <(screen_of keys | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'); then
  fail "the open menu differs from $golden"
fi

tm send-keys -t keys Down
wait_for keys '^Up/Down: entry  Enter: choose  Left/Right: interval  Esc: close  q: quit$'
tm send-keys -t keys Right
wait_for keys ' 1600 mS '
tm send-keys -t keys Right
wait_for keys '│ ─────●─+  1700 mS  │'
tm send-keys -t keys Left Left Left
wait_for keys ' 1400 mS '

tm send-keys -t keys Up Enter  # the maxima entry: chosen, the menu closes
wait_for keys ! 'Quit'
wait_for keys '^ +Load:40 % .* RPM$'

tm send-keys -t keys Enter
wait_for keys 'Quit'
wait_for keys ' 1400 mS '  # the interval kept
tm send-keys -t keys Down Down Enter
check_closed_before_pause keys
check_restored keys

# -- The mouse -------------------------------------------------------------------
start mouse "$vorelka" --ui=terminal --source=replay:$trace
wait_for mouse '^ +Load:.* RPM$'
title_left=$(screen_of mouse | head -1 | awk '{ print index($0, "Load:") - 1 }')
click "$((title_left + 3))" 0 mouse
wait_for mouse 'Quit'
# The track starts two columns into the box, on the fourth row of the menu.
mouse 0 "$((title_left + 2 + 10))" 5 mouse
wait_for mouse ' 2800 mS '
mouse 32 "$((title_left + 2 + 40))" 5 mouse  # dragged past the end
wait_for mouse ' 5000 mS '
mouse 3 "$((title_left + 2 + 40))" 5 mouse
click 1 15 mouse  # elsewhere: the menu closes
wait_for mouse ! 'Quit'
click "$((title_left + 3))" 0 mouse
wait_for mouse ' 5000 mS '
click "$((title_left + 3))" 7 mouse
check_restored mouse

# -- A narrow terminal, a single cell, Ctrl-C, Ctrl-\ ----------------------------
start narrow "$vorelka" --ui=terminal --source=replay:$trace
wait_for narrow '^ +Load:40 % .* RPM$'
tm resize-window -t narrow -x 30 -y 3
# Cut at its left edge, never wrapped.
wait_for narrow '^…z  T:47 C  P:55 W  F:1400 RPM$'
tm send-keys -t narrow Down
# One column with the menu open: only the marker of the cut title is left.
tm resize-window -t narrow -x 1 -y 20
wait_for narrow '^…$'
# One line: the title alone.
tm resize-window -t narrow -x 100 -y 1
wait_for narrow '^ +Load:40 % .* RPM$'
tm resize-window -t narrow -x 1 -y 1
tm resize-window -t narrow -x 100 -y 20
wait_for narrow '^ +Load:40 % .* RPM$'
wait_for narrow 'Quit'
tm send-keys -t narrow C-c
check_restored narrow

# Ctrl-\ (SIGQUIT) quits as Ctrl-C does.
start ctrl-backslash "$vorelka" --ui=terminal --source=replay:$trace
wait_for ctrl-backslash '^ +Load:.* RPM$'
tm send-keys -t ctrl-backslash -H 1c
check_restored ctrl-backslash

# -- The end of input -----------------------------------------------------------
start eof --stdin-null "$vorelka" --ui=terminal --source=replay:$trace
check_restored eof

# -- A message box ---------------------------------------------------------------
start box "$vorelka" --ui=terminal --no-popovers --source=replay:$trace
wait_for box 'Please update to Mac OS X 10.7 \(Lion\)'
wait_for box '\[ OK \]'
wait_for box '^Enter: OK  Ctrl-C: quit$'
tm send-keys -t box Enter
wait_for box ! 'Please update'
wait_for box '^q: quit$'
tm send-keys -t box q
check_restored box

# While the box waits, a signal to quit takes it away and quits at once.
start box-ctrl-c "$vorelka" --ui=terminal --no-popovers --source=replay:$trace
wait_for box-ctrl-c '\[ OK \]'
tm send-keys -t box-ctrl-c C-c
check_restored box-ctrl-c
for sig in TERM HUP; do
  start "box-$sig" "$vorelka" --ui=terminal --no-popovers --source=replay:$trace
  wait_for "box-$sig" '\[ OK \]'
  kill -s "$sig" "$(program_pid "box-$sig")"
  check_restored "box-$sig"
done

# -- No AMD GPU ------------------------------------------------------------------
# The opening fails as it must; the help line says why, and no menu is offered.
# The root it names is an escape sequence (reset the colours), which must be
# shown, never sent.
no_gpu="$work/"$'\e[m'
mkdir -p "$no_gpu"
start no-gpu "$vorelka" --ui=terminal --source=amdgpu --sysfs-root="$no_gpu"
wait_for no-gpu '^No AMD GPU found under .*/\\x1b\[m; --source=replay:FILE replays a trace  Exception'
tm send-keys -t no-gpu x  # clears the exception
wait_for no-gpu 'replays a trace  q: quit$'
tm send-keys -t no-gpu q
check_restored no-gpu
# After the screen is given back, the words stay readable, escaped as on
# the screen.
wait_for no-gpu '^vorelka: no AMD GPU found under .*/\\x1b\[m; '

# -- Terminals it cannot draw in ------------------------------------------------
# One unknown, one without cursor addressing, and one whose name is an escape
# sequence, shown and not sent: one line, status 1 at once, and nothing of
# the opening (no GPU is looked for, so no word about it).
n=0
for t in nosuchterm dumb $'\e[m'; do
  n=$((n + 1))
  start "term-$n" env TERM="$t" "$vorelka" --ui=terminal --source=amdgpu --sysfs-root="$no_gpu"
  wait_for "term-$n" '^tty: '
  shown=$(screen_of "term-$n" | grep -v '^ *$')
  wanted="vorelka: cannot draw in this terminal (TERM=${t//$'\e'/\\x1b}); try --ui=headless
exit=1
tty: isig icanon echo"
  [ "$shown" = "$wanted" ] || fail "term-$n: the screen shows:
$shown"
done

# -- A terminal that goes away --------------------------------------------------
# The program draws in another terminal (its keys still come from this one),
# which is then closed: it quits with status 1 and says why.
tm new-session -d -s sink -x 100 -y 20 sleep 600
start sink-gone --stdout="$(tm display -p -t sink '#{pane_tty}')" \
  "$vorelka" --ui=terminal --source=replay:$trace
wait_for sink '^ +Load:.* RPM$'
tm kill-session -t sink
wait_for sink-gone '^exit='
shown=$(screen_of sink-gone)
grep -qx 'exit=1' <<<"$shown" || fail "sink-gone: the exit status is not 1"
grep -q '^vorelka: cannot write to the terminal' <<<"$shown" || fail "sink-gone: no reason given"

# -- A GPU that goes away and comes back ----------------------------------------
# sysfs answers the open files of a removed GPU with ENODEV. Here the GPU's
# runtime_status is the fdinfo of a descriptor that a helper holds, which
# answers ENOENT, read the same way, once the helper has gone.
cp -a tests/fixtures/amdgpu/discrete "$work/gpu"
device=$(realpath "$work/gpu/sys/class/drm/card0/device")
sleep 600 9</dev/null &
holder=$!
ln -sf "/proc/$holder/fdinfo/9" "$device/power/runtime_status"
start gpu "$vorelka" --ui=terminal --source=amdgpu --sysfs-root="$work/gpu"
wait_for gpu '^ +Load:12 % .* RPM$'
mv "$work/gpu/sys/class/drm/card0" "$work/card0-unplugged"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=
wait_for gpu '^No AMD GPU found under '
rm "$device/power/runtime_status"
echo active >"$device/power/runtime_status"
echo 71000 >"$device/hwmon/hwmon2/temp1_input"
mv "$work/card0-unplugged" "$work/gpu/sys/class/drm/card0"
wait_for gpu ' T:71 C '
tm send-keys -t gpu x  # clears the exception of the tick that found it gone
wait_for gpu '^Enter/Down: menu  q: quit$'
tm send-keys -t gpu q
check_restored gpu
! grep -q 'no AMD GPU' <<<"$(screen_of gpu)" || fail "gpu: the withdrawn notice was printed at the end"

# -- Ctrl-Z, then fg ------------------------------------------------------------
# From a shell with job control, as a person runs it. After fg the first
# arrow key works as before the suspend: Up moves within the open menu.
tm new-session -d -s suspend -x 100 -y 20 env PS1='$ ' bash --norc --noprofile -i
tm send-keys -t suspend "$vorelka --ui=terminal --source=replay:$trace" Enter
wait_for suspend '^ +Load:40 % .* RPM$'
tm send-keys -t suspend Down Down
wait_for suspend '^Up/Down: entry  Enter: choose  Left/Right: interval  Esc: close  q: quit$'
tm send-keys -t suspend C-z
wait_for suspend 'Stopped'
tm send-keys -t suspend fg Enter
wait_for suspend '^Up/Down: entry  Enter: choose  Left/Right: interval  Esc: close  q: quit$'
# The screen is back; the keypad mode must be too, before any key is read.
deadline=$((SECONDS + 15))
until [ "$(tm display -p -t suspend '#{keypad_cursor_flag}')" = 1 ]; do
  ((SECONDS < deadline)) || { fail "suspend: keypad mode not sent again after fg"; break; }
  sleep 0.1
done
tm send-keys -t suspend Up
wait_for suspend '^Up/Down: entry  Enter: choose  Esc: close  q: quit$'
tm send-keys -t suspend q
wait_for suspend ! 'q: quit'  # the program's screen is gone: the shell reads again
tm send-keys -t suspend 'echo "exit=$?"' Enter
wait_for suspend '^exit=0$'

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "terminal test passed"
