// Records that chart option files and chart files share, read and written
// through the page-layout archive: a font description in its own stored form
// (no class information before it) and the person selection.
//
// Guarantees:
//   * Every read checks the bytes left through the archive: a short or
//     damaged record leaves the archive failed and the target unchanged
//     (the font) or holding what was read before the failure (the
//     selection's lists are checked before anything is allocated).
//   * A font written here reads back equal (CLogFontEx::IsEqual) with the
//     same measured values.
#pragma once

#include "layout/FontRecord.h"

class CLineageStruct;

// The selection as a new chart of the kind starts it (kinds 1 to 5).
void ResetLineageForChartKind(CLineageStruct& lineage, int kind);
