// The loading pass's research side: correspondence, research targets with
// their searches, project objectives with their links to targets, and the
// user lists with their members.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "model/CorrespondenceSet.h"
#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoResearchSet.h"
#include "model/ResearchSet.h"
#include "model/SearchesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

#include <algorithm>
#include <optional>

namespace {

// Both sets of kinds share a target's m_Type: the main kind sits in the low byte, the sub kind in
// the byte above. The sub constants are already shifted, so 0x300 is the sub word at index 3. A
// place with a name variant is 2 | 0x100 = 0x102.
constexpr int kMainIndividual = 0;
constexpr int kMainFamily = 1;
constexpr int kMainPlace = 2;
constexpr int kMainSource = 3;
constexpr int kSubNameVariant = 0x100;
constexpr int kSubEvent = 0x300;
// These two note kinds have columns of their own: 8 goes to an objective's comments, 9 to a
// search's findings. Neither passes IsDescriptionKind, so on the other records such a note is
// taken but its text is not kept.
constexpr int kKindComment = 8;
constexpr int kKindFindings = 9;

// The record kinds of this file, by their level-0 reference.
bool IsResearchRef(CGEDCOMLoader::Ref ref)
{
    using Ref = CGEDCOMLoader::Ref;
    // OpenResearchRecord puts one of these in m_context[0]. The line and note handlers test it
    // first, so that records of other loader parts are left to their own handlers.
    return ref == Ref::Correspondence || ref == Ref::Research || ref == Ref::Project || ref == Ref::List;
}

// Note kinds that these records append to their description.
bool IsDescriptionKind(int kind)
{
    // Lets through 0 to 6, 11, 13 and everything from 16 up; 7 to 10, 12, 14 and 15 are turned
    // away.
    return kind <= 6 || kind == 11 || kind == 13 || kind > 15;
}

} // namespace

