// Every public header of the SDK layer; each area adds its own umbrella header here.
#pragma once
#include "db.h"
#include "dbent.h"
#include "ed.h"
#include "edit.h"
#include "ge.h"
#include "gi.h"
#include "grip.h"
#include "gs.h"
#include "rx.h"
