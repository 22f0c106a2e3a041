// DXF text reading and writing of the drawing database.
#pragma once
#include "DxfDocument.h"
#include "DxfEntities.h"
#include "DxfTables.h"
#include "DxfTokenizer.h"
#include "DxfWriter.h"
