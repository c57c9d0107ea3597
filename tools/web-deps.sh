#!/usr/bin/env bash
# Builds the libraries of the browser build, once, from Debian's own source packages, with Debian's
# Emscripten, into a prefix (PIP_WEB_DEPS, default build/web-deps):
#
#   zlib with its minizip (the zip reader), libspng, libwebp, FreeType, HarfBuzz (with FreeType),
#   pugixml, libsodium, SDL2 and SDL2_mixer (WAVE and MP3 through the decoder SDL2_mixer carries,
#   which is what the game's sounds are).
#
# Emscripten's own ports download from the internet and are not used. The sources come from the
# machine's Debian archive through a private sources list (deb-src lines for the same URIs and
# suites as the machine's own), with private package lists, so the machine's apt state is untouched.
# RapidJSON and stb are header-only: the prefix's include folder links to the Debian packages'
# headers (rapidjson-dev and libstb-dev, which the desktop build installs as well).
#
#   tools/web-deps.sh           build what is missing (each library leaves a stamp in the prefix)
#   tools/web-deps.sh --clean   forget everything built and build it all again
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
deps=${PIP_WEB_DEPS:-$root/build/web-deps}
jobs=${PIP_WEB_JOBS:-4}
[[ "${1:-}" == --clean ]] && rm -rf "$deps"
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
prefix=$deps/prefix
src=$deps/src
work=$deps/build
mkdir -p "$prefix" "$src" "$work" "$deps/stamps"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=600)

# Tools of this machine the build needs (Debian packages).
host_packages=(emscripten cmake ninja-build pkg-config dpkg-dev autoconf automake libtool rapidjson-dev libstb-dev nodejs
               node-acorn)
missing=()
for pkg in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "The browser build needs: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}" || {
    apt-get "${apt_opts[@]}" update -qq
    apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  }
fi
# emcc's JavaScript passes load acorn, which Debian keeps under /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's Emscripten links against the system libraries it ships prebuilt in its frozen cache
# (/usr/share/emscripten/cache); the build uses no flag that would need another variant of them.

# --- Sources -------------------------------------------------------------------------------------
# Debian source package and the folder its sources unpack to (the upstream name, with a version).
source_packages=(zlib libspng libwebp freetype harfbuzz pugixml libsodium libsdl2 libsdl2-mixer)

