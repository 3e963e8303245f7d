// The loading pass's handlers of events, their details and witnesses, of the
// attributes and associations of individuals, and of submitters.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "gedcom/import/ImportFixups.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/FlagNamesSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NoteMarkup.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "model/WitnessesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QDateTime>
#include <QRegularExpression>

#include <climits>

namespace {

constexpr int kEventDataItem = 16;
constexpr int kAgePrimaryItem = 19;
constexpr int kAgeSpouseItem = 20;
constexpr int kAgeOtherItem = 21;
// The event flags that hide an age from the narratives.
constexpr int kEventHidePrimaryAge = 0x20;
constexpr int kEventHideSpouseAge = 0x40;
constexpr int kEventHideOtherAge = 0x80;
constexpr int kDateItem = 22;
constexpr int kDetailItem = 25;
constexpr int kEventNameItem = 30;
constexpr int kWitnessItem = 31;
constexpr int kSecondaryParents = 1;
// Events whose text is a name of their person: a name variation, an
// identifier.
constexpr int kNameVarSecondary = 4;
constexpr int kIdentifierSecondary = 5;
constexpr int kEventPrivate = 8;
constexpr int kSuretyBits = 7;
constexpr int kLivingName = 616;

} // namespace

int CGEDCOMLoader::LeadingNumber(const QString& value)
{
    const QString text = value.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    while (end < text.size() && text.at(end).isDigit() && end < 9)
        ++end;
    return text.left(end).toInt();
}

namespace {

// Whether a date text that did not parse names an age ("INFANT", "3 YRS").
bool IsAgeText(const QString& text, const QStringList& words)
{
    // Every event date passes here: the words are the runs of the letters
    // A to Z in the upper-case text, looked at where they stand.
    if (words.isEmpty())
        return false;
    const QString upper = text.toUpper();
    const QStringView view(upper);
    const auto isLetter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    qsizetype i = 0;
    while (i < view.size()) {
        while (i < view.size() && !isLetter(view[i]))
            ++i;
        const qsizetype start = i;
        while (i < view.size() && isLetter(view[i]))
            ++i;
        if (i > start && words.contains(view.sliced(start, i - start)))
            return true;
    }
    return false;
}

// Whether the text may be one of the words of death, or a run of them, in
// any letter case: each of them begins with D. A text that begins with
// another plain ASCII character (most dates: a digit, ABT, BEF ...) is
// none; any other text is looked at whole.
bool MayMeanDead(const QString& text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    return first >= 0x80 || first == u'D' || first == u'd';
}

} // namespace

const QStringList& CGEDCOMLoader::AgeWords()
{
    // Every event date is tried against them: read once per import.
    if (!m_ageWordsRead) {
        LoadResStringList(m_ageWords, kMsgAgeWords, kListUpper);
        m_ageWordsRead = true;
    }
    return m_ageWords;
}

// ---- Ids -----------------------------------------------------------------------

int CGEDCOMLoader::NextIdOf(const QString& table)
{
    // Rows of these tables are written only by the import while it runs, so
    // their ids can be given out before the row is written.
    auto it = m_nextIds.find(LoaderShortKey{table});
    if (it == m_nextIds.end()) {
        const int highest = m_db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [%1]").arg(table)).toInt();
        it = m_nextIds.insert(LoaderShortKey{table}, std::max(highest, 0) + 1);
    }
    if (it.value() == INT_MAX)
        throw DbException(kDbErrGeneric, QStringLiteral("no ids left in ") + table);
    return it.value()++;
}

void CGEDCOMLoader::PreAllocateEvents()
{
    for (const QString& key : m_doc.m_lists.events) {
        if (m_eventIds.contains(key)) {
            LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
            continue;
        }
        m_eventIds.insert(key, NextIdOf(QStringLiteral("Events")));
        StepPreAllocation();
    }
}

// ---- Attributes, associations -------------------------------------------------

int CGEDCOMLoader::FlagIdOf(const QString& tag, int nameStringId)
{
    if (nameStringId != 0)
        return m_flagNames->GetFlagId(tag, nameStringId, 0);
    return m_flagNames->FindOrAddFlag(tag, 0, QString(), QString());
}

bool CGEDCOMLoader::RefusedSelfLink(int other)
{
    if (other != m_recordId)
        return false;
    LogError(kMsgSelfLink, m_reader.GetTag().toString());
    SkipSubtree();
    return true;
}

