# The hardening flags of Debian's own packages (dpkg-buildflags with hardening=+all) on
# every ELF build: a stack protector, stack clash protection, the processor's control-flow
# protection, fortified C library calls (where the optimizer runs), position-independent
# executables and read-only relocations resolved at start (relro, now). The sanitizer and
# fuzzing builds go without, since their runtimes replace the same calls.
option(KELVO_HARDEN "Build with the hardening flags of Debian's packages" ON)
if(KELVO_HARDEN AND NOT WIN32 AND NOT KELVO_SANITIZE AND NOT KELVO_TSAN AND NOT KELVO_FUZZ)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
                      -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
  endif()
  # Undefined first, in case the compiler already defines it at another level.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
