#!/usr/bin/env bash
# Installs what is missing, builds (release) and starts 伏案宝.
#
# On a desktop (X11, or a Wayland session with XWayland) the program runs there. Without a
# display it tours the program on a private desktop (Xvfb, jwm, picom), writes screenshots of
# each step into build/release/tour/ and ends by itself; --stay keeps it running until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release
# Only what the program needs to run; scripts/test.sh builds everything.
cmake --build --preset release --target ybc_run
if [ -n "${DISPLAY:-}" ]; then
  # The windows run through X11 (XWayland in a Wayland session).
  QT_QPA_PLATFORM=xcb exec build/release/bin/YBOffice "$@"
fi
exec build/release/bin/ybc_tour build/release/tour "$@"