bool CGEDCOMLoader::HandlePersonLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    const QString& value = m_reader.GetValue();
    const QString& pointer = m_reader.GetPointerText();
    if (m_continuation != 0)
        return false;
    if (tag == t.sex) {
        m_individuals->m_Sex = value.trimmed().left(1).toUpper();
        return true;
    }
    if (m_level == 1 && (tag == t.lvng || tag == t.anci || tag == t.desi || tag == t.flag)) {
        // The user chose to leave the file's flags of records out.
        if (!m_options.m_bRecordFlags)
            return true;
        int flag = 0;
        if (tag == t.lvng) {
            if (value.trimmed() != QLatin1String("Y"))
                return true;
            flag = FlagIdOf(QStringLiteral("LIVING"), kLivingName);
        } else if (tag == t.flag) {
            if (value.trimmed().isEmpty()) {
                m_reason = kReasonEmptyValue;
                return false;
            }
            flag = FlagIdOf(value.trimmed(), 0);
        } else {
            flag = FlagIdOf(m_reader.GetTag().toString(), 0);
        }
        if (flag > 0) {
            // Written as the load writes the RECENT flag: a failure stops
            // the load instead of showing a message.
            DbStatement& insert = m_db->CachedStatement(
                QStringLiteral("INSERT OR IGNORE INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, ?)"));
            insert.BindInt64(1, m_recordId);
            insert.BindInt64(2, flag);
            insert.Execute();
        }
        return true;
    }
    if (m_level == 1 && tag == t.alia && !pointer.isEmpty()) {
        const int alias = IndividualIdOf(pointer);
        if (alias <= 0) {
            LogError(kMsgNoSuchIndividual, QStringLiteral("ALIA"));
            SkipSubtree();
            return true;
        }
        if (RefusedSelfLink(alias))
            return true;
        if (m_aliasPairs.contains({m_recordId, alias}) || m_aliasPairs.contains({alias, m_recordId}))
            return true;
        m_aliasPairs.insert({m_recordId, alias});
        StartEvent(QStringLiteral("ALIA"), NextIdOf(QStringLiteral("Events")), alias);
        m_eventTagCode = tag;
        return true;
    }
    if (m_level == 1 && tag == t.asso) {
        if (pointer.isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        if (m_doc.m_sourceProgram == kProgramBrosKeep) {
            // These associations make no event; their RELA lines name the
            // events the individual witnessed.
            bool family = false;
            if (IndividualIdOf(pointer) <= 0)
                ResolveFamilyXref(pointer, &family);
            if (IndividualIdOf(pointer) <= 0 && !family) {
                LogError(kMsgNotIndividualOrFamily, QStringLiteral("ASSO"));
                SkipSubtree();
            }
            return true;
        }
        const int associate = IndividualIdOf(pointer);
        if (associate <= 0) {
            LogError(kMsgNoSuchIndividual, QStringLiteral("ASSO"));
            SkipSubtree();
            return true;
        }
        if (RefusedSelfLink(associate))
            return true;
        StartEvent(QStringLiteral("ASSO"), NextIdOf(QStringLiteral("Events")), associate);
        m_eventTagCode = tag;
        return true;
    }
    if (tag == t.rin && m_level == 1)
        return true;
    if (m_level == 2 && m_doc.m_sourceProgram == kProgramBrosKeep && m_reader.GetTagCodeAt(1) == t.asso) {
        if (tag == t.rela && value.startsWith(QLatin1String("Witness at event"))) {
            const qsizetype digit = value.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
            if (digit >= 0)
                m_deferredWitnesses.append({LeadingNumber(value.mid(digit)), m_recordId});
        }
        return tag == t.rela || tag == t.type;
    }
    return false;
}

void CGEDCOMLoader::AddDeferredWitnesses()
{
    // The witness lines of a Brother's Keeper file name their event by the
    // number its _EVN line gave it, which may come later in the file.
    for (const auto& [number, person] : std::as_const(m_deferredWitnesses)) {
        const int event = m_eventIds.value(QString::number(number), 0);
        if (event <= 0)
            continue;
        CWitnessesSet& witness = *m_witnesses;
        witness.AddNew();
        witness.m_ID = NextIdOf(QStringLiteral("Witnesses"));
        witness.m_EventID = event;
        witness.m_IndID = person;
        witness.Update();
    }
    m_deferredWitnesses.clear();
}

// ---- Submitters ----------------------------------------------------------------

void CGEDCOMLoader::OpenSubmitter()
{
    const int id = m_researcherIds.value(m_reader.GetXrefText(), 0);
    if (id <= 0 || !m_researchers->FindByID(id)) {
        ReportNotImported(0);
        return;
    }
    m_researchers->Edit();
    m_recordId = id;
    m_recordOpen = true;
    m_context[0] = {Ref::Researcher, id, 60};
}

void CGEDCOMLoader::CompleteSubmitter()
{
    if (m_researchers->GetEditMode() == dbEditNone)
        return;
    m_researchers->m_UpdateOptions |= kUpdateKeepStamps;
    m_researchers->Update();
    m_researchers->m_UpdateOptions &= ~kUpdateKeepStamps;
}

