#!/bin/sh
# dpkg-shlibdeps for a cross-build's package. The target's libraries are the cross
# toolchain's, whose packages stand for the target's own: "libgcc-s1-arm64-cross" for
# libgcc-s1, "libc6:arm64" for libc6. The package depends on the target's own names.
set -e
out=$(dpkg-shlibdeps "$@")
printf '%s\n' "$out" | sed -e 's/-\(arm64\|armhf\)-cross\b//g' -e 's/:\(arm64\|armhf\)\b//g'
