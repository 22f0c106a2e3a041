// Which result-buffer types own a text, for the input calls that hand texts back.
#include "acutads.h"

bool acutRbHoldsText(int t) { return acutValueKind(t) == AdsValueKind::kString; }
