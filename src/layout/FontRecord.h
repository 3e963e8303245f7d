// The font description in its own stored form (no class information before
// it), as chart files, chart option files and picture boxes keep it.
//
// Guarantees:
//   * A read checks the bytes left through the archive: a short or damaged
//     record leaves the archive failed and the font unchanged.
//   * A font written here reads back equal (CLogFontEx::IsEqual) with the
//     same measured values.
#pragma once

class CLayoutArchive;
class CLogFontEx;

void WriteFontRecord(CLayoutArchive& archive, const CLogFontEx& font);
bool ReadFontRecord(CLayoutArchive& archive, CLogFontEx& font);
