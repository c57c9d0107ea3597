#!/usr/bin/env bash
# Builds the game as a web page into build/web (index.html, pipstacks.js, pipstacks.wasm and the
# packed resources pipstacks.data), from nothing:
#   1. the libraries, once, from Debian's sources with Debian's Emscripten (tools/web-deps.sh);
#   2. the game's resources with a native build of the assets only (build/web-assets), since the
#      art, fonts and sounds are made by this machine's tools;
#   3. the game with the CMake preset "web".
# Then serve it:  python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
#
#   tools/web-build.sh            build what is missing or changed
#   PIP_WEB_JOBS=N                parallel jobs (default 4)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
jobs=${PIP_WEB_JOBS:-4}
cd "$root"

"$here/ensure-deps.sh"
PIP_WEB_JOBS=$jobs "$here/web-deps.sh"

echo "Building the resources (native, assets only)"
cmake -S . -B build/web-assets -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIP_SANITIZE=OFF -DPIP_BUILD_TESTS=OFF \
  -DPIP_BUILD_BENCHMARKS=OFF -DPIP_BUILD_ASSETS=ON >build/web-assets.log 2>&1 || { tail -30 build/web-assets.log >&2; exit 1; }
cmake --build build/web-assets -j "$jobs" --target pip_assets >>build/web-assets.log 2>&1 ||
  { tail -30 build/web-assets.log >&2; exit 1; }

echo "Building the page"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >build/web-configure.log 2>&1 || { tail -30 build/web-configure.log >&2; exit 1; }
cmake --build --preset web -j "$jobs"

web=build/web
for file in index.html pipstacks.js pipstacks.wasm pipstacks.data; do
  [[ -f "$web/$file" ]] || { echo "The build left no $web/$file" >&2; exit 1; }
done
size() { du -k "$1" | cut -f1; }
echo "The page is ready in $web: pipstacks.wasm $(size $web/pipstacks.wasm) KiB," \
     "pipstacks.js $(size $web/pipstacks.js) KiB, packed resources pipstacks.data $(size $web/pipstacks.data) KiB"
echo "Serve it with:  python3 -m http.server 8000 --bind 127.0.0.1 --directory $web"
