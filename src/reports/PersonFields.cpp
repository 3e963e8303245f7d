// The report's field writer: what a tree entry, a chart box or a family
// sheet shows of one person. The events a content set selects are told by
// the report's own date and place phrases, so that a date or a place reads
// the same here as in the narrative; the notes come from the entry notes and
// the sources from the report's citations.
//
// In the text form the fields read "12. Thomas Hartwell; Birth: 14 March
// 1851, Ashby de la Zouch; Death: ..."; in the row form each event is a row
// of its own under its tag's name. Rows are plain text: the family sheet's
// table escapes its cells.
#include "reports/GenRepDoc.h"
#include "reports/PersonItems.h"

#include "reports/EntryNotes.h"
#include "reports/EventPhrases.h"
#include "reports/FamilySheet.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/NarrativeTagFilter.h"
#include "reports/RepIndividualEntry.h"
#include "reports/RunRecords.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "model/EventTagLookup.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace {

// The clause flag of a child's line under its parents' entry.
constexpr unsigned kFieldsChildLine = 0x8;
// A content set that names its events lists them in its event list.
constexpr int kFieldsListedEvents = 512;
// An event flagged private.
constexpr int kFieldsPrivateEvent = 0x8;
// The relationship-word groups of the labels of a sheet: husband, wife,
// spouse; son, daughter, child.
constexpr int kFieldsPartnerWords = 2;
constexpr int kFieldsChildWords = 4;

// One event of a person as the fields show it.
struct PersonFieldEvent {
    int id = 0;
    QString tag;
    QString label;
    int place = 0;
    int sortDate = 0;
    QString phrase;
};

// The events a content set shows: its own list when it names one; the
// tags its choices select (every event, the tags shown by default...) in
// the order of the tag cache; else birth and death.
QStringList PersonFieldsTags(const CRepOptionsDoc& options, int kind, const CEventTagCache* tagCache)
{
    if (kind >= 0 && kind < options.m_ContentSets.size()) {
        const CRepContentSet& set = options.m_ContentSets.at(kind);
        // The bits that choose tags by what they are (not the listed tags,
        // not the date parts).
        const unsigned bits = set.m_EventBits > 0 ? unsigned(set.m_EventBits) : 0u;
        if ((bits & ~(0x80u | 0x100u | kFieldsListedEvents)) != 0 && tagCache) {
            QStringList tags;
            for (const CEventTagEntry& entry : tagCache->entries) {
                // A report type of 0: births are fields like any other event.
                if (entry.reverse || tags.contains(entry.tag) || !IsTagIncluded(&entry, bits, set.m_EventList, kind, 0))
                    continue;
                tags.append(entry.tag);
            }
            if (!tags.isEmpty())
                return tags;
        }
        if (bits & kFieldsListedEvents)
            return set.m_EventList.split(u';', Qt::SkipEmptyParts);
    }
    return {QStringLiteral("BIRT"), QStringLiteral("DEAT")};
}

int PersonFieldsLanguage(const CNarrativeRefs& tracker)
{
    if (tracker.language > 0)
        return tracker.language;
    const int language = ResolveOutputLanguage();
    return language > 0 ? language : LANG_ENGLISH_US;
}

// The report writes plain text while the rows of a table are made.
class PersonFieldsPlainText
{
public:
    explicit PersonFieldsPlainText(CGenRepDoc& report)
        : m_report(report)
        , m_format(report.m_nOutputFormat)
        , m_text(report.GetParagraphText())
    {
        m_report.m_nOutputFormat = CGenDoc::kText;
    }
    ~PersonFieldsPlainText()
    {
        m_report.m_nOutputFormat = m_format;
        m_report.SetParagraphText(m_text);
    }
    PersonFieldsPlainText(const PersonFieldsPlainText&) = delete;
    PersonFieldsPlainText& operator=(const PersonFieldsPlainText&) = delete;

private:
    CGenRepDoc& m_report;
    int m_format;
    QString m_text;
};

