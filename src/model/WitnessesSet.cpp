/*
 * Keeps the witnesses of events, with one [Surety] byte per row that packs a level together with
 * the private and excluded marks. The level methods and SetMark each change only their own bits of
 * that byte. A level counts for an item only when a citation backs it, so reading one also
 * consults the citations. Deleting and replacing by individual go straight to the database with
 * SQL instead of moving through the recordset.
 */
#include "model/WitnessesSet.h"

#include "model/CitationsSet.h"
#include "model/CopiedRow.h"
#include "model/DataItems.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

CWitnessesSet::CWitnessesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CWitnessesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Witnesses]");
}

void CWitnessesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Event ID]"), m_EventID);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Text(QStringLiteral("[Role]"), m_Role);
    fx.Text(QStringLiteral("[Template]"), m_Template);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CWitnessesSet::Update()
{
    if (GetEditMode() == dbEditNone)
        return;
    if (m_Template.isEmpty())
        SetFieldText(m_Template, QString());
    if (m_Role.isEmpty())
        SetFieldText(m_Role, QString());
    try {
        DbRecordset::Update();
    } catch (const DbException&) {
        // A failed save can leave the edit pending; it is cancelled so that the set is usable
        // again, and the error still reaches the caller.
        if (GetEditMode() != dbEditNone)
            DbRecordset::CancelUpdate();
        throw;
    }
}

// ---- The [Surety] byte --------------------------------------------------------

int CWitnessesSet::GetSurety(int item)
{
    if (IsEOF() || IsBOF())
        return 0;
    const int level = m_Surety & kSuretyLevelMask;
    // Only levels 1 to 5 count. Testing this before the citation lookup spares a search for rows
    // without a level.
    if (level < 1 || level > 5)
        return 0;
    CCitationsSet citations(GetDatabase());
    return citations.SeekDataItem(item, m_ID) ? level : 0;
}

void CWitnessesSet::SetSurety(int /*item*/, int level)
{
    // The item is ignored because a witness has one level for all its items. Bits outside the mask
    // are kept, and a level too large for the mask is cut to fit, not refused. Edit and Update are
    // left to the caller.
    SetFieldByte(m_Surety, quint8((m_Surety & ~kSuretyLevelMask) | (level & kSuretyLevelMask)));
}

int CWitnessesSet::GetItemSurety(int item, int /*subItem*/)
{
    return kWitnessItems.Contains(item) ? GetSurety(item) : 0;
}

bool CWitnessesSet::SetItemSurety(int item, int /*subItem*/, int level)
{
    if (!kWitnessItems.Contains(item))
        return false;
    SetSurety(item, level);
    return true;
}

bool CWitnessesSet::IsPrivate() const
{
    return (m_Surety & kSuretyPrivate) != 0;
}

bool CWitnessesSet::IsExcluded() const
{
    return (m_Surety & kSuretyExcluded) != 0;
}

bool CWitnessesSet::SetPrivate(bool value, int witness)
{
    return SetMark(kSuretyPrivate, value, witness);
}

bool CWitnessesSet::SetExcluded(bool value, int witness)
{
    return SetMark(kSuretyExcluded, value, witness);
}

bool CWitnessesSet::SetMark(quint8 mark, bool value, int witness)
{
    // A witness of 0 or below means the current row; a positive id is looked up first, and false
    // is returned when it is not found.
    if (witness > 0 && !FindByID(witness))
        return false;
    if (IsEOF() || IsBOF())
        return false;
    // A mark that already has the wanted value counts as success without saving the row.
    if (((m_Surety & mark) != 0) == value)
        return true;
    Edit();
    SetFieldByte(m_Surety, quint8(value ? (m_Surety | mark) : (m_Surety & ~mark)));
    Update();
    return true;
}

// ---- Copying, deleting, replacing ------------------------------------------------

int CWitnessesSet::AddCopyOf(CWitnessesSet& source, const QHash<qint32, qint32>& individualMap,
    const QHash<qint32, qint32>& researcherMap, const QHash<qint32, qint32>& eventMap)
{
    return AddCopiedRow(*this, [&] {
        m_Sequence = source.m_Sequence;
        m_Role = source.m_Role;
        m_Template = source.m_Template;
        m_ChangeDate = source.m_ChangeDate;
        m_Surety = source.m_Surety;
        m_IndID = individualMap.value(source.m_IndID, 0);
        m_EventID = eventMap.value(source.m_EventID, 0);
        m_Researcher = researcherMap.value(source.m_Researcher, 0);
    });
}

int CWitnessesSet::DeleteForIndividual(int individual)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    // The ids are collected before anything is deleted, so the loop does not read from a table it
    // is changing.
    const QList<QVariantList> rows
        = db->Query(QStringLiteral("SELECT [ID] FROM [Witnesses] WHERE [Ind ID] = ? ORDER BY [ID]"), {individual});
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        CCitationsSet citations(db);
        for (const QVariantList& row : rows) {
            const int witness = row.value(0).toInt();
            // Citations refer to the witness by ID, so they go along with it. Both deletions add
            // to the count: a witness with 3 citations adds 4. If the transaction fails, the count
            // is dropped and -1 returned.
            count += citations.DeleteCitations(kWitnessItems.first, kWitnessItems.last, witness);
            count += db->Execute(QStringLiteral("DELETE FROM [Witnesses] WHERE [ID] = ?"), {witness});
        }
        return true;
    });
    return done ? count : -1;
}

long CWitnessesSet::OpenByRole(const QString& role)
{
    if (IsOpen())
        Close();
    // The role is bound as a parameter, so quotes in it need no escaping. Rows whose [Role] is
    // null match no role, not even an empty one.
    Open(dbOpenDynaset, QStringLiteral("SELECT Witnesses.* FROM Witnesses WHERE ([Role] = ?)"), {role});
    return GetRecordCount();
}

int CWitnessesSet::ReplaceIndividual(int oldId, int newId)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    // The new id comes first in the list because it is ?1. If the new individual already witnesses
    // the same event, both rows remain.
    return db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Ind ID] = ?1 WHERE [Ind ID] = ?2"), {newId, oldId});
}
