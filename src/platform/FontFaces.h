#pragma once

#include <QString>
#include <QStringList>

// The faces charts and reports name are the Windows faces their files store
// ("Arial", "Times New Roman", "Courier New"). Text is measured with the free
// faces drawn to the same advance widths (Liberation Sans, Serif and Mono),
// so that an RTF file written here lays out in a word processor as it was
// measured, and the same on every machine that has them, whatever else the
// machine has installed.
//
// Guarantees:
//   - After InstallFontFaces(), a QFont asking for a stored Windows face is
//     drawn with its metric twin where the twin is installed; a machine that
//     has the Windows face itself keeps using it (the widths are the same).
//   - Where a twin is missing, the face the font system falls back to is
//     named once on the program's warning output, at installation.
//   - Idempotent; call once the Qt application object exists.

struct FontTwin {
    const char* windowsFace;
    const char* freeFace;
};

// The stored faces and their metric twins.
const FontTwin* FontTwins(int* count);

// The metric twin of a stored face, or the face itself when it has none.
QString MetricTwinOf(const QString& face);

// Installs the twins as font substitutions; returns the faces whose twin is
// missing on this machine (empty when all are there).
QStringList InstallFontFaces();
