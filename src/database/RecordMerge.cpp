// Record merging of the database document: joining two individuals or two
// researchers into one, renumbering researchers, unknown-parent ids and the
// bulk clearing of two flag bits.
#include "database/RecordMerge.h"

#include "database/DocumentTables.h"
#include "database/PendingChanges.h"
#include "database/TamrixDoc.h"
#include "database/TamrixDocPrivate.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/ContactLinksSet.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ListLinksSet.h"
#include "model/MediaLinkSet.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/ResearchSet.h"
#include "model/SpousetoFamSet.h"
#include "model/WitnessesSet.h"
#include "model/ResearchersSet.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"


#include <algorithm>
#include <utility>
#include <map>

namespace {

// The tables with a [Researcher] column, in the order they are renumbered.
const char* const kResearcherTables[] = {
    "Child to Family Links", "Citations", "Correspondence", "Contacts", "Event Roles", "Event Tags",
    "Event Templates", "Events", "Families", "Flag Names", "Identifier Types", "Individual Names", "Individuals",
    "Media Flag Names", "Multimedia", "Notes", "Place Flag Names", "Place Names", "Places",
    "Project Objectives", "Research", "Researchers", "Searches", "Source Contents", "Source Templates",
    "Sources", "Spouse to Family Links", "Witnesses",
};

constexpr int kCorrespondentIndividual = 0;
constexpr int kCorrespondentResearcher = 60;

constexpr int kStrSplitOffIndividual = 2349; // "New individual (split off)"


int ReplaceColumn(DbDatabase& db, const QString& table, const QString& column, int oldId, int newId,
    const QString& extraCondition = QString())
{
    QString sql = QStringLiteral("UPDATE [%1] SET [%2] = ?1 WHERE [%2] = ?2").arg(table, column);
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    return db.Execute(sql, {newId, oldId});
}

// Queues the marriage-date refresh of the families in which the person is a
// parent: their couple's events changed.
void QueueCoupleRefreshOf(CTamrixDoc& document, DbDatabase& db, int individual)
{
    for (const QVariantList& row :
        db.Query(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), {individual}))
        document.QueueMarriageDateRefresh(row.value(0).toInt());
}

// Child links that make a person a child of a family the person is a parent
// of, or a second link of one child to one family, can follow a merge; they
// go with their notes and citations.
int DeleteImpossibleChildLinks(DbDatabase& db, int individual)
{
    const QList<QVariantList> links = db.Query(
        QStringLiteral("SELECT c.[ID] FROM [Child to Family Links] AS c JOIN [Families] AS f ON f.[ID] = c.[Family Ref] "
                       "WHERE c.[Child Ref] = ?1 AND (f.[Father] = ?1 OR f.[Mother] = ?1 OR EXISTS "
                       "(SELECT 1 FROM [Child to Family Links] AS d WHERE d.[Child Ref] = ?1 "
                       "AND d.[Family Ref] = c.[Family Ref] AND d.[ID] < c.[ID]))"),
        {individual});
    if (links.isEmpty())
        return 0;
    CChildtoFamSet childLinks(&db);
    childLinks.Open(kDbOpenDefault);
    int count = 0;
    for (const QVariantList& link : links) {
        if (childLinks.FindByID(link.value(0).toInt()))
            count += childLinks.DeleteLink(0);
    }
    return count;
}

// The database is open and its events can be rewritten.
bool CanMoveEvents(const CTamrixDoc& doc)
{
    const DbDatabase* db = doc.GetDatabase();
    return db && db->IsOpen() && doc.Tables().m_pEventsSet && doc.Tables().m_pEventsSet->IsOpen() && doc.Tables().m_pEventsSet->CanUpdate();
}

// The database is open and not read-only.
bool IsWritable(const CTamrixDoc& doc)
{
    const DbDatabase* db = doc.GetDatabase();
    return db && db->IsOpen() && !db->IsReadOnly();
}

// Clears one bit of [Flags] in every row of an updatable recordset that has
// it set; the number of rows changed.
template <class Recordset>
int ClearFlagBit(Recordset* rows, qint32 bit)
{
    if (!rows || !rows->IsOpen() || !rows->CanUpdate())
        return 0;
    int count = 0;
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        if (rows->m_Flags == NO_VALUE || !(rows->m_Flags & bit))
            continue;
        rows->Edit();
        rows->m_Flags &= ~bit;
        rows->Update();
        ++count;
    }
    return count;
}

