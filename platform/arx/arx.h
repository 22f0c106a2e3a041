// Every public header of the SDK layer; each area adds its own umbrella header here.
#pragma once
#include "rx.h"
#if __has_include("ge.h")
#include "ge.h"
#endif
#if __has_include("gi.h")
#include "gi.h"
#endif
#if __has_include("db.h")
#include "db.h"
#endif
#if __has_include("dbent.h")
#include "dbent.h"
#endif
#if __has_include("gs.h")
#include "gs.h"
#endif
#if __has_include("ed.h")
#include "ed.h"
#endif
#if __has_include("ui.h")
#include "ui.h"
#endif
#if __has_include("grip.h")
#include "grip.h"
#endif
#if __has_include("edit.h")
#include "edit.h"
#endif
