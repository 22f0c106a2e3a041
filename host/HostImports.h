// Points an import of a loaded module (or of the test program) at a function of the host, so
// that what the module would ask of the system is recorded instead.
#pragma once
#include <windows.h>

// Replaces the module's import of the function from the library (names as the import table
// spells them, library case ignored); the function it named goes to *original when asked. An
// import already bound to the replacement is left, so binding twice keeps the first original.
// False when the module does not import the function.
bool hostBindImport(HMODULE module, const char* library, const char* function, void* replacement,
                    void** original = nullptr);
