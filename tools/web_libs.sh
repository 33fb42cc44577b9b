#!/usr/bin/env bash
# Builds zlib, libpng and libsndfile for WebAssembly from Debian's source packages into
# PREFIX (default build-web/libs), once: a later run with the same package versions and the
# same emscripten does nothing. The sources come through apt from Debian's archive with its signed indexes, on a
# source list of our own in the build folder (the system's apt set-up is left as it is), and
# are unpacked with Debian's patches by dpkg-source.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:-build-web/libs}")
work="$prefix-src"  # sources and their builds, beside the result
jobs=${JOBS:-$(nproc)}
packages=(zlib libpng1.6 libsndfile)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Runs a step with its output in a log, shown only when the step fails.
quiet() {
    local log="$work/step.log"
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "web_libs: failed: $*" >&2
        exit 1
    fi
}

mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$prefix"
cat >"$work/apt/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
EOF
apt_opts=(-q -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
          -o Debug::NoLocking=1 -o APT::Sandbox::User=root)

# The versions wanted, from a fresh index when one can be had (offline: the last one fetched).
apt-get "${apt_opts[@]}" update >"$work/apt/update.log" 2>&1 ||
    echo "web_libs: could not refresh Debian's source index (see $work/apt/update.log)" >&2
versions=""
for p in "${packages[@]}"; do
    v=$(apt-get "${apt_opts[@]}" source --print-uris "$p" 2>/dev/null |
        sed -n "s/^'[^']*' \(${p}_[^ ]*\)\.dsc .*/\1/p" | head -1)
    if [ -z "$v" ]; then
        echo "web_libs: Debian's source package '$p' is not in the index" >&2
        exit 1
    fi
    versions+="$v "
done
versions+="$(emcc --version | head -1)"
if [ -f "$prefix/.built" ] && [ "$(cat "$prefix/.built")" = "$versions" ]; then exit 0; fi

cd "$work"
rm -rf zlib-* libpng1.6-* libsndfile-* build-*
for p in "${packages[@]}"; do
    apt-get "${apt_opts[@]}" source --download-only "$p" >/dev/null 2>"$work/apt/source-$p.log" || {
        cat "$work/apt/source-$p.log" >&2
        exit 1
    }
done
for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done

flags="-O2"
# zlib's own configure: Debian's source drops the files its CMake list names for Windows.
(cd zlib-*/ && quiet env CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" &&
    quiet emmake make -j"$jobs" libz.a)
mkdir -p "$prefix/lib" "$prefix/include"
cp zlib-*/libz.a "$prefix/lib/"
cp zlib-*/zlib.h zlib-*/zconf.h "$prefix/include/"

quiet emcmake cmake -S libpng1.6-*/ -B build-png -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DM_LIBRARY= -DPNG_HARDWARE_OPTIMIZATIONS=OFF
quiet cmake --build build-png -j"$jobs"
quiet cmake --install build-png

# Only the formats' own code: no Ogg, Vorbis, FLAC, Opus or MPEG libraries.
quiet emcmake cmake -S libsndfile-*/ -B build-sndfile -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
    -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=OFF
quiet cmake --build build-sndfile -j"$jobs" --target sndfile
cp build-sndfile/libsndfile.a "$prefix/lib/"
cp build-sndfile/include/sndfile.h libsndfile-*/include/sndfile.hh "$prefix/include/" 2>/dev/null ||
    cp libsndfile-*/include/sndfile.h "$prefix/include/"

echo "$versions" >"$prefix/.built"
echo "web_libs: built ${packages[*]} for WebAssembly in $prefix ($versions)"
