# Cross-builds Kelvo for 64-bit ARM Linux (Debian's arm64); tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KELVO_CROSS_TRIPLET aarch64-linux-gnu)
set(KELVO_QEMU qemu-aarch64)
set(KELVO_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
