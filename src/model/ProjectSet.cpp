/*
 * Keeps the project objectives as a tree in one table, where a row carries its parent, its place
 * among its siblings, its level and a sort key made of the steps leading to it. The parent IDs and
 * the order of siblings are the source, and Renumber derives sequence, level and hierarchy from
 * them. Adding, moving and deleting change the row and renumber its siblings in one transaction.
 * The tree helpers query the database directly and so leave the current record alone.
 */
#include "model/ProjectSet.h"

#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/FieldCodesLinkSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kStrStatusNames = 1931;
// The kind's label in the question before a deletion.
constexpr int kStrObjectiveLabel = 571;
// The last position two characters can hold: 36 * 36 + 35 = 1331 gives ZZ, and later positions
// share that key.
constexpr int kLastStep = 1331;

QChar StepDigit(int value)
{
    return value < 10 ? QChar(u'0' + value) : QChar(u'A' + (value - 10));
}

} // namespace

// Every step is two characters long, so a plain text sort of the joined steps lists the tree in
// order. Position 10 gives a blank and A, 36 gives 00, and 100 = 2 * 36 + 28 gives 1S.
QString FormatHierarchyStep(int position)
{
    if (position >= kLastStep)
        return QStringLiteral("ZZ");
    if (position < 0)
        position = 0;
    const int high = position / 36;
    const int low = position % 36;
    // 0 is a blank, so that a project's first objectives sort before its
    // tenth ones; 1 to 36 then use the 36 digits.
    const QChar first = high == 0 ? QChar(u' ') : StepDigit(high - 1);
    return QString(first) + StepDigit(low);
}

// What children take over from their parent. The defaults suit the top of the tree: level -1 makes
// a project's level 0, and the empty hierarchy leaves its key with one step.
struct CProjectSet::TreeBase {
    bool exists = false;
    int level = -1;
    QString hierarchy;
};

CProjectSet::CProjectSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindObjective;
}

QString CProjectSet::GetDefaultSQL() const
{
    return QStringLiteral("[Project Objectives]");
}

void CProjectSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Hierarchy]"), m_Hierarchy);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Parent ID]"), m_ParentID);
    fx.Text(QStringLiteral("[Start Date]"), m_StartDate);
    fx.Long(QStringLiteral("[Start Sort Date]"), m_StartSortDate);
    fx.Text(QStringLiteral("[Stop Date]"), m_StopDate);
    fx.Long(QStringLiteral("[Stop Sort Date]"), m_StopSortDate);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Comments]"), m_Comments);
    fx.Byte(QStringLiteral("[Priority]"), m_Priority);
    fx.Byte(QStringLiteral("[Status]"), m_Status);
    fx.Byte(QStringLiteral("[Complete]"), m_Complete);
    fx.Long(QStringLiteral("[Hours]"), m_Hours);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CProjectSet::Update()
{
    if (GetEditMode() == dbEditAdd) {
        for (qint32* number : {&m_Level, &m_Type, &m_Sequence, &m_ParentID, &m_StartSortDate, &m_StopSortDate, &m_Hours}) {
            if (*number == NO_VALUE || IsFieldNull(number))
                SetFieldLong(*number, 0);
        }
        for (quint8* number : {&m_Complete, &m_Priority, &m_Status}) {
            if (IsFieldNull(number))
                SetFieldByte(*number, 0);
        }
    }
    if (GetEditMode() != dbEditNone) {
        if (m_Level == NO_VALUE)
            SetFieldLong(m_Level, 0);
        // A project hangs from nothing, whatever an older row says.
        if (m_Level == 0 && m_ParentID != 0)
            SetFieldLong(m_ParentID, 0);
    }
    // The text as written: after adding, the set stands again on the row it
    // stood on before.
    const QList<QPair<QString, QString>> texts {{QStringLiteral("J"), m_Description}};
    CIDNameSet::Update();
    CFieldCodesLinkSet::SyncSavedTexts(*this, texts);
}

// ---- The tree -----------------------------------------------------------------

