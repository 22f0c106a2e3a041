// Stand-ins for the road-surface phases of the import until they are written: each phase
// imports nothing and lets the run go on.
#include "ImportRun.h"

bool importRoadMarkings(ImportRun&) { return true; }
bool importOlderCrossings(ImportRun&) { return true; }
bool importCrossWalks(ImportRun&) { return true; }
