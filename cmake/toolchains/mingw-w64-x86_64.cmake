# Cross-compiles for 64-bit Windows with Debian's mingw-w64 against the dependency prefix that
# scripts/setup-windows builds:
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#     -DPALLUND_WINDOWS_PREFIX="$(bash scripts/setup-windows)"
#
# Programs are linked fully static (no MinGW runtime DLLs to ship) and run on this machine through
# scripts/wine-run, so try_run, gtest_discover_tests and ctest work as on Linux.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix compilers use winpthreads, without which std::thread and std::mutex do not exist.
set(_pallund_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_pallund_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_pallund_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_pallund_triple}-windres)

set(PALLUND_WINDOWS_PREFIX "$ENV{PALLUND_WINDOWS_PREFIX}" CACHE PATH
  "Prefix of the cross-built dependencies (printed by scripts/setup-windows)")
if(NOT PALLUND_WINDOWS_PREFIX OR NOT IS_DIRECTORY "${PALLUND_WINDOWS_PREFIX}/lib")
  message(FATAL_ERROR "Set PALLUND_WINDOWS_PREFIX to the prefix that scripts/setup-windows prints"
    " (got '${PALLUND_WINDOWS_PREFIX}').")
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PALLUND_WINDOWS_PREFIX)

# Libraries, headers and packages come only from the prefix and the MinGW runtime, never from the
# host; programs (node, python3, ...) come from the host.
set(CMAKE_FIND_ROOT_PATH "${PALLUND_WINDOWS_PREFIX}" "/usr/${_pallund_triple}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# FindOpenSSL adds ws2_32 and crypt32 to the imported targets only when told the libs are static.
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(OPENSSL_ROOT_DIR "${PALLUND_WINDOWS_PREFIX}")

# FindLibArchive knows nothing of a static libarchive's own dependencies; this one adds them.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-modules")

# pkg-config sees only the prefix's .pc files, and with --static also their private libraries
# (libbrotlienc needs libbrotlicommon).
set(ENV{PKG_CONFIG_LIBDIR} "${PALLUND_WINDOWS_PREFIX}/lib/pkgconfig:${PALLUND_WINDOWS_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN "--static")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)

# A build that must not start Wine (the dependency build) passes -DCMAKE_CROSSCOMPILING_EMULATOR=.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(_pallund_wine_run "${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run" ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_pallund_wine_run}")
endif()