CProjectSet::TreeBase CProjectSet::BaseOf(int parentId)
{
    TreeBase base;
    // An ID of 0 or less is the top level, which exists without a row.
    if (parentId <= 0) {
        base.exists = true;
        return base;
    }
    const QList<QVariantList> rows = GetDatabase()->Query(
        QStringLiteral("SELECT COALESCE([Level], 0), COALESCE([Hierarchy], '') FROM [Project Objectives] WHERE [ID] = ?"),
        {parentId});
    if (rows.isEmpty())
        return base;
    base.exists = true;
    base.level = rows.first().value(0).toInt();
    base.hierarchy = rows.first().value(1).toString();
    return base;
}

// The order is the one Renumber writes back, with the ID settling equal sequences. A null parent
// counts as 0, so projects are found by 0 or a negative ID.
QList<int> CProjectSet::ChildrenOf(int parentId)
{
    QList<int> children;
    for (const QVariantList& row : GetDatabase()->Query(
             QStringLiteral("SELECT [ID] FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) = ? "
                            "ORDER BY COALESCE([Sequence], 0), [ID]"),
             {qMax(parentId, 0)}))
        children.append(row.value(0).toInt());
    return children;
}

// Gives 0 for a project and also for an ID without a row, so callers that must tell the two apart
// look for the row first.
int CProjectSet::ParentOf(int objectiveId)
{
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT COALESCE([Parent ID], 0) FROM [Project Objectives] WHERE [ID] = ?"),
            {objectiveId})
        .toInt();
}

// A child gets its index in the list as sequence, the base's level plus one, and the base's key
// plus its own step. Under a base of level 0, children 40 and 17 get sequences 0 and 1 and both
// level 1. With deep false, only the subtrees of changed rows are walked. The caller puts the
// parent in seen beforehand.
void CProjectSet::Renumber(const TreeBase& base, const QList<int>& children, bool deep, QList<int>& seen)
{
    DbDatabase* db = GetDatabase();
    for (int i = 0; i < children.size(); ++i) {
        const int child = children.at(i);
        if (seen.contains(child))
            continue; // a loop in the data: this row was placed already
        seen.append(child);
        TreeBase own;
        own.exists = true;
        own.level = base.level + 1;
        own.hierarchy = base.hierarchy + FormatHierarchyStep(i);
        // IS NOT also tells null from a number, and a row that is right already is not counted as
        // changed.
        const int changed = db->Execute(
            QStringLiteral("UPDATE [Project Objectives] SET [Sequence] = ?1, [Level] = ?2, [Hierarchy] = ?3 "
                           "WHERE [ID] = ?4 AND ([Sequence] IS NOT ?1 OR [Level] IS NOT ?2 OR [Hierarchy] IS NOT ?3)"),
            {i, own.level, own.hierarchy, child});
        // Keys below start with this row's key, so a changed row makes its whole subtree outdated;
        // hence deep from here on.
        if (deep || changed > 0)
            Renumber(own, ChildrenOf(child), true, seen);
    }
}

bool CProjectSet::RenumberChildren(int parentId)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    const TreeBase base = BaseOf(parentId);
    if (!base.exists)
        return false;
    return RunAllOrNothing(db, [&] {
        QList<int> seen {parentId};
        Renumber(base, ChildrenOf(parentId), true, seen);
        return true;
    });
}

