// A record picker and a report list over 100,000 generated individuals:
// the time from opening to the first painted list, and from the end of
// typing a name filter to the painted filtered list. The picker lists the
// ids of a query and asks for the texts of the rows it paints only; the
// report list holds typed rows (texts and values) for all of them, filled
// one row at a time or in one bulk change.
#include "platform/FontFaces.h"
#include "GeneratedDocument.h"

#include "platform/db/DbDatabase.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "ui/PickDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kIndividuals = 100000;

GeneratedDocument& Shared()
{
    return SharedGeneratedDocument<kIndividuals>();
}

// A picker of individuals by name, as the individual picker queries.
class PersonPicker : public CPickDialog
{
public:
    explicit PersonPicker(DbDatabase* db)
        : CPickDialog(0)
        , m_db(db)
    {
        m_RecordType = QStringLiteral("I");
        m_Caption = QStringLiteral("Individuals");
    }

    bool OnInitDialog() override
    {
        CPickDialog::OnInitDialog();
        List().InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, QStringLiteral("Name"), 300);
        RefreshList(false);
        return true;
    }

    void RefreshList(bool read) override
    {
        if (!read) {
            m_ListedIDs.clear();
            QString sql = QStringLiteral("SELECT [ID] FROM [Individuals] WHERE 1");
            QVariantList params;
            AddNameCondition(sql, params, QStringLiteral("[Name]"));
            sql += QStringLiteral(" ORDER BY [Name]");
            for (const QVariantList& row : m_db->Query(sql, params))
                m_ListedIDs.append(row[0].toInt());
            SetListCount();
        }
        CPickDialog::RefreshList(read);
    }

    QString GetItemText(int row, int column) override
    {
        if (column == 0)
            return CPickDialog::GetItemText(row, column);
        return m_db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {m_ListedIDs.value(row)})
            .toString();
    }

private:
    DbDatabase* m_db;
};

void Paint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

void BM_PickerFirstPaint(benchmark::State& state)
{
    DbDatabase* db = Shared().doc.GetDatabase();
    for (auto _ : state) {
        PersonPicker picker(db);
        picker.resize(600, 500);
        picker.Create();
        Paint(picker);
        if (picker.List().GetItemCount() != kIndividuals)
            state.SkipWithError("not every individual listed");
    }
}
BENCHMARK(BM_PickerFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PickerFilteredResult(benchmark::State& state)
{
    DbDatabase* db = Shared().doc.GetDatabase();
    PersonPicker picker(db);
    picker.resize(600, 500);
    picker.Create();
    int round = 0;
    for (auto _ : state) {
        picker.m_NameFilter = QStringLiteral("Given%1").arg(1 + (round++ % 9));
        picker.StartRequeryTimer();
        picker.FireRequeryTimer();
        Paint(picker);
    }
}
BENCHMARK(BM_PickerFilteredResult)->Unit(benchmark::kMillisecond);

// The individuals as a page lists them: id, name (edited in place) and a
// check box, under a trailing new-record row.
QList<QVariantList> IndividualRows()
{
    return Shared().doc.GetDatabase()->Query(
        QStringLiteral("SELECT [ID], [Name], [Sex] FROM [Individuals] ORDER BY [ID]"));
}

// The list stands on a shown page, as a page's list does when it is
// filled for the record it shows.
void AddIndividualColumns(CMyListCtrl& list)
{
    list.resize(600, 500);
    list.show();
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("ID"), 60);
    list.InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kStretch, QStringLiteral("Name"), 250);
    list.InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QStringLiteral("Male"), 40);
    list.SetListFlags(CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace);
}

QString MaleText(const QVariantList& row)
{
    return row[2].toString() == QLatin1String("M") ? QStringLiteral("1") : QStringLiteral("0");
}

void FinishAndPaint(benchmark::State& state, CMyListCtrl& list)
{
    list.AddNewRow(0, false);
    Paint(list);
    if (list.GetItemCount() != kIndividuals + 1)
        state.SkipWithError("not every individual listed");
}

// Filled one row at a time (InsertItem, then each cell's text).
void BM_ReportListFirstPaint(benchmark::State& state)
{
    const QList<QVariantList> rows = IndividualRows();
    for (auto _ : state) {
        CMyListCtrl list;
        AddIndividualColumns(list);
        for (const QVariantList& row : rows) {
            const int at = list.InsertItem(-1, row[0].toString(), row[0].toInt());
            list.SetItemText(at, 1, row[1].toString());
            list.SetItemText(at, 2, MaleText(row));
        }
        FinishAndPaint(state, list);
    }
}
BENCHMARK(BM_ReportListFirstPaint)->Unit(benchmark::kMillisecond);

// The same list filled in one change (InsertItems), as pages fill it.
void BM_ReportListBulkFirstPaint(benchmark::State& state)
{
    const QList<QVariantList> rows = IndividualRows();
    for (auto _ : state) {
        CMyListCtrl list;
        AddIndividualColumns(list);
        QList<CMyListCtrl::ItemRow> items;
        items.reserve(rows.size());
        for (const QVariantList& row : rows)
            items.append({row[0].toInt(), {row[0].toString(), row[1].toString(), MaleText(row)}});
        list.InsertItems(-1, std::move(items));
        FinishAndPaint(state, list);
    }
}
BENCHMARK(BM_ReportListBulkFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
