# Cross build for 64-bit ARM Linux (the phones' CPU) on an x86-64 Debian machine, with clang and
# lld, against Debian's multiarch arm64 libraries installed beside the native ones in / (no
# separate sysroot: `./scripts/deps --arm64` installs them). Test programs run through
# qemu-user, which also runs the test discovery at build time.
#
# Programs that run during the build (the asset generators under tools/) are built for the host
# instead: see cmake/HostTools.cmake.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(GD_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${GD_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${GD_CROSS_TRIPLE})
# ld.bfd of the host cannot link arm64 objects; lld links every target.
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -fuse-ld=lld)

# find_library and the package configs look in /usr/lib/aarch64-linux-gnu because CMake reads
# the library architecture from the compiler; pkg-config needs to be told.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${GD_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# -L /: the arm64 loader and libraries sit in the host's own root.
find_program(GD_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GD_QEMU_AARCH64};-L;/)