bool CGEDCOMLoader::HandleSubmitterRecordLine(int tag)
{
    if (m_level != 1 || m_continuation != 0)
        return false;
    const QString value = m_reader.GetValue().trimmed();
    if (tag == m_tags.name) {
        if (value.isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        m_researchers->m_Name = value;
        return true;
    }
    if (tag == m_tags.rfn) {
        m_researchers->m_RFN = value;
        return true;
    }
    return false;
}

bool CGEDCOMLoader::HandleSubmitterStamp(int tag)
{
    if ((tag != m_tags.subm && tag != m_tags.subExt) || m_level < 1 || m_continuation != 0)
        return false;
    const QString& pointer = m_reader.GetPointerText();
    if (pointer.isEmpty()) {
        m_reason = kReasonNoPointer;
        return false;
    }
    const int researcher = m_researcherIds.value(pointer, 0);
    if (researcher <= 0) {
        LogError(kMsgNoSuchSubmitter, QStringLiteral("SUBM"));
        return true;
    }
    const LevelContext& parent = m_context[size_t(m_level - 1)];
    const auto stampRow = [&](const char* table, int id) {
        m_db->Execute(QStringLiteral("UPDATE [%1] SET [Researcher] = ? WHERE [ID] = ?").arg(QLatin1String(table)),
            {researcher, id});
    };
    switch (parent.ref) {
    case Ref::Individual:
        if (m_level - 1 != 0)
            return false;
        m_individuals->m_Researcher = researcher;
        return true;
    case Ref::Family:
        m_familyResearcher = researcher;
        return true;
    case Ref::Event:
        if (!m_eventOpen)
            return false;
        m_events->m_Researcher = researcher;
        return true;
    case Ref::Name:
        stampRow("Individual Names", parent.id);
        return true;
    case Ref::ChildLink:
        stampRow("Child to Family Links", parent.id);
        return true;
    case Ref::SpouseLink:
        m_db->Execute(QStringLiteral("UPDATE [Spouse to Family Links] SET [Researcher] = ? WHERE [Spouse Ref] = ? AND "
                                     "[Family Ref] = ?"),
            {researcher, m_recordId, parent.id});
        return true;
    case Ref::Source:
        if (!m_sourceOpen)
            return false;
        m_sources->m_Researcher = researcher;
        return true;
    case Ref::Media:
        m_context[size_t(m_level - 1)].media.researcher = researcher;
        return true;
    case Ref::Note:
        if (parent.id > 0)
            stampRow("Notes", parent.id);
        return parent.id > 0;
    default:
        return false;
    }
}

// ---- Change dates ----------------------------------------------------------------

void CGEDCOMLoader::SaveWithRecordStamp(CIDNameSet& set)
{
    if (set.GetEditMode() == dbEditNone)
        return;
    set.m_ChangeDate = m_recordChange;
    set.m_UpdateOptions |= kUpdateKeepStamps;
    set.Update();
    set.m_UpdateOptions &= ~kUpdateKeepStamps;
}

bool CGEDCOMLoader::HandleChangeLine(int tag)
{
    // A record's CHAN gives its rows their change date; the CHAN of a
    // structure inside it is read and passed over.
    const int level = m_level;
    if (m_continuation != 0)
        return false;
    if (tag == m_tags.chan)
        return level >= 1;
    if (level < 2 || m_reader.GetTagCodeAt(level - 1) != m_tags.chan) {
        if (tag != m_tags.time || level < 3 || m_reader.GetTagCodeAt(level - 2) != m_tags.chan)
            return false;
        // TIME below the DATE of a CHAN.
        if (level == 3 && m_changeSortDate != 0) {
            const QStringList parts = m_reader.GetValue().trimmed().split(QLatin1Char(':'));
            const int hhmmss = parts.value(0).toInt() * 10000 + parts.value(1).toInt() * 100 + parts.value(2).toInt();
            if (const std::optional<DbDateTime> when = ChangeStamp(m_changeSortDate, hhmmss))
                m_recordChange = *when;
        }
        return true;
    }
    if (tag != m_tags.date)
        return tag == m_tags.time; // no other lines of a CHAN
    QString text = WithoutTrailingBlanks(m_reader.GetValue());
    const int sortDate = ParseDate(text, kParseSilent | kParseGedcom);
    if (level == 2 && sortDate != 0) {
        m_changeSortDate = sortDate;
        if (const std::optional<DbDateTime> when = ChangeStamp(sortDate, 0))
            m_recordChange = *when;
    }
    return true;
}

std::optional<DbDateTime> CGEDCOMLoader::ChangeStamp(int sortDate, int hhmmss)
{
    // Records of one file share few change dates, and the local time of a
    // date is dear to work out: each is worked out once.
    const qint64 key = qint64(sortDate) * 1000000 + hhmmss;
    auto it = m_changeStamps.constFind(key);
    if (it == m_changeStamps.constEnd()) {
        QDateTime when;
        SortDateToDateTime(when, sortDate, hhmmss);
        it = m_changeStamps.insert(key, when.isValid() ? std::optional(DbDateTime::FromDateTime(when)) : std::nullopt);
    }
    return it.value();
}

// ---- Events --------------------------------------------------------------------

bool CGEDCOMLoader::LookupEventTag(const QString& tag, EventTagInfo& info)
{
    const LoaderShortKey key{tag.toUpper()};
    auto it = m_eventTags.constFind(key);
    if (it == m_eventTags.constEnd()) {
        CEventTagsSet tags(m_db);
        EventTagInfo found;
        std::optional<EventTagInfo> entry;
        if (tags.OpenChecked() && ReadEventTag(tags, tag, m_language, kTagNearestLanguage, found))
            entry = found;
        it = m_eventTags.insert(key, entry);
    }
    if (!it.value())
        return false;
    info = *it.value();
    return true;
}

namespace {

// The standard GEDCOM events a database may lack a tag for: the name and
// sentence a new tag of that code starts with, so that a report says "He
// was christened" rather than "He participated in a chr".
struct StandardEventTag
{
    const char* tag;
    const char* name;
    const char* sentence;
};
constexpr StandardEventTag kStandardEventTags[] = {
    {"ADOP", "Adoption", "[P] was adopted [D+L]"},
    {"ANUL", "Annulment", "[PP] marriage to [S] was annulled [D+L]"},
    {"BAPM", "Baptism", "[P] was baptised [D+L]"},
    {"BARM", "Bar mitzvah", "[P] celebrated his bar mitzvah [D+L]"},
    {"BASM", "Bat mitzvah", "[P] celebrated her bat mitzvah [D+L]"},
    {"BLES", "Blessing", "[P] was blessed [D+L]"},
    {"CENS", "Census", "[P] was listed in the census [D+L]"},
    {"CHR", "Christening", "[P] was christened [D+L]"},
    {"CHRA", "Adult christening", "[P] was christened as an adult [D+L]"},
    {"CONF", "Confirmation", "[P] was confirmed [D+L]"},
    {"CREM", "Cremation", "[P] was cremated [D+L]"},
    {"DIV", "Divorce", "[P] and [S] were divorced [D+L]"},
    {"DIVF", "Divorce filed", "[P] filed for divorce from [S] [D+L]"},
    {"EDUC", "Education", "<[P] was educated at [T]|[P] was educated> [D+L]"},
    {"EMIG", "Emigration", "[P] emigrated [D+L]"},
    {"ENGA", "Engagement", "[P] was engaged to [S] [D+L]"},
    {"FCOM", "First communion", "[P] received first communion [D+L]"},
    {"GRAD", "Graduation", "<[P] graduated from [T]|[P] graduated> [D+L]"},
    {"IMMI", "Immigration", "[P] immigrated [D+L]"},
    {"MARB", "Marriage banns", "The banns of [P] and [S] were read [D+L]"},
    {"MARC", "Marriage contract", "[P] and [S] made a marriage contract [D+L]"},
    {"MARL", "Marriage licence", "[P] and [S] obtained a marriage licence [D+L]"},
    {"MARS", "Marriage settlement", "[P] and [S] made a marriage settlement [D+L]"},
    {"NATU", "Naturalisation", "[P] was naturalised [D+L]"},
    {"OCCU", "Occupation", "<[P] worked as [T]|[P] worked> [D+L]"},
    {"ORDN", "Ordination", "[P] was ordained [D+L]"},
    {"PROB", "Probate", "[PP] will was proved [D+L]"},
    {"RELI", "Religion", "<[PP] religion was [T]|[P] practised a religion> [D+L]"},
    {"RESI", "Residence", "[P] lived [D+L]"},
    {"RETI", "Retirement", "[P] retired [D+L]"},
    {"TITL", "Title", "<[P] held the title [T]|[P] held a title> [D+L]"},
    {"WILL", "Will", "[P] made a will [D+L]"},
};

const StandardEventTag* FindStandardEventTag(const QString& tag)
{
    for (const StandardEventTag& standard : kStandardEventTags) {
        if (tag.compare(QLatin1String(standard.tag), Qt::CaseInsensitive) == 0)
            return &standard;
    }
    return nullptr;
}

} // namespace

QString CGEDCOMLoader::MakeEventTag(const QString& tagText)
{
    CEventTagsSet tags(m_db);
    tags.Open();
    const StandardEventTag* standard = FindStandardEventTag(tagText);
    const QString code = tags.AddUniqueTag(tagText, standard ? QString::fromLatin1(standard->name) : tagText,
                                           m_language, true);
    if (code.isEmpty())
        throw DbException(kDbErrGeneric, QStringLiteral("the event tag could not be saved"));
    if (standard && code.compare(QLatin1String(standard->tag), Qt::CaseInsensitive) == 0) {
        // The new tag tells its events in its own words.
        m_db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Sentence] = ?1 WHERE [ID] = "
                                     "(SELECT max([ID]) FROM [Event Tags] WHERE [Tag] = ?2)"),
                      {QString::fromLatin1(standard->sentence), code});
    }
    LogWarning(FormatText(ResString(kMsgNewEventTag), code));
    m_eventTags.remove(LoaderShortKey{code.toUpper()});
    m_eventRules.clear();
    return code;
}

