# The importers under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer. libFuzzer comes with clang, not g++, so the
# fuzzer is built by clang++ directly from the same sources.
#
#   import_fuzzer_short (CTest): 10 seconds from the art examples and the
#   corpus in the build tree.
#   A longer run, by hand:
#     cmake --build BUILD --target fuzz_importers
#     BUILD/host/compiler/import_fuzzer -max_total_time=1800 -jobs=8 \
#       -dict=host/compiler/import_fuzzer.dict BUILD/host/compiler/fuzz_corpus \
#       /usr/share/doc/ansilove/examples/*/
#   A crash leaves crash-* files in the working directory; each becomes a
#   case in the test of the importer that failed.

find_program(FUZZ_CLANGXX NAMES clang++-14 clang++)
if(FUZZ_CLANGXX)
  execute_process(COMMAND "${FUZZ_CLANGXX}" --print-runtime-dir
                  OUTPUT_VARIABLE FUZZ_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT FUZZ_CLANGXX OR NOT EXISTS "${FUZZ_RUNTIME_DIR}/libclang_rt.fuzzer-x86_64.a")
  message(STATUS "document compiler: no clang++ with libFuzzer (Debian: clang, libclang-rt-14-dev), "
                 "so no fuzzing of the importers")
  return()
endif()

set(FUZZ_SOURCES
  "${CMAKE_CURRENT_SOURCE_DIR}/import_fuzzer.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/document_source.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/cell_grid.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/import_fault.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/cp437_text.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/sauce_record.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/plain_text.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/ansi_art.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/binary_screen.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/xbin.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/document_format.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/screen_width.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/viewer_image.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/bin_export.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/terminal_export.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/document_picture.cpp"
  "${CMAKE_SOURCE_DIR}/host/cp437/cp437.cpp"
  "${CMAKE_SOURCE_DIR}/host/cp437/utf8.cpp"
  "${CMAKE_SOURCE_DIR}/host/picture/screen_picture.cpp")
set(FUZZER "${CMAKE_CURRENT_BINARY_DIR}/import_fuzzer")
add_custom_command(
  OUTPUT "${FUZZER}"
  COMMAND "${FUZZ_CLANGXX}" -std=c++17 -g -O1 -fno-omit-frame-pointer
          -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
          -I "${CMAKE_SOURCE_DIR}" ${FUZZ_SOURCES} -lpng -lz -o "${FUZZER}"
  DEPENDS ${FUZZ_SOURCES} "${CMAKE_CURRENT_SOURCE_DIR}/import_fuzzer.dict"
  COMMENT "Building the importers' fuzzer with clang++"
  VERBATIM)
add_custom_target(fuzz_importers ALL DEPENDS "${FUZZER}")

set(FUZZ_CORPUS "${CMAKE_CURRENT_BINARY_DIR}/fuzz_corpus")
file(MAKE_DIRECTORY "${FUZZ_CORPUS}")
set(FUZZ_SEEDS "${FUZZ_CORPUS}")
foreach(seed burps cleaner nail)
  if(IS_DIRECTORY "${ART_EXAMPLES_DIR}/${seed}")
    list(APPEND FUZZ_SEEDS "${ART_EXAMPLES_DIR}/${seed}")
  endif()
endforeach()
add_test(NAME import_fuzzer_short
  COMMAND "${FUZZER}" -max_total_time=10 -max_len=16384 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 "-dict=${CMAKE_CURRENT_SOURCE_DIR}/import_fuzzer.dict" ${FUZZ_SEEDS}
  WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(import_fuzzer_short PROPERTIES TIMEOUT 120)

# The carried document's unpacker and its packer (host/viewer_file/), under
# the same sanitizers: unpack_fuzzer_short
# (CTest) runs it for 10 seconds. A longer run, by hand:
#   cmake --build BUILD --target fuzz_unpacker
#   BUILD/host/compiler/unpack_fuzzer -max_total_time=1800 -jobs=8 BUILD/host/compiler/unpack_corpus
set(UNPACK_FUZZ_SOURCES
  "${CMAKE_SOURCE_DIR}/host/viewer_file/unpack_fuzzer.cpp"
  "${CMAKE_SOURCE_DIR}/host/viewer_file/cell_packer.cpp"
  "${CMAKE_SOURCE_DIR}/document/cell_unpacker.cpp")
set(UNPACK_FUZZER "${CMAKE_CURRENT_BINARY_DIR}/unpack_fuzzer")
add_custom_command(
  OUTPUT "${UNPACK_FUZZER}"
  COMMAND "${FUZZ_CLANGXX}" -std=c++17 -g -O1 -fno-omit-frame-pointer
          -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
          -I "${CMAKE_SOURCE_DIR}" ${UNPACK_FUZZ_SOURCES} -o "${UNPACK_FUZZER}"
  DEPENDS ${UNPACK_FUZZ_SOURCES} "${CMAKE_SOURCE_DIR}/host/viewer_file/cell_packer.h"
          "${CMAKE_SOURCE_DIR}/document/cell_unpacker.h"
  COMMENT "Building the unpacker's fuzzer with clang++"
  VERBATIM)
add_custom_target(fuzz_unpacker ALL DEPENDS "${UNPACK_FUZZER}")

set(UNPACK_CORPUS "${CMAKE_CURRENT_BINARY_DIR}/unpack_corpus")
file(MAKE_DIRECTORY "${UNPACK_CORPUS}")
add_test(NAME unpack_fuzzer_short
  COMMAND "${UNPACK_FUZZER}" -max_total_time=10 -max_len=65536 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 "${UNPACK_CORPUS}"
  WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(unpack_fuzzer_short PROPERTIES TIMEOUT 120)
