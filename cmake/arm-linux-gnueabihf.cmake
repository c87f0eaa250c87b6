# Cross-builds Kelvo for 32-bit ARM Linux with hardware floating point (Debian's armhf);
# tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KELVO_CROSS_TRIPLET arm-linux-gnueabihf)
set(KELVO_QEMU qemu-arm)
set(KELVO_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
