# The compiler beside ansilove on the same files: importing and drawing each
# art example to PNG. Figures only; not a test.
#   BUILD/host/compiler/import_benchmark
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  message(STATUS "document compiler: no Google Benchmark, so no import benchmark")
  return()
endif()
add_executable(import_benchmark import_benchmark.cpp)
target_link_libraries(import_benchmark PRIVATE document_export benchmark::benchmark)
target_compile_definitions(import_benchmark PRIVATE
  NFO_COMPILE_PATH="$<TARGET_FILE:nfo_compile>" ANSILOVE_PATH="${ANSILOVE}"
  ART_EXAMPLES_DIR="${ART_EXAMPLES_DIR}")
add_dependencies(import_benchmark nfo_compile)
