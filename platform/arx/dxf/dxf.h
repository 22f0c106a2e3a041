// DXF text reading and writing of the drawing database.
#pragma once
#include "DxfTokenizer.h"
#include "DxfWriter.h"
