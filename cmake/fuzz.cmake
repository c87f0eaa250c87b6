# The libFuzzer targets of tests/fuzz/, one per reader, built when KELVO_FUZZ is on and
# the compiler has libFuzzer (clang). Every source is then built with the fuzzer's
# coverage and with AddressSanitizer and UndefinedBehaviorSanitizer; `cmake --build
# BUILD --target fuzz` builds the targets into BUILD/fuzz/, and tests/fuzz/run.sh runs
# them.
option(KELVO_FUZZ "Build the libFuzzer targets of tests/fuzz/ (needs clang)" OFF)
if(KELVO_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] KELVO_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(KELVO_HAVE_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  else()
    message(WARNING "The compiler has no libFuzzer: the fuzz targets are not built")
    set(KELVO_FUZZ OFF)
  endif()
endif()

# Adds one executable per tests/fuzz/*_fuzz.cpp, and the target `fuzz` that builds them.
function(kelvo_add_fuzz_targets)
  if(NOT KELVO_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  add_custom_target(fuzz)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE kelvo_core)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzz ${name})
  endforeach()
endfunction()
