#include "reports/ReportCitationsDb.h"

#include "model/CitationsSet.h"
#include "model/NotesSet.h"
#include "model/SourceTemplateSet.h"
#include "platform/db/DbDatabase.h"
#include "sources/CitationFormatter.h"

namespace {

constexpr int kNameItemCode = 3;
constexpr int kPrivateSourceFlag = 0x80;

} // namespace

CRepDbCitations::CRepDbCitations(DbDatabase& db, bool html)
    : m_db(db)
    , m_html(html)
    , m_citations(std::make_unique<CCitationsSet>(&db))
    , m_templates(std::make_unique<CSourceTemplateSet>(&db))
{
    m_citations->Open();
    m_templates->Open();
}

CRepDbCitations::~CRepDbCitations() = default;

bool CRepDbCitations::ReadCitation(qint32 id, RepCitationRow& row)
{
    if (id <= 0 || !m_citations->FindByID(id))
        return false;
    row.id = id;
    row.sourceId = m_citations->m_SourceRef;
    row.dataItemCode = m_citations->m_DataItemCode;
    row.whereInSource = m_citations->m_WhereInSource;
    row.ownText = !m_citations->m_LeadText.isEmpty();
    if (!row.ownText) {
        row.ownText = m_db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Notes] WHERE [Ref Type] = 'T' AND [Ref] = ?"),
                                      {id}).toInt() > 0;
    }
    return true;
}

QString CRepDbCitations::FormatCitation(qint32 citationId, unsigned style, const QString& details, QStringList& values)
{
    values.clear();
    CCitationService* service = GetCitationService();
    if (!service || !m_citations->FindByID(citationId))
        return {};
    if (m_html)
        style |= CCitationFormatter::kHtmlOutput;
    return service->FormatCitation(*m_templates, style, m_citations.get(), details, nullptr, nullptr, QString());
}

QList<qint32> CRepDbCitations::CitationIdsOf(int kind, int recordId, bool withPrivate)
{
    QString sql;
    QVariantList params;
    if (kind == kPrincipalNameItems) {
        sql = QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c "
                             "JOIN [Individual Names] n ON n.[ID] = c.[Data Item Ref] "
                             "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                             "WHERE c.[Ind Ref] = ? AND c.[Data Item Code] = ? AND n.[Principal] <> 0 ORDER BY c.[Sequence], c.[ID]");
        params = {recordId, kNameItemCode};
    } else {
        sql = QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c "
                             "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                             "WHERE c.[Data Item Code] = ? AND c.[Data Item Ref] = ? ORDER BY c.[Sequence], c.[ID]");
        params = {kind, recordId};
    }
    QList<qint32> ids;
    for (const QVariantList& row : m_db.Query(sql, params)) {
        const bool excluded = row.value(1).toInt() != 0 || (row.value(2).toInt() & kPrivateSourceFlag) != 0;
        if (excluded && !withPrivate)
            continue;
        ids.append(row.value(0).toInt());
    }
    return ids;
}