int CGEDCOMLoader::WordIndex(int stringId, const QString& value)
{
    // The position of the word in the string resource is the number that gets stored, so
    // reordering such a resource changes the meaning of imported types. The whole trimmed word
    // must match, in either case; -1 means no match.
    QStringList words;
    LoadResStringList(words, stringId);
    const QString wanted = value.trimmed();
    // Without this exit a blank value could match an empty entry in the resource and pass as a
    // real type.
    if (wanted.isEmpty())
        return -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// ---- Record ids ----------------------------------------------------------------

void CGEDCOMLoader::PreAllocateResearch()
{
    // Gives the keys their row ids before the records are read, so that a pointer to a record
    // further down the file can already be resolved. A kind that is switched off gets no ids, and
    // PointerId then logs a pointer to it as unknown.
    struct Kind
    {
        // The members are references, so the inserts below land in the loader's own maps. It is
        // also what makes the address test against m_listIds a valid way to recognise the list
        // kind.
        const QStringList& keys;
        QHash<QString, int>& ids;
        const char* table;
        int option;
    };
    const Kind kinds[] = {{m_doc.m_lists.correspondence, m_correspondenceIds, "Correspondence", m_options.m_bCorrespondence},
        {m_doc.m_lists.research, m_researchIds, "Research", m_options.m_bResearch},
        {m_doc.m_lists.projects, m_projectIds, "Project Objectives", m_options.m_bProjects},
        {m_doc.m_lists.lists, m_listIds, "Lists", m_options.m_bLists}};
    for (const Kind& kind : kinds) {
        for (const QString& key : kind.keys) {
            if (!kind.option)
                break;
            // The first record keeps the id. Keys are held without their closing '@', which is why
            // the message adds one.
            if (kind.ids.contains(key)) {
                LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
                continue;
            }
            // The two built-in lists exist only as their links.
            if (&kind.ids == &m_listIds && (key == QLatin1String("@L-1") || key == QLatin1String("@L-2")))
                kind.ids.insert(key, key == QLatin1String("@L-1") ? -1 : -2);
            else
                kind.ids.insert(key, NextIdOf(QString::fromLatin1(kind.table)));
            StepPreAllocation();
        }
    }
}

// ---- Records -------------------------------------------------------------------

bool CGEDCOMLoader::OpenResearchRecord()
{
    // Returns false only when the tag is not one of the four research records. True means the
    // record was dealt with, which includes being skipped by option or reported as not imported.
    const int tag = m_recordTag;
    const QString& key = m_reader.GetXrefText();
    CIDNameSet* set = nullptr;
    Ref ref = Ref::None;
    int id = 0;
    bool wanted = true;
    if (tag == m_tags.corr) {
        set = m_correspondence.get();
        ref = Ref::Correspondence;
        id = m_correspondenceIds.value(key, 0);
        wanted = m_options.m_bCorrespondence != 0;
    } else if (tag == m_tags.research) {
        set = m_research.get();
        ref = Ref::Research;
        id = m_researchIds.value(key, 0);
        wanted = m_options.m_bResearch != 0;
    } else if (tag == m_tags.projObj) {
        set = m_projects.get();
        ref = Ref::Project;
        id = m_projectIds.value(key, 0);
        wanted = m_options.m_bProjects != 0;
    } else if (tag == m_tags.list) {
        set = m_lists.get();
        ref = Ref::List;
        id = m_listIds.value(key, 0);
        wanted = m_options.m_bLists != 0;
    } else {
        return false;
    }
    // This has to come before the id test: a kind that is switched off was given no ids, so its
    // records would otherwise be reported as failures instead of being passed over quietly.
    if (!wanted) {
        SkipSubtree();
        return true;
    }
    // State left by the previous record must not leak into this one: old keys would be resolved
    // for the new target, and a search level of 0 or more means a search is open.
    m_mainXref.clear();
    m_subXref.clear();
    m_searchLevel = -1;
    // Negative ids exist only in m_listIds (-1 and -2), so the context can be set to a list
    // without looking at ref. With no row in edit mode, HandleListLine leaves the name alone but
    // still accepts members.
    if (id < 0) {
        // A built-in list: no row of its own, its members are linked all the same.
        m_recordId = id;
        m_recordOpen = true;
        m_context[0] = {Ref::List, id, -1};
        return true;
    }
    if (id == 0 || set->FindByID(id)) {
        // No key, or a second record with a key already read.
        ReportNotImported(0);
        return true;
    }
    set->AddNew();
    // The id must be the one handed out in PreAllocateResearch, because pointers elsewhere in the
    // file resolve to it.
    set->m_ID = id;
    // A default only: a submitter line in a correspondence, research or project record replaces
    // it.
    set->m_Researcher = m_stampResearcher;
    // HandleResearchTargetLine ORs the main and sub kinds into this column, so it has to start
    // with no bits set.
    if (ref == Ref::Research)
        m_research->SetFieldLong(m_research->m_Type, 0); // not the new row's default kind
    if (ref == Ref::List)
        m_lists->m_RefType = QStringLiteral("I");
    m_recordId = id;
    m_recordOpen = true;
    m_context[0] = {ref, id, -1};
    return true;
}

void CGEDCOMLoader::CompleteResearchRecord(int previousTag)
{
    // Picks the recordset by the tag of the record that just ended; another tag leaves it null and
    // nothing is saved.
    CIDNameSet* set = nullptr;
    if (previousTag == m_tags.corr) {
        set = m_correspondence.get();
    } else if (previousTag == m_tags.research) {
        set = m_research.get();
        // The keys can be resolved only now, since the type lines and the id lines may come in
        // either order. It has to happen before the save, as it rewrites m_MainID and m_SubID in
        // the open row.
        if (set->GetEditMode() != dbEditNone)
            ResolveResearchTarget();
    } else if (previousTag == m_tags.projObj) {
        set = m_projects.get();
    } else if (previousTag == m_tags.list) {
        set = m_lists.get();
    }
    if (set)
        SaveWithRecordStamp(*set);
}

// Looks up the current line's pointer with three outcomes. No pointer sets m_reason and the line
// is to be refused; an unknown key is logged but leaves m_reason alone, so the line counts as
// handled; a hit sets found. Callers must test found and not the returned number, as 0 is also the
// failure value. Those that return m_reason == 0 depend on it being 0 beforehand. It is a template
// because the maps passed in are not all of one type.
template <typename Ids>
int CGEDCOMLoader::PointerId(const Ids& ids, int messageId, const QString& word, bool* found)
{
    const QString& pointer = m_reader.GetPointerText();
    *found = false;
    if (pointer.isEmpty()) {
        m_reason = kReasonNoPointer;
        return 0;
    }
    const auto it = ids.find(pointer);
    if (it == ids.end()) {
        LogError(messageId, word);
        return 0;
    }
    *found = true;
    return it.value();
}

bool CGEDCOMLoader::HandleResearchRecordLine(int tag)
{
    // Entry point for the lines below a research record. A false result with m_reason set says why
    // a line was refused; without it, the line was simply not recognised.
    if (!IsResearchRef(m_context[0].ref))
        return false;
    if (m_level == 1 && m_continuation == 0 && (tag == m_tags.subm || tag == m_tags.subExt)) {
        // The record's researcher (a built-in list has no row to take it).
        bool found = false;
        const int researcher = PointerId(m_researcherIds, kMsgNoSuchSubmitter, QStringLiteral("SUBM"), &found);
        if (m_reason != 0)
            return false;
        if (found && m_recordId > 0) {
            CIDNameSet* sets[] = {m_correspondence.get(), m_research.get(), m_projects.get()};
            for (CIDNameSet* set : sets) {
                // The row begun by OpenResearchRecord is the one in add mode with the current id.
                // The id alone would not do, because each table numbers its own rows and two
                // tables can hold the same number.
                if (set->GetEditMode() == dbEditAdd && set->m_ID == m_recordId)
                    set->m_Researcher = researcher;
            }
        }
        return true;
    }
    switch (m_context[0].ref) {
    case Ref::Correspondence: return HandleCorrespondenceLine(tag);
    // The target handler declines search lines and everything below level 1, and these then reach
    // HandleSearchLine.
    case Ref::Research: return HandleResearchTargetLine(tag) || HandleSearchLine(tag);
    case Ref::Project: return HandleProjectLine(tag);
    case Ref::List: return HandleListLine(tag);
    default: return false;
    }
}

// ---- Correspondence ------------------------------------------------------------

bool CGEDCOMLoader::HandleCorrespondenceLine(int tag)
{
    // Works on level 1 lines while a letter's row is open. Only the name and the file name can run
    // over several lines; a continuation arrives with the tag of the line it continues.
    CCorrespondenceSet& letter = *m_correspondence;
    if (m_level != 1 || letter.GetEditMode() == dbEditNone)
        return false;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    if (tag == m_tags.name) {
        letter.m_Name = cont ? letter.m_Name + m_joiner + value : value;
        return true;
    }
    if (tag == m_tags.file) {
        letter.m_StorageFilename = cont ? letter.m_StorageFilename + m_joiner + value : value;
        return true;
    }
    if (cont)
        return false;
    if (tag == m_tags.type) {
        // An unknown word refuses the line and leaves m_Type as it was.
        const int index = WordIndex(kMsgCorrespondenceTypes, value);
        if (index < 0) {
            m_reason = kReasonBadValue;
            return false;
        }
        letter.m_Type = index;
        return true;
    }
    if (tag == m_tags.date) {
        // Only the sort number is kept for a letter; HandleProjectLine also stores the text.
        QString text = WithoutTrailingBlanks(value);
        int sortDate = 0;
        ConvertDate(text, sortDate);
        letter.m_Date = sortDate;
        return true;
    }
    if (tag != m_tags.from && tag != m_tags.to)
        return false;
    // The direction is recorded as "1" for a letter from the correspondent and "0" for one to
    // them. This is done before the pointer is looked at, so it stands even if the pointer fails.
    letter.m_SR = tag == m_tags.from ? QStringLiteral("1") : QStringLiteral("0");
    const QString& pointer = m_reader.GetPointerText();
    if (pointer.isEmpty()) {
        m_reason = kReasonNoPointer;
        return false;
    }
    const QString word = tag == m_tags.from ? QStringLiteral("FROM") : QStringLiteral("_CORR TO");
    struct Correspondent
    {
        char16_t letter;
        int type;
        const QHash<QString, int>* ids; // the people's map when null
        int message;
    };
    const Correspondent kinds[] = {{u'I', CCorrespondenceSet::kIndividual, nullptr, kMsgNoSuchIndividual},
        {u'P', CCorrespondenceSet::kPlace, &m_placeIds, kMsgNoSuchPlace},
        {u'R', CCorrespondenceSet::kResearcherType, &m_researcherIds, kMsgNoSuchResearcher}};
    // The optional separates a missing key from a stored number. The people's map has a type that
    // does not fit the ids pointer, hence its own branch.
    const auto idOf = [this](const Correspondent& kind, const QString& key) -> std::optional<int> {
        if (!kind.ids) {
            const auto it = m_individualIds.constFind(key);
            return it == m_individualIds.constEnd() ? std::nullopt : std::optional<int>(it.value());
        }
        const auto it = kind.ids->constFind(key);
        return it == kind.ids->constEnd() ? std::nullopt : std::optional<int>(it.value());
    };
    // A researcher is written "@R<id>@" while the researchers' own records
    // are keyed "@SM<id>@": either form names the submitter record.
    const bool submitterKey = pointer.startsWith(QLatin1String("@SM"));
    // The kind is read from the character after the '@': "@I12" gives I. "@SM3" would give S,
    // which is in no entry, so it is turned into R first. A pointer of one character gives a null
    // letter, which matches nothing.
    const QChar kindLetter = submitterKey ? QChar(u'R') : pointer.size() > 1 ? pointer.at(1) : QChar();
    for (const Correspondent& kind : kinds) {
        if (kindLetter != QChar(kind.letter))
            continue;
        // Set before the lookup, so a letter whose correspondent is unknown still keeps the kind,
        // with an error logged.
        letter.m_CorrespondentType = kind.type;
        std::optional<int> id = idOf(kind, pointer);
        // Tried only after the key as written has failed: "@R5" loses its first two characters and
        // becomes "@SM5".
        if (!id && kind.type == CCorrespondenceSet::kResearcherType && !submitterKey)
            id = idOf(kind, QStringLiteral("@SM") + pointer.mid(2));
        if (!id)
            LogError(kind.message, word);
        else
            letter.m_Correspondent = *id;
    }
    return true;
}

// ---- Research targets and their searches -----------------------------------------

bool CGEDCOMLoader::HandleResearchTargetLine(int tag)
{
    // Fills the target's own columns from level 1 lines. The type and id lines only collect raw
    // data here; ResolveResearchTarget turns it into ids when the record ends.
    CResearchSet& target = *m_research;
    if (m_level != 1 || target.GetEditMode() == dbEditNone)
        return false;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    // A first line replaces the column, a continuation is added to it with the joiner.
    const auto text = [&](QString& column) { column = cont ? column + m_joiner + value : value; };
    if (tag == m_tags.name) {
        text(target.m_Name);
        return true;
    }
    if (tag == m_tags.mainName) {
        text(target.m_MainName);
        return true;
    }
    if (tag == m_tags.subName) {
        text(target.m_SubName);
        return true;
    }
    if (cont)
        return false;
    if (tag == m_tags.mainType || tag == m_tags.subType) {
        const bool main = tag == m_tags.mainType;
        const int index = WordIndex(main ? kMsgResearchMainTypes : kMsgResearchSubTypes, value);
        if (index < 0) {
            m_reason = kReasonBadValue;
            return false;
        }
        // Each word fills its own byte, so the two lines may come in either order: main index 2
        // and sub index 1 give 2 | 256 = 258, or 0x102.
        target.m_Type |= main ? index : index * 256;
        return true;
    }
    if (tag == m_tags.mainId || tag == m_tags.subId) {
        // When the reader sees no pointer, the value itself serves as the key, stripped of closing
        // '@' signs because the maps' keys have none. The leading number is stored as well; it
        // survives only for a main kind that ResolveResearchTarget has no case for.
        QString key = m_reader.GetPointerText();
        if (key.isEmpty()) {
            key = value.trimmed();
            while (key.endsWith(QLatin1Char('@')))
                key.chop(1);
        }
        (tag == m_tags.mainId ? m_mainXref : m_subXref) = key;
        (tag == m_tags.mainId ? target.m_MainID : target.m_SubID) = LeadingNumber(value);
        return true;
    }
    return false;
}

void CGEDCOMLoader::ResolveResearchTarget()
{
    // Turns the collected keys into ids of this database, using the finished m_Type. It needs the
    // row still in edit mode, so CompleteResearchRecord calls it just before saving.
    CResearchSet& target = *m_research;
    // The sub kind stays shifted to match the constants: 0x102 splits into 2 and 0x100.
    const int mainType = target.m_Type & 0xff;
    const int subType = target.m_Type & 0xff00;
    // A record of this database, or none: a number the file gives for a
    // record of a kind the maps know is an id of the file's database and
    // would name an unrelated row here. Only a target of another kind keeps
    // its numbers.
    const auto look = [](const auto& ids, const QString& key) { return ids.value(key, 0); };
    switch (mainType) {
    // The sub kind decides which map the second key belongs to. A sub kind other than name variant
    // or event has no map here, and its id becomes 0.
    case kMainIndividual:
        target.m_MainID = look(m_individualIds, m_mainXref);
        target.m_SubID = subType == kSubNameVariant ? look(m_nameIds, m_subXref)
            : subType == kSubEvent                  ? look(m_eventIds, m_subXref)
                                                    : 0;
        break;
    // Families go through ResolveFamilyXref and not a plain map lookup; its result counts only
    // when found is set.
    case kMainFamily: {
        bool found = false;
        const int family = ResolveFamilyXref(m_mainXref, &found);
        target.m_MainID = found ? family : 0;
        target.m_SubID = 0;
        break;
    }
    case kMainPlace:
        target.m_MainID = look(m_placeIds, m_mainXref);
        target.m_SubID = subType == kSubNameVariant ? look(m_placeNameIds, m_subXref) : 0;
        break;
    case kMainSource:
        target.m_MainID = look(m_sourceIds, m_mainXref);
        target.m_SubID = 0;
        break;
    // The numbers taken from the file by HandleResearchTargetLine stay in the row.
    default: break;
    }
    m_mainXref.clear();
    m_subXref.clear();
}

bool CGEDCOMLoader::HandleSearchLine(int tag)
{
    // Opens a row at a search line directly under the target and fills it from the lines below,
    // until CompleteSearch saves it. The tag one level up tells whether a line belongs to the
    // search itself or to its source or repository.
    CSearchesSet& search = *m_searches;
    const int level = m_level;
    const int parent = m_reader.GetTagCodeAt(level - 1);
    if (m_continuation != 0)
        return false;
    if (tag == m_tags.search && parent == m_tags.research) {
        // A search stores the id of its target, so it is refused when no target row is open.
        if (m_research->GetEditMode() == dbEditNone)
            return false;
        search.AddNew();
        // Puts a definite zero in the number columns, so that whatever the file leaves out reads
        // as 0 and not as a new row's default.
        for (qint32* number : {&search.m_Type, &search.m_Sequence, &search.m_StartDate, &search.m_StopDate,
                 &search.m_Status, &search.m_Priority, &search.m_SourceID, &search.m_RepositoryID})
            search.SetFieldLong(*number, 0);
        // Searches are not among the kinds of PreAllocateResearch, so the id is drawn when the row
        // is opened.
        search.m_ID = NextIdOf(QStringLiteral("Searches"));
        search.m_ResearchID = m_recordId;
        search.m_Researcher = m_stampResearcher;
        m_searchLevel = level;
        m_context[size_t(level)] = {Ref::Search, search.m_ID, -1};
        return true;
    }
    // Lines below a search that could not be opened, or one already saved, must not write to the
    // recordset.
    if (m_searchLevel < 0 || search.GetEditMode() == dbEditNone)
        return false;
    const QString& value = m_reader.GetValue();
    bool found = false;
    if (parent == m_tags.search) {
        // The search's name: kept, or the search comes back unnamed.
        if (tag == m_tags.name && level == 2) {
            search.m_Name = value;
            return true;
        }
        if (tag == m_tags.priority && level == 2) {
            search.m_Priority = LeadingNumber(value);
            return true;
        }
        if (tag == m_tags.startDate || tag == m_tags.stopDate) {
            QString text = WithoutTrailingBlanks(value);
            int sortDate = 0;
            ConvertDate(text, sortDate);
            (tag == m_tags.startDate ? search.m_StartDate : search.m_StopDate) = sortDate;
            return true;
        }
        // In this and the next two cases an unknown key is logged and the column keeps its earlier
        // value, while a line with no pointer at all is refused.
        if (tag == m_tags.sour) {
            const int id = PointerId(m_sourceIds, kMsgNoSuchSource, QStringLiteral("SOUR"), &found);
            if (found)
                search.m_SourceID = id;
            return m_reason == 0;
        }
        if (tag == m_tags.repo) {
            const int id = PointerId(m_repositoryIds, kMsgNoSuchRepository, QStringLiteral("REPO"), &found);
            if (found)
                search.m_RepositoryID = id;
            return m_reason == 0;
        }
        // Replaces the default researcher for this search alone; the target's own stays.
        if (tag == m_tags.subm || tag == m_tags.subExt) {
            const int id = PointerId(m_researcherIds, kMsgNoSuchSubmitter, QStringLiteral("SUBM"), &found);
            if (found)
                search.m_Researcher = id;
            return m_reason == 0;
        }
    }
    // The call number sits two levels below the search: search at 1, source or repository at 2,
    // this line at 3. Both parents write the same column, so the later line wins.
    if (tag == m_tags.caln && level == 3 && m_reader.GetTagCodeAt(1) == m_tags.search
        && (parent == m_tags.sour || parent == m_tags.repo)) {
        search.m_WhereInRepository = value;
        return true;
    }
    return false;
}

void CGEDCOMLoader::CompleteSearch()
{
    // Closes the search for HandleSearchLine, so that a later line cannot be taken as part of it.
    m_searchLevel = -1;
    SaveWithRecordStamp(*m_searches);
}

// ---- Project objectives ----------------------------------------------------------

bool CGEDCOMLoader::HandleProjectLine(int tag)
{
    // Works on level 1 lines while an objective's row is open. Links to targets are added at once,
    // not when the row is saved.
    CProjectSet& objective = *m_projects;
    if (m_level != 1 || objective.GetEditMode() == dbEditNone)
        return false;
    const QString& value = m_reader.GetValue();
    // Only the name can run on; a continuation of another tag is refused before the code below
    // could take it for a fresh value.
    if (m_continuation != 0) {
        if (tag != m_tags.name)
            return false;
        objective.m_Name += m_joiner + value;
        return true;
    }
    bool found = false;
    if (tag == m_tags.name) {
        objective.m_Name = value;
        return true;
    }
    if (tag == m_tags.levelPlain || tag == m_tags.level) {
        objective.m_Level = LeadingNumber(value);
        return true;
    }
    if (tag == m_tags.priority || tag == m_tags.status || tag == m_tags.complete) {
        // A byte column: a number outside it is clamped and said, never
        // cut to its low bits (300 would become 44).
        const int number = LeadingNumber(value);
        const quint8 stored = quint8(std::clamp(number, 0, 255));
        // Both sides compare as int, so either end is noticed: -5 is stored as 0 and 300 as 255,
        // each with a warning, while 40 passes silently.
        if (number != stored) {
            LogWarning(FormatText(ResString(kMsgValueClamped), m_reader.GetTag().toString(), value.trimmed(),
                QString::number(stored)));
        }
        quint8& column = tag == m_tags.priority ? objective.m_Priority
            : tag == m_tags.status              ? objective.m_Status
                                                : objective.m_Complete;
        column = stored;
        return true;
    }
    if (tag == m_tags.startDate || tag == m_tags.stopDate) {
        QString text = WithoutTrailingBlanks(value);
        int sortDate = 0;
        ConvertDate(text, sortDate);
        const bool start = tag == m_tags.startDate;
        (start ? objective.m_StartSortDate : objective.m_StopSortDate) = sortDate;
        (start ? objective.m_StartDate : objective.m_StopDate) = text;
        return true;
    }
    if (tag == m_tags.parent) {
        // The parent may stand further down the file, since its id was handed out beforehand.
        const int id = PointerId(m_projectIds, kMsgNoSuchObjective, QStringLiteral("PARENT"), &found);
        // An objective naming itself as parent would form a loop of one. The error is logged,
        // m_ParentID stays unset by this line, and the line counts as handled.
        if (found && id == m_recordId) {
            LogError(kMsgSelfLink, QStringLiteral("_PARENT"));
            return true;
        }
        if (found)
            objective.m_ParentID = id;
        return m_reason == 0;
    }
    if (tag == m_tags.research) {
        const int id = PointerId(m_researchIds, kMsgNoSuchResearch, QStringLiteral("_RESEARCH"), &found);
        // Both ids come from the advance allocation, so the link can be made before the target's
        // record has been read.
        if (found)
            m_projectResearch->AddLink(m_recordId, id, -1);
        return m_reason == 0;
    }
    return false;
}

// ---- Lists -----------------------------------------------------------------------

bool CGEDCOMLoader::HandleListLine(int tag)
{
    // Serves ordinary and built-in lists alike. A member is only remembered here, because its
    // second reference and its note come on later lines; CompleteListMember makes the link.
    const int level = m_level;
    const QString& value = m_reader.GetValue();
    // False for a built-in list, whose name line is therefore not taken.
    const bool own = m_lists->GetEditMode() != dbEditNone;
    bool found = false;
    if (level == 1 && tag == m_tags.name && own) {
        m_lists->m_Name = m_continuation != 0 ? m_lists->m_Name + m_joiner + value : value;
        return true;
    }
    if (m_continuation != 0)
        return false;
    if (level == 1 && tag == m_tags.type) {
        // Accepted; members are linked as individuals whatever it says.
        m_memberRefType = value.trimmed();
        return true;
    }
    if (level == 1 && tag == m_tags.member) {
        const int id = PointerId(m_individualIds, kMsgNoSuchIndividual, QStringLiteral("MEMBER"), &found);
        if (found) {
            m_listMember = id;
            // Marks level 1 as a member, which CompleteListMember checks before it links.
            m_context[1] = {Ref::ListMember, id, -1};
        }
        return m_reason == 0;
    }
    // If the member above was not found, this id may still be set, but no link is made from it and
    // CompleteListMember clears it.
    if (level == 2 && tag == m_tags.ref2 && m_reader.GetTagCodeAt(1) == m_tags.member) {
        const int id = PointerId(m_individualIds, kMsgNoSuchIndividual, QStringLiteral("LIST REF2"), &found);
        if (found)
            m_listMemberRef2 = id;
        return m_reason == 0;
    }
    return false;
}

void CGEDCOMLoader::CompleteListMember()
{
    // Runs at every line of level 0 or 1, before the notes of the closed
    // levels are stored: a NOTE below the MEMBER is its description.
    if (m_listMember > 0 && m_context[1].ref == Ref::ListMember && m_context[0].ref == Ref::List) {
        QString description;
        LevelContext& note = m_context[2];
        // The note's text moves into the link. Clearing the pending mark keeps the same text from
        // being stored a second time as an ordinary note.
        if (note.textPending && ClosingTagAt(2) == kTagNote) {
            description = note.text;
            note.textPending = false;
            note.text.clear();
        }
        // The list id comes from the context and not from a row, so members of the built-in lists
        // are linked under -1 and -2.
        m_listLinks->ChangeLink(m_context[0].id, m_listMember, QStringLiteral("I"), description, m_listMemberRef2,
            CListLinksSet::kPasteAdd);
    }
    // Reset even when no link was made: otherwise the next member would inherit this one's second
    // reference, or the same member would be linked again at the next line.
    m_listMember = 0;
    m_listMemberRef2 = 0;
    m_memberRefType = QStringLiteral("I");
}

// ---- Notes -----------------------------------------------------------------------

bool CGEDCOMLoader::StoreResearchNote(int parentTag, int kind, const QString& text)
{
    // True means the note belonged to a research record and is finished with, even if its kind has
    // no place there and the text is dropped. False leaves it to the other note handlers.
    if (!IsResearchRef(m_context[0].ref))
        return false;
    if (parentTag == m_tags.search) {
        CSearchesSet& search = *m_searches;
        if (search.GetEditMode() == dbEditNone)
            return true;
        // Findings are assigned, so the last such note stands, while description notes add up in
        // file order with nothing put between them.
        if (kind == kKindFindings)
            search.m_Findings = text;
        else if (IsDescriptionKind(kind))
            search.m_Description += text;
        return true;
    }
    // The set and the description must come from the same recordset: the edit mode of the one
    // guards the write to the other.
    CIDNameSet* set = nullptr;
    QString* description = nullptr;
    if (parentTag == m_tags.corr) {
        set = m_correspondence.get();
        description = &m_correspondence->m_Description;
    } else if (parentTag == m_tags.research) {
        set = m_research.get();
        description = &m_research->m_Description;
    } else if (parentTag == m_tags.projObj) {
        set = m_projects.get();
        description = &m_projects->m_Description;
        // Only objectives have a comments column. It is assigned, so a second comment note
        // replaces the first.
        if (kind == kKindComment && set->GetEditMode() != dbEditNone) {
            m_projects->m_Comments = text;
            return true;
        }
    } else if (parentTag == m_tags.list) {
        set = m_lists.get();
        description = &m_lists->m_Description;
    } else {
        return false;
    }
    // The edit mode test keeps text out of a recordset with no open row, as with the note of a
    // built-in list.
    if (set->GetEditMode() != dbEditNone && IsDescriptionKind(kind))
        *description += text;
    return true;
}
