#include "queries/DataChecker.h"

#include "database/TamrixDoc.h"
#include "foundation/Calendars.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kStrCheckCaption = 2328;
constexpr int kStrCheckMessage = 2329;
constexpr int kStrLivedTooLong = 2573;
constexpr int kStrTooManyChildren = 2581;

bool IsOn(int limit)
{
    return limit >= 0;
}

} // namespace

CDataChecker::CDataChecker(CTamrixDoc& document)
    : m_document(document)
{
}

QString CDataChecker::CheckIndividual(int individualId)
{
    DbDatabase* db = m_document.GetDatabase();
    if (!db)
        return QString();
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [From Date], [To Date] FROM [Individuals] WHERE [ID] = ?"), {individualId});
    if (rows.isEmpty())
        return QString();
    const int born = rows.first().value(0).toInt();
    const int died = rows.first().value(1).toInt();
    if (IsOn(m_options[kMaxAge]) && born != 0 && died != 0) {
        int years = 0;
        int months = 0;
        int days = 0;
        DateDifference(born, died, years, months, days);
        if (years > m_options[kMaxAge])
            return FormatMessage(ResString(kStrLivedTooLong), m_options[kMaxAge], years);
    }
    if (IsOn(m_options[kMaxChildren])) {
        const int children = db->QueryValue(QStringLiteral(
            "SELECT count(*) FROM [Child to Family Links] AS c JOIN [Spouse to Family Links] AS s "
            "ON c.[Family Ref] = s.[Family Ref] WHERE s.[Spouse Ref] = ?"), {individualId}).toInt();
        if (children > m_options[kMaxChildren])
            return FormatMessage(ResString(kStrTooManyChildren), m_options[kMaxChildren], children);
    }
    return QString();
}

int CDataChecker::Run(const Options& options)
{
    m_options = options;
    m_checked = 0;
    m_cancelled = false;
    DbDatabase* db = m_document.GetDatabase();
    if (!db)
        return -1;
    int listed = 0;
    CProgressWnd& progress = AppServices::progress();
    const bool kept = RunAllOrNothing(db, [&] {
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = ?"), {kProblemsList});
        const QList<QVariantList> individuals
            = db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] > 0 ORDER BY [ID]"));
        progress.Reset();
        progress.SetCaption(ResString(kStrCheckCaption));
        progress.SetMessage(ResString(kStrCheckMessage));
        progress.SetRange(int(individuals.size()));
        progress.Show();
        for (const QVariantList& row : individuals) {
            if (AppServices::pumpMessages() != 0) {
                m_cancelled = true; // what was found so far stays
                break;
            }
            const int id = row.value(0).toInt();
            const QString problem = CheckIndividual(id);
            ++m_checked;
            if (!problem.isEmpty()) {
                db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], "
                                           "[Description]) VALUES (?, 'I', ?, 0, ?)"),
                    {kProblemsList, id, problem});
                ++listed;
            }
            progress.StepIt(1);
        }
        return true;
    });
    progress.Close();
    return kept ? listed : -1;
}
