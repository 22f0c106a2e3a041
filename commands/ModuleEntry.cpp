// The module's one application object and its exported entry points.
#include "CKerblinesARXApp.h"

IMPLEMENT_ARX_ENTRYPOINT(CKerblinesARXApp)
