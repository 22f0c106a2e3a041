// The readers that fill a freshly imported entity from the dependent rows of its exchange
// database row, and the annotation scales that an import brings.
#pragma once
#include <vector>

#include "StdAfx.h"

class ImportRun;
class TrfcBlock;
class TrfcPost;
class TrfcPostPair;

// Texts (FELIRAT / BLOKK_FELIRAT) onto the attributes of the same tag, then user parameters
// (ATTRIBUTUM / BLOKK_ATTRIBUTUM), of a sign table or lamp and of a road marking; the rows
// are the run's dependent rows.
void ReadTableAnno(ImportRun& run, TrfcBlock& block, int tableId);
void ReadBlockAnno(ImportRun& run, TrfcBlock& block, int blockId);
// User parameters of a post block and the annotation of a post (of a pair: post `index`).
void ReadPostAttributes(ImportRun& run, TrfcPost& post, int postRowId);
void ReadPostAnno(ImportRun& run, TrfcPost& post, int postRowId);
void ReadPostPairAttributes(ImportRun& run, TrfcPostPair& pair, int index, int postRowId);
void ReadPostPairAnno(ImportRun& run, TrfcPostPair& pair, int index, int postRowId);

// Adds the scales of `denominators` and `currentScale` that the drawing lacks and makes the
// one of `currentScale` current.
void addImportScales(int currentScale, std::vector<int> denominators);
void setImportCurrentScale(AcDbAnnotationScale* scale);
