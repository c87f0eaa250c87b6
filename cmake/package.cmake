# The Debian package, built by `make package` (cpack) from what the install rules put in
# place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvo developers")
set(CPACK_PACKAGE_CONTACT "Kelvo maintainers <maintainers@users.noreply.c-seed-5161bdd6.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu and header files for a DOS bulletin board's file areas")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kelvo counts the files and bytes of every directory listing of a bulletin\n"
  "board whose files are DOS text (code page 437, CR LF, @X colour codes),\n"
  "writes the board's menu and one header file per directory, and swaps the\n"
  "new menu in with one atomic rename. It runs unattended, from cron or a\n"
  "board event.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross-build's package is for the target's architecture, not this machine's.
# Its libraries are found among the cross toolchain's, whose packages say which of the
# target's packages they stand for.
if(KELVO_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KELVO_DEBIAN_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/${KELVO_CROSS_TRIPLET}/lib)
  set(CPACK_KELVO_CROSS_SHLIBDEPS ${CMAKE_SOURCE_DIR}/cmake/cross-shlibdeps.sh)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cross_package.cmake)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Compresses the man pages and adds the changelog and copyright a Debian package carries.
set(CPACK_KELVO_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/cmake/debian)
set(CPACK_KELVO_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_tree.cmake)
include(CPack)
