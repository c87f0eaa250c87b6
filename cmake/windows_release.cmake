# The Windows release, one zip (`cpack -G ZIP` in the build): kelvo.exe and kelvo-view.exe,
# stripped and with version resources, the demo board, the licence, and a README.txt for
# Windows operators in CR LF that ends with the programs' own --help.
enable_language(RC)

# Gives `target` (whose file is `file`) a version resource with `description`.
function(kelvo_version_resource target file description)
  set(KELVO_RC_NAME ${target})
  set(KELVO_RC_FILE ${file})
  set(KELVO_RC_DESCRIPTION ${description})
  set(resource ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()

kelvo_version_resource(kelvo kelvo.exe "Kelvo: a bulletin board's menu and header files")
kelvo_version_resource(kelvo-view kelvo-view.exe "Kelvo's viewer of menu and header files")

install(TARGETS kelvo kelvo-view RUNTIME DESTINATION .)
install(DIRECTORY demo/ DESTINATION demo)

# README.txt: its text and both programs' help (run under wine), and the licence, every line
# ended by CR LF, as Notepad and every Windows tool expect.
set(KELVO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY)
install(CODE "
  set(KELVO_README_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/windows/README.txt.in\")
  set(KELVO_LICENSE \"${CMAKE_SOURCE_DIR}/LICENSE\")
  set(KELVO_WINE_RUN \"${CMAKE_BINARY_DIR}/wine-run\")
  set(KELVO_PROGRAM \"$<TARGET_FILE:kelvo>\")
  set(KELVO_VIEW_PROGRAM \"$<TARGET_FILE:kelvo-view>\")
  set(KELVO_VERSION \"${PROJECT_VERSION}\")
  set(KELVO_README_DIR \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/windows/readme.cmake\")
")

set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kelvo-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
