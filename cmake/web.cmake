# The browser build (Emscripten, the "web" preset): the libraries come from build/web-deps, which
# tools/web-deps.sh builds from Debian's sources; the game's resources from a native build of the
# assets (tools/web-build.sh makes both before it configures this).
set(PIP_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Prefix of the browser build's libraries")
set(PIP_WEB_RESOURCES "${CMAKE_SOURCE_DIR}/build/web-assets/resources" CACHE PATH "The built resources the page packs")
if(NOT EXISTS ${PIP_WEB_DEPS}/lib/libSDL2.a OR NOT EXISTS ${PIP_WEB_DEPS}/lib/libSDL2_mixer.a)
  message(FATAL_ERROR "No browser libraries in ${PIP_WEB_DEPS}: run tools/web-build.sh (or tools/web-deps.sh) first")
endif()
# pkg-config finds the libraries of the prefix, and only those.
set(ENV{PKG_CONFIG_LIBDIR} "${PIP_WEB_DEPS}/lib/pkgconfig:${PIP_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(APPEND CMAKE_PREFIX_PATH ${PIP_WEB_DEPS})
list(APPEND CMAKE_FIND_ROOT_PATH ${PIP_WEB_DEPS})
# RapidJSON and stb: links in the prefix to Debian's headers.
include_directories(SYSTEM ${PIP_WEB_DEPS}/include)
# Clang (emcc) warns of init() overloads that the engine and the game add on purpose; GCC does not.
target_compile_options(pip_warnings INTERFACE -Wno-overloaded-virtual)