// ---- The steps of merging two individuals ---------------------------------
// Each moves one group of references from the old individual to the new one
// inside the merge's transaction and answers the number of rows changed.

// Names and events follow their own rules: empty names go, saves stamp.
int MoveNamesAndEvents(CDocumentTables& tables, DbDatabase& db, int oldId, int newId)
{
    int count = 0;
    if (tables.m_pIndNamesSet)
        count += tables.m_pIndNamesSet->MoveNamesTo(oldId, newId);
    count += tables.m_pEventsSet->ReplaceIndividual(oldId, newId, 0);
    // Whatever event the individual's event query did not reach.
    for (const char* column : {"Primary", "Spouse", "Other"})
        count += ReplaceColumn(db, QStringLiteral("Events"), QString::fromLatin1(column), oldId, newId);
    return count;
}

// Child links, parents of families, spouse links.
int MoveFamilyLinks(DbDatabase& db, int oldId, int newId)
{
    int count = ReplaceColumn(db, QStringLiteral("Child to Family Links"), QStringLiteral("Child Ref"), oldId, newId);
    CFamSet families(&db);
    count += families.ReplaceParentInAll(oldId, newId, false);
    CSpousetoFamSet spouseLinks(&db);
    count += spouseLinks.ReplaceSpouse(oldId, newId, false);
    return count;
}

// Contact links, flags and research targets about the individual.
int MoveContactsFlagsAndResearch(CDocumentTables& tables, DbDatabase& db, int oldId, int newId)
{
    CContactLinksSet contactLinks(&db);
    int count = contactLinks.ReplaceRef(QStringLiteral("I"), oldId, newId, false);
    if (tables.m_pIndFlagsSet)
        count += tables.m_pIndFlagsSet->MoveFlags(oldId, newId);
    CResearchSet research(&db);
    count += research.ReplaceRef(0, oldId, newId);
    return count;
}

// Media, citations, notes with their field codes, list entries, witnesses.
int MoveAttachments(CDocumentTables& tables, DbDatabase& db, int oldId, int newId)
{
    int count = 0;
    if (tables.m_pMediaLinkSet)
        count += tables.m_pMediaLinkSet->ReplaceRef(QStringLiteral("I"), oldId, newId);
    {
        CCitationsSet citations(&db);
        count += citations.ReplaceIndividualRef(oldId, newId);
    }
    if (tables.m_pNotesSet)
        count += tables.m_pNotesSet->ReplaceRef(QStringLiteral("I"), oldId, newId);
    if (tables.m_pFieldCodesLinkSet)
        count += tables.m_pFieldCodesLinkSet->RepointFieldCodes(QStringLiteral("I"), oldId, newId);
    // The texts that hold field codes moved with the notes.
    db.Execute(QStringLiteral("UPDATE OR REPLACE [Field Codes Link] SET [Note Ref] = ?1 "
                              "WHERE [Note Ref Type] = 'I' AND [Note Ref] = ?2"),
        {newId, oldId});
    {
        CListLinksSet listLinks(&db);
        count += listLinks.RepointLinks(QStringLiteral("I"), oldId, newId);
    }
    CWitnessesSet witnesses(&db);
    count += witnesses.ReplaceIndividual(oldId, newId);
    return count;
}

// References outside the family records: a correspondent, a researcher who
// is this person, the settings row's people.
int MoveOutsideReferences(DbDatabase& db, int oldId, int newId)
{
    int count = ReplaceColumn(db, QStringLiteral("Correspondence"), QStringLiteral("Correspondent"), oldId, newId,
        QStringLiteral("[Correspondent Type] = %1").arg(kCorrespondentIndividual));
    count += ReplaceColumn(db, QStringLiteral("Researchers"), QStringLiteral("Ind ID"), oldId, newId);
    count += ReplaceColumn(db, QStringLiteral("Tamrix"), QStringLiteral("Home Individual"), oldId, newId);
    count += ReplaceColumn(db, QStringLiteral("Tamrix"), QStringLiteral("Last Individual"), oldId, newId);
    return count;
}

// Citations of child links now of the person name the person as their
// owner, whoever they named before (moving names does the same for the
// citations of names).
void FollowMovedChildLinks(DbDatabase& db, int individual)
{
    CCitationsSet(&db).FollowItemOwner(
        kChildLinkItems, QStringLiteral("Child to Family Links"), QStringLiteral("Child Ref"), individual);
}

