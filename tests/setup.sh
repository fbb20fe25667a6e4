#!/bin/sh
# Installs the Debian packages named on the command line that are missing,
# when run as root; otherwise says exactly what to install. Then brings the
# npm packages of the DOSBox-X runner.
missing=""
for p in "$@"; do
    # npm may come with Node.js itself rather than as a package of its own.
    [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ]; then
        echo "setup: installing$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null && apt-get install -y -qq $missing >/dev/null || {
            echo "setup: apt-get install$missing failed" >&2; exit 1; }
    else
        echo "setup: these packages are missing; install them as root with:" >&2
        echo "    apt-get install -y$missing" >&2
        exit 1
    fi
fi
top=$(dirname "$0")/..
if [ -f "$top/tests/dosx/package.json" ] && [ ! -d "$top/tests/dosx/node_modules/emulators" ]; then
    echo "setup: installing the DOSBox-X emulator package"
    (cd "$top/tests/dosx" && npm ci --silent --no-audit --no-fund) || {
        echo "setup: npm ci in tests/dosx failed" >&2; exit 1; }
fi
exit 0