// Reads the events of one person (or of one couple) that a content set
// selects, each with its phrase of date and place.
class PersonFieldsEvents
{
public:
    // records: the run's, whose tag names outlive this reader (null: none).
    PersonFieldsEvents(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options, int kind, int language,
                       CRepRunRecords* records = nullptr)
        : m_report(report)
        , m_db(db)
        , m_options(options)
        , m_kind(kind)
        , m_language(language)
        , m_records(records)
        , m_events(&db)
        , m_tags(records ? records->FieldTags(language) : m_ownTags)
    {
        m_settings = CEventPhraseSettings::FromOptions(options, kind);
        m_settings.language = language;
        // A field is a labelled value, not a sentence: its date takes no
        // preposition.
        m_settings.clauseMode = 1;
    }

    // The tag's name in the report language (the tag itself without one)
    // and whether its events name their subject in [Other] or are a
    // couple's.
    const EventTagInfo& Tag(const QString& tag)
    {
        auto found = m_tags.find(tag);
        if (found == m_tags.end()) {
            EventTagInfo info;
            if (!m_events.LookupTag(tag, m_language, kTagNearestLanguage, info))
                info = EventTagInfo();
            if (info.name.isEmpty())
                info.name = tag;
            found = m_tags.insert(tag, info);
        }
        return *found;
    }

    QStringList Tags() const
    {
        CTamrixDoc* database = m_report.GetDatabaseDoc();
        if (!database)
            return PersonFieldsTags(m_options, m_kind, nullptr);
        if (database->Lookups().GetEventTagCache(true).entries.isEmpty())
            database->Lookups().LoadEventTags(0, kCacheBestLanguage | kCacheOutput);
        return PersonFieldsTags(m_options, m_kind, &database->Lookups().GetEventTagCache(true));
    }

    // The person's own events of the selected tags (couple events too when
    // asked), or with partner > 0 the couple events of the two; in the
    // order of the tags, by date within a tag. Without phrases the events
    // come without their phrase of date and place (for facts counted, not
    // told).
    QList<PersonFieldEvent> Read(int person, int partner, bool withCoupleTags, bool cite, CNarrativeRefs* tracker,
        const QStringList& onlyTags = QStringList(), bool withPhrases = true)
    {
        QList<PersonFieldEvent> result;
        if (person <= 0)
            return result;
        std::vector<CEventsSet::RowCopy> ownRows;
        if (!m_records)
            m_events.ReadIndividualEventRows(person, ownRows);
        const std::vector<CEventsSet::RowCopy>& rows = m_records ? m_records->FieldEventRows(m_events, person) : ownRows;
        const QStringList tags = onlyTags.isEmpty() ? Tags() : onlyTags;
        CRepEventPhrases phrases(m_report, m_db, m_settings);
        phrases.tracker = tracker;
        // The places the run named before are named from what it read.
        phrases.runRecords = m_records;
        if (cite && m_report.m_fieldCitations)
            phrases.citations = m_report.m_fieldCitations;
        const unsigned flags = cite ? unsigned(kPhraseCite) : 0u;
        const auto collect = [&](const QString& tag) {
            const qsizetype before = result.size();
            const EventTagInfo& info = Tag(tag);
            const bool couple = info.IsCoupleTag() && info.secondary != 1;
            for (const CEventsSet::RowCopy& row : rows) {
                m_events.LoadRowCopy(row);
                if (m_events.m_Tag.compare(tag, Qt::CaseInsensitive) != 0)
                    continue;
                if ((m_events.m_Flags & kFieldsPrivateEvent) && !m_settings.includePrivate)
                    continue;
                // A birth names the child in [Other] and its parents in
                // [Primary] and [Spouse]: only the child's own birth counts.
                const bool own = info.secondary == 1 ? m_events.m_Other == person
                                                     : (m_events.m_Primary == person || m_events.m_Spouse == person);
                if (!own)
                    continue;
                if (partner > 0) {
                    if (!couple || (m_events.m_Primary != partner && m_events.m_Spouse != partner))
                        continue;
                } else if (couple && !withCoupleTags) {
                    continue;
                }
                PersonFieldEvent event;
                event.id = m_events.m_ID;
                event.tag = tag;
                event.label = info.name;
                event.place = m_events.m_Place;
                event.sortDate = m_events.m_SortDate;
                if (withPhrases) {
                    event.phrase = phrases.FormatDateAndPlace(m_events, flags);
                    // A sheet row is text of its own: its codes (the comma
                    // after a site) are resolved here.
                    m_report.ApplyMarkupCodes(event.phrase);
                }
                result.append(event);
            }
            return result.size() > before;
        };
        // With the preferences asking for it, a christening stands for a
        // birth and a burial for a death the person has none of.
        const COptionsDoc& preferences = GetOptionsDoc();
        const auto standIn = [&](const QStringList& candidates) {
            for (const QString& tag : candidates) {
                if (!tags.contains(tag, Qt::CaseInsensitive) && collect(tag))
                    return;
            }
        };
        for (const QString& tag : tags) {
            if (collect(tag))
                continue;
            if (preferences.Christening && tag.compare(QLatin1String("BIRT"), Qt::CaseInsensitive) == 0)
                standIn({QStringLiteral("CHR"), QStringLiteral("BAPM")});
            else if (preferences.Burial && tag.compare(QLatin1String("DEAT"), Qt::CaseInsensitive) == 0)
                standIn({QStringLiteral("BURI"), QStringLiteral("CREM")});
        }
        return result;
    }

private:
    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
    int m_kind;
    int m_language;
    CRepRunRecords* m_records;
    CEventsSet m_events;
    CEventPhraseSettings m_settings;
    QHash<QString, EventTagInfo> m_ownTags;
    QHash<QString, EventTagInfo>& m_tags;
};

