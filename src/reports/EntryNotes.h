// The notes of the records a report entry tells (the person, a name, an
// event, a family): fetched by the content set's note choices, prepared for
// the output format (the "*" marker, private passages, stops that do not
// double a sentence's own), and written into the entry as a note body of the
// sentence, or as a labelled paragraph of their own.
//
// The note section's switch to plain text is a scope: the report's output
// format comes back when the note is done.
#pragma once

#include <QString>

#include <functional>

class CGenRepDoc;
class CNarrativeRefs;
class CRepOptionsDoc;
class CRepRunRecords;
class DbDatabase;

// Record kinds of notes.
enum : int {
    kNoteOfIndividual = 2,
    kNoteOfName = 4,
    kNoteOfEvent = 8,
    kNoteOfFamily = 16,
};

// Flags of GetRecordNotes and WriteRecordNotes.
enum : unsigned {
    kNotesForceGeneral = 0x1,  // general notes on, in a paragraph of their own
    kNotesForceResearch = 0x2, // research notes on, in a paragraph of their own
    kNoteKeepLiteralBraces = 0x4,
    kNoteFieldCodes = 0x400000, // the note's field codes are expanded (bit 22)
};

class CRepEntryNotes
{
public:
    CRepEntryNotes(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options);

    // Expands the field codes of a note (the sentence formatter); without
    // it the codes stay as written.
    std::function<QString(const QString& note, int recordId, int recordKind)> expandFieldCodes;
    // The run's records (none: every record's notes are asked for).
    CRepRunRecords* runRecords = nullptr;

    // The notes of a record of a kind for relationship kind relKind; true
    // when a note is left that goes into the sentence (not into a paragraph
    // of its own).
    bool GetRecordNotes(int recordId, int recordKind, int relKind, QString* general, QString* research,
                        unsigned flags);
    // Prepares a note for the output format; false when nothing is left.
    bool FormatNoteText(QString& note, bool markerRequired, int style, unsigned flags);
    // Writes the notes fetched by GetRecordNotes into paragraph; true when
    // something was written.
    bool WriteRecordNotes(int recordId, int recordKind, int relKind, QString& paragraph, CNarrativeRefs* refs,
                          QString& general, QString& research, unsigned flags);
    // Fetches and writes in one step, into the report's paragraph text.
    bool WriteNotesOf(int recordId, int recordKind, int relKind, CNarrativeRefs* refs, unsigned flags = 0);

    // The note section's opening of a paragraph: the note prefix, the body
    // style, the alignment and the first-indent reset.
    void StartNoteParagraph();

private:
    bool PrepareNote(QString& note, int style, unsigned flags);
    unsigned GeneralFlags(int relKind) const;
    unsigned ResearchFlags(int relKind) const;
    bool OwnParagraph(int relKind, bool research, unsigned flags) const;
    QString Label(int recordKind, int relKind, bool research) const;

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
};

// Switches the report to plain text for the note section and back: the
// paragraph text is emptied and the format is text while the scope lives;
// the report's own format and plain-notes state come back at its end.
class CPlainTextNoteScope
{
public:
    explicit CPlainTextNoteScope(CGenRepDoc& report);
    ~CPlainTextNoteScope();
    CPlainTextNoteScope(const CPlainTextNoteScope&) = delete;
    CPlainTextNoteScope& operator=(const CPlainTextNoteScope&) = delete;

private:
    CGenRepDoc& m_report;
    int m_format;
    bool m_plainNotes;
};
