// A DLL that is not an application: it exports something, but no acrxEntryPoint.
extern "C" __declspec(dllexport) int tstNotAnApplication() { return 42; }