// The old row goes; its id is never issued again.
int DeleteMergedIndividual(CDocumentTables& tables, int oldId)
{
    tables.m_pIndividualsSet->RememberIssuedID(oldId);
    if (!tables.m_pIndividualsSet->FindByID(oldId))
        return 0;
    tables.m_pIndividualsSet->Delete();
    return 1;
}

// Two families of the survivor with the same spouse become one, and child
// links the merge made impossible go; the survivor's name and life dates now
// come from more rows.
int TidySurvivor(CDocumentTables& tables, DbDatabase& db, int newId, QList<int>* familiesMergedAway)
{
    CSpousetoFamSet spouseLinks(&db);
    int count = spouseLinks.MergeDuplicateFamilies(newId, familiesMergedAway);
    count += DeleteImpossibleChildLinks(db, newId);
    if (tables.m_pIndividualsSet->FindByID(newId)) {
        tables.m_pIndividualsSet->UpdateSearchFields();
        if (tables.m_pIndividualsSet->FindByID(newId))
            tables.m_pIndividualsSet->UpdateVitalSummary(tables.m_pEventsSet.get());
    }
    return count;
}

// ---- The steps of splitting marked records off an individual -------------

// The new person, under a name that says where it came from; its id, or 0
// when it was not saved.
int AddSplitOffIndividual(CDocumentTables& tables)
{
    QString name;
    LoadResString(name, kStrSplitOffIndividual);
    tables.m_pIndividualsSet->AddNew();
    tables.m_pIndividualsSet->m_Name = name;
    tables.m_pIndividualsSet->Update();
    // The row just saved, never whoever holds the highest id: a save that
    // did not happen has thrown before this point.
    const int newId = tables.m_pIndividualsSet->m_ID;
    return newId > 0 && tables.m_pIndividualsSet->FindByID(newId) ? newId : 0;
}

} // namespace

int CRecordMerge::MergeIndividual(int newId, int oldId)
{
    CTamrixDoc& doc = m_document;
    CDocumentTables& tables = doc.Tables();
    if (!CanMoveEvents(doc))
        return 0;
    if (newId == oldId || newId <= 0 || oldId <= 0 || !tables.m_pIndividualsSet
        || !tables.m_pIndividualsSet->FindByID(newId))
        return 0;
    DbDatabase& db = *doc.GetDatabase();
    int count = 0;
    QList<int> familiesMergedAway;
    const bool merged = RunAllOrNothing(&db, [&] {
        count += MoveNamesAndEvents(tables, db, oldId, newId);
        count += MoveFamilyLinks(db, oldId, newId);
        count += MoveContactsFlagsAndResearch(tables, db, oldId, newId);
        count += MoveAttachments(tables, db, oldId, newId);
        count += MoveOutsideReferences(db, oldId, newId);
        FollowMovedChildLinks(db, newId);
        count += DeleteMergedIndividual(tables, oldId);
        count += TidySurvivor(tables, db, newId, &familiesMergedAway);
        return true;
    });
    if (!merged)
        return 0;

    // The marks follow the records; queued refreshes of the old person are
    // the new one's.
    if (doc.SetRecordMark(oldId, kTypeIndividual, CRecordsetOwner::kMarkQuery) == 1) {
        doc.SetRecordMark(oldId, kTypeIndividual, CRecordsetOwner::kMarkRemove);
        doc.SetRecordMark(newId, kTypeIndividual, CRecordsetOwner::kMarkAdd);
    }
    for (const int family : std::as_const(familiesMergedAway))
        doc.SetRecordMark(family, kTypeFamily, CRecordsetOwner::kMarkRemove);
    doc.PendingChanges().RenumberIndividual(oldId, newId);
    doc.PendingChanges().DropFamilies(familiesMergedAway);
    QueueCoupleRefreshOf(m_document, db, newId);
    doc.InvalidateCaches(CRecordsetOwner::kInvalidateGraph | CRecordsetOwner::kInvalidateListCounts);
    return count;
}

