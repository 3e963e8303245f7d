/*
 * Keeps the user lists themselves, as opposed to their entries, and translates the record-type
 * letter that says what a list holds. Saving and deleting rest on the shared base and deletion
 * helpers, steered by the record kind and update options set in the constructor. The letter
 * functions and ListsOfType need no current row, except that RefTypeFromLetter can fall back on
 * one.
 */
#include "model/ListsSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordKindRegistry.h"
#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"

CListsSet::CListsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindList;
    m_UpdateOptions = kUpdateKeepResearcher;
}

QString CListsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Lists]");
}

void CListsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CListsSet::DeleteWithLinks(int id, int options)
{
    constexpr int kStrListLabel = 540;
    return DeleteWithCatalogue(*this, id, options, {kStrListLabel, -1});
}

int CListsSet::CopyList(const CListsSet& source)
{
    AddNew();
    // Without an add in progress there is nothing to fill in or cancel.
    if (GetEditMode() != dbEditAdd)
        return 0;
    SetFieldText(m_Name, source.m_Name);
    SetFieldText(m_RefType, source.m_RefType);
    SetFieldText(m_Description, source.m_Description);
    SetFieldLong(m_Flags, source.m_Flags);
    // The copy keeps the date the list was last changed at.
    m_ChangeDate = source.m_ChangeDate;
    // Restored also when an enclosing operation's error passes through.
    struct KeepStamps {
        int& options;
        const int saved;
        ~KeepStamps() { options = saved; }
    } keep{m_UpdateOptions, m_UpdateOptions};
    // The guard has already saved the old options, so the extra bit holds for this one save and
    // later saves stamp as before.
    m_UpdateOptions |= kUpdateKeepStamps;
    return UpdateNewRow();
}

int RefTypeFromLetter(const CListsSet* lists, const QString& letter)
{
    // Only the first character after trimming counts, in upper case: " fx" is read as F.
    QString text = letter.trimmed();
    if (text.isEmpty() && lists)
        text = lists->m_RefType.trimmed();
    if (text.isEmpty())
        return kKindIndividual;
    return RecordKindFromLetter(text.at(0).toUpper());
}

QString CListsSet::GetRefTypeLabel(const QString& letter)
{
    const int type = letter.trimmed().isEmpty() ? 0 : RecordKindFromLetter(letter.trimmed().at(0).toUpper());
    // An empty or unknown letter gives 0 and stops here, so FindRecordKind is asked only about
    // kinds within the range.
    if (type < kKindIndividual || type > kKindEventTag)
        return QString();
    // The type names are shared with running text, so they may start in
    // lower case.
    const QString text = ResString(FindRecordKind(type)->nameId);
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

QList<CListsSet::ListEntry> CListsSet::ListsOfType(DbDatabase& database, const QString& letter)
{
    QList<ListEntry> lists;
    for (const QVariantList& row : database.Query(
             QStringLiteral("SELECT [ID], [Name] FROM [Lists] WHERE [Ref Type] = ? ORDER BY [Name], [ID]"), {letter}))
        lists.append({row.value(0).toInt(), row.value(1).toString()});
    return lists;
}