// The run records of the entries a tracker names, when they have any.
CRepRunRecords* PersonFieldsRunRecords(const CNarrativeRefs& tracker)
{
    for (const NarrativePerson& person : tracker.persons) {
        if (person.person && person.person->Context())
            return person.person->Context()->runRecords.get();
    }
    return nullptr;
}

// The events of a sheet row when the content set asks for their sources
// and the report cites: read in the report's own form, with the note marks
// of their citations resolved; empty otherwise (the rows are then plain).
// Only rich-text reports cite in their tables.
QList<PersonFieldEvent> CitedFieldEvents(CGenRepDoc& report, PersonFieldsEvents& events, int kind, int person,
    int partner)
{
    const CRepOptionsDoc* options = report.Options();
    const bool sources = options && kind >= 0 && kind < options->m_ContentSets.size()
        && options->m_ContentSets.at(kind).m_Flag4 == 1 && report.m_fieldCitations
        && report.Format().WritesRtfFile();
    if (!sources || person <= 0)
        return {};
    QList<PersonFieldEvent> told = events.Read(person, partner, partner > 0, true, nullptr);
    for (PersonFieldEvent& event : told)
        report.ApplyMarkupCodes(event.phrase);
    return told;
}

// The sheet label of a person's name: the partner word or the child word
// of the person's sex, with a capital.
QString PersonFieldsNameLabel(int kind, int sex, int language)
{
    QString word;
    const bool child = kind >= 3;
    return GetRelationshipWord(word, qBound(0, sex, 2), child ? kFieldsChildWords : kFieldsPartnerWords, language,
        child ? QStringLiteral("Child") : QStringLiteral("Spouse"), true);
}

} // namespace

