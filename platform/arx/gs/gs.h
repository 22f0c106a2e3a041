// The graphics system: manager, kernels, devices on windows, views and models.
#pragma once
#include "AcGs.h"
#include "AcGsDevice.h"
#include "AcGsGraphicsKernel.h"
#include "AcGsManager.h"
#include "AcGsModel.h"
#include "AcGsView.h"
#include "AcDbPreviewBitmap.h"
