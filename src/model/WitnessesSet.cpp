#include "model/WitnessesSet.h"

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