bool CGenRepDoc::WritePersonFields(int row, CNarrativeRefs& tracker, int contentKind, unsigned clauseFlags)
{
    if (m_cancelled || !m_options)
        return false;
    DbDatabase* db = GetDatabaseDoc() ? GetDatabaseDoc()->GetDatabase() : nullptr;
    const bool known = row >= 0 && row < tracker.persons.size();
    CRepIndividual* entry = known ? tracker.persons.at(row).person : nullptr;
    const int person = known ? tracker.persons.at(row).id : 0;
    const int language = PersonFieldsLanguage(tracker);
    CRepOptionsDoc& o = *m_options;
    const CRepContentSet* set =
        contentKind >= 0 && contentKind < o.m_ContentSets.size() ? &o.m_ContentSets.at(contentKind) : nullptr;
    if (!db)
        return false;
    CRepRunRecords* const records = PersonFieldsRunRecords(tracker);
    PersonFieldsEvents events(*this, *db, o, contentKind, language, records);

    if (clauseFlags & kFieldsSharedFacts) {
        // The facts the children of a family may share, whatever the
        // content set tells of them: each birth, death and marriage once,
        // with its place and date.
        bool recorded = false;
        const QStringList shared = {QStringLiteral("BIRT"), QStringLiteral("DEAT"), QStringLiteral("MARR")};
        for (const PersonFieldEvent& event : events.Read(person, 0, true, false, nullptr, shared, false)) {
            bool seen = false;
            for (const ToldEvent& told : std::as_const(tracker.toldEvents))
                seen = seen || told.eventId == event.id;
            if (seen)
                continue;
            tracker.toldEvents.append(ToldEvent{event.place, event.sortDate, event.tag, 1, 0, event.id});
            recorded = true;
        }
        return recorded;
    }

    const QString before = GetParagraphText();
    QString text = before;
    if (!known) {
        // Blank fields for a form: the labels without values.
        QStringList labels;
        for (const QString& tag : events.Tags())
            labels.append(EscapeText(events.Tag(tag).name) + QLatin1Char(':'));
        text += labels.join(QStringLiteral("; "));
        SetParagraphText(text);
        return text != before;
    }

    QString name;
    if (entry && !entry->label.isEmpty())
        name += EscapeText(entry->label) + QStringLiteral(". ");
    // The entry's names are already made safe for the output format. A
    // child's name on its parents' child line is bold or in capitals as the
    // report's name choices make children's names.
    QString shown = entry ? entry->fullName : EscapeText(tracker.persons.at(row).fullName);
    if (entry && (clauseFlags & kFieldsChildLine)) {
        if (Format().WritesWebPages()) {
            // A web child line's cell is read as rich text: the capitals
            // are letters, the bold its rich-text code.
            if (GetNameFormFlags(CRepIndividual::kRoleChild, true) != 0)
                ApplyCapsRun(shown, true, entry->surname);
            if (GetNameEmphasis(CRepIndividual::kRoleChild, true) != 0)
                shown = RepFormat::Of(kRtf).Bold(shown);
        } else {
            shown = EmphasiseName(shown, CRepIndividual::kRoleChild, true, entry->surname);
        }
    }
    name += shown;
    if (m_treeReportC) {
        m_chartName = name;
    } else {
        text += name;
        // A child named on its parents' child line is found through the
        // index like every person the narrative names. Web child lines are
        // table cells, which carry no anchors for the index to link to.
        if (entry && (clauseFlags & kFieldsChildLine) && !Format().WritesWebPages())
            text += entry->FormatIndexEntry();
    }

    // The notes of the person and of each event as the content set's note
    // choices select them; sources with the set's last flag.
    const bool sources = set && set->m_Flag4 == 1;
    const QList<PersonFieldEvent> told = events.Read(person, 0, true, sources, &tracker);
    CRepEntryNotes notes(*this, *db, o);
    notes.runRecords = records;
    bool details = false;
    for (const PersonFieldEvent& event : told) {
        if (event.phrase.isEmpty())
            continue;
        // In a chart the name stands apart: its details begin the text.
        if (details || !m_treeReportC)
            text += QStringLiteral("; ");
        text += EscapeText(event.label) + QLatin1Char(':') + QLatin1Char(' ') + event.phrase;
        details = true;
        SetParagraphText(text);
        notes.WriteNotesOf(event.id, kNoteOfEvent, contentKind, &tracker);
        text = GetParagraphText();
    }
    SetParagraphText(text);
    notes.WriteNotesOf(person, kNoteOfIndividual, contentKind, &tracker);
    if (AppServices::pumpMessages() != 0) {
        m_cancelled = 1;
        return false;
    }
    return GetParagraphText() != before || (m_treeReportC && !m_chartName.isEmpty());
}

