#!/bin/sh
# Each test binary gets its own HOME, configuration, documents and temporary folders, so
# parallel ctest runs never share state. The folder is kept when the test fails.
root=$(mktemp -d "${TMPDIR:-/tmp}/ybc-test.XXXXXX") || exit 1
mkdir -p "$root/home/Documents" "$root/tmp" "$root/config" "$root/data" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
HOME="$root/home" TMPDIR="$root/tmp" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(dirname "$0")/lsan.supp}" YBC_TEST_ROOT="$root" "$@"
status=$?
if [ "$status" -eq 0 ]; then rm -rf "$root"; else echo "test folder kept: $root" >&2; fi
exit "$status"
