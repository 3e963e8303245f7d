// The rules that tie a formatted text to the records of the database: what
// a short selected text names (an individual, several, a place, or nothing
// yet), the text of the open-record command for it, how a text that names
// nothing is added, and where the bracketed field code around a caret is.
// CMyRichEditCtrl's link, field-code and merged-view commands are built on
// them; they need no widget.
//
// Guarantees:
//   * The selected text reaches the database only as a bound parameter.
//   * Only selections of 1 to 79 characters are looked up.
#pragma once

#include <QString>

class CTamrixDoc;

struct RichEditLink
{
    enum Kind {
        kNone,          // nothing selected that could be looked up
        kIndividual,    // one individual (id)
        kSeveral,       // the text names more than one individual (id: the first)
        kPlace,         // a place (id: the [Places] record)
        kNewIndividual, // names nothing: an individual may be added
        kNewPlace,      // names nothing and holds a comma: a place may be added
    };
    Kind kind = kNone;
    int id = 0;
    QString name; // the record's display name
};

inline constexpr int kMaxLinkTextLength = 79;

// What the selected text names in the document's database.
RichEditLink ResolveRichEditLink(CTamrixDoc* doc, const QString& selected);
// The text of the open-record command; empty for kNone.
QString RichEditLinkMenuText(const RichEditLink& link, const QString& selected);
// The record the link opens: an individual chosen among several, or one
// added (after asking) for a text that names nothing. Type code and id of
// the record; id 0 when there is none (or the user cancelled).
struct RichEditLinkTarget
{
    int typeCode = 0;
    int id = 0;
};
RichEditLinkTarget ChooseRichEditLinkTarget(CTamrixDoc* doc, const RichEditLink& link, const QString& selected);

// The bracketed code the selection [start, end) begins inside: its bounds,
// brackets included; false when the start is not inside one. The scan
// reaches at most 50 characters to the right.
bool FindEnclosingFieldCode(const QString& text, int start, int end, int& codeStart, int& codeEnd);
// A code whose second character is "S" followed by a digit is not edited;
// the new code goes before it.
bool IsProtectedFieldCode(const QString& code);
