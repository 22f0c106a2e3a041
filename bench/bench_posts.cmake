# The sign-post benchmark over the example library of this checkout (as Wine's drive Z: sees
# it), with ezdxf reading the same file; part of the `benchmarks` target.
add_executable(bench_posts ${CMAKE_CURRENT_LIST_DIR}/bench_posts.cpp ${CMAKE_CURRENT_LIST_DIR}/PeerRun.cpp)
target_link_libraries(bench_posts PRIVATE morvane_core psapi)
target_link_options(bench_posts PRIVATE -municode)
target_compile_definitions(bench_posts PRIVATE
  "MV_EXAMPLE_LIBRARY=L\"Z:${PROJECT_SOURCE_DIR}/examples/library\""
  "BENCH_PEER_EZDXF=\"${CMAKE_CURRENT_LIST_DIR}/peer_ezdxf.py\"")
add_dependencies(benchmarks bench_posts)
