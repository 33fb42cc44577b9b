#!/usr/bin/env bash
# The game as a web page, built with Debian's emscripten into build-web/: index.html,
# index.js, index.wasm and index.data (the assets, with the font cut down to the glyphs the
# game draws and the JSON without whitespace), the app's manifest, icons and offline worker,
# and a .gz and a .br copy of each file worth compressing (app/web/pack.mjs).
#
#   tools/web.sh                      build the page (and the libraries it needs, once, in
#                                     ~/.cache/dockyard/web-libs or DOCKYARD_WEB_LIBS)
#   tools/web.sh tests                also build the engine's tests for node
#   tools/web.sh serve [PORT [ADDR]]  serve build-web/ on ADDR (default 127.0.0.1), PORT 8080
#
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if [ "${1:-}" = serve ]; then
    port=${2:-8080}
    address=${3:-127.0.0.1}
    [ -f "$out/index.html" ] || { echo "web.sh: no page yet: run tools/web.sh first" >&2; exit 1; }
    # Node's server, as the browser test's: it sends the build's .br and .gz copies.
    exec node tests/web/serve.mjs "$out" "$port" "$address"
fi
if ! command -v em++ >/dev/null 2>&1; then
    echo "web.sh: emscripten is missing (tools/deps.sh emscripten installs it)" >&2
    exit 1
fi
if ! command -v pyftsubset >/dev/null 2>&1; then
    echo "web.sh: pyftsubset is missing (tools/deps.sh fonttools installs it)" >&2
    exit 1
fi
jobs=${JOBS:-$(nproc)}
mkdir -p "$out"

# The libraries change only with Debian's packages: built once per user, not per clone.
libs=${DOCKYARD_WEB_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/dockyard/web-libs}
JOBS=$jobs tools/web_libs.sh "$libs"

# The assets as they are, but the font only with the glyphs the atlas bakes: printable ASCII,
# Latin-1 and the colour-blind symbols, as platform/render/GlyphAtlas.cpp lists them.
symbols=$(sed -n '/kSymbols\[/,/};/p' platform/render/GlyphAtlas.cpp | grep -o '0x[0-9A-Fa-f]\+' |
          sed 's/^0x/U+/' | paste -sd, -)
if [ "$(echo "$symbols" | tr ',' '\n' | grep -c .)" -lt 1 ]; then
    echo "web.sh: found no symbols in platform/render/GlyphAtlas.cpp's kSymbols" >&2
    exit 1
fi
rm -rf "$out/assets.new"
cp -a assets "$out/assets.new"
# The atlas reads neither hinting nor layout tables, so those go too.
pyftsubset assets/Fonts/DejaVuSans.ttf --unicodes="U+20-7E,U+A0-FF,$symbols" --no-hinting \
    --layout-features='' --output-file="$out/assets.new/Fonts/DejaVuSans.ttf" \
    2>"$out/pyftsubset.log" || { cat "$out/pyftsubset.log" >&2; exit 1; }
# The JSON files (the hundred levels above all) without the whitespace between their tokens:
# the same documents to the game's reader, less than half the bytes in the page's memory.
python3 - "$out/assets.new" <<'PYTHON'
import json, pathlib, re, sys
token = re.compile(r'("(?:\\.|[^"\\])*")|\s+')
for path in sorted(pathlib.Path(sys.argv[1]).rglob("*.json")):
    text = path.read_text(encoding="utf-8")
    compact = token.sub(lambda m: m.group(1) or "", text)
    try:
        same = json.loads(compact) == json.loads(text)
    except ValueError as e:
        sys.exit(f"web.sh: {path}: not JSON: {e}")
    if not same:
        sys.exit(f"web.sh: {path}: reads differently without its whitespace")
    path.write_text(compact, encoding="utf-8")
PYTHON
# Only a changed folder makes the .data anew.
if [ -d "$out/assets" ] && diff -rq "$out/assets" "$out/assets.new" >/dev/null; then
    rm -rf "$out/assets.new"
else
    rm -rf "$out/assets"
    mv "$out/assets.new" "$out/assets"
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
tests=OFF
[ "${1:-}" = tests ] && tests=ON
emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DDOCKYARD_WEB_LIBS="$libs" -DDOCKYARD_WEB_ASSETS="$PWD/$out/assets" \
    -DDOCKYARD_WEB_OUTPUT="$PWD/$out" -DDOCKYARD_WEB_TESTS=$tests >/dev/null
targets=(dockyard_web)
[ $tests = ON ] && targets+=(dockyard_engine_tests)
cmake --build "$out/cmake" -j"$jobs" --target "${targets[@]}"

# What a browser downloads: the build writes a gzip and a brotli copy of each file.
total=(0 0 0)
for f in index.html index.js index.wasm index.data sw.js manifest.webmanifest; do
    sizes=("$(stat -c %s "$out/$f")" "$(stat -c %s "$out/$f.gz")" "$(stat -c %s "$out/$f.br")")
    printf '%-20s %8d bytes, %8d gzip, %8d brotli\n' "$f" "${sizes[@]}"
    for i in 0 1 2; do total[i]=$((total[i] + sizes[i])); done
done
printf '%-20s %8d bytes, %8d gzip, %8d brotli\n' "in all" "${total[@]}"