int CRecordMerge::SplitMarkedRecords(int individual)
{
    CTamrixDoc& doc = m_document;
    CDocumentTables& tables = doc.Tables();
    if (!CanMoveEvents(doc) || !tables.m_pIndividualsSet || individual <= 0
        || !tables.m_pIndividualsSet->FindByID(individual))
        return 0;
    DbDatabase& db = *doc.GetDatabase();
    const auto marked = [&doc](int id, int recordType) {
        return doc.SetRecordMark(id, recordType, CRecordsetOwner::kMarkQuery) == 1;
    };
    // The ids of the rows that name the individual, as far as they are marked.
    const auto markedRows = [&](const QString& sql, int recordType) {
        QList<int> ids;
        for (const QVariantList& row : db.Query(sql, {individual})) {
            const int id = row.at(0).toInt();
            if (marked(id, recordType))
                ids.append(id);
        }
        return ids;
    };
    int count = 0;
    int newId = 0;
    const bool split = RunAllOrNothing(&db, [&] {
        newId = AddSplitOffIndividual(tables);
        if (newId <= 0)
            return false;
        // Marked names move without taking the principal place.
        if (tables.m_pIndNamesSet)
            count += tables.m_pIndNamesSet->MoveNamesTo(individual, newId, true);
        // Marked events: each role the individual has in them.
        count += tables.m_pEventsSet->ReplaceIndividual(individual, newId, CEventsSet::kReplaceMarkedOnly);
        const QString childLinksSql = QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?");
        for (const int id : markedRows(childLinksSql, kTypeChildLink)) {
            count += db.Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Child Ref] = ?1 WHERE [ID] = ?2"),
                {newId, id});
        }
        FollowMovedChildLinks(db, newId);
        // Marked families: the parent and the spouse link to the family.
        {
            CFamSet families(&db);
            count += families.ReplaceParentInAll(individual, newId, true);
            CSpousetoFamSet spouseLinks(&db);
            count += spouseLinks.ReplaceSpouse(individual, newId, true);
        }
        // Links to marked contacts.
        {
            CContactLinksSet contactLinks(&db);
            count += contactLinks.ReplaceRef(QStringLiteral("I"), individual, newId, true);
        }
        // Both people's names and search fields follow the names they now have.
        CIndividualsSet::RecomposeNames(&db, {individual, newId});
        return true;
    });
    if (!split)
        return 0;
    // Both people's life dates and their couples' marriage dates changed.
    doc.QueueSummaryRefresh(individual);
    doc.QueueSummaryRefresh(newId);
    QueueCoupleRefreshOf(m_document, db, newId);
    QueueCoupleRefreshOf(m_document, db, individual);
    doc.InvalidateCaches(CRecordsetOwner::kInvalidateGraph | CRecordsetOwner::kInvalidateListCounts);
    return count;
}


