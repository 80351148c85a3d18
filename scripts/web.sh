#!/usr/bin/env bash
# Builds the browser build's site into build/web/site/: the page and its scripts, the application
# as WebAssembly, the printed faces (drawn by the desktop build) and the QR reader's stand-in.
#   scripts/web.sh            installs what is missing, then builds (WebAssembly SIMD on)
#   scripts/web.sh --no-simd  the same without SIMD, into build/web/site-no-simd/
#   scripts/web.sh --setup    only installs what is missing
# Serve the folder on localhost for a desktop browser: python3 -m http.server -d build/web/site 8080
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

simd_flag=()
setup_only=false
for arg in "$@"; do
  case "$arg" in
    --no-simd) simd_flag=(--no-simd) ;;
    --setup) setup_only=true ;;
    *) echo "usage: scripts/web.sh [--no-simd] [--setup]" >&2; exit 2 ;;
  esac
done

# Emscripten, the source packages and python3 (the site's file list) come from Debian's archive,
# installed by scripts/setup.sh with the rest; the sources need a deb-src entry, added here.
setup() {
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  local sources=/etc/apt/sources.list.d/ledgerlens-src.sources
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "web: adding a deb-src entry for Debian's archive ($sources)"
    local suite archive
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # The source entry points where the machine's own binary entry for its suite points.
    archive=$(grep -hs -A3 '^Types:.*deb' /etc/apt/sources.list.d/*.sources | grep -m1 '^URIs:' | awk '{print $2}')
    [ -n "$archive" ] || archive=$(grep -hs -m1 '^deb ' /etc/apt/sources.list | awk '{print $2}')
    if [ -z "$archive" ]; then
      echo "web: no Debian archive entry found in /etc/apt to add its source entry beside; add a deb-src line by hand" >&2
      exit 1
    fi
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$archive" "$suite" "$suite" | "${sudo_cmd[@]}" tee "$sources" >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  bash scripts/setup.sh emscripten dpkg-dev python3
}
setup
$setup_only && exit 0

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${LL_JOBS:-4}

# The libraries (cached outside the clone), then the module.
libs=$(scripts/web_libs.sh "${simd_flag[@]}")
wasm_build=build/web/wasm${simd_flag:+-no-simd}
# Our own code takes WebAssembly SIMD where the libraries do.
module_flags=-msimd128
[ ${#simd_flag[@]} -gt 0 ] && module_flags=
emcmake cmake -S . -B "$wasm_build" -DCMAKE_BUILD_TYPE=Release -DLL_WERROR=ON -DLL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$module_flags" \
  -DLL_BUILD_BENCH=OFF -DOpenCV_DIR="$libs/lib/cmake/opencv4" >/dev/null
cmake --build "$wasm_build" -j"$jobs" --target ledgerlens_web

# The faces, drawn by the desktop build.
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs" --target ll_site_faces
# The QR reader's stand-in, from the committed lock file.
mkdir -p build/web/npm
cp web/package.json web/package-lock.json build/web/npm/
npm ci --prefix "$root/build/web/npm" --no-audit --no-fund --silent

# The site, assembled beside and put in place whole.
site=build/web/site${simd_flag:+-no-simd}
next=$site.next
rm -rf "$next"
mkdir -p "$next/vendor/barcode-detector"
cp web/site/* "$next/"
# The scene is painted by the session page's own painter.
cp sim/view/page/timeline.js sim/view/page/painters.js "$next/"
cp "$wasm_build/web/ledgerlens.mjs" "$wasm_build/web/ledgerlens.wasm" "$next/"
build/default/ll_site_faces content "$next/faces"
detector=build/web/npm/node_modules/barcode-detector/dist/es
cp "$detector/ponyfill.js" "$detector/zxing-exported.js" "$next/vendor/barcode-detector/"
cp build/web/npm/node_modules/zxing-wasm/dist/reader/zxing_reader.wasm "$next/vendor/"
(cd "$next" && find . -type f ! -name files.json ! -name sw.js | sed 's|^\./||' | sort |
  python3 -c 'import json, sys; print(json.dumps([l.strip() for l in sys.stdin]))' > files.json)
version=$(cd "$next" && cat $(python3 -c 'import json; print(" ".join(json.load(open("files.json"))))') | sha256sum | cut -c1-12)
sed -i "s|<html lang=\"en\">|<html lang=\"en\" data-version=\"$version\">|" "$next/index.html"
rm -rf "$site"
mv "$next" "$site"
size=$(cd "$site" && for f in $(find . -type f); do gzip -9 -c "$f" | wc -c; done | awk '{s += $1} END {print s}')
echo "web: wrote $site (version $version), $(du -sh "$site" | cut -f1) on disk, $((size / 1024)) KiB gzipped"
