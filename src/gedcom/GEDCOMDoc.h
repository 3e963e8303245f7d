#pragma once

#include "gedcom/format/GEDCOMLineReader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CNotesSet;
class CGEDCOMExportOptionsDoc;
class CGEDCOMImportOptionsDoc;
class CGEDCOMRecordsets;
class CTamrixDoc;

// A family of the file as the analysis saw it: its key, and its partners'
// keys as HUSB and WIFE gave them.
struct GedcomFamilyEntry
{
    int number = 0;        // n of an "@Fn" key, else 0
    int husbandNumber = 0; // n of an "@In" pointer, else 0
    int wifeNumber = 0;
    QString key;           // the key when it is not of the form "@Fn"
    QString husbandKey;    // other partner pointers
    QString wifeKey;
    int line = 0;          // the number of its record line in the file
};

// A name line that carries a key of its own ("1 @N5@ NAME ...").
struct GedcomNameEntry
{
    QString owner; // the key of the INDI record
    QString key;
    QString text;
    QString tag;
};

// What the analysis lists of a file, each in file order (keys are the xref
// texts as the reader gives them: "@I12").
struct GedcomRecordLists
{
    struct Submitter
    {
        QString key;
        QString name;
    };
    struct Individual
    {
        int number = 0; // n of an "@In" key, else 0
        QString key;    // the key when it is not of that form
        int line = 0;   // the number of its record line in the file
    };
    QList<Submitter> submitters;
    QString headerSubmitter;
    QList<Individual> individuals;
    QList<GedcomNameEntry> names;
    QList<GedcomFamilyEntry> families;
    QStringList events;
    QStringList notes;
    QStringList sources;
    QStringList media;
    QStringList citations;
    QStringList correspondence;
    QStringList research;
    QStringList projects;
    QStringList lists;
    QList<Submitter> repositories; // key and NAME, as for submitters
    // A definition record: its key, TAG, NAME and _LANG (0: none given).
    struct Definition
    {
        QString key;
        QString tag;
        QString name;
        int language = 0;
        // An event tag's CLASS and SECONDARY words: the events read before
        // the definition record take their participants and dates by them.
        QString eventClass;
        QString secondary;
    };
    // A NAME line of a _PLACE record: every one with a key of its own, and
    // the first of a place without one.
    struct PlaceName
    {
        QString place;
        QString key;
        QString text;
    };
    QList<PlaceName> placeNames;
    // A _PLACE record's LEVEL and TYPE values as the file gives them (empty:
    // none), by the record's key: its names are stored at that level before
    // the record itself is read.
    struct PlaceRecord
    {
        QString level;
        QString type;
    };
    QHash<QString, PlaceRecord> placeRecords;
    QList<Definition> eventTemplates;
    QList<Definition> sourceTemplates;
    QList<Definition> identTypes;
    QList<Definition> individualFlags;
    QList<Definition> placeFlags;
    QList<Definition> mediaFlags;

    void Clear() { *this = GedcomRecordLists(); }
};

// What an analysis ended with.
enum class GedcomAnalysis { Failed, Cancelled, Done };

// The GEDCOM document: the export driver and the import's two passes share
// it. The import's passes read its file through its line reader and keep
// their results here.
class CGEDCOMDoc
{
public:
    CGEDCOMDoc();
    ~CGEDCOMDoc();
    CGEDCOMDoc(const CGEDCOMDoc&) = delete;
    CGEDCOMDoc& operator=(const CGEDCOMDoc&) = delete;

    // Appends text to the general note ("G") of a record: after "\line "
    // (lineBreak) or one blank when the note already has text. The import
    // gathers lines no field takes this way, so nothing read is lost.
    // Returns the number of note rows written.
    static int AppendNoteText(CNotesSet& notes, const QString& text, const QString& refType, int recordId,
        bool lineBreak);

    // The analysis pass over the options' file: header, character set,
    // source program, record lists and counts into the options. Failed when
    // the file cannot be read or is not GEDCOM (said to the user and logged).
    GedcomAnalysis AnalyzeGEDCOM(CGEDCOMImportOptionsDoc& options);

    // The loading pass into the target database (a new one or the active
    // one). True when the import completed; false when it was cancelled or
    // failed, which leaves the database as it was (the caller removes a new
    // file). The final message is shown when asked.
    bool ImportGEDCOM(CGEDCOMImportOptionsDoc& options, CTamrixDoc& target, bool showMessage);

    // One export to the options' output path. The file is written beside
    // its target and put in its place only when the run completed; a
    // cancel, a failed selection or a failed write leaves any earlier file
    // as it was and says so. False when no file was written.
    // When the chosen character set cannot hold some characters of the
    // run, the user is asked (AskCharacterSet) before the target is
    // touched: UTF-8 instead, the replacements, or no file; the end
    // message then says how many characters were replaced.
    bool ExportGEDCOM(CGEDCOMExportOptionsDoc& options);
    int GetIndividualsExported() const { return m_individualsExported; }
    // The characters written as "?" by the last export (the user chose so).
    int GetCharactersReplaced() const { return m_charactersReplaced; }
    // The question: unmappable characters cannot be written in the options'
    // character set. IDYES switches the options to UTF-8, IDNO goes on
    // with the replacements, IDCANCEL stops.
    static int AskCharacterSet(CGEDCOMExportOptionsDoc& options, int unmappable);

    // The table recordsets of a run, on the active database, with the
    // indexes of the import (importMode) or of the export.
    void OpenImportRecordsets(CTamrixDoc& database, bool importMode);
    void CloseImportRecordsets();
    CGEDCOMRecordsets* Recordsets() const { return m_recordsets.get(); }

    CGEDCOMLineReader& Reader() { return m_reader; }
    const QString& GetPath() const { return m_path; }
    int GetSourceProgram() const { return m_sourceProgram; }
    const GedcomRecordLists& Lists() const { return m_lists; }

private:
    friend class CGEDCOMAnalyzer;
    friend class CGEDCOMLoader;

    CGEDCOMLineReader m_reader;
    QString m_path;
    int m_sourceProgram = 0;
    GedcomRecordLists m_lists;
    std::unique_ptr<CGEDCOMRecordsets> m_recordsets;
    int m_individualsExported = 0;
    int m_charactersReplaced = 0;
};
