// The table of contents and the index of a report, each written twice: as
// the finished result of a word-processor field (TOC, INDEX) in RTF, and as
// the visible text the report view and the HTML pages show.
//
// Index entries are the texts the body generators wrapped in the format's
// index markers; CRepIndexEntry keeps for each its letter (flag), the page
// index of its object (file), the page text written after it (link) and,
// in HTML, the anchor it links to (display).
//
// Guarantees:
//   * Contents titles and individuals' names are escaped for the format.
//   * An escaped closing brace inside an RTF entry does not end it.
#pragma once

#include "reports/IndexOrder.h"

#include <QList>
#include <QString>

#include <functional>

class CGenRepDoc;

// The entries of one output text on page (and page index).
QList<CRepIndexEntry> CollectIndexEntries(const QString& text, int outputFormat, int page, int pageIndex);
// The index letter of an entry text: its first character past "{", "<b>"
// or "\b ", upper-cased; "?" for none or a backslash.
QChar IndexEntryLetter(const QString& text);
// Entries of equal text (sorted) become one, with the pages that differ
// joined by ", ".
void MergeIndexEntries(QList<CRepIndexEntry>& sorted);
// HTML: an entry "I<id>" names an individual: its text becomes the report's
// name of the individual (surname, "\:" and the given names), its page text
// the link to its anchor on its page.
void NameIndexEntriesForWeb(QList<CRepIndexEntry>& entries, CGenRepDoc& report, int firstPageNumber,
    bool boldSurnames, const std::function<QString(int individualId)>& indexName);

struct RepIndexLayout
{
    int columns = 1;            // 1 to 3
    bool letterHeadings = false;
    int textWidth = 0;          // page units
};

// Writes the index in two passes: 0 the INDEX field result, 1 the visible
// index. The style switches are taken once from the report.
class CRepIndexWriter
{
public:
    CRepIndexWriter(CGenRepDoc& report, const RepIndexLayout& layout);
    QString Pass(const QList<CRepIndexEntry>& entries, int pass);
    int ColumnWidth() const;

private:
    CGenRepDoc& m_report;
    RepIndexLayout m_layout;
    QString m_entryStyle, m_subEntryStyle, m_letterStyle;
};

// One line of the contents: a section's title, its kind and first page
// (-1 when not yet paginated).
struct RepContentsLine
{
    QString title;
    int kind = 0;
    int firstPage = -1;
};

// The contents in pass 0 (the TOC field result) or 1 (the visible
// contents). Page numbers are written only when paginated; HTML lines link
// to the pages of their sections.
QString BuildContentsPass(CGenRepDoc& report, const QList<RepContentsLine>& lines, int pass, bool paginated, int firstPageNumber);

// The contents entry a heading carries in RTF, read by the word processor's
// TOC field: "{\tc \tcl1 \v title}" (level 2: "\tcl2"), the title escaped.
QString ContentsEntryField(const QString& title, int level);
// A heading title in square brackets is listed in the contents but not
// shown: the brackets go and the result is true.
bool TakeHiddenHeading(QString& title);