int CRecordMerge::MergePlace(int oldId, int newId)
{
    CTamrixDoc& doc = m_document;
    if (!IsWritable(doc) || oldId <= 0 || newId < 0 || oldId == newId)
        return 0;
    DbDatabase& db = *doc.GetDatabase();
    const QList<QVariantList> oldRows =
        db.Query(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {oldId});
    if (oldRows.isEmpty())
        return 0;
    const int oldPlace = oldRows.first().at(0).toInt();
    int newPlace = 0;
    if (newId > 0) {
        const QList<QVariantList> newRows =
            db.Query(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {newId});
        // Pointing references at a name that does not exist would lose them.
        if (newRows.isEmpty())
            return 0;
        newPlace = newRows.first().at(0).toInt();
    }
    const bool haveNew = newId > 0;
    int count = 0;
    const bool moved = RunAllOrNothing(&db, [&] {
        if (doc.Tables().m_pEventsSet && doc.Tables().m_pEventsSet->IsOpen() && doc.Tables().m_pEventsSet->CanUpdate()) {
            // Columns that hold the place name; without a survivor they are cleared.
            const int byIndex = ReplaceColumn(db, QStringLiteral("Events"), QStringLiteral("Place"), oldId, newId)
                + ReplaceColumn(db, QStringLiteral("Place Names"), QStringLiteral("Parent ID"), oldId, newId)
                + ReplaceColumn(db, QStringLiteral("Place Names"), QStringLiteral("Full ID"), oldId, newId)
                + ReplaceColumn(db, QStringLiteral("Sources"), QStringLiteral("Place"), oldId, newId)
                + ReplaceColumn(db, QStringLiteral("Sources"), QStringLiteral("Repository Ref"), oldId, newId,
                    QStringLiteral("[Repository Type] = 34"));
            if (haveNew)
                count += byIndex;
            // Research targets about the place name follow it or go with it.
            if (haveNew) {
                count += db.Execute(QStringLiteral("UPDATE [Research] SET [Main ID] = ?1, [Sub ID] = ?2 "
                                                   "WHERE [Type] = 258 AND [Main ID] = ?3 AND [Sub ID] = ?4"),
                    {newPlace, newId, oldPlace, oldId});
            } else {
                // With their searches, project links, notes and list entries.
                count += CResearchSet(&db).DeleteTargets(258, oldPlace, oldId);
            }
            const int perRow = haveNew ? 2 : 1;
            count += perRow * db.Execute(QStringLiteral(
                "UPDATE [Contacts] SET "
                "[Place] = CASE WHEN [Place] = ?1 THEN ?2 ELSE [Place] END, "
                "[Local Site] = CASE WHEN [Local Site] = ?1 THEN ?2 ELSE [Local Site] END "
                "WHERE [Place] = ?1 OR [Local Site] = ?1"),
                {oldId, newId});
            count += perRow * ReplaceColumn(db, QStringLiteral("Searches"), QStringLiteral("Repository ID"), oldId, newId);
            count += perRow * ReplaceColumn(db, QStringLiteral("Source Contents"), QStringLiteral("Jurisdiction"), oldId, newId);
            // Citations of the place name.
            {
                // The place name itself and its two notes.
                CCitationsSet citations(&db);
                for (int code = kPlaceNameItems.first; code <= kPlaceNameItems.last; ++code)
                    count += citations.MoveDataItemCitations(code, oldId, newId);
                // Their [Ind Ref] is the place of the name they now cite.
                if (haveNew && newPlace != oldPlace)
                    citations.FollowItemOwner(kPlaceNameItems, QStringLiteral("Place Names"), QStringLiteral("Place ID"), newPlace);
            }
            // A name that was below the old one takes the old one's parent
            // rather than becoming its own.
            if (haveNew) {
                db.Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = "
                                          "(SELECT CASE WHEN o.[Parent ID] = ?1 THEN 0 ELSE o.[Parent ID] END "
                                          "FROM [Place Names] AS o WHERE o.[ID] = ?2) "
                                          "WHERE [ID] = ?1 AND [Parent ID] = ?1"),
                    {newId, oldId});
            }
            {
                CFieldCodesLinkSet fieldCodes(&db);
                count += fieldCodes.RepointFieldCodes(QStringLiteral("A"), oldId, haveNew ? newId : -1);
            }
            // Media and list entries of the place name would otherwise point
            // at a deleted row.
            if (haveNew) {
                if (doc.Tables().m_pMediaLinkSet)
                    count += doc.Tables().m_pMediaLinkSet->ReplaceRef(QStringLiteral("A"), oldId, newId);
                CListLinksSet listLinks(&db);
                count += listLinks.RepointLinks(QStringLiteral("A"), oldId, newId);
            } else {
                count += db.Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = 'A' AND [Ref] = ?"), {oldId});
                count += db.Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = 'A' AND [Ref] = ?"), {oldId});
            }
        }
        // Notes follow the place name (a type both names have becomes one
        // note with both texts), or go when there is no survivor.
        count += CNotesSet(&db).ReplaceRef(QStringLiteral("A"), oldId, haveNew ? newId : 0);
        db.Execute(QStringLiteral("DELETE FROM [Place Names] WHERE [ID] = ?"), {oldId});
        return true;
    });
    if (!moved)
        return 0;
    if (doc.SetRecordMark(oldId, kTypePlaceName, CRecordsetOwner::kMarkQuery) == 1) {
        doc.SetRecordMark(oldId, kTypePlaceName, CRecordsetOwner::kMarkRemove);
        if (haveNew)
            doc.SetRecordMark(newId, kTypePlaceName, CRecordsetOwner::kMarkAdd);
    }
    doc.InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    return count;
}

