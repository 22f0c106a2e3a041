# The block loader benchmark over the example library of this checkout (as Wine's drive Z:
# sees it), part of the `benchmarks` target.
add_executable(bench_blocks ${CMAKE_CURRENT_LIST_DIR}/bench_blocks.cpp
               ${PROJECT_SOURCE_DIR}/tests/app/blocks/BlockTestSupport.cpp)
target_include_directories(bench_blocks PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/blocks)
target_link_libraries(bench_blocks PRIVATE morvane_core)
target_compile_definitions(bench_blocks PRIVATE
  "MV_EXAMPLE_LIBRARY=L\"Z:${PROJECT_SOURCE_DIR}/examples/library\"")
add_dependencies(benchmarks bench_blocks)