bool CProjectSet::MoveObjective(int newParentId, int objectiveId)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen() || objectiveId <= 0 || newParentId == objectiveId)
        return false;
    if (!IsOpen())
        Open();
    if (!FindByID(objectiveId))
        return false;
    // Read while the set is on the objective; the next search moves it to the new parent, whose
    // ancestors IsDescendantOf then checks.
    const int oldParent = LongOrZero(m_ParentID);
    if (newParentId > 0) {
        // Below itself the objective would hang from nothing that reaches a
        // project, and renumbering would walk the loop for ever.
        if (!FindByID(newParentId) || IsDescendantOf(objectiveId))
            return false;
    }
    const bool moved = RunAllOrNothing(db, [&] {
        const TreeBase newBase = BaseOf(newParentId);
        // The objective is taken out in case it hangs here already, which makes a move to the same
        // parent a move to the end.
        QList<int> others = ChildrenOf(newParentId);
        others.removeAll(objectiveId);
        QList<int> seen {newParentId, objectiveId};
        Renumber(newBase, others, false, seen);
        const int sequence = int(others.size());
        const TreeBase own {true, newBase.level + 1, newBase.hierarchy + FormatHierarchyStep(sequence)};
        db->Execute(QStringLiteral("UPDATE [Project Objectives] SET [Parent ID] = ?, [Sequence] = ?, [Level] = ?, "
                                   "[Hierarchy] = ? WHERE [ID] = ?"),
            {newParentId, sequence, own.level, own.hierarchy, objectiveId});
        Renumber(own, ChildrenOf(objectiveId), true, seen);
        // The siblings it left close the gap.
        if (oldParent != newParentId) {
            const TreeBase oldBase = BaseOf(oldParent);
            if (oldBase.exists)
                Renumber(oldBase, ChildrenOf(oldParent), false, seen);
        }
        return true;
    });
    FindByID(objectiveId);
    return moved;
}

// Leaves the sequence and the hierarchy to the caller, which has to renumber the siblings
// afterwards. Returns the new row's ID, or 0 when no add could be started.
int CProjectSet::AddRow(int parentId, const QString& name)
{
    if (!IsOpen())
        Open();
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    // The level too: a row of level 0 is a project and keeps no parent.
    SetFieldLong(m_Level, parentId > 0 ? BaseOf(parentId).level + 1 : 0);
    SetFieldLong(m_ParentID, parentId);
    SetFieldByte(m_Priority, 3);
    SetFieldText(m_Name, name);
    return UpdateNewRow();
}

int CProjectSet::AddObjectiveAfter(int afterId, const QString& name)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen())
        return 0;
    const bool known = afterId > 0
        && db->QueryValue(QStringLiteral("SELECT count(*) FROM [Project Objectives] WHERE [ID] = ?"), {afterId}).toInt() > 0;
    const int parent = known ? ParentOf(afterId) : 0;
    int added = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // Read before the row is added, so that the new ID enters the list only at its intended
        // place.
        QList<int> siblings = ChildrenOf(parent);
        added = AddRow(parent, name);
        if (added <= 0)
            return false;
        const qsizetype after = known ? siblings.indexOf(afterId) : -1;
        // With siblings 4, 9 and 6, adding 20 after 9 gives 4, 9, 20, 6; row 6 goes from sequence
        // 2 to 3 and takes its subtree along. An unknown afterId puts the row after the last
        // project.
        siblings.insert(after >= 0 ? after + 1 : siblings.size(), added);
        QList<int> seen {parent};
        Renumber(BaseOf(parent), siblings, false, seen);
        return true;
    });
    if (!done)
        return 0;
    FindByID(added);
    return added;
}

int CProjectSet::AddSubObjective(int parentId, const QString& name)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen() || parentId <= 0 || !BaseOf(parentId).exists)
        return 0;
    int added = 0;
    const bool done = RunAllOrNothing(db, [&] {
        QList<int> siblings = ChildrenOf(parentId);
        added = AddRow(parentId, name);
        if (added <= 0)
            return false;
        siblings.removeAll(added);
        siblings.append(added);
        QList<int> seen {parentId};
        Renumber(BaseOf(parentId), siblings, false, seen);
        return true;
    });
    if (!done)
        return 0;
    FindByID(added);
    return added;
}

// Asks about the current row, climbing by parent IDs. With 9 under 5 under 2, row 9 descends from
// 5 and 2 but not from itself. The walked list ends the climb if the data has a loop.
bool CProjectSet::IsDescendantOf(int ancestorId)
{
    if (!IsOpen() || IsEOF() || IsBOF() || ancestorId <= 0)
        return false;
    QList<int> walked {m_ID};
    for (int parent = LongOrZero(m_ParentID); parent > 0 && !walked.contains(parent); parent = ParentOf(parent)) {
        if (parent == ancestorId)
            return true;
        walked.append(parent);
    }
    return false;
}

