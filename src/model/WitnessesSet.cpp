#include "model/WitnessesSet.h"

#include "platform/db/DbDatabase.h"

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

long CWitnessesSet::OpenByRole(const QString& role)
{
    if (IsOpen())
        Close();
    Open(dbOpenDynaset, QStringLiteral("SELECT Witnesses.* FROM Witnesses WHERE ([Role] = ?)"), {role});
    return GetRecordCount();
}

int CWitnessesSet::ReplaceIndividual(int oldId, int newId)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    return db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Ind ID] = ?1 WHERE [Ind ID] = ?2"), {newId, oldId});
}
