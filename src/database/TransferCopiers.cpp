// The copiers of the people core of a transfer: researchers, individuals,
// families, their links and flags, events with witnesses, names and notes.
#include "database/DatabaseTransfer.h"

#include "model/FieldCodesLinkSet.h"

#include "database/DocumentTables.h"
#include "database/ExportOptionsDoc.h"
#include "database/FamilyGraph.h"
#include "database/ImportOptionsDoc.h"
#include "database/TamrixDoc.h"
#include "database/TransferIds.h"
#include "database/TransferTable.h"
#include "model/EventTagsSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/FirstRow.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QSet>

#include <QSet>

#include <algorithm>

namespace {

constexpr int kLinkPreferred = 0x100;
constexpr int kLinkPassedOver = 0x400;
constexpr int kEventPassedOver = 0x8;
constexpr int kNamePrivateKept = 0x2;

const QString kID = QStringLiteral("ID");
const QString kResearcher = QStringLiteral("Researcher");

} // namespace

void CDatabaseTransfer::CopyResearchers()
{
    m_ResearcherMap.clear();
    if (m_bCancelled || (IsExport() && !m_pExport->m_bResearchers))
        return;
    StartCopier(469);
    CTransferTable table = Table(QStringLiteral("Researchers"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int sourceId = row.Int(kID);
        m_ResearcherMap.insert(sourceId, int(table.Insert(row, false)));
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::FixResearcherIndividuals()
{
    if (m_bCancelled)
        return;
    DbDatabase& db = *m_Target.GetDatabase();
    for (auto it = m_ResearcherMap.cbegin(); it != m_ResearcherMap.cend(); ++it) {
        const int individual = db.QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Researchers] WHERE [ID] = ?"), {it.value()}).toInt();
        if (individual > 0)
            db.Execute(QStringLiteral("UPDATE [Researchers] SET [Ind ID] = ? WHERE [ID] = ?"), {Map(m_IndividualMap, individual), it.value()});
    }
}

void CDatabaseTransfer::ExportIndividuals()
{
    m_PrivacyMap.clear();
    if (m_bCancelled || m_nSelectedIndividuals == 0)
        return;
    StartCopier(462);
    CFamilyGraph& graph = m_pSource->FamilyGraph();
    QList<CIndividualNode*> nodes;
    graph.ForEachIndividual([&](CIndividualNode& node) {
        if (node.HasMarks(CIndividualNode::kInScope))
            nodes.append(&node);
    });
    std::sort(nodes.begin(), nodes.end(), [](const CIndividualNode* a, const CIndividualNode* b) { return a->m_ID < b->m_ID; });
    CTransferTable table = Table(QStringLiteral("Individuals"));
    int nextId = 1;
    for (CIndividualNode* node : nodes) {
        if (!NextRow())
            return;
        if (node->m_ID < -1) {
            m_Target.TransferIds().MapUnknownParentID(node->m_ID);
            continue;
        }
        if (node->m_ID <= 0 || m_IndividualMap.contains(node->m_ID))
            continue;
        CTransferRow row = table.FindSource(node->m_ID);
        if (!row.Has(kID))
            continue;
        const int mode = (node->m_DateFlags & CIndividualNode::kLiving) ? m_pExport->m_nLivingMode : 1;
        if (mode == CExportOptionsDoc::kLivingLeaveOut)
            continue;
        const int newId = nextId++;
        if (mode == CExportOptionsDoc::kLivingInFull) {
            row.Set(kID, newId);
            row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
            table.Insert(row, true);
        } else {
            // A private copy: the individuals set knows what such a copy keeps.
            CIndividualsSet& from = *m_pSource->Tables().m_pIndividualsSet;
            if (!from.FindByID(node->m_ID) || !m_Target.Tables().m_pIndividualsSet->CopyFrom(from, newId, m_ResearcherMap, mode))
                throw DbException(3021, table.Name());
        }
        m_IndividualMap.insert(node->m_ID, newId);
        m_PrivacyMap.insert(node->m_ID, mode);
        Count(table.Name());
    }
}

void CDatabaseTransfer::ImportIndividuals()
{
    m_PrivacyMap.clear();
    if (m_bCancelled)
        return;
    StartCopier(462);
    DbDatabase& db = *m_Target.GetDatabase();
    QSet<int> used;
    for (const QVariantList& id : db.Query(QStringLiteral("SELECT [ID] FROM [Individuals]")))
        used.insert(id.first().toInt());
    int next = db.QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt() + 1;
    const bool keepIds = m_pImport->m_bKeepIds;
    CTransferTable table = Table(QStringLiteral("Individuals"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int sourceId = row.Int(kID);
        int newId = 0;
        if (keepIds && sourceId > 0 && !used.contains(sourceId)) {
            newId = sourceId;
        } else {
            while (used.contains(next))
                ++next;
            newId = next++;
        }
        used.insert(newId);
        row.Set(kID, newId);
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        table.Insert(row, true);
        m_IndividualMap.insert(sourceId, newId);
        m_PrivacyMap.insert(sourceId, 1);
        Count(table.Name());
        return true;
    });
}

namespace {

// The source families an export takes: those the selection walk kept.
QList<int> ScopedFamilies(CFamilyGraph& graph)
{
    QList<int> ids;
    graph.ForEachFamily([&](CFamilyNode& node) {
        if (node.HasFlags(CFamilyNode::kInScope) && !node.HasFlags(CFamilyNode::kWalkMade) && node.m_ID > 0)
            ids.append(node.m_ID);
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

void CDatabaseTransfer::ExportFamilies()
{
    m_FamilyMap.clear();
    if (m_bCancelled || m_nSelectedIndividuals == 0)
        return;
    StartCopier(463);
    CTransferTable table = Table(QStringLiteral("Families"));
    for (int id : ScopedFamilies(m_pSource->FamilyGraph())) {
        if (!NextRow())
            break;
        CTransferRow row = table.FindSource(id);
        if (row.Has(kID))
            InsertFamily(table, row);
    }
    RemapFixups(table.Name(), QStringLiteral("Alternate ID"), m_FixupList, m_FamilyMap);
}

void CDatabaseTransfer::ImportFamilies()
{
    m_FamilyMap.clear();
    if (m_bCancelled)
        return;
    StartCopier(463);
    CTransferTable table = Table(QStringLiteral("Families"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        InsertFamily(table, row);
        return true;
    });
    RemapFixups(table.Name(), QStringLiteral("Alternate ID"), m_FixupList, m_FamilyMap);
}

void CDatabaseTransfer::InsertFamily(CTransferTable& table, CTransferRow& row)
{
    row.Set(QStringLiteral("Father"), MapIndividual(row.Int(QStringLiteral("Father"))));
    row.Set(QStringLiteral("Mother"), MapIndividual(row.Int(QStringLiteral("Mother"))));
    row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
    const int newId = int(table.Insert(row, false));
    m_FamilyMap.insert(row.Int(kID), newId);
    if (row.Int(QStringLiteral("Alternate ID")) > 0)
        m_FixupList.append(newId);
    Count(table.Name());
}

namespace {

// The source individuals of the map in ascending order, for the copiers
// that go person by person.
QList<int> MappedIndividuals(const QHash<qint32, qint32>& map)
{
    QList<int> ids;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() > 0)
            ids.append(it.key());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

bool CDatabaseTransfer::ForEachPersonLink(CTransferTable& table, const QString& personColumn,
    const std::function<bool(CTransferRow&)>& visit)
{
    if (!IsExport())
        return table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, visit);
    return ForEachRowOfCopiedPeople(table, personColumn, QStringLiteral("[ID]"), visit);
}

bool CDatabaseTransfer::ForEachRowOfCopiedPeople(CTransferTable& table, const QString& personColumn,
    const QString& order, const std::function<bool(CTransferRow&)>& visit)
{
    const QList<int> people = MappedIndividuals(m_IndividualMap);
    if (people.isEmpty())
        return true;
    // A reading per person costs a search of the table's index each; a
    // selection of a large part of the file reads the table once instead,
    // in the same order, passing over the rows of people left behind.
    if (qint64(people.size()) * 8 < table.SourceCount()) {
        const QString tail = QStringLiteral("WHERE [%1] = ? ORDER BY %2").arg(personColumn, order);
        for (int person : people) {
            if (!table.ForEach(tail, {person}, visit))
                return false;
        }
        return true;
    }
    const QString tail = QStringLiteral("WHERE [%1] > 0 ORDER BY [%1], %2").arg(personColumn, order);
    return table.ForEach(tail, {}, [&](CTransferRow& row) {
        if (!m_IndividualMap.contains(row.Int(personColumn)))
            return true;
        return visit(row);
    });
}

bool CDatabaseTransfer::TranslateFamilyLink(CTransferRow& row, const QString& personColumn)
{
    // A link to a person or a family that stays behind would name an
    // unrelated record of the target: it stays behind too.
    const int person = Map(m_IndividualMap, row.Int(personColumn));
    const int family = Map(m_FamilyMap, row.Int(QStringLiteral("Family Ref")));
    if (person <= 0 || family <= 0)
        return false;
    row.Set(personColumn, person);
    row.Set(QStringLiteral("Family Ref"), family);
    row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
    return true;
}

void CDatabaseTransfer::ExportChildLinks()
{
    CopyChildLinks();
}

void CDatabaseTransfer::ImportChildLinks()
{
    CopyChildLinks();
}

void CDatabaseTransfer::CopyChildLinks()
{
    m_ChildLinkMap.clear();
    m_DefiningEventRows.clear();
    if (m_bCancelled)
        return;
    StartCopier(692);
    const QString childColumn = QStringLiteral("Child Ref");
    CTransferTable table = Table(QStringLiteral("Child to Family Links"));
    ForEachPersonLink(table, childColumn, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        if (IsExport()) {
            const int flags = row.Int(QStringLiteral("Flags"));
            if (!(flags & kLinkPreferred) && !m_pExport->m_bAllParentLinks)
                return true;
            if ((flags & kLinkPassedOver) && !m_pExport->m_bIncludeFlagged)
                return true;
        }
        if (!TranslateFamilyLink(row, childColumn))
            return true;
        const int newId = int(table.Insert(row, false));
        m_ChildLinkMap.insert(row.Int(kID), newId);
        if (row.Int(QStringLiteral("Alternate ID")) > 0)
            m_FixupList.append(newId);
        if (row.Int(QStringLiteral("Defining Event")) > 0)
            m_DefiningEventRows.append(newId);
        Count(table.Name());
        return true;
    });
    RemapFixups(table.Name(), QStringLiteral("Alternate ID"), m_FixupList, m_ChildLinkMap);
}

void CDatabaseTransfer::ExportSpouseLinks()
{
    CopySpouseLinks();
}

void CDatabaseTransfer::ImportSpouseLinks()
{
    CopySpouseLinks();
}

void CDatabaseTransfer::CopySpouseLinks()
{
    if (m_bCancelled)
        return;
    StartCopier(693);
    const QString spouseColumn = QStringLiteral("Spouse Ref");
    CTransferTable table = Table(QStringLiteral("Spouse to Family Links"));
    ForEachPersonLink(table, spouseColumn, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        if (!TranslateFamilyLink(row, spouseColumn))
            return true;
        table.Insert(row, false);
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::CopyIndividualFlags()
{
    if (m_bCancelled || (IsExport() ? !m_pExport->m_bFlags : !m_pImport->m_bFlagAssignments))
        return;
    CopyObjectFlags(QStringLiteral("Individual Flags"), QStringLiteral("Ind ID"), m_IndividualMap, m_IndFlagMap, 695);
}

void CDatabaseTransfer::CopyObjectFlags(const QString& name, const QString& objectColumn, const IdMap& objects,
    const IdMap& flags, int messageId)
{
    StartCopier(messageId);
    CTransferTable table = Table(name);
    const QString flagColumn = QStringLiteral("Flag ID");
    table.ForEach(QString(), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int object = Map(objects, row.Int(objectColumn));
        const int flag = Map(flags, row.Int(flagColumn));
        if (object <= 0 || flag <= 0 || table.TargetHas({objectColumn, flagColumn}, {object, flag}))
            return true;
        row.Set(objectColumn, object);
        row.Set(flagColumn, flag);
        table.Insert(row, true);
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::CopyEvents()
{
    m_EventMap.clear();
    m_WitnessMap.clear();
    if (m_bCancelled)
        return;
    int filter = 1;
    if (IsExport()) {
        if (!m_pExport->m_bEvents && m_pExport->m_nEventFilter == 0)
            return;
        filter = m_pExport->m_nEventFilter == 0 ? 1 : m_pExport->m_nEventFilter;
    } else if (!m_pImport->m_bEvents) {
        return;
    }
    StartCopier(IsExport() && m_pExport->m_nEventFilter != 0 ? 2599 : 473);
    // The tag flags the filter reads, from the definitions now in the target.
    QHash<QString, int> tagFlags;
    if (filter >= 5) {
        for (const QVariantList& tag : m_Target.GetDatabase()->Query(QStringLiteral("SELECT [Tag], [Flags] FROM [Event Tags]")))
            tagFlags[tag.at(0).toString().toUpper()] |= tag.at(1).toInt();
    }
    const auto passesFilter = [&](const QString& tagText) {
        const QString tag = tagText.toUpper();
        switch (filter) {
        case 1: return true;
        case 2: return tag == QLatin1String("BIRT");
        case 3: return tag == QLatin1String("BIRT") || tag == QLatin1String("DEAT");
        case 4: return tag == QLatin1String("BIRT") || tag == QLatin1String("DEAT") || tag == QLatin1String("MARR");
        case 5: return (tagFlags.value(tag) & kTagBasic) != 0;
        case 6: return (tagFlags.value(tag) & kTagGroupA) != 0;
        case 7: return (tagFlags.value(tag) & kTagGroupB) != 0;
        case 8: return (tagFlags.value(tag) & kTagGroupC) != 0;
        case 9: return (tagFlags.value(tag) & kTagGroupD) != 0;
        default: return false;
        }
    };
    const QString participants[] = {QStringLiteral("Primary"), QStringLiteral("Spouse"), QStringLiteral("Other")};
    CTransferTable table = Table(QStringLiteral("Events"));
    CTransferTable witnesses = Table(QStringLiteral("Witnesses"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        bool anyone = false;
        bool privateOne = false;
        int mapped[3] = {};
        for (int i = 0; i < 3; ++i) {
            const int id = row.Int(participants[i]);
            const auto found = m_IndividualMap.constFind(id);
            if (id > 0 && found != m_IndividualMap.cend()) {
                anyone = true;
                mapped[i] = found.value();
                privateOne = privateOne || m_PrivacyMap.value(id, 1) != 1;
            } else {
                mapped[i] = id == -1 ? -1 : (id < -1 ? m_Target.TransferIds().MapUnknownParentID(id) : 0);
            }
        }
        if (!anyone)
            return true;
        if (IsExport()) {
            if (!passesFilter(row.Text(QStringLiteral("Tag"))))
                return true;
            if ((row.Int(QStringLiteral("Flags")) & kEventPassedOver) && !m_pExport->m_bIncludeFlagged)
                return true;
            if (privateOne)
                return true;
        }
        for (int i = 0; i < 3; ++i)
            row.Set(participants[i], mapped[i]);
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        row.Set(QStringLiteral("Contact Ref"), Map(m_ContactMap, row.Int(QStringLiteral("Contact Ref"))));
        row.Set(QStringLiteral("Place"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Place"))));
        const int sourceId = row.Int(kID);
        const int newId = int(table.Insert(row, false));
        m_EventMap.insert(sourceId, newId);
        if (row.Int(QStringLiteral("Alternate ID")) > 0)
            m_FixupList.append(newId);
        if (row.Int(QStringLiteral("Name Var")) > 0)
            m_NameVarList.append(newId);
        Count(table.Name());
        witnesses.ForEach(QStringLiteral("WHERE [Event ID] = ? ORDER BY [Sequence], [ID]"), {sourceId}, [&](CTransferRow& witness) {
            const int person = witness.Int(QStringLiteral("Ind ID"));
            const int target = person > 0 ? Map(m_IndividualMap, person) : person;
            if (person > 0 && target <= 0)
                return true; // a witness who stays behind
            witness.Set(QStringLiteral("Ind ID"), target);
            witness.Set(QStringLiteral("Event ID"), newId);
            witness.Set(kResearcher, Map(m_ResearcherMap, witness.Int(kResearcher)));
            m_WitnessMap.insert(witness.Int(kID), int(witnesses.Insert(witness, false)));
            Count(witnesses.Name());
            return true;
        });
        return true;
    });
    RemapFixups(table.Name(), QStringLiteral("Alternate ID"), m_FixupList, m_EventMap);
    // Child links came before the events they name as defining.
    RemapFixups(QStringLiteral("Child to Family Links"), QStringLiteral("Defining Event"), m_DefiningEventRows, m_EventMap);
}

void CDatabaseTransfer::CopyNames()
{
    m_NameMap.clear();
    if (m_bCancelled)
        return;
    StartCopier(694);
    // The identifier classes of the source, for the export's name switches.
    QHash<int, int> classes;
    for (const QVariantList& type : m_pSource->GetDatabase()->Query(QStringLiteral("SELECT [Type ID], [Class] FROM [Identifier Types]")))
        classes.insert(type.at(0).toInt(), type.at(1).toInt());
    CTransferTable table = Table(QStringLiteral("Individual Names"));
    DbDatabase& target = *m_Target.GetDatabase();
    const QString personColumn = QStringLiteral("Ind ID");
    ForEachRowOfCopiedPeople(table, personColumn, QStringLiteral("[Sequence], [ID]"), [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int individual = row.Int(personColumn);
        const int newIndividual = m_IndividualMap.value(individual);
        const int mode = m_PrivacyMap.value(individual, 1);
        const int typeClass = classes.value(row.Int(QStringLiteral("Type")), 0);
        if (IsExport() && !row.Int(QStringLiteral("Principal"))) {
            const bool wanted = typeClass < 5 ? m_pExport->m_bAlternateNames : m_pExport->m_bIdentifiers;
            if (!wanted)
                return true;
        }
        if (mode == 2 && typeClass > 4)
            return true;
        if (mode == 3 || mode == 4) {
            if (!(row.Int(QStringLiteral("Flags")) & kNamePrivateKept))
                return true;
            const QList<QVariantList> person = target.Query(
                QStringLiteral("SELECT [Name], [Surname] FROM [Individuals] WHERE [ID] = ?"), {newIndividual});
            if (!person.isEmpty()) {
                row.Set(QStringLiteral("Name"), person.first().at(0));
                row.Set(QStringLiteral("Surname"), person.first().at(1));
            }
            row.Set(QStringLiteral("Phonetic Surname"), QVariant());
            row.Set(QStringLiteral("Phonetic Name"), QVariant());
        }
        row.Set(QStringLiteral("Ind ID"), newIndividual);
        const int type = row.Int(QStringLiteral("Type"));
        if (m_IdentTypeMap.contains(type))
            row.Set(QStringLiteral("Type"), m_IdentTypeMap.value(type));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        row.Set(QStringLiteral("Defining Event"), Map(m_EventMap, row.Int(QStringLiteral("Defining Event"))));
        m_NameMap.insert(row.Int(kID), int(table.Insert(row, false)));
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::FixEventNameVariants()
{
    if (m_bCancelled)
        return;
    RemapFixups(QStringLiteral("Events"), QStringLiteral("Name Var"), m_NameVarList, m_NameMap);
}

// Research (H) and correspondence (K) are copied after the notes; their
// notes wait for them.
const QString kLateNoteLetters = QStringLiteral("HK");

void CDatabaseTransfer::CopyNotes()
{
    CopyNotesOf(kLateNoteLetters, true);
}

void CDatabaseTransfer::CopyLateNotes()
{
    CopyNotesOf(kLateNoteLetters, false);
}

// The notes whose letter is among letters, or with except all others.
void CDatabaseTransfer::CopyNotesOf(const QString& letters, bool except)
{
    if (m_bCancelled)
        return;
    StartCopier(472);
    const auto mapOf = [&](QChar letter) -> const IdMap* {
        switch (letter.unicode()) {
        case 'A': return &m_PlaceNameMap;
        case 'C': return &m_ChildLinkMap;
        case 'E': return &m_EventMap;
        case 'F': return &m_FamilyMap;
        case 'H': return &m_ResearchMap;
        case 'I': return &m_IndividualMap;
        case 'K': return &m_CorrespondenceMap;
        case 'M': return &m_MediaMap;
        case 'N': return &m_NameMap;
        case 'P': return &m_PlaceMap;
        case 'R': return &m_ResearcherMap;
        case 'S': return &m_SourceMap;
        case 'T': return &m_CitationMap;
        case 'U': return &m_SourceTemplateMap;
        case 'X': return &m_ContactMap;
        default: return nullptr; // spouse links and anything else stay behind
        }
    };
    const auto allowed = [&](QChar letter, const QString& noteType) {
        if (IsExport()) {
            if (QStringLiteral("ACEFINOPTX").contains(letter)) {
                if (noteType == QLatin1String("G") && !m_pExport->m_bGeneralNotes)
                    return false;
                if (noteType == QLatin1String("R") && !m_pExport->m_bResearchNotes)
                    return false;
            }
            return letter != QLatin1Char('S') || m_pExport->m_bSources;
        }
        const CImportOptionsDoc& o = *m_pImport;
        switch (letter.unicode()) {
        case 'A': case 'P': return o.m_bPlaces;
        case 'C': case 'F': case 'I': case 'N': case 'O': case 'X': return o.m_bIndividuals;
        case 'E': return o.m_bEvents;
        case 'S': return o.m_bSources;
        case 'T': return o.m_bCitations;
        default: return true;
        }
    };
    // Codes in a note are read in the source database and may leave out
    // its private passages: the notes set copies each note.
    CNotesSet fromNotes(m_pSource->GetDatabase());
    CNotesSet toNotes(m_Target.GetDatabase());
    if (!fromNotes.OpenChecked() || !toNotes.OpenChecked())
        return;
    fromNotes.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    const bool keepPrivate = !IsExport() || m_pExport->m_bPrivateText;
    for (MoveToFirstRow(fromNotes); !fromNotes.IsEOF(); fromNotes.MoveNext()) {
        if (!NextRow())
            return;
        const QChar letter = FirstLetter(fromNotes.m_RefType);
        if (letters.contains(letter) == except)
            continue;
        const IdMap* map = mapOf(letter);
        if (!map || !allowed(letter, fromNotes.m_NoteType))
            continue;
        const int ref = Map(*map, fromNotes.m_Ref);
        if (ref <= 0)
            continue;
        const int copy = toNotes.CopyNoteFrom(fromNotes, ref, Map(m_ResearcherMap, fromNotes.m_Researcher), keepPrivate);
        if (copy > 0) {
            m_NoteMap.insert(fromNotes.m_ID, copy);
            Count(QStringLiteral("Notes"));
        }
    }
}

void CDatabaseTransfer::CarryFieldCodes()
{
    if (m_bCancelled)
        return;
    DbDatabase& target = *m_Target.GetDatabase();
    DbDatabase& source = *m_pSource->GetDatabase();
    const auto ownerMap = [&](const QString& kind) -> const IdMap* {
        if (kind == QLatin1String("N"))
            return &m_NoteMap;
        if (kind == QLatin1String("E1") || kind == QLatin1String("E2"))
            return &m_EventMap;
        if (kind == QLatin1String("MD"))
            return &m_MediaMap;
        if (kind == QLatin1String("J"))
            return &m_ProjectMap;
        if (kind == QLatin1String("TL") || kind == QLatin1String("TR"))
            return &m_CitationMap;
        return nullptr;
    };
    const auto recordMap = [&](QChar letter) -> const IdMap* {
        switch (letter.unicode()) {
        case 'L': return &m_PlaceMap;
        case 'I': return &m_IndividualMap;
        case 'N': return &m_NameMap;
        case 'E': return &m_EventMap;
        case 'S': return &m_CitationMap;
        case 'A': return &m_PlaceNameMap;
        default: return nullptr;
        }
    };
    // Each copied text once: its codes follow the copied records; a code
    // whose record stayed behind gives way to the record's name, so that it
    // never points at an unrelated record of this database.
    QSet<QPair<QString, int>> done;
    CFieldCodesLinkSet links(&target);
    const QList<QVariantList> rows
        = source.Query(QStringLiteral("SELECT DISTINCT [Note Ref Type], [Note Ref] FROM [Field Codes Link]"));
    for (const QVariantList& row : rows) {
        const QString kind = row.value(0).toString();
        const IdMap* owners = ownerMap(kind);
        const int owner = owners ? Map(*owners, row.value(1).toInt()) : 0;
        QString text;
        if (owner <= 0 || done.contains({kind, owner}) || !CFieldCodesLinkSet::ReadText(target, kind, owner, text))
            continue;
        done.insert({kind, owner});
        const int renumbered = CFieldCodesLinkSet::RenumberReferences(text,
            [&](QChar letter, int id) {
                const IdMap* map = recordMap(letter);
                const int mapped = map ? Map(*map, id) : 0;
                return mapped > 0 ? mapped : -1;
            },
            [&](QChar letter, int id) {
                QString label;
                QString idText;
                QString name;
                CFieldCodesLinkSet::DescribeReferencedRecord(source, letter, id, label, idText, name);
                return name;
            });
        if (renumbered > 0)
            CFieldCodesLinkSet::WriteText(target, kind, owner, text);
        links.SyncLinksForText(kind, owner, text, CFieldCodesLinkSet::kRepair);
    }
}
