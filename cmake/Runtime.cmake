# The host, the SDK layer, the module and the tests pass C++ objects across DLL boundaries, so
# they share one MinGW runtime as DLLs, copied beside the programs.
set(MINGW_RUNTIME_DLLS
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
foreach(dll IN LISTS MINGW_RUNTIME_DLLS)
  if(NOT EXISTS ${dll})
    message(FATAL_ERROR "MinGW runtime DLL missing: ${dll}")
  endif()
  file(COPY ${dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
