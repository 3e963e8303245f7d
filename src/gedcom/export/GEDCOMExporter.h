// The record writers of one GEDCOM export: from the header to the trailer,
// the individuals and families chosen by the person selection with their
// names, events, links, addresses, media, citations and notes, then the
// media records, sources, repositories and submitters, under the export
// options. The database is read once, table by table, into the snapshot
// below before the first line; the writers then look rows up in memory, so
// a large export costs one scan per table rather than a seek per line.
//
// Guarantees:
//   - Nothing the options keep back reaches the file: living individuals as
//     the living filter says (also as partners of couple events, in the
//     family records and as associates), private rows and passages,
//     excluded links and citations, and the notes and change dates that are
//     switched off.
//   - Every pointer names a record the file holds: individuals and families
//     only when their records are written, sources only when the source
//     pass writes them, submitters and repositories always (they are
//     registered when pointed to and written later).
//   - Every DATE value follows the GEDCOM 5.5 date grammar; a stored date
//     that has no grammar form is written as a phrase in parentheses.
//   - Stored rich text reaches the file as plain text.
//   - A cancel is seen before every record; the run then ends at once.
#pragma once

#include "gedcom/export/GEDCOMExportDates.h"
#include "gedcom/format/GEDCOMLineWriter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CEncodedTextFile;
class CGEDCOMExportOptionsDoc;
class CGEDCOMRecordsets;
class CTamrixDoc;

class CGEDCOMExporter
{
public:
    enum class Result { Done, Cancelled, SelectionFailed };

    CGEDCOMExporter(CGEDCOMExportOptionsDoc& options, CTamrixDoc& database, CGEDCOMRecordsets& sets);
    ~CGEDCOMExporter();
    CGEDCOMExporter(const CGEDCOMExporter&) = delete;
    CGEDCOMExporter& operator=(const CGEDCOMExporter&) = delete;

    // Writes the whole file; the file is open for writing. outputPath is
    // where the file will be: the header names the file alone (its folder
    // is never written) and media paths are made relative to its folder.
    Result Run(CEncodedTextFile& file, const QString& outputPath);
    int IndividualsWritten() const { return m_individualsWritten; }
    int LinesWritten() const { return m_writer.GetLinesWritten(); }
    bool WriteFailed() const { return m_writer.HasWriteFailed(); }

    // The moment the header and today's stamps are taken from (tests fix it).
    static void SetClock(std::function<QDateTime()> clock);
    // The program version the header names (the application sets it).
    static void SetProgramVersion(const QString& version);

    // The GEDCOM 5.5 form of a stored date: the formatter's GEDCOM value
    // brought into the grammar (a phrase in parentheses where none fits).
    static QString GedcomDateValue(int sortDate, const QString& dateText);
    // Whether a DATE value is read back by an import as this stored date.
    static bool ReadsBackAs(const QString& value, int sortDate, const QString& dateText);
    // Stored rich text as the file carries it: plain text with CR LF line
    // breaks, the private-passage markers kept for the long-text writer.
    static QString PlainText(const QString& stored);
    // The flag words of a place name and of a place, each word followed by
    // its blank.
    static QString PlaceNameFlagWords(int flags);
    static QString PlaceFlagWords(int flags);
    // The pointer prefixes of a research target's main and sub record;
    // empty where the target is a bare number.
    static QString ResearchMainPrefix(int mainType);
    static QString ResearchSubPrefix(int mainType, int subType);

