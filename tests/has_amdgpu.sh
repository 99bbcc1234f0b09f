#!/usr/bin/env bash
# scripts/has-amdgpu, which decides whether scripts/run watches this
# machine's GPU or replays a recorded session, on the fake trees of the
# amdgpu tests and on trees without an AMD GPU.
set -u
cd "$(dirname "$0")/.."
fixtures=tests/fixtures/amdgpu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect STATUS ROOT WHAT
  scripts/has-amdgpu "$2"
  local status=$?
  [ "$status" -eq "$1" ] || { echo "FAIL: $3: status $status, not $1"; failures=$((failures + 1)); }
}

for tree in discrete apu older-card suspended two-gpus; do
  expect 0 "$fixtures/$tree" "$tree"
done
expect 1 "$work/nothing" "no /sys at all"

# An Intel GPU, and an AMD one that another driver holds.
other() {  # other ROOT CARD VENDOR DRIVER
  mkdir -p "$1/sys/class/drm/$2/device" "$1/sys/bus/pci/drivers/$4"
  echo "$3" >"$1/sys/class/drm/$2/device/vendor"
  ln -s "$(realpath "$1/sys/bus/pci/drivers/$4")" "$1/sys/class/drm/$2/device/driver"
}
other "$work/intel" card0 0x8086 i915
expect 1 "$work/intel" "an Intel GPU"
other "$work/vfio" card0 0x1002 vfio-pci
expect 1 "$work/vfio" "an AMD GPU held by vfio-pci"
other "$work/connector" card0-DP-1 0x1002 amdgpu
expect 1 "$work/connector" "only a connector's directory"

[ $failures -eq 0 ] && echo "has-amdgpu: ok"
exit $((failures > 0))
