# Read by cpack for a cross-build (CPACK_PROJECT_CONFIG_FILE): the package's dependencies
# come through cmake/cross-shlibdeps.sh, which names the target's packages.
set(SHLIBDEPS_EXECUTABLE "${CPACK_KELVO_CROSS_SHLIBDEPS}")