// Returns the number of siblings, the objective included, and stores its place counted from 1: row
// 9 among 4, 9 and 20 gives 3 and place 2. An ID without a row gives 1 and 1.
int CProjectSet::GetSiblingPosition(int objectiveId, int* position)
{
    *position = 1;
    if (objectiveId == 0 && IsOpen() && !IsEOF() && !IsBOF())
        objectiveId = m_ID;
    DbDatabase* db = GetDatabase();
    if (objectiveId <= 0 || !db
        || db->QueryValue(QStringLiteral("SELECT count(*) FROM [Project Objectives] WHERE [ID] = ?"), {objectiveId}).toInt() == 0)
        return 1;
    const QList<int> siblings = ChildrenOf(ParentOf(objectiveId));
    *position = int(siblings.indexOf(objectiveId)) + 1;
    return int(siblings.size());
}

int CProjectSet::GetKey(int objectiveId, int relation)
{
    DbDatabase* db = GetDatabase();
    // Without this check an unknown ID would pass for a project, and with an index of -1 its next
    // sibling would be the first project.
    if (objectiveId <= 0 || !db
        || db->QueryValue(QStringLiteral("SELECT count(*) FROM [Project Objectives] WHERE [ID] = ?"), {objectiveId}).toInt() == 0)
        return 0;
    switch (relation) {
    case kPreviousSibling:
    case kNextSibling: {
        const QList<int> siblings = ChildrenOf(ParentOf(objectiveId));
        const qsizetype at = siblings.indexOf(objectiveId) + (relation == kNextSibling ? 1 : -1);
        return at >= 0 && at < siblings.size() ? siblings.at(at) : 0;
    }
    case kParent: return ParentOf(objectiveId);
    case kFirstChild: {
        const QList<int> children = ChildrenOf(objectiveId);
        return children.isEmpty() ? 0 : children.first();
    }
    default: return 0;
    }
}

int CProjectSet::DeleteWithLinks(int id, int options)
{
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    DbDatabase* db = GetDatabase();
    if (id <= 0 || !db || !db->IsOpen())
        return 0;
    if (!IsOpen())
        Open();
    // Looked up now, because once the row is deleted its parent cannot be found.
    const int parent = ParentOf(id);
    int count = 0;
    // The siblings close the gap in the same operation: a numbering with a
    // hole would outlive the delete until the next renumbering.
    const bool done = RunAllOrNothing(db, [&] {
        count = DeleteWithCatalogue(*this, id, options, {kStrObjectiveLabel, kTypeObjective});
        if (count <= 0)
            return false;
        const TreeBase base = BaseOf(parent);
        if (base.exists) {
            QList<int> seen {parent};
            Renumber(base, ChildrenOf(parent), false, seen);
        }
        return true;
    });
    return done ? count : 0;
}

// ---- Texts ------------------------------------------------------------------

void CProjectSet::SetDateText(bool stop, const QString& text)
{
    // The sort date is set together with the text so that the two agree; blank text gives 0
    // without parsing. Saving takes a later Update.
    QString stored = text.trimmed();
    const int sortDate = stored.isEmpty() ? 0 : ParseDate(stored, kParseSilent);
    SetFieldText(stop ? m_StopDate : m_StartDate, stored);
    SetFieldLong(stop ? m_StopSortDate : m_StartSortDate, sortDate);
}

QString CProjectSet::GetStatusName() const
{
    QStringList names;
    // Empty entries are kept because the status is the index into the list; a status beyond its
    // end gives an empty string.
    LoadResStringList(names, kStrStatusNames, kListKeepEmpty);
    const int status = m_Status;
    return status < names.size() ? names.at(status) : QString();
}

// False means the code is unknown, and text is then left as it was.
bool CProjectSet::GetTextByCode(int objectiveId, const QString& code, QString& text)
{
    if (code != QLatin1String("D"))
        return false;
    ReadRowText(objectiveId, m_Description, text);
    return true;
}

bool CProjectSet::SetTextByCode(int objectiveId, const QString& code, const QString& text)
{
    if (code != QLatin1String("D"))
        return false;
    // Accepted even when the set cannot be written: the text then stays.
    WriteRowText(objectiveId, m_Description, text);
    return true;
}
