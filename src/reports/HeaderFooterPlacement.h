// Where a header or footer part stands on a page, and the page number it
// shows. A part that does not fit its margin enlarges the margin: the part
// keeps 25 units from the paper edge and 25 units from the text.
#pragma once

#include <QString>

struct HeaderFooterPlace {
    int top = 0;    // the part's top, page units from the paper's top
    int margin = 0; // the top (header) or bottom (footer) margin afterwards
};

HeaderFooterPlace PlaceHeader(int partHeight, int topMargin);
HeaderFooterPlace PlaceFooter(int partHeight, int bottomMargin, int paperHeight);
// The number shown on a page of a section: the page plus the number in the
// first page-number text from its first digit on, less one ("Page 5"
// numbers the first page 5).
int ShownPageNumber(const QString& firstPageNumberText, int page);
// A part with its page field replaced by the shown number.
QString WithPageNumber(QString part, const QString& firstPageNumberText, int page);
// The same, where number is the page's shown number as text: empty, it is
// made when the part has a page field, and the page's next parts take it.
QString PageFieldsShown(const QString& part, const QString& firstPageNumberText, int page, QString& number);
