/*
 * Binds the columns of [Source Contents] to members and fills them in two ways: from a typed date,
 * and from a row of another database whose ids are translated through maps.
 */
#include "model/SrcContentsSet.h"

#include "foundation/DateParser.h"
#include "model/CopiedRow.h"

CSrcContentsSet::CSrcContentsSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSrcContentsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Source Contents]");
}

void CSrcContentsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Source Ref]"), m_SourceRef);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Event]"), m_Event);
    fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    fx.Text(QStringLiteral("[Date]"), m_Date);
    fx.Long(QStringLiteral("[Jurisdiction]"), m_Jurisdiction);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CSrcContentsSet::SetDate(QString& text)
{
    // ParseDate runs first because it takes the text by reference and may rewrite it; [Date] then
    // gets the text as it stands afterwards.
    const int sortDate = ParseDate(text, 0);
    SetFieldLong(m_SortDate, sortDate);
    SetFieldText(m_Date, text);
    return sortDate;
}

int CSrcContentsSet::CopyFromOtherDatabase(CSrcContentsSet& other, const QHash<int, int>& placeMap,
    const QHash<int, int>& sourceMap)
{
    return AddCopiedRow(*this, [&] {
        m_Sequence = other.m_Sequence;
        m_Event = other.m_Event;
        m_SortDate = other.m_SortDate;
        m_Date = other.m_Date;
        m_ChangeDate = other.m_ChangeDate;
        // Ids differ between databases: with placeMap holding 7 -> 12, jurisdiction 7 becomes 12,
        // while an unlisted 8 becomes 0.
        m_Jurisdiction = placeMap.value(other.m_Jurisdiction, 0);
        m_SourceRef = sourceMap.value(other.m_SourceRef, 0);
    });
}