    // Rows of the snapshot. Ids are 0 where the column is null.
    struct Name
    {
        int id = 0, individual = 0, type = 0, definingEvent = 0, flags = 0, researcher = 0, surety = 0;
        bool principal = false;
        QString name, surname;
    };
    struct Event
    {
        int id = 0, primary = 0, spouse = 0, other = 0, nameVar = 0, sortDate = 0, place = 0, contact = 0;
        int alternate = 0, flags = 0, estimate = 0, sequence = 0, researcher = 0, surety = 0;
        QString tag, type, date, placeModifier, text, sentence, reverse, agePrimary, ageSpouse, ageOther;
    };
    struct ChildLink
    {
        int id = 0, child = 0, family = 0, flags = 0, researcher = 0, surety = 0;
        QString group;
    };
    struct SpouseLink
    {
        int family = 0, spouse = 0, flags = 0, researcher = 0;
    };
    struct Family
    {
        int id = 0, father = 0, mother = 0, children = -1, researcher = 0, surety = 0; // children -1: null
        double changed = 0;
    };
    struct Individual
    {
        int id = 0, researcher = 0, surety = 0;
        QString sex;
        double changed = 0;
    };
    struct Citation
    {
        int id = 0, source = 0, sequence = 0, nameRef = 0, ind2 = 0, ind3 = 0, name2 = 0, name3 = 0, flags = 0;
        int researcher = 0, support = 0, credibility = 0;
        bool exclude = false;
        QString where, lead, excerpt;
        double changed = 0;
    };
    struct Note
    {
        QString text;
        int researcher = 0;
    };
    struct ContactLink
    {
        int contact = 0, addressType = 0;
        bool preferred = false, historical = false;
        QString mailingName;
    };
    struct Contact
    {
        int id = 0, localSite = 0, place = 0, researcher = 0;
        bool group = false;
        QString name, address1, address2, zip, phone, fax, email, web;
    };
    struct MediaLink
    {
        int media = 0;
        bool primary = false;
    };
    struct Media
    {
        int id = 0, subject = -1, setting = -1, mediaType = -1, preferredSize = 0, creationSortDate = 0, researcher = 0;
        double previewPos = 0, startPos = 0, stopPos = 0, changed = 0;
        QString title, fileName, name, location, condition, description, format, creationDate;
    };
    struct Witness
    {
        int id = 0, individual = 0;
        QString role, templateText;
        int surety = 0;
    };
    struct EventTag
    {
        QString name;
        int secondary = 0, flags = 0;
    };
    struct PlaceName
    {
        int placeId = 0, level = 0, parent = 0, flags = 0;
        QString name;
        double changed = 0;
    };

    // Reads the database into the snapshot; Run does it first.
    void LoadSnapshot();
    // The level the database keeps for a cited data item that is not a
    // note, from the snapshot: what the cited record's own level reader
    // gives, without opening a record set per item.
    int DataItemLevel(int code, int ref) const;

private:
    // --- snapshot ---
    QString FullPlaceName(int placeNameId);
    QString LevelName(int placeNameId, int level, int flags);

    // The long-text writer's field-code expansion: the text with its codes
    // read for the record of the context (kind and id as the writer gives
    // them); with kExpandMarkFields every field between value and code
    // markers.
    QString ExpandFieldCodes(const QString& text, int kind, int id, unsigned flags);
    static constexpr unsigned kExpandMarkFields = 0x200000;
    static constexpr unsigned kExpandKeepPrivate = 0x800000;

    // --- driver steps ---
    // Handles the events and takes a cancel: at the start of a pass.
    bool Cancelled();
    // Takes a cancel pressed already, without handling events: inside a
    // record, where a pump per item would cost more than the writing.
    bool CancelSeen();
    void StartPass(int count, int messageId);
    bool NextRecord();

    // --- records ---
    void WriteHeader(const QString& fileName);
    void WriteIndividuals();
    void WriteIndividual(const Individual& person, bool living);
    void WriteLivingStub(int id);
    void WriteNames(int person, bool living);
    void WriteNameSubLines(const Name& row, int level, bool written);
    void WriteIdentifiers(int person);
    void WriteIndividualFlags(int person);
    void WriteParentFamilies(int person);
    void WriteSpouseFamilies(int person);
    void WriteFamilies();
    // Gives every couple event the family record it goes in: the family of
    // its two partners; with one partner unknown and no family of that
    // pair, his first written family with an unknown partner.
    void PlaceCoupleEvents();
    void WriteEvent(const Event& event, int context, int person);
    void WriteEventParents(const Event& event);
    void WriteEventPlace(const Event& event, bool ordinance);
    void WriteEventAges(const Event& event, int context, int person);
    // MAP, LATI and LONG of a place that has both coordinates.
    void WritePlaceMap(int level, int placeId);
    void WriteSurety(int level, int surety);
    bool WriteAge(int level, const QString& age, bool hidden);
    void WriteMediaRecords();
    void WriteMediaLinks(int level, QChar refType, int id);
    void WriteMediaFields(const Media& media, int level, bool inlineMedia);
    void WriteSources();
    void WriteSourceRecord(int sourceId);
    void WriteRepositories();
    void WriteSubmitters();
    void WriteSubmitter(int researcherId);
    void WritePlaces();
    void WriteCorrespondence();
    void WriteResearchTargets();
    void WriteSearch(const QVariantList& row);
    void WriteProjectObjectives();
    void WriteLists();
    void WriteListMembers(const QVariantList& list, const QList<QVariantList>& links);
    void WriteEventTemplates();
    void WriteSourceTemplates();
    void WriteIdentifierTypes();
    void WriteFlagDefinitions();
    bool WriteRecordPointer(int level, QStringView tag, QStringView prefix, int id);
    bool StartDefinitionPass(qsizetype count, int messageId);
    bool IsLanguageWritten(int language) const;
    QList<QVariantList> Rows(const char* sql, const QVariantList& parameters = {});

