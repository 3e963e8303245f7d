// Opening an RTF file as a report: the program's RTF reader runs over the
// file and its pieces become page objects of the report in reading order —
// a rich-text box per paragraph (or positioned frame), a table per run of
// table rows, a picture box per picture, a freehand line per drawing
// polyline, and a new report section per section break with its margins,
// columns and header and footer parts. The file's fonts join the report's
// font table under new numbers.
//
// The report itself lives above this layer: it hands its document, its
// sections and its font data to the import through CRtfImportTarget.
//
// Guarantees:
//   * RTF is outside input: group depth, tab stops, font entries and "\bin"
//     data are bounded by the reader and by the text left; a malformed or
//     hostile file ends the import with a message (ImportRtfDocument returns
//     false), never with a crash or by silently dropping the rest.
//   * A failed import leaves the target's font data as it was; the objects
//     and sections already made stay in the document.
#pragma once

#include "platform/LogFontEx.h"

#include <QString>

class CDrawObj;
class CGenDoc;
class CGenOptionsDoc;
class CLayoutSection;

// What a section of the file sets (page units).
struct RtfSectionGeometry {
    int left = 0, top = 0, right = 0, bottom = 0, gutter = 0;
    int mirror = 0;
    int columns = 1, columnSpacing = 0;
    int breakKind = 2; // 0 none (continuous), 1 column, 2 page, 3 even, 4 odd
    bool titlePage = false, endnotesHere = false;
};

class CRtfImportTarget
{
public:
    // Header and footer texts a part goes to.
    enum : int { kRightHeader = 0, kLeftHeader = 1, kRightFooter = 2, kLeftFooter = 3 };

    virtual ~CRtfImportTarget() = default;
    virtual CGenDoc& Document() = 0;
    virtual CGenOptionsDoc* Options() = 0;
    // The font table cells of imported tables use.
    virtual CLogFontEx ReportTextFont() const = 0;
    // The current section (made on first use).
    virtual CLayoutSection* CurrentSection() = 0;
    // Ends the current section with the flags it had and begins a new one.
    virtual CLayoutSection* BeginSection() = 0;
    // The geometry in force for the current section.
    virtual void ApplySection(const RtfSectionGeometry& geometry) = 0;
    // Appends part (0 left, 1 centre, 2 right) of a header or footer.
    virtual void AddHeaderPart(int which, int part, const QString& text) = 0;

    // The report's font data: read before the import, written back only
    // when it succeeds.
    int nextFont = 0;
    QString fontTable = QStringLiteral("{\\fonttbl}");
    QString colourTable;
    QString rtfHeader;
    // The report's page state.
    int pageNumber = 1;
    bool pageBreakBefore = false;
    CDrawObj* endnoteObject = nullptr;
};

// Imports an RTF document into the target; false with a message when the
// file is not RTF or the reader met a fault.
bool ImportRtfDocument(const QString& rtf, CRtfImportTarget& target, QString* message);

// The bytes of a Windows metafile with its placeable header (1440 units
// per inch) in front of the metafile records: what a "\wmetafile" picture
// of the given size (page units) holds.
QByteArray PlaceableMetafile(const QByteArray& records, int widthUnits, int heightUnits);