void CGEDCOMLoader::EnsureTemplate(const QString& tag, const QString& name)
{
    // A template of that name exists for the tag, with the tag's sentences.
    CEventTemplatesSet templates(m_db);
    templates.Open();
    if (!templates.FindOrAddTemplate(tag, name, m_language, QString(), QString()))
        throw DbException(kDbErrGeneric, QStringLiteral("the event template could not be saved"));
}

void CGEDCOMLoader::StartEvent(const QString& tagText, int id, int other)
{
    CEventsSet& event = *m_events;
    event.AddNew();
    // A new event's date starts as null; the handlers set its text directly,
    // and that text (the end of a range, a date phrase) is written with it.
    event.SetFieldNull(&event.m_Date, false);
    event.m_ID = id;
    QString tag = tagText;
    EventTagInfo info;
    m_eventSecondary = -1;
    // A tag the database lacks is made when the event completes: a TYPE
    // below it may still name a known one.
    if (LookupEventTag(tag, info)) {
        tag = info.tag;
        m_eventSecondary = info.secondary;
    }
    event.m_Tag = tag;
    const QString& value = m_reader.GetValue();
    event.m_Text = value == QLatin1String("Y") ? QString() : value;
    if (m_recordTag == m_tags.fam) {
        event.m_Primary = m_family.father;
        event.m_Spouse = m_family.mother;
    } else if (m_eventSecondary == kSecondaryParents) {
        event.m_Other = m_recordId;
    } else {
        event.m_Primary = m_recordId;
    }
    if (other > 0)
        event.m_Other = other;
    event.m_Researcher = m_stampResearcher;
    if (tag == QLatin1String("BIRT"))
        m_birthEvents.append(id);
    m_context[1] = {Ref::Event, id, kEventDataItem};
    m_eventOpen = true;
    m_pendingEventText.clear();
    m_eventPlaceText.clear();
    m_pendingSite.clear();
    m_pendingSiteType = -1;
}

