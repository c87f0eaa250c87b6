# Where `cmake --install` (and `make install`) puts Kelvo: bin/, share/man/ and
# share/doc/kelvo/ below the prefix.
include(GNUInstallDirs)

# Installs a man page in the section its name ends with (kelvo.1 goes to man1).
function(kelvo_install_man_page page)
  string(REGEX MATCH "[0-9]$" section "${page}")
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY demo/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/demo)
# A systemd service and timer that run Kelvo every night.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
