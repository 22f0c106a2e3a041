// The plain data types of the editor's C interface; the result buffer itself is shared with the
// database's Xrecords and extended data.
#pragma once
#include "AdsResbuf.h"

enum { X = 0, Y = 1, Z = 2 };