namespace {

// Lines of record keeping and of one program's private bookkeeping: the
// record's number, unique id or change stamp in the program that wrote the
// file, and that program's own marks for its reports and exports. They tell
// nothing that happened to a person or family, so they never become events
// (nor new event tags, which every later export would write again as
// events). Like every other line the import cannot store, each is listed
// in the import log.
constexpr const char* kRecordKeepingTags[] = {
    "RIN", "_UID", "_UPD", "_UPDATED", "_CHANGED", "_CREA", "_CREAT", "_TIMESTAMP", "_NEW", "_FLGS",
    "_PPEXCLUDE", "_SOSADABOVILLE", "_SOSA", "_FSFTID", "_FID", "_FSID", "_RECORD_ID",
};

bool IsRecordKeepingTag(QStringView tag)
{
    for (const char* known : kRecordKeepingTags) {
        if (tag.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool CGEDCOMLoader::HandleDefaultLine(int tag)
{
    // Every level-1 line of a person or family that nothing else took is an
    // event; a tag the database lacks becomes a new event tag.
    if (m_level != 1 || m_continuation != 0 || !m_options.m_bEvents)
        return false;
    if (tag == m_tags.resn || tag == m_tags.blob)
        return false;
    if (tag == kTagNone && m_reader.GetTag().isEmpty())
        return false;
    if (IsRecordKeepingTag(m_reader.GetTag()))
        return false;
    const QString& xref = m_reader.GetXrefText();
    const QString& pointer = m_reader.GetPointerText();
    int id = 0;
    if (!xref.isEmpty()) {
        id = m_eventIds.value(xref, 0);
        if (id <= 0) {
            LogError(kMsgEventNotListed);
            SkipSubtree();
            return true;
        }
        m_eventIds.remove(xref); // a second line with the key gets a row of its own
    } else if (!pointer.isEmpty()) {
        if (m_eventIds.contains(pointer)) {
            LogError(kMsgEventPointsToEvent);
        } else if (m_noteIds.contains(pointer)) {
            LogWarning(ResString(kMsgEventPointsToNote));
            return HandleNoteLine(kTagNote);
        } else if (m_mediaIds.contains(pointer)) {
            // A program's own tag for a picture of the record ("_PHOTO @M1@"):
            // the record shows that media record, as an OBJE would make it.
            if (!m_options.m_bMedia) {
                SkipSubtree();
                return true;
            }
            return HandleMediaLine(m_tags.obje);
        } else if (IndividualIdOf(pointer) > 0) {
            LogError(kMsgEventPointsToPerson);
        } else {
            LogError(kMsgEventPointsToUnknown);
        }
        SkipSubtree();
        return true;
    } else {
        id = NextIdOf(QStringLiteral("Events"));
    }
    StartEvent(m_reader.GetTag().toString(), id, 0);
    m_eventTagCode = tag == kTagNone ? -1 : tag;
    return true;
}

bool CGEDCOMLoader::HandleEventLine(int tag)
{
    if (!m_eventOpen || m_level < 2)
        return false;
    const int eventTag = m_reader.GetTagCodeAt(1);
    if (eventTag != (m_eventTagCode < 0 ? kTagNone : m_eventTagCode))
        return false;
    return HandleWitness(tag) || HandleEventDetail(tag) || HandlePlaceLine(tag);
}

bool CGEDCOMLoader::HandleEventDetail(int tag)
{
    const GedcomImportTags& t = m_tags;
    CEventsSet& event = *m_events;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    const int level = m_level;
    const int parent = m_reader.GetTagCodeAt(level - 1);
    // An age the user hid comes back with "_PRIV Y" under its AGE line.
    if (tag == t.priv && !cont && level >= 3 && parent == t.age) {
        const int item = m_context[size_t(level - 1)].code;
        const int bit = item == kAgePrimaryItem ? kEventHidePrimaryAge
            : item == kAgeSpouseItem             ? kEventHideSpouseAge
            : item == kAgeOtherItem              ? kEventHideOtherAge
                                                 : 0;
        if (bit != 0 && value.trimmed().startsWith(u'Y'))
            event.m_Flags |= bit;
        return bit != 0;
    }
    if (tag == t.age && !cont) {
        if (level == 2) {
            if (m_recordTag == t.fam)
                return true;
            if (event.m_Primary == m_recordId) {
                event.m_AgePrimary = value.trimmed();
                m_context[2] = {Ref::Event, event.m_ID, kAgePrimaryItem};
            } else if (event.m_Spouse == m_recordId) {
                event.m_AgeSpouse = value.trimmed();
                m_context[2] = {Ref::Event, event.m_ID, kAgeSpouseItem};
            } else if (event.m_Other == m_recordId) {
                event.m_AgeOther = value.trimmed();
                m_context[2] = {Ref::Event, event.m_ID, kAgeOtherItem};
            }
            return true;
        }
        if (level == 3 && (parent == t.husb || parent == t.fath)) {
            event.m_AgePrimary = value.trimmed();
            m_context[3] = {Ref::Event, event.m_ID, kAgePrimaryItem};
            return true;
        }
        if (level == 3 && (parent == t.wife || parent == t.moth)) {
            event.m_AgeSpouse = value.trimmed();
            m_context[3] = {Ref::Event, event.m_ID, kAgeSpouseItem};
            return true;
        }
        return false;
    }
    if (level == 2 && (tag == t.husb || tag == t.wife || tag == t.fath || tag == t.moth) && !cont)
        return true; // only the ages below them count
    if (tag == t.caus) {
        if (value.trimmed().isEmpty())
            return true;
        if (event.m_Tag == QLatin1String("DEAT")) {
            if (cont)
                event.m_Text += m_joiner + value;
            else
                event.m_Text = value;
            return true;
        }
        // The cause of another event is a sentence of its note.
        LevelContext& context = m_context[size_t(level)];
        if (!cont) {
            QString text = ResString(kMsgCauseWord) + QStringLiteral(": ") + WithoutTrailingBlanks(value);
            if (!text.endsWith(u'.'))
                text += QLatin1Char('.');
            context = {Ref::Note, 0, 17};
            context.textPending = true;
            context.text = text;
        } else {
            context.text += m_joiner + value;
        }
        return true;
    }
    if (level != 2) {
        if (level == 3 && parent == t.famc && tag == t.adop && !cont) {
            const QString word = value.trimmed().toUpper();
            if (word == QLatin1String("HUSB"))
                event.m_Spouse = -1;
            else if (word == QLatin1String("WIFE"))
                event.m_Primary = -1;
            else if (word != QLatin1String("BOTH")) {
                m_reason = kReasonBadValue;
                return false;
            }
            return true;
        }
        if (level == 3 && tag == t.sortDate && parent == t.date && !cont) {
            QString date = event.m_Date;
            if (date.startsWith(u'(') && date.endsWith(u')'))
                date = date.mid(1, date.size() - 2);
            date += QStringLiteral(" [") + WithoutTrailingBlanks(value) + QLatin1Char(']');
            int sortDate = 0;
            ConvertDate(date, sortDate);
            event.m_SortDate = sortDate;
            event.m_Date = date;
            return true;
        }
        return false;
    }
    if (tag == t.detail) {
        m_pendingEventText += m_joiner + value;
        m_context[2] = {Ref::Event, event.m_ID, kDetailItem};
        return true;
    }
    if (tag == t.nameExt) {
        if (event.m_Text.isEmpty() && event.m_NameVar == 0)
            event.m_Text = value;
        m_context[2] = {Ref::Event, event.m_ID, kEventNameItem};
        return true;
    }
    if (tag == t.forward || tag == t.reverse) {
        (tag == t.forward ? event.m_Sentence : event.m_Reverse) += m_joiner + value;
        return true;
    }
    if (cont)
        return false;
    if (tag == t.famc) {
        bool found = false;
        const int family = ResolveFamilyXref(m_reader.GetPointerText(), &found);
        if (!found || family <= 0) {
            if (m_reader.GetPointerText().isEmpty()) {
                m_reason = kReasonNoPointer;
                return false;
            }
            LogError(kMsgNoSuchFamily, QStringLiteral("FAMC"));
            SkipSubtree();
            return true;
        }
        const FamilyParts parts = m_familyParts.value(family);
        event.m_Primary = parts.father;
        event.m_Spouse = parts.mother;
        m_context[2] = {Ref::Event, event.m_ID, 26};
        return true;
    }
    if (tag == t.rela && m_eventTagCode == t.asso) {
        // The relation names the association; its sentences follow it.
        const QString relation = value.trimmed();
        if (!relation.isEmpty()) {
            EnsureTemplate(QStringLiteral("ASSO"), relation);
            event.m_Type = relation;
        }
        return true;
    }
    if (tag == t.statPlain) {
        if (!value.trimmed().isEmpty()) {
            EnsureTemplate(event.m_Tag, value.trimmed());
            event.m_Type = value.trimmed();
        }
        return true;
    }
    if (tag == t.priv) {
        if (value.trimmed().startsWith(u'Y'))
            event.m_Flags |= kEventPrivate;
        return true;
    }
    if (tag == t.quay || tag == t.quayExt) {
        event.m_Surety = (event.m_Surety & ~kSuretyBits) | ((LeadingNumber(value) + 2) & kSuretyBits);
        return true;
    }
    if (tag == t.type) {
        HandleEventType(value);
        return true;
    }
    if (tag == t.date || tag == t.created)
        return HandleEventDate();
    if (tag == t.evn) {
        if (m_doc.m_sourceProgram != kProgramBrosKeep)
            return false;
        const QString number = value.trimmed();
        if (!number.isEmpty() && !m_eventIds.contains(number))
            m_eventIds.insert(number, event.m_ID);
        return true;
    }
    return false;
}

void CGEDCOMLoader::HandleEventType(const QString& value)
{
    CEventsSet& event = *m_events;
    QString type = WithoutTrailingBlanks(value);
    if (type.compare(event.m_Tag, Qt::CaseInsensitive) == 0)
        return;
    if (m_eventTagCode == m_tags.asso) {
        if (type != QLatin1String("INDI")) {
            event.m_Other = 0;
            LogWarning(FormatText(ResString(kMsgAssociationType), type));
        }
        return;
    }
    if (m_eventTagCode == m_tags.even || m_eventTagCode == m_tags.eventExt) {
        QString name = type;
        type.clear();
        const qsizetype semicolon = name.indexOf(u';', 1);
        if (semicolon > 0) {
            type = name.mid(semicolon + 1).trimmed();
            name = WithoutTrailingBlanks(name.left(semicolon));
        }
        EventTagInfo info;
        bool found = LookupEventTag(name, info);
        if (!found) {
            const QVariant code = m_db->QueryValue(
                QStringLiteral("SELECT [Tag] FROM [Event Tags] WHERE [Name] = ? COLLATE NOCASE ORDER BY "
                               "[Language] = ? DESC, [ID] LIMIT 1"),
                {name, m_language});
            found = code.isValid() && !code.isNull() && LookupEventTag(code.toString(), info);
        }
        if (!found) {
            const std::pair<const char*, const char*> words[] = {
                {"Occupation", "OCCU"}, {"Property", "PROP"}, {"Nationality", "NATI"}};
            for (const auto& [word, code] : words) {
                if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                    found = LookupEventTag(QLatin1String(code), info);
            }
        }
        if (found) {
            if (event.m_Text.compare(name, Qt::CaseInsensitive) == 0)
                event.m_Text = QStringLiteral("(?)");
            event.m_Tag = info.tag;
            m_eventSecondary = info.secondary;
            if (info.secondary == kSecondaryParents && m_recordTag == m_tags.indi) {
                event.m_Other = m_recordId;
                event.m_Primary = 0;
            }
            if ((info.secondary == kNameVarSecondary || info.secondary == kIdentifierSecondary)
                && m_recordTag == m_tags.indi && !event.m_Text.isEmpty() && event.m_Text != QLatin1String("(?)"))
                TakeEventTextAsName(info.tag);
        } else if (name == QLatin1String("INDI")) {
            // A custom event of the type INDI is an association.
            type = name;
            event.m_Tag = QStringLiteral("ASSO");
            if (event.m_Text == QLatin1String("INDI"))
                event.m_Text = QStringLiteral("(?)");
        } else if (name.compare(QLatin1String("Alt. Birth"), Qt::CaseInsensitive) == 0) {
            event.m_Tag = QStringLiteral("BIRT");
            event.m_Other = m_recordId;
            event.m_Primary = 0;
        } else if (!name.isEmpty()) {
            event.m_Tag = MakeEventTag(name);
        }
    }
    if (type.isEmpty())
        return;
    EnsureTemplate(event.m_Tag, type);
    event.m_Type = type;
}

void CGEDCOMLoader::TakeEventTextAsName(const QString& tag)
{
    // The event's text is a name of the person (of the tag's identifier
    // type); a bracketed comment stays the event's text, or is the name when
    // nothing else is there.
    CEventsSet& event = *m_events;
    const int program = m_doc.m_sourceProgram;
    QString text = event.m_Text;
    QString comment = CutBracketedComment(text, program).trimmed();
    text = text.trimmed();
    int flags = 0;
    if (text.isEmpty() && !comment.isEmpty()) {
        StripCommentBrackets(comment, program);
        text = comment.trimmed();
        comment.clear();
        flags = CIndNamesSet::kNameHidden;
    }
    event.m_Text = comment;
    if (text.isEmpty())
        return;
    const int type = std::max(LookupType(tag), 0);
    int row = FindNameOf(m_recordId, text, type);
    if (row == 0) {
        row = SaveNewName(text, type, false, flags);
        if (FindNameRow(row)) {
            m_names->Edit();
            m_names->SetFieldLong(m_names->m_DefiningEvent, event.m_ID);
            SaveName(0);
        }
    }
    event.m_NameVar = row;
}

bool CGEDCOMLoader::ConvertDate(QString& text, int& sortDate)
{
    // The text as the file wrote it stays for the warning.
    const QString written = text;
    int error = kDateErrorNone;
    sortDate = ParseDate(text, kParseSilent | kParseGedcom, &error, m_reader.GetPointerText());
    if (error == kDateErrorNone) {
        // A day the month does not have is kept as written, marked "[sic]";
        // the user hears of it, as typing it would have told him.
        const QLatin1String sic("[sic]");
        if (text.endsWith(sic) && !written.contains(sic, Qt::CaseInsensitive))
            LogWarning(FormatText(ResString(kMsgDateNoSuchDay), written));
        return true;
    }
    const int message = error == kDateErrorRangeOrder ? kMsgDateRangeOrder
        : error == kDateErrorUnknownWord                ? kMsgDateDayWithoutMonth
                                                        : kMsgDateNotRead;
    LogWarning(FormatText(ResString(message), written));
    return false;
}

bool CGEDCOMLoader::HandleEventDate()
{
    CEventsSet& event = *m_events;
    QString text = WithoutTrailingBlanks(m_reader.GetValue());
    if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return true;
    int sortDate = 0;
    if (MayMeanDead(text)
        && QStringLiteral(" DEAD DEC DECEASED ").contains(QLatin1Char(' ') + text.toUpper() + QLatin1Char(' '))) {
        text.clear();
    } else if (QString probe = text; IsAgeText(text, AgeWords()) && ParseDate(probe, kParseSilent | kParseGedcom) == 0) {
        (m_eventSecondary == kSecondaryParents ? event.m_AgeOther : event.m_AgePrimary) = text.toLower();
        text.clear();
    } else {
        ConvertDate(text, sortDate);
    }
    event.m_SortDate = sortDate;
    event.m_Date = text;
    m_context[2] = {Ref::Event, event.m_ID, kDateItem};
    if (m_recordTag != m_tags.indi || sortDate == 0)
        return true;
    CIndividualsSet& person = *m_individuals;
    const QString& tag = event.m_Tag;
    if (tag == QLatin1String("BIRT") || (tag == QLatin1String("BAPM") && LongOrZero(person.m_FromDate) == 0)) {
        person.m_FromDate = sortDate;
        person.m_Sequence = GetRangeEndKey(text, 0);
    } else if (tag == QLatin1String("DEAT") || (tag == QLatin1String("BURI") && LongOrZero(person.m_ToDate) == 0)) {
        person.m_ToDate = sortDate;
        person.m_Generation = GetRangeEndKey(text, 0);
    }
    return true;
}

bool CGEDCOMLoader::HandleWitness(int tag)
{
    const GedcomImportTags& t = m_tags;
    if (m_level == 2 && tag == t.witn && m_continuation == 0) {
        const QString& pointer = m_reader.GetPointerText();
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        CWitnessesSet& witness = *m_witnesses;
        witness.AddNew();
        witness.m_ID = NextIdOf(QStringLiteral("Witnesses"));
        witness.m_EventID = m_events->m_ID;
        const int person = IndividualIdOf(pointer);
        if (person <= 0)
            LogError(kMsgNoSuchWitness, QStringLiteral("_WITN"));
        witness.m_IndID = std::max(person, 0);
        m_context[2] = {Ref::Witness, witness.m_ID, kWitnessItem};
        m_witnessOpen = true;
        return true;
    }
    if (m_level != 3 || m_context[2].ref != Ref::Witness || !m_witnessOpen)
        return false;
    CWitnessesSet& witness = *m_witnesses;
    const QString& value = m_reader.GetValue();
    if (tag == t.role) {
        witness.m_Role = m_continuation != 0 ? witness.m_Role + m_joiner + value : value.trimmed();
        return true;
    }
    if (tag == t.templ) {
        witness.m_Template = m_continuation != 0 ? witness.m_Template + m_joiner + value : value;
        return true;
    }
    if ((tag == t.quay || tag == t.quayExt) && m_continuation == 0) {
        witness.m_Surety = quint8(std::clamp(LeadingNumber(value) + 2, 0, 255));
        return true;
    }
    return false;
}

void CGEDCOMLoader::CompleteWitness()
{
    m_witnessOpen = false;
    if (m_witnesses->GetEditMode() == dbEditNone)
        return;
    m_witnesses->Update();
}

void CGEDCOMLoader::CompleteEvent()
{
    SettleEventSite();
    m_eventOpen = false;
    CEventsSet& event = *m_events;
    if (event.GetEditMode() == dbEditNone)
        return;
    QString text = event.m_Text.isEmpty() ? m_pendingEventText : event.m_Text;
    if (!text.isEmpty())
        text = ConvertImportedNoteMarkup(text, m_doc.m_sourceProgram, kMarkupPlainText);
    event.m_Text = text;
    EventTagInfo info;
    if (!LookupEventTag(event.m_Tag, info))
        event.m_Tag = MakeEventTag(event.m_Tag);
    m_eventPeople = {event.m_Primary, event.m_Spouse, event.m_Other};
    const int id = event.m_ID;
    if (!InsertNewEvent(event)) {
        event.m_UpdateOptions |= kUpdateKeepStamps;
        event.m_ChangeDate = m_recordChange;
        event.Update();
        event.m_UpdateOptions &= ~kUpdateKeepStamps;
    }
    m_context[1].ref = Ref::Event;
    m_context[1].id = id;
    m_pendingEventText.clear();
}

void CGEDCOMLoader::LinkBirthsToParents()
{
    // A birth read without its parents takes those of the child's preferred
    // family: the link marked preferred (256), else the first, of those whose
    // family exists; a child whose links all name missing families gets no
    // parents (null). Each child's pair is chosen once, in one pass over the
    // links, rather than by a sorted look-up per birth. In a new database
    // the links are the file's: the pairs of children without such a birth
    // are chosen too and never read, which costs less than a pass over the
    // events to leave them out; a database that held links before chooses
    // only for the children of the births.
    if (m_birthEvents.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(m_birthEvents.cbegin(), m_birthEvents.cend());
    const QString births = QStringLiteral(
        "[Events].[ID] BETWEEN ?1 AND ?2 AND [Events].[Tag] = 'BIRT' AND [Events].[Primary] <= 0 AND "
        "[Events].[Spouse] <= 0 AND [Events].[Other] > 0");
    const bool onlyBirths = !m_options.m_bNewDatabase;
    m_db->Execute(QStringLiteral("DROP TABLE IF EXISTS temp.[Birth Parents]"));
    m_db->Execute(QStringLiteral("CREATE TEMP TABLE [Birth Parents] ([Child] INTEGER PRIMARY KEY, [Father], [Mother])"));
    // The links come child by child, each child's best first: the first
    // is the one kept, the child being the table's key. Only a child that
    // can be a birth's (a positive id) is chosen for.
    m_db->Execute(QStringLiteral(
        "INSERT OR IGNORE INTO temp.[Birth Parents] ([Child], [Father], [Mother]) "
        "SELECT c.[Child Ref], f.[Father], f.[Mother] FROM [Child to Family Links] c "
        "LEFT JOIN [Families] f ON f.[ID] = c.[Family Ref] WHERE c.[Child Ref] > 0%1 "
        "ORDER BY c.[Child Ref], f.[ID] IS NULL, (c.[Flags] & 256) DESC, c.[ID]")
                      .arg(onlyBirths ? QStringLiteral(" AND c.[Child Ref] IN (SELECT [Other] FROM [Events] WHERE %1)")
                                            .arg(births)
                                      : QString()),
        onlyBirths ? QVariantList{*low, *high} : QVariantList{});
    m_db->Execute(QStringLiteral("UPDATE [Events] SET [Primary] = p.[Father], [Spouse] = p.[Mother] FROM "
                                 "temp.[Birth Parents] p WHERE p.[Child] = [Events].[Other] AND %1")
                      .arg(births),
        {*low, *high});
    m_db->Execute(QStringLiteral("DROP TABLE temp.[Birth Parents]"));
}