    // --- shared structures ---
    bool WriteCitations(int level, int code, int ref, int citationId = 0, int dataItemLevel = -1);
    bool HasCitations(int code, int ref) const;
    void WriteChangeDate(int level, double changed);
    bool IsChangeDateWanted(double changed) const;
    bool WriteDateLine(int level, const QString& tag, int sortDate, const QString& date);
    bool WriteNote(int level, const QString& text, int kind, int referenceCode, int id, int researcher);
    // A value the grammar keeps to one line of at most limit characters
    // (PAGE, CALN): written cut inside a word, the rest in a note below
    // it. False when the text is empty.
    bool WriteCutValue(int level, QStringView tag, const QString& text, int limit);
    static constexpr int kPageLimit = 248;
    static constexpr int kCallNumberLimit = 120;
    bool WriteStoredNote(int level, QChar refType, int id, QChar noteType, int kind, int referenceCode);
    void WriteAddress(int level, bool addrForm, const Contact& contact, const ContactLink* link);
    void WriteAddresses(int level, bool addrForm, QChar refType, int id, bool linkDetails);
    int RepositoryNumber(int placeNameId);

    bool IsChosen(int individualId) const;
    bool IsLivingHidden(int individualId) const;
    bool IsFamilyChosen(int familyId) const;
    bool IsWrittenIndividual(int individualId) const;
    bool IsFamilyWritten(int familyId) const;
    bool IsParentLinkWritten(const ChildLink& link) const;
    const Name* FindName(int nameId) const;
    QString FilteredText(const QString& text, bool plain) const;

    CGEDCOMExportOptionsDoc& m_options;
    CTamrixDoc& m_database;
    CGEDCOMRecordsets& m_sets;
    CGEDCOMLineWriter m_writer;
    QString m_outputFolder;
    int m_headerSubmitter = 0;
    int m_destination = 0;
    int m_placeFlags = 0x40030;
    int m_individualsWritten = 0;
    int m_nextRepository = 1;
    bool m_cancelled = false;
    int m_stepChunk = 1;    // records per step of the progress bar
    int m_pendingSteps = 0; // records written since the last step
    // The events are handled a few times a second, not once a record: a
    // record is written far quicker than the event queue is looked at.
    static constexpr int kPumpRecords = 2000;
    static constexpr int kPumpMs = 50;
    QElapsedTimer m_sincePump;
    int m_recordsSincePump = 0;
    QHash<int, int> m_repositories;       // place-name id -> RP number
    QSet<int> m_referencedSources;
    QHash<int, QPair<QString, int>> m_sourceTemplates;

    // The selection: individuals and families chosen for output, and the
    // living flag of each chosen individual.
    QHash<int, bool> m_chosenIndividuals; // id -> living
    QSet<int> m_chosenFamilies;
    // Whether each individual's and each family's record is written, by
    // id, worked out once the choice is final (asked for every pointer
    // written); empty where the ids are too far apart for a table.
    std::vector<bool> m_writtenIndividuals;
    std::vector<bool> m_writtenFamilies;
    void MarkWrittenIndividuals();
    void MarkWrittenFamilies();