int CRecordMerge::MergeResearcher(int newId, int oldId)
{
    CTamrixDoc& doc = m_document;
    if (!IsWritable(doc) || newId == oldId)
        return 0;
    CWaitCursor wait;
    DbDatabase& db = *doc.GetDatabase();
    int count = 0;
    const bool merged = RunAllOrNothing(&db, [&] {
        if (doc.Tables().m_pNotesSet)
            count += doc.Tables().m_pNotesSet->ReplaceRef(QStringLiteral("R"), oldId, newId);
        {
            CContactLinksSet contactLinks(&db);
            count += contactLinks.ReplaceRef(QStringLiteral("R"), oldId, newId, false);
        }
        if (doc.Tables().m_pMediaLinkSet)
            count += doc.Tables().m_pMediaLinkSet->ReplaceRef(QStringLiteral("R"), oldId, newId);
        {
            CListLinksSet listLinks(&db);
            count += listLinks.RepointLinks(QStringLiteral("R"), oldId, newId);
        }
        // The settings row's current and last researcher.
        count += ReplaceColumn(db, QStringLiteral("Tamrix"), QStringLiteral("Researcher ID"), oldId, newId);
        count += ReplaceColumn(db, QStringLiteral("Tamrix"), QStringLiteral("Last Researcher"), oldId, newId);
        // Last: the rows saved above were stamped with the current
        // researcher, who may be the one merged away.
        count += RenumberResearcherEverywhere(oldId, newId);
        CResearchersSet researchers(&db);
        if (researchers.OpenChecked() && researchers.FindByID(oldId)) {
            researchers.Delete();
            ++count;
        }
        return true;
    });
    if (!merged)
        return 0;
    doc.SetRecordMark(oldId, kTypeResearcher, CRecordsetOwner::kMarkRemove);
    if (doc.d->m_nCurrentResearcher == oldId)
        doc.d->m_nCurrentResearcher = newId;
    return count;
}

int CRecordMerge::RenumberResearcherEverywhere(int fromId, int toId)
{
    CWaitCursor wait;
    int count = 0;
    for (const char* table : kResearcherTables)
        count += RenumberResearcher(QString::fromLatin1(table), fromId, toId);
    return count;
}

int CRecordMerge::RenumberResearcher(const QString& table, int fromId, int toId)
{
    DbDatabase* database = m_document.GetDatabase();
    // The table name comes from the program, never from the user; a name that
    // could leave its brackets is refused.
    if (!database || !database->IsOpen() || table.isEmpty() || table.contains(QLatin1Char(']'))
        || table.contains(QLatin1Char('[')))
        return 0;
    DbDatabase& db = *database;
    int count = db.Execute(QStringLiteral("UPDATE [%1] SET [Researcher] = ?1 WHERE ([Researcher] = ?2)").arg(table),
        {toId, fromId});
    if (table == QLatin1String("Correspondence")) {
        count += db.Execute(QStringLiteral("UPDATE [Correspondence] SET [Corresponding Researcher] = ?1 "
                                           "WHERE ([Corresponding Researcher] = ?2)"),
            {toId, fromId});
        count += db.Execute(QStringLiteral("UPDATE [Correspondence] SET [Correspondent] = ?1 "
                                           "WHERE ([Correspondent] = ?2 AND [Correspondent Type] = ?3)"),
            {toId, fromId, kCorrespondentResearcher});
    }
    return count;
}

int CRecordMerge::GetParentRoleOrder(bool father)
{
    CTamrixDoc& doc = m_document;
    int a = 0;
    if (doc.Tables().m_pEventsSet) {
        a = doc.Tables().m_pEventsSet->GetMinValue(QStringLiteral("Primary"));
        a = std::min(a, doc.Tables().m_pEventsSet->GetMinValue(QStringLiteral("Spouse")));
    }
    if (father) {
        if (doc.Tables().m_pFamSet)
            a = std::min(a, doc.Tables().m_pFamSet->GetMinValue(QStringLiteral("Father")));
        if (a > -2)
            return -2;
        return (a % 2 != 0) ? a - 3 : a - 2;
    }
    if (doc.Tables().m_pFamSet)
        a = std::min(a, doc.Tables().m_pFamSet->GetMinValue(QStringLiteral("Mother")));
    if (a > -3)
        return -3;
    return (a % 2 == 0) ? a - 3 : a - 2;
}

int CRecordMerge::ClearChildLinkFlag()
{
    return ClearFlagBit(m_document.Tables().m_pChildtoFamSet.get(), 0x400);
}

int CRecordMerge::ClearFamilyFlag()
{
    return ClearFlagBit(m_document.Tables().m_pFamSet.get(), 4);
}
