// MFC header name; everything is in afxwin.h.
#pragma once
#include "afxwin.h"
