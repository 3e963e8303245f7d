#include "model/NotesSet.h"

#include "model/RecordKinds.h"

CNotesSet::CNotesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindNote;
}

QString CNotesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Notes]");
}

void CNotesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Text(QStringLiteral("[Note Type]"), m_NoteType);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Note]"), m_Note);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
