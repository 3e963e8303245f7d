// The keys that order a group's children: each person's date and sequence,
// read for every layout from the database of the chart being laid out, so
// that no reading outlives its chart or serves another database.
#include "charts/Box.h"
#include "charts/GenChartDoc.h"

#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QStringList>

#include <algorithm>

namespace {

// Ids asked for in one statement.
constexpr int kSiblingKeysBatch = 400;

} // namespace

bool CGenChartDoc::ReadSiblingKeys()
{
    m_SiblingKeys.clear();
    DbDatabase* database = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
    if (!database)
        return false;
    QList<int> ids;
    for (const CDrawObj* object : GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID > 0)
            ids.append(box->m_pPerson->m_ID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    try {
        for (qsizetype start = 0; start < ids.size(); start += kSiblingKeysBatch) {
            const qsizetype count = std::min<qsizetype>(kSiblingKeysBatch, ids.size() - start);
            QVariantList params;
            QStringList marks;
            for (qsizetype i = 0; i < count; ++i) {
                params.append(ids[start + i]);
                marks.append(QStringLiteral("?"));
            }
            const QList<QVariantList> rows = database->Query(
                QStringLiteral("SELECT [ID], [From Date], [Sequence] FROM [Individuals] WHERE [ID] IN (%1)")
                    .arg(marks.join(QLatin1Char(','))),
                params);
            for (const QVariantList& row : rows)
                m_SiblingKeys.insert(row.value(0).toInt(), {row.value(1).toLongLong(), row.value(2).toLongLong()});
        }
    } catch (const DbException&) {
        // The graph's dates still order the children.
        m_SiblingKeys.clear();
        return false;
    }
    return true;
}

bool CGenChartDoc::SiblingKeys(int personId, qint64& fromDate, qint64& sequence) const
{
    const auto found = m_SiblingKeys.constFind(personId);
    if (found == m_SiblingKeys.cend())
        return false;
    fromDate = found->first;
    sequence = found->second;
    return true;
}