apt_dir=$deps/apt
fetch_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # deb-src lines for every deb stanza of the machine's own list (deb822 format).
  awk '
    /^Types:/      { types = $0 }
    /^URIs:/       { sub(/^URIs: */, ""); uris = $0 }
    /^Suites:/     { sub(/^Suites: */, ""); suites = $0 }
    /^Signed-By:/  { sub(/^Signed-By: */, ""); key = $0 }
    /^$/ { flush() }
    END { flush() }
    function flush(  n, s, i) {
      if (types ~ /deb/ && uris != "") {
        n = split(suites, s, " ")
        for (i = 1; i <= n; i++)
          printf "deb-src [signed-by=%s] %s %s main\n", key, uris, s[i]
      }
      types = ""; uris = ""; suites = ""; key = ""
    }' /etc/apt/sources.list.d/debian.sources >"$apt_dir/sources.list"
  src_apt=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
           -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
  echo "Updating the private source lists"
  apt-get "${src_apt[@]}" update -qq
  for pkg in "${source_packages[@]}"; do
    [[ -f "$src/.$pkg" ]] && continue
    echo "Fetching the sources of $pkg"
    rm -rf "$src/fetch-$pkg"
    mkdir -p "$src/fetch-$pkg"
    (cd "$src/fetch-$pkg" && apt-get "${src_apt[@]}" source -qq --download-only "$pkg" 2>&1 | grep -v "unsandboxed" || true)
    dsc=$(ls "$src/fetch-$pkg"/*.dsc)
    (cd "$src/fetch-$pkg" && dpkg-source --no-check -x "$(basename "$dsc")" tree >/dev/null)
    rm -rf "${src:?}/$pkg"
    mv "$src/fetch-$pkg/tree" "$src/$pkg"
    basename "$dsc" .dsc >"$src/$pkg.version"
    rm -rf "$src/fetch-$pkg"
    touch "$src/.$pkg"
  done
}
need_sources=0
for pkg in "${source_packages[@]}"; do [[ -f "$src/.$pkg" ]] || need_sources=1; done
[[ $need_sources -eq 1 ]] && fetch_sources

# --- Builds --------------------------------------------------------------------------------------
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
export PKG_CONFIG_PATH=
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
              -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
opt_flags="-O2"

built() { [[ -f "$deps/stamps/$1" ]]; }
done_with() { cat "$src/$1.version" >"$deps/stamps/$1"; echo "Built $1 ($(cat "$src/$1.version"))"; }

cmake_lib() { # <package> [cmake options...]: configure, build and install one CMake library
  local pkg=$1
  shift
  built "$pkg" && return 0
  echo "Building $pkg"
  rm -rf "${work:?}/$pkg"
  mkdir -p "$work/$pkg"
  (cd "$work/$pkg" &&
   CFLAGS="$opt_flags" CXXFLAGS="$opt_flags" emcmake cmake "$src/$pkg" "${common_cmake[@]}" "$@" >config.log 2>&1 ||
     { tail -40 config.log >&2; exit 1; }
   cmake --build . -j "$jobs" >build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
   cmake --install . >install.log 2>&1 || { tail -40 install.log >&2; exit 1; })
  done_with "$pkg"
}

autotools_lib() { # <package> <configure options...>: configure, make and install in a copy of the sources
  local pkg=$1
  shift
  built "$pkg" && return 0
  echo "Building $pkg"
  rm -rf "${work:?}/$pkg"
  cp -a "$src/$pkg" "$work/$pkg"
  # Debian's sources of some (libsodium) carry configure.ac only; Debian's build makes the script.
  if [[ ! -x "$work/$pkg/configure" ]]; then
    (cd "$work/$pkg" && autoreconf -fi >autoreconf.log 2>&1) || { tail -20 "$work/$pkg/autoreconf.log" >&2; exit 1; }
  fi
  (cd "$work/$pkg" &&
   CFLAGS="$opt_flags" emconfigure ./configure --prefix="$prefix" "$@" >config.log 2>&1 ||
     { tail -40 config.log >&2; exit 1; }
   emmake make -j "$jobs" >build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
   emmake make install >install.log 2>&1 || { tail -40 install.log >&2; exit 1; })
  done_with "$pkg"
}

# zlib's own configure script: its CMake file names a Windows resource file that Debian's sources
# leave out.
autotools_lib zlib --static
# minizip, the zip reader of the engine's resource archives, is zlib's own contrib/minizip (Debian
# builds its libminizip from the same source package): its two reading files, compiled as they
# are, without the decryption the game's archives never need.
if ! built minizip; then
  echo "Building minizip"
  minizip_src=$src/zlib/contrib/minizip
  rm -rf "${work:?}/minizip"
  mkdir -p "$work/minizip" "$prefix/include/minizip" "$prefix/lib/pkgconfig"
  for part in ioapi unzip; do
    emcc $opt_flags -DNOUNCRYPT -DIOAPI_NO_64 -I"$prefix/include" -c "$minizip_src/$part.c" -o "$work/minizip/$part.o"
  done
  emar rcs "$prefix/lib/libminizip.a" "$work/minizip/ioapi.o" "$work/minizip/unzip.o"
  cp "$minizip_src/ioapi.h" "$minizip_src/unzip.h" "$prefix/include/minizip/"
  cat >"$prefix/lib/pkgconfig/minizip.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/minizip

Name: minizip
Description: the zip reader of zlib's contrib/minizip
Version: 1.1
Libs: -L\${libdir} -lminizip
Libs.private: -lz
Requires.private: zlib
Cflags: -I\${includedir}
PC
  cat "$src/zlib.version" >"$deps/stamps/minizip"
  echo "Built minizip (from $(cat "$src/zlib.version"))"
fi
# libspng's CMake file only configures with its "shared" library on, which Emscripten builds as a
# static one; its pkg-config file is named spng.pc in Debian's (meson) build, libspng.pc in this one.
cmake_lib libspng -DSPNG_SHARED=ON -DSPNG_STATIC=OFF -DBUILD_EXAMPLES=OFF -DENABLE_OPT=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
[[ -f "$prefix/lib/pkgconfig/spng.pc" ]] || cp "$prefix/lib/pkgconfig/libspng.pc" "$prefix/lib/pkgconfig/spng.pc"
cmake_lib libwebp -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
  -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
  -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_WEBP_JS=OFF -DWEBP_ENABLE_SIMD=OFF \
  -DWEBP_USE_THREAD=OFF
cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
cmake_lib pugixml -DPUGIXML_BUILD_TESTS=OFF
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DSDL2MIXER_INSTALL=ON -DBUILD_SHARED_LIBS=OFF
# SDL2_mixer's CMake file writes its pkg-config file for a shared library only: the same file from
# its own template, for the static one.
if [[ ! -f "$prefix/lib/pkgconfig/SDL2_mixer.pc" ]]; then
  mixer_version=$(sed -n 's/^libsdl2-mixer_\([0-9.]*\).*/\1/p' "$src/libsdl2-mixer.version")
  sed -e "s|@prefix@|$prefix|" -e 's|@exec_prefix@|${prefix}|' -e 's|@libdir@|${exec_prefix}/lib|' \
      -e 's|@includedir@|${prefix}/include|' -e "s|@VERSION@|$mixer_version|" -e 's|@SDL_VERSION@|2.0.9|' \
      -e 's|@PC_REQUIRES@||' -e 's|@PC_LIBS@||' "$src/libsdl2-mixer/SDL2_mixer.pc.in" >"$prefix/lib/pkgconfig/SDL2_mixer.pc"
fi

# libsodium: built for the browser (a cross build to autoconf), no assembly, no threads.
autotools_lib libsodium --host=wasm32-unknown-emscripten --disable-shared --enable-static --disable-asm --disable-ssp --without-pthreads

# Header-only libraries: links to Debian's own headers.
mkdir -p "$prefix/include"
ln -sfn /usr/include/rapidjson "$prefix/include/rapidjson"
ln -sfn /usr/include/stb "$prefix/include/stb"
echo "The browser build's libraries are ready in $prefix"
