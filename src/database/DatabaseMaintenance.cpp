#include "database/DatabaseMaintenance.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/FamSet.h"
#include "model/IDNameSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"

namespace {

bool CountLeadsToEnd(DbRecordset& recordset)
{
    const long count = recordset.GetRecordCount();
    try {
        recordset.MoveFirst();
    } catch (const DbException& e) {
        // No first row: the set is empty.
        if (e.GetErrorCode() != kDbErrNoCurrentRecord)
            throw;
        return count == 0;
    }
    if (recordset.IsEOF())
        return count == 0;
    if (count <= 0)
        return false;
    recordset.Move(int(count - 1));
    if (!recordset.IsEOF())
        recordset.MoveNext();
    return recordset.IsEOF();
}

// Closes and opens the set on its default source; a table-type set gets its
// index back, so that the document's seeks keep working.
void ReopenWithDefaults(DbRecordset& recordset)
{
    const bool table = recordset.GetType() == dbOpenTable;
    const QString index = table ? recordset.GetCurrentIndex() : QString();
    recordset.Close();
    if (auto* idName = dynamic_cast<CIDNameSet*>(&recordset))
        idName->Open(kDbOpenDefault);
    else
        recordset.Open();
    if (table && !index.isEmpty() && recordset.GetType() == dbOpenTable && recordset.GetCurrentIndex() != index)
        recordset.SetCurrentIndex(index);
}

} // namespace

bool VerifyRecordCount(DbRecordset& recordset)
{
    if (CountLeadsToEnd(recordset))
        return true;
    ReopenWithDefaults(recordset);
    return CountLeadsToEnd(recordset);
}

namespace {

constexpr int kStrUpdatingSummaries = 2692;

// The individuals a cited row belongs to, up to three (0: none).
struct CitedIndividuals
{
    int first = 0;
    int second = 0;
    int third = 0;
};

int IntOf(const QVariant& value)
{
    return value.isNull() ? 0 : value.toInt();
}

// Data-item codes: names 3 to 5, families 12 to 15, events 16 to 30.
bool FindCitedIndividuals(DbDatabase& db, int code, int item, int language, CitedIndividuals& out)
{
    if (code >= 3 && code <= 5) {
        const QList<QVariantList> rows =
            db.Query(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?"), {item});
        if (rows.isEmpty())
            return false;
        out.first = IntOf(rows.first().at(0));
        return true;
    }
    if (code >= 12 && code <= 15) {
        const QList<QVariantList> rows =
            db.Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {item});
        if (rows.isEmpty())
            return false;
        const int father = IntOf(rows.first().at(0));
        const int mother = IntOf(rows.first().at(1));
        if (father > 0)
            out = {father, mother, 0};
        else
            out = {mother, 0, 0};
        return true;
    }
    if (code >= 16 && code <= 30) {
        const QList<QVariantList> rows = db.Query(
            QStringLiteral("SELECT [Primary], [Spouse], [Other], "
                           "(SELECT [Secondary] FROM [Event Tags] WHERE [Event Tags].[Tag] = [Events].[Tag] "
                           "ORDER BY [Language] = ?2 DESC, [ID] LIMIT 1) FROM [Events] WHERE [ID] = ?1"),
            {item, language});
        if (rows.isEmpty())
            return false;
        const QVariantList& row = rows.first();
        const int primary = IntOf(row.at(0));
        const int spouse = IntOf(row.at(1));
        const int other = IntOf(row.at(2));
        switch (IntOf(row.at(3))) {
        case 1:
            out = {other, primary, spouse};
            break;
        case 3:
            out = {primary, other, 0};
            break;
        default:
            out = {primary, spouse, 0};
            break;
        }
        return true;
    }
    return false;
}

int LinkUnlinkedCitations(DbDatabase& db, int language)
{
    int changed = 0;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], [Ind Ref3] "
                       "FROM [Citations] WHERE [Ind Ref] = 0 ORDER BY [Data Item Ref], [Data Item Code]"));
    for (const QVariantList& row : rows) {
        CitedIndividuals cited;
        if (!FindCitedIndividuals(db, IntOf(row.at(1)), IntOf(row.at(2)), language, cited))
            continue;
        const bool differs = (cited.first > 0 && cited.first != IntOf(row.at(3)))
            || (cited.second > 0 && cited.second != IntOf(row.at(4)))
            || (cited.third > 0 && cited.third != IntOf(row.at(5)));
        if (!differs)
            continue;
        db.Execute(QStringLiteral("UPDATE [Citations] SET [Ind Ref] = ?2, "
                                  "[Ind Ref2] = CASE WHEN ?3 > 0 THEN ?3 ELSE [Ind Ref2] END, "
                                  "[Ind Ref3] = CASE WHEN ?4 > 0 THEN ?4 ELSE [Ind Ref3] END WHERE [ID] = ?1"),
            {row.at(0), cited.first, cited.second, cited.third});
        ++changed;
    }
    return changed;
}

// Saves every row of the set through save, with the change stamps kept.
template <typename Save>
int ResaveEveryRow(CIDNameSet& set, Save save)
{
    int count = 0;
    set.m_UpdateOptions |= kUpdateKeepStamps;
    try {
        if (set.GetRecordCount() > 0) {
            for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
                save();
                ++count;
            }
        }
    } catch (...) {
        set.m_UpdateOptions &= ~kUpdateKeepStamps;
        throw;
    }
    set.m_UpdateOptions &= ~kUpdateKeepStamps;
    return count;
}

} // namespace

int RebuildDerivedFields()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    CIndNamesSet* names = doc ? doc->m_pIndNamesSet.get() : nullptr;
    CIndividualsSet* individuals = doc ? doc->m_pIndividualsSet.get() : nullptr;
    if (!db || !names || !individuals || !names->IsOpen() || !individuals->IsOpen() || !names->CanUpdate())
        return 0;
    CWaitCursor wait;
    int count = 0;
    try {
        CRecordTransaction transaction(db);
        count += ResaveEveryRow(*names, [&] {
            names->Edit();
            names->UpdateWithOptions(0);
        });
        count += ResaveEveryRow(*individuals, [&] {
            // Saves the row when a derived column changed.
            individuals->UpdateSearchFields();
        });

        CProgressWnd& progress = AppServices::progress();
        progress.Reset();
        progress.SetRange(int(doc->m_pFamSet ? doc->m_pFamSet->GetRecordCount() : 0)
            + int(individuals->GetRecordCount()));
        progress.SetMessage(ResString(kStrUpdatingSummaries, kResEllipsis));
        progress.Show();
        const int summaries = individuals->GetRecordCount() > 0
            ? doc->UpdateIndividualSummaries(CRecordsetOwner::kSummaryInteractive | CRecordsetOwner::kSummaryAll)
            : 0;
        count += summaries;
        if (summaries > 0)
            progress.StepIt(1);
        progress.Close();

        count += LinkUnlinkedCitations(*db, ResolveUiLanguage());
        transaction.Commit();
    } catch (const DbException& e) {
        AppServices::progress().Close();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return -1;
    }
    return count;
}
