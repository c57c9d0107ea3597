# Cross build for 64-bit ARM, the phone's processor: Debian's cross compiler against the arm64
# sysroot that tools/arm64-deps.sh fills, with every program run under qemu-aarch64 (the tests
# through CTest, the build's own tools through their custom commands).
#
#   cmake --preset arm64      (or -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
#
# PIP_ARM64_SYSROOT in the environment names another sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(DEFINED ENV{PIP_ARM64_SYSROOT} AND NOT "$ENV{PIP_ARM64_SYSROOT}" STREQUAL "")
  set(PIP_ARM64_SYSROOT "$ENV{PIP_ARM64_SYSROOT}")
else()
  set(PIP_ARM64_SYSROOT /opt/pipstacks-arm64-sysroot)
endif()
if(NOT EXISTS ${PIP_ARM64_SYSROOT}/.pipstacks-packages)
  message(FATAL_ERROR "No arm64 sysroot at ${PIP_ARM64_SYSROOT}: run tools/arm64-deps.sh first")
endif()

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The compiler keeps its own C and C++ libraries first and finds the other libraries and headers in
# the sysroot.
set(CMAKE_SYSROOT ${PIP_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${PIP_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The linker follows the libraries' own dependencies (SDL2 needs X11, PulseAudio, ...) there too.
set(pip_arm64_libdirs ${PIP_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu:${PIP_ARM64_SYSROOT}/lib/aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${pip_arm64_libdirs}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${pip_arm64_libdirs}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${pip_arm64_libdirs}")

# pkg-config reads the sysroot's .pc files and puts the sysroot in front of their paths.
set(ENV{PKG_CONFIG_LIBDIR} "${PIP_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${PIP_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${PIP_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# The programs run on this machine under qemu-user, with the sysroot as their root for the loader
# and the libraries.
find_program(PIP_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PIP_QEMU_AARCH64} -L ${PIP_ARM64_SYSROOT})
