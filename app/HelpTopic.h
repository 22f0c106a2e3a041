// The module's help file "help\Morvane.chm".
#pragma once
#include "StdAfx.h"

// Opens a topic of the help file; false when it could not be shown.
bool showHelpTopic(HWND owner, const wchar_t* topic);
