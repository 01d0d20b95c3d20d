#!/usr/bin/env bash
# Usage: tools/web.sh [build]     builds the page into build-web/ and prints its path
#        tools/web.sh serve       builds it, then serves build-web/ on 127.0.0.1 (PORT, 8000)
# Installs what the browser build needs and is missing (Debian's emscripten and Node's acorn; for
# the page's tests the three engines, chromium, firefox-esr and WebKitGTK's driver, and the test
# clients of tests/web/package.json from npm), builds the unchanged sources with Emscripten into
# build-web/, and writes build-web/index.html: one self-contained page that works opened from disk
# or from any static web server. Extra arguments after the mode go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}
[ $# -gt 0 ] && shift
case "$mode" in
    build | serve) ;;
    *) echo "usage: tools/web.sh [build|serve] [CMAKE ARGUMENTS...]" >&2; exit 2 ;;
esac

tools/install-packages.sh web
command -v npm >/dev/null 2>&1 || tools/install-packages.sh npm

# From npm, as each package-lock.json pins them: what builds and checks the page's script (web/),
# and the page's test clients (tests/web/); each fetched again only when its lock changes.
for folder in web tests/web; do
    lock=$folder/package-lock.json
    stamp=$folder/node_modules/.orlavane-lock
    cmp -s "$lock" "$stamp" 2>/dev/null && continue
    echo "Installing $folder/package-lock.json's packages from npm"
    log=$(mktemp)
    if ! npm ci --prefix "$folder" --no-audit --no-fund >"$log" 2>&1; then
        echo "error: npm could not install $lock's packages:" >&2
        tail -n 20 "$log" >&2
        echo "Try again with: npm ci --prefix $folder" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
    cp "$lock" "$stamp"
done
# Emscripten's JavaScript optimiser needs acorn, which Debian keeps among Node's system modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
log=$(mktemp)
if ! emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
cmake --build build-web -j "$(nproc)"
page=$(pwd)/build-web/index.html
echo "The page: $page"

if [ "$mode" = serve ]; then
    port=${PORT:-8000}
    echo "Serving build-web/ at http://127.0.0.1:$port/ (Ctrl+C stops it)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
fi
