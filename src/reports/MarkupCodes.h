// Resolution of the six-character codes "[TMR?]" that generated report text
// carries until a paragraph is finished: possible sentence ends and the
// punctuation placed there, forced stops, line breaks, ellipses, tabs, note
// bodies and citation id groups.
//
// Guarantees:
//   * Only a code whose sixth character is "]" and whose code character is
//     one of the table is resolved; any other "[TMR" text stays as it is.
//   * Line breaks are the output format's own line-break text.
//   * Text from the database goes through NeutraliseMarkupCodes (EscapeText
//     does it), so a "[TMR" a user typed is printed as typed and never acts
//     as a code.
//   * A group opener without its closer loses only the opening code.
#pragma once

#include <QString>

#include <functional>

// The texts around notes, set up once per report from its footnote setup.
struct RepNoteTexts
{
    QString open, close;       // replace "[TMR^]" and "[TMR_]"
    QString sepOpen, sepClose; // around the comma between two adjacent notes
    // One note per citation: adjacent notes keep their own numbers.
    bool onePerCitation = false;
};

class CRepMarkupResolver
{
public:
    explicit CRepMarkupResolver(int outputFormat);

    // Resolves every code of text in place. Returns the position of the
    // first "[TMR" of the text as passed in, or -1 (text unchanged).
    int Apply(QString& text);

    int OutputFormat() const { return m_format; }

    RepNoteTexts m_notes;
    // Turns the id list of a citation group ("12;15;") into its note text;
    // insideNote is set while a note body is open. Without it a group is
    // dropped.
    std::function<QString(const QString& ids, bool insideNote)> m_expandGroup;

private:
    void MoveDeferredIds(QString& text, qsizetype pos) const;
    qsizetype ExpandGroup(QString& text, qsizetype pos, bool insideNote);
    void JoinAdjacentNotes(QString& text) const;
    // Replaces the note codes left after the others were resolved, in one
    // walk; false, the text unchanged, where that would differ from joining
    // adjacent notes and replacing openers and closers one after another.
    bool ReplaceNoteCodesInOnePass(QString& text) const;

    int m_format;
};

// Text that will stand in report output made unable to act as a code: every
// "[TMR" becomes a form the output format shows the same.
QString NeutraliseMarkupCodes(const QString& escaped, int outputFormat);
