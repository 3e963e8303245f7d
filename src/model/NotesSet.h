#pragma once

#include "model/IDNameSet.h"

#include <QString>

class CEventsSet;

// Option bits of the footnote builder (CNotesSet::FootnoteBuilder).
enum : int {
    kFootnoteKeepCodes = 0x400000,   // every code stays as written, citation markers too
    kFootnoteKeepPrivate = 0x800000, // private passages stay
    kFootnoteNoSection = 0x1000000,  // no notes section behind the text
};

// The recordset on [Notes]: notes attached to records.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CNotesSet : public CIDNameSet
{
public:
    explicit CNotesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Saves the row and brings the field-code links of its text in line.
    void Update() override;

    // The text of the record's note of that type, its rows joined by
    // "\\line ", leading blanks and every "\\cf1" removed: the first row's
    // ID; 0 when there is none or it is blank (the text is then empty). A
    // note its owner keeps in a column of its row gives -1 when not empty
    // (a missing owner row leaves out as passed).
    int GetNoteText(const QString& refType, int ref, const QString& noteType, QString& out);
    // Writes the record's note of that type: 1 when a row was added, else
    // the rows deleted (a blank text deletes the note with what hangs on it;
    // further rows of the note go unless flags hold kKeepFurtherRows). A
    // text equal to the stored one writes nothing. Nothing for a record not
    // saved yet, nor in [Notes] for a note kept in its owner's row.
    enum : int { kKeepFurtherRows = 1 };
    int SetNoteText(const QString& refType, int ref, const QString& noteType, const QString& text,
        const QString& secondText, int flags);
    // Deletes the note row (0: the current row) with the citations of its
    // data item, its list entries and its mark, all or nothing; the rows
    // removed.
    int DeleteNote(int id);
    // Sets (value above 0) or removes the surety suffix of that citation's
    // markers in the note and saves it when it changed; false when the note
    // or the marker is missing or the save fails.
    bool SetCitationMarkerSuffix(const QString& refType, int ref, const QString& noteType, int citation, int value);
    // The surety that the letter after that citation's marker in the
    // record's note gives (1 to 5); 0 when the note, the marker or the letter
    // is missing.
    int GetCitationMarkerSurety(const QString& refType, int ref, const QString& noteType, int citation);
    // Re-points a record's notes to another record, or deletes them when
    // newRef is below 1; a note type both records have ends as one note of
    // the new record holding both texts. The number of rows changed.
    int ReplaceRef(const QString& refType, int oldRef, int newRef);
    // A kept note's text with a merged note's appended after a blank; one
    // valid RTF document when either is rich text.
    static QString JoinTexts(const QString& kept, const QString& merged);

    // The note kind of a reference type and note type (the citation
    // data-item code of a note; -1 for a type no view shows).
    static int GetNoteKind(const QString& refType, const QString& noteType);
    // Where the note of the current row is shown: the view kind, the record
    // it opens, the page (-1: the view's own) and the item on that page
    // (-1: none). False, after telling the user, when its owner cannot be
    // found or no window shows notes of its kind.
    bool LocateOwner(int* viewKind, int* recordId, int* pageIndex, int* subRecordId);

    // The name of what the current note belongs to: a place name with all
    // its levels, a child link's family, a place, or the owner's display
    // name; an event tag (or the tag of a template or role given by its
    // negated id) by its name. Empty when the owner is missing or its letter
    // names nothing with a name.
    QString GetOwnerDisplayName();
    // The current note's label: its kind ("individual", "place", ...) with
    // " - General" or " - Research" for those two note types; the letter of
    // a kind without a label.
    QString GetNoteLabel();
    static QString NoteLabel(const QString& refType, const QString& noteType);
    // Whether the current note's owner exists: 0 when it does; else one
    // line in the program log says what is wrong (a letter of no owner, or
    // the missing record), deleteOrphan deletes the note with its links and
    // adds that it did, and the result is 1.
    int CheckOwner(bool deleteOrphan);

    // Notes of individuals, names, child links, families, events and media.
    static bool IsPersonNoteKind(int kind);
    // The GEDCOM note type names "None" ... "Content": the index of the
    // name (letter case ignored), 0 when absent.
    static int GetNoteTypeIndex(const QString& name);
    // [Note Type] of an index: 2 "R", 10 and 15 "C", else "G".
    void SetNoteTypeFromIndex(int index);
    // The note as plain text, cut to 250 characters ending in "...".
    QString GetDisplayName() override;
    // Deletes every blank note; the number deleted (0 for a nested call).
    int PurgeEmptyNotes();
    // Older files marked private passages with "[[" "]]": converted to
    // escaped braces. The notes changed.
    int ConvertBracketMarkers();

    // Adds a copy of another database's current note (the database
    // transfer): its reference type, note type, flags and change date, the
    // owner newRef and researcher (below 0: the source's). A text that may
    // hold codes ("[") goes through the installed footnote builder, for the
    // individual it belongs to, with the source database's records; without
    // keepPrivate its private passages are left out. The new row's ID, on
    // which the set stands; 0 when the set cannot be written or the engine
    // fails (shown, or passed on inside an enclosing transaction).
    int CopyNoteFrom(CNotesSet& sourceSet, int newRef, int researcher, bool keepPrivate = true);

    // What turns a note's codes into their text for an individual (the
    // events set, positioned on the note's event, or none) in a database:
    // installed by the sentence subsystem. Returns the builder it replaces.
    using FootnoteBuilder = QString (*)(const QString& text, int individual, CEventsSet* events, int options,
        DbDatabase* database);
    static FootnoteBuilder InstallFootnoteBuilder(FootnoteBuilder builder);
    // The builder installed; none before the sentence subsystem installs it.
    static FootnoteBuilder InstalledFootnoteBuilder();

private:
    // ReplaceRef's move, inside its transaction.
    int MoveNotes(const QString& refType, int oldRef, int newRef);
    // The link rows of a note's field codes.
    static void DropFieldCodeLinks(DbDatabase& db, int id);
    // Deletes a further or merged note row with its field-code links and list
    // entries (its citations belong to its owner's item and stay); the note
    // rows deleted.
    static int DeleteNoteRow(DbDatabase& db, int id);

public:
    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    QString m_NoteType; // [Note Type]
    qint32 m_Flags = 0; // [Flags]
    QString m_Note; // [Note]
};
