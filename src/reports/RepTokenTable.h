// The fixed output texts of a report, one per output format (RTF, HTML,
// plain text). Any format other than RTF or HTML takes the text form.
#pragma once

#include <QString>

class CRepTokenTable
{
public:
    enum Token : int {
        kPageBreak, kDocumentEnd, kFirstIndentReset, kLineBreak, kParagraphEnd,
        // Around a person's index entry: an RTF index field, an HTML anchor.
        kIndexEntryOpen, kIndexEntryClose
    };

    static QString Get(Token token, int outputFormat);
    // The word separator of narratives.
    static QString Space() { return QStringLiteral(" "); }
};