    // The snapshot, keyed as the writers ask.
    QHash<int, Individual> m_individuals;
    // The rows of one owner at a time, read as the individuals are written.
    template <class Row>
    class RowsByOwner;
    std::unique_ptr<RowsByOwner<Name>> m_namesByOwner;
    // The names of the individual being written, in [Sequence] order.
    const QList<Name>& NamesOf(int individualId);
    QList<Name> m_currentNames;
    int m_currentNamesOwner = 0;
    // Names of others that citations and events point to, read when asked
    // (an id not found keeps a name of id 0).
    mutable std::unordered_map<int, Name> m_otherNames;
    QHash<int, Family> m_families;
    QHash<int, QList<ChildLink>> m_childLinksByChild;
    QHash<int, QList<int>> m_childrenByFamily;
    QHash<int, QList<SpouseLink>> m_spouseLinks;
    std::vector<Event> m_events;                      // the couple events, in [ID] order
    // An individual's other events, read as he is written.
    class OwnEventStream;
    std::unique_ptr<OwnEventStream> m_ownEvents;
    void TakeOwnEvents(int individualId, std::vector<Event>& out);
    std::vector<Event> m_ownEventList; // the events of the individual being written
    // What the level of a cited event needs, of every event in [ID] order.
    struct EventLevel
    {
        int id = 0, surety = 0, flags = 0;
    };
    std::vector<EventLevel> m_eventLevels;
    QHash<quint64, QList<int>> m_coupleEvents;        // by partner pair
    QHash<int, QList<int>> m_unknownPartnerEvents;    // by the known partner: couple events of an unknown one
    // Couple events by the family record that carries them (filled when
    // the written families are known); the rest go in "FI" records.
    QHash<int, QList<int>> m_familyEvents;
    QSet<int> m_placedEvents;
    QHash<QString, EventTag> m_eventTags;
    QHash<int, QPair<int, QString>> m_identTypes;     // type id -> (class, tag)
    QHash<int, QString> m_flagNames;
    QHash<int, QString> m_mediaFlagNames;
    QHash<int, QString> m_placeFlagNames;
    QSet<int> m_extraSubmitters;                      // researchers named as correspondents
    QHash<int, QList<int>> m_individualFlags;
    // The ids that have rows in a map, by a kind of the map's key: a quick
    // "none" for the many items asked for that have none. Kinds may share a
    // slot (a "maybe" more); ids outside the tables are always "maybe".
    class IdMarks
    {
    public:
        void Mark(unsigned kind, int id)
        {
            if (id < 0 || id >= kMarkedIdLimit)
                return;
            std::vector<bool>& marks = m_marks[kind % kKinds];
            if (size_t(id) >= marks.size())
                marks.resize(size_t(id) + 1, false);
            marks[size_t(id)] = true;
        }
        bool Maybe(unsigned kind, int id) const
        {
            if (id < 0 || id >= kMarkedIdLimit)
                return true;
            const std::vector<bool>& marks = m_marks[kind % kKinds];
            return size_t(id) < marks.size() && marks[size_t(id)];
        }

    private:
        static constexpr unsigned kKinds = 64;
        static constexpr int kMarkedIdLimit = 1 << 24;
        std::vector<bool> m_marks[kKinds];
    };
    static unsigned NoteMarkKind(QChar refType, QChar noteType) { return (refType.unicode() & 31) | (noteType == u'R' ? 32 : 0); }
    IdMarks m_citedItems;                             // by code
    IdMarks m_notedItems;                             // by NoteMarkKind
    QHash<quint64, QList<Citation>> m_citations;      // by (code, ref)
    quint64 m_citedCodes = 0;                         // bit n: some item of code n (below 64) is cited
    QHash<quint64, Note> m_notes;                     // by NoteKey
    QHash<quint64, QList<ContactLink>> m_contactLinks; // by RefKey
    QHash<int, Contact> m_contacts;
    QHash<quint64, QList<MediaLink>> m_mediaLinks;     // by RefKey
    QHash<int, Media> m_media;
    QList<int> m_mediaOrder;
    QHash<int, QList<int>> m_mediaFlags;
    QHash<int, QList<Witness>> m_witnesses;           // by event
    QHash<int, PlaceName> m_placeNames;
    QHash<int, int> m_placeTypes;                     // place id -> [Type]
    QHash<int, std::pair<int, int>> m_placeCoordinates; // place id -> latitude, longitude (both known)
    QHash<quint64, int> m_storedSureties;             // ItemKey(kind's first code, id) -> [Surety] not 0
    QHash<int, QString> m_fullNames;                  // place-name id -> full name (cache)
    QHash<int, QString> m_dateValues;                 // sort date -> DATE value of a date without text
    CGedcomDayValues m_dayValues;                     // exact days without text, made directly
    // A change stamp's DATE and TIME values (TIME empty at midnight; both
    // empty when the stamp is no time): records share few stamps, and
    // reading one as a local time asks the system's time zone each time.
    struct ChangeStampText
    {
        QString date;
        QString time;
    };
    QHash<double, ChangeStampText> m_changeStamps;
    void WriteChangeStamp(int level, const ChangeStampText& text);
    QList<int> m_researcherOrder;
    QList<int> m_sourceOrder;
    QSet<int> m_sourceIds;
    QHash<int, int> m_higherSources;                  // source id -> its higher source
};
