# The common part of the Linux cross toolchains (cmake/aarch64-linux-gnu.cmake and
# cmake/arm-linux-gnueabihf.cmake): Debian's cross g++ for KELVO_CROSS_TRIPLET, the
# target's libraries from its multiarch folders, and the programs of the build run under
# qemu-user with the target's own loader and C library.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${KELVO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KELVO_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KELVO_CROSS_TRIPLET})

# The cross compiler's own folder and the multiarch one (where libansilove-dev:<arch>
# installs); the host's programs are the ones to run.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVO_CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KELVO_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVO_QEMU};-L;/usr/${KELVO_CROSS_TRIPLET})
