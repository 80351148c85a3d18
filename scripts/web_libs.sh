#!/usr/bin/env bash
# Builds zlib and OpenCV as static WebAssembly libraries from Debian's source packages, once per
# version and flags, into a cache outside the clone, and prints the folder they were installed to.
#   scripts/web_libs.sh            with WebAssembly SIMD (-msimd128)
#   scripts/web_libs.sh --no-simd  without it
# A second clone, or a second run, finds the same folder and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

simd=on
[ "${1:-}" = "--no-simd" ] && simd=off

opencv_version=4.6.0+dfsg-12
zlib_version=1:1.2.13.dfsg-1
jobs=${LL_JOBS:-4}

# Every flag that changes the libraries is in the cache key.
common_flags="-O3 -fexceptions"
opencv_modules=core,imgproc,features2d,flann,calib3d,video
if [ "$simd" = on ]; then
  cflags="$common_flags -msimd128"
  intrinsics=ON
else
  cflags="$common_flags"
  intrinsics=OFF
fi
key_text="opencv=$opencv_version zlib=$zlib_version modules=$opencv_modules flags=$cflags intrinsics=$intrinsics emcc=$(emcc --version | sed -n 1p)"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/ledgerlens
prefix=$cache/opencv-wasm-4.6-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Sources: Debian's packages, fetched once into the cache (apt checks their hashes).
src=$cache/src
mkdir -p "$src"
log=$cache/web-libs-$key.log
: > "$log"
fetch() { # PACKAGE VERSION DIRGLOB
  if ! compgen -G "$src/$3" >/dev/null; then
    (cd "$src" && apt-get source -qq "$1=$2") >>"$log" 2>&1 ||
      { echo "web_libs: could not fetch the source of $1 $2 (is a deb-src entry set? scripts/web.sh --setup adds one); see $log" >&2; exit 2; }
  fi
}
fetch opencv "$opencv_version" "opencv-4.6.0*/"
fetch zlib "$zlib_version" "zlib-1.2.13*/"
opencv_src=$(compgen -G "$src/opencv-4.6.0*/" | head -1)
zlib_src=$(compgen -G "$src/zlib-1.2.13*/" | head -1)

# Installed where it stays (OpenCV's package files name their folder); until the marker is written
# last, the folder counts as absent and a stopped build is built again from the start.
work=$(mktemp -d "$cache/web-libs-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
staging=$prefix
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# zlib: its configure works under emconfigure; its CMake does not.
echo "web_libs: zlib ($log)" >&2
cp -r "$zlib_src" "$work/zlib"
(cd "$work/zlib" && CFLAGS="$cflags" emconfigure ./configure --static --prefix="$staging" &&
  emmake make -j"$jobs" libz.a && emmake make install) >>"$log" 2>&1 ||
  { echo "web_libs: zlib failed; see $log" >&2; exit 1; }

# OpenCV: only the modules the tracker uses, single-threaded, no vendor libraries, no codecs.
echo "web_libs: OpenCV $opencv_modules, SIMD $simd ($log)" >&2
off=(WITH_PTHREADS_PF WITH_IPP WITH_OPENCL WITH_ITT WITH_TBB WITH_OPENMP WITH_EIGEN WITH_LAPACK
     WITH_PROTOBUF WITH_QUIRC WITH_ADE WITH_VA WITH_VA_INTEL WITH_GTK WITH_QT WITH_FFMPEG
     WITH_GSTREAMER WITH_V4L WITH_1394 WITH_PNG WITH_JPEG WITH_TIFF WITH_WEBP WITH_OPENEXR
     WITH_JASPER WITH_OPENJPEG WITH_IMGCODEC_HDR WITH_IMGCODEC_SUNRASTER WITH_IMGCODEC_PXM
     WITH_IMGCODEC_PFM WITH_CUDA WITH_VULKAN WITH_OPENVX WITH_HALIDE WITH_INF_ENGINE
     BUILD_SHARED_LIBS BUILD_TESTS BUILD_PERF_TESTS BUILD_EXAMPLES BUILD_DOCS BUILD_opencv_apps
     BUILD_opencv_js BUILD_opencv_python3 BUILD_JAVA BUILD_ZLIB BUILD_PACKAGE BUILD_opencv_world
     ENABLE_PIC)
defs=()
for o in "${off[@]}"; do defs+=("-D$o=OFF"); done
(emcmake cmake -S "$opencv_src" -B "$work/opencv" -DCMAKE_BUILD_TYPE=Release \
   -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" \
   -DBUILD_LIST="$opencv_modules" -DCV_ENABLE_INTRINSICS=$intrinsics -DCPU_BASELINE= -DCPU_DISPATCH= \
   -DCV_TRACE=OFF -DOPENCV_ENABLE_NONFREE=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF \
   -DZLIB_INCLUDE_DIR="$staging/include" -DZLIB_LIBRARY="$staging/lib/libz.a" "${defs[@]}" &&
 emmake cmake --build "$work/opencv" -j"$jobs" && cmake --install "$work/opencv") >>"$log" 2>&1 ||
  { echo "web_libs: OpenCV failed; see $log" >&2; exit 1; }

printf '%s\n' "$key_text" > "$prefix/.complete"
echo "$prefix"
