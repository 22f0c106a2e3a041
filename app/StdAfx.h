// The one include of the platform layers for the whole module: the editor's SDK and MFC.
#pragma once
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include "afxdb.h"
#include "afxdlgs.h"
#include "afxwin.h"
#include "XmlWriter.h"
#include "arx.h"
#include "acui.h"

#include "AppResource.h"
