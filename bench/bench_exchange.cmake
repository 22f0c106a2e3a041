# The exchange database benchmark and its peers: a native unixODBC program built here with the
# host's gcc, and Python's sqlite3; part of the `benchmarks` target.
add_executable(bench_exchange ${CMAKE_CURRENT_LIST_DIR}/bench_exchange.cpp
               ${CMAKE_CURRENT_LIST_DIR}/PeerRun.cpp)
target_link_libraries(bench_exchange PRIVATE morvane_core)
target_link_options(bench_exchange PRIVATE -municode)
set(odbc_insert ${CMAKE_BINARY_DIR}/native/odbc_insert)
add_custom_command(OUTPUT ${odbc_insert}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/native
                   COMMAND /usr/bin/gcc -O2 -o ${odbc_insert}
                           ${CMAKE_CURRENT_LIST_DIR}/odbc_insert.c -lodbc
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/odbc_insert.c
                   COMMENT "Building the native ODBC peer with the host gcc")
add_custom_target(odbc_insert_native DEPENDS ${odbc_insert})
target_compile_definitions(bench_exchange PRIVATE
    "BENCH_PEER_ODBC=\"${odbc_insert}\""
    "BENCH_PEER_SQLITE=\"${CMAKE_CURRENT_LIST_DIR}/peer_sqlite.py\"")
add_dependencies(benchmarks bench_exchange odbc_insert_native mvodbcsetup)
