#!/usr/bin/env bash
# The demo: the host runs the example script with the test module and shows its command line.
#   examples/demo.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
cd "$build/bin"
exec "$here/tools/winrun" ./arxhost.exe /ld tstmodule.arx /s "$here/examples/scripts/demo.scr"
