// Editor interaction: jigs, selection sets and picks, editor reactors, the document manager.
#pragma once
#include "AcApDocManager.h"
#include "AcEdJig.h"
#include "AcEdSelection.h"
#include "AcEditorReactor.h"