QList<FamilySheetFact> CGenRepDoc::PersonFieldRows(int row, CNarrativeRefs& tracker, int contentKind)
{
    QList<FamilySheetFact> rows;
    DbDatabase* db = GetDatabaseDoc() ? GetDatabaseDoc()->GetDatabase() : nullptr;
    if (m_cancelled || !m_options || !db)
        return rows;
    const bool known = row >= 0 && row < tracker.persons.size();
    const int language = PersonFieldsLanguage(tracker);
    PersonFieldsEvents events(*this, *db, *m_options, contentKind, language, PersonFieldsRunRecords(tracker));
    const QList<PersonFieldEvent> cited =
        known ? CitedFieldEvents(*this, events, contentKind, tracker.persons.at(row).id, 0) : QList<PersonFieldEvent>();
    const PersonFieldsPlainText plain(*this);
    if (!known) {
        rows.append({PersonFieldsNameLabel(contentKind, 2, language), QString()});
        for (const QString& tag : events.Tags()) {
            if (!events.Tag(tag).IsCoupleTag() || events.Tag(tag).secondary == 1)
                rows.append({events.Tag(tag).name, QString()});
        }
        // The identifiers the role's content asks for, to be filled in.
        for (const QString& label : BlankIdentifierLabels(PersonItemSettingsOf(*m_options, contentKind)))
            rows.append({label, QString()});
        return rows;
    }
    const NarrativePerson& person = tracker.persons.at(row);

    // The sheet's cells are escaped by the table: the name is read plain.
    QString name;
    CIndividualsSet individuals(db);
    individuals.Open();
    if (individuals.FindByID(person.id))
        name = individuals.FormatDisplayName(0, 3, QString());
    rows.append({PersonFieldsNameLabel(contentKind, person.sex, language), name});
    const bool rich = !cited.isEmpty();
    const QList<PersonFieldEvent> told = rich ? cited : events.Read(person.id, 0, false, false, nullptr);
    if (!FamilySheetFormStyle(*m_options)) {
        for (const PersonFieldEvent& event : told)
            rows.append({event.label, event.phrase, rich});
        return rows;
    }
    // A form keeps a labelled empty row for each event of the person's
    // that is not known, to be filled in by hand.
    for (const QString& tag : events.Tags()) {
        const EventTagInfo& info = events.Tag(tag);
        bool known = false;
        for (const PersonFieldEvent& event : told) {
            if (event.tag != tag)
                continue;
            rows.append({event.label, event.phrase, rich});
            known = true;
        }
        if (!known && (!info.IsCoupleTag() || info.secondary == 1))
            rows.append({info.name, QString()});
    }
    return rows;
}

QList<FamilySheetFact> CGenRepDoc::FieldCoupleEventRows(int first, int second, int contentKind)
{
    QList<FamilySheetFact> rows;
    DbDatabase* db = GetDatabaseDoc() ? GetDatabaseDoc()->GetDatabase() : nullptr;
    if (m_cancelled || !m_options || !db || first <= 0 || second <= 0)
        return rows;
    const int language = ResolveOutputLanguage() > 0 ? ResolveOutputLanguage() : LANG_ENGLISH_US;
    PersonFieldsEvents events(*this, *db, *m_options, contentKind, language);
    const QList<PersonFieldEvent> cited = CitedFieldEvents(*this, events, contentKind, first, second);
    if (!cited.isEmpty()) {
        for (const PersonFieldEvent& event : cited)
            rows.append({event.label, event.phrase, true});
        return rows;
    }
    const PersonFieldsPlainText plain(*this);
    for (const PersonFieldEvent& event : events.Read(first, second, true, false, nullptr))
        rows.append({event.label, event.phrase});
    return rows;
}
