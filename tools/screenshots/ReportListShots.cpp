// Pictures of the report list (several cell types, a marked, a highlighted
// and a disabled row, a role running on into an empty note, the new-record
// row), of the data controls' context menu, and of the record picker base
// listing the researchers of the sample family.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "ui/PickDialog.h"

#include "ui/controls/DataControlMenu.h"
#include "ui/controls/MyEdit.h"

#include <QHash>
#include <QLineEdit>
#include <QMenu>

namespace {

// Saves three pictures of controls built directly, without the main window: a list with eight cell
// types, a record picker and a context menu. The list takes up to six individuals from the
// database and adds made-up roles, notes and values, so that its rows differ. The picker is a
// small subclass that reads researchers into an id list and a name table, from which its cells are
// answered. The list and menu functions also work without a document, while the picker reports a
// missing picture.
void ReportListShot(const ShotContext& context)
{
    CMyListCtrl list;
    list.resize(640, 260);
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("ID"), 40, {}, Qt::AlignRight);
    list.InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kStretch | LinkFlags::kLinkIndividuals, QStringLiteral("Name"), 180);
    list.InsertTypedColumn(CMyListCtrl::kCellDropList, LinkFlags::kOverflow, QStringLiteral("Role"), 90);
    list.InsertTypedColumn(CMyListCtrl::kCellRichText, 0, QStringLiteral("Note"), 150);
    list.InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QStringLiteral("Living"), 46);
    list.InsertTypedColumn(CMyListCtrl::kCellRadio, 0, QStringLiteral("Main"), 40);
    list.InsertTypedColumn(CMyListCtrl::kCellResult, 0, QStringLiteral("Result"), 46);
    list.InsertTypedColumn(CMyListCtrl::kCellGauge, 0, QStringLiteral("Level"), 40);
    list.SetColumnDefaultText(1, QStringLiteral("<type a name>"));
    list.SetListFlags(CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace | CMyListCtrl::kFullRowSelect);
    list.SetDataList(true);
    int row = 0;
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    const QList<QVariantList> people = db ? db->Query(QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID] LIMIT 6"))
                                          : QList<QVariantList>();
    const char* roles[] = {"Principal", "Witness at the baptism", "Informant", "Godparent", "Witness", "Principal"};
    const char* notes[] = {"Seen in the {\\b parish} register", "", "{\\i Letter} of 1861", "", "Census", ""};
    for (const QVariantList& person : people) {
        const int at = list.InsertItem(-1, person[0].toString(), person[0].toInt());
        list.SetItemText(at, 1, person[1].toString().remove(QLatin1Char('/')));
        list.SetItemText(at, 2, QString::fromLatin1(roles[row % 6]));
        list.SetItemText(at, 3, QString::fromLatin1(notes[row % 6]));
        list.SetItemText(at, 4, QString::number(row % 2));
        list.SetItemText(at, 5, row == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        list.SetItemText(at, 6, QString::number(row % 6));
        list.SetItemText(at, 7, QString::number((row + 1) % 6));
        ++row;
    }
    list.AddNewRow(0, false);
    if (list.GetItemCount() > 3) {
        list.SetValueMarked(list.GetRowData(2), true);
        list.DisabledValues().append(list.GetRowData(3));
        list.SetValueHighlighted(list.GetRowData(4), true);
    }
    list.show();
    list.ApplyColumnWidthSlots({});
    list.SetCurrentCell(1, 0);
    SaveShot(&list, "report-list");
}

// The base picker as a subsystem builds its own: researchers by name.
class ResearcherShotPicker : public CPickDialog
{
public:
    // The database is borrowed and must outlive the picker. The record type and caption are set
    // here, before the dialog is created.
    explicit ResearcherShotPicker(DbDatabase* db)
        : CPickDialog(1697)
        , m_db(db)
    {
        m_RecordType = QStringLiteral("R");
        m_Caption = QStringLiteral("Choose a researcher");
    }

    // The base class sets up first, then the name column is added to its list, and the rows are
    // read last, when there is a column to show them.
    bool OnInitDialog() override
    {
        CPickDialog::OnInitDialog();
        List().InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, QStringLiteral("Researcher"), 220);
        RefreshList(false);
        return true;
    }

    // With read false the researchers are queried again. With read true the ids and names already
    // held are kept. Both ways end in the base class, which must run after m_ListedIDs and the
    // list count are up to date.
    void RefreshList(bool read) override
    {
        if (!read) {
            m_ListedIDs.clear();
            // WHERE 1 holds for every row, so the statement is valid with no name condition and
            // has a WHERE clause for one to extend.
            QString sql = QStringLiteral("SELECT [ID], [Name] FROM [Researchers] WHERE 1");
            QVariantList params;
            AddNameCondition(sql, params, QStringLiteral("[Name]"));
            for (const QVariantList& row : m_db->Query(sql + QStringLiteral(" ORDER BY [Name]"), params)) {
                // m_ListedIDs keeps the order of the query and so decides which record stands in
                // which row. Names are stored by id.
                m_ListedIDs.append(row[0].toInt());
                m_names.insert(row[0].toInt(), row[1].toString());
            }
            SetListCount();
        }
        CPickDialog::RefreshList(read);
    }

    // Column 0 is left to the base class. Other columns go from row to id to name, and a row
    // outside the list gives id 0 and, with no such record, an empty text.
    QString GetItemText(int row, int column) override
    {
        return column == 0 ? CPickDialog::GetItemText(row, column) : m_names.value(m_ListedIDs.value(row));
    }

private:
    DbDatabase* m_db;
    // Not cleared on a new query. Names left over do no harm, because lookups start from
    // m_ListedIDs.
    QHash<int, QString> m_names;
};

void PickerShot(const ShotContext& context)
{
    if (!context.doc || !context.doc->GetDatabase()) {
        SaveShot(nullptr, "pick-dialog");
        return;
    }
    DbDatabase* db = context.doc->GetDatabase();
    // Fills up a short list: with two researchers present four are added, making six, and with
    // three or more none are. A second run on the same database therefore adds nothing.
    if (db->QueryValue(QStringLiteral("SELECT count(*) FROM [Researchers]")).toInt() < 3) {
        for (const char* name : {"Hargreaves, Ellen", "Okafor, Daniel", "Lindqvist, Maja", "Moreau, Pierre"})
            db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name]) VALUES (?)"), {QString::fromLatin1(name)});
    }
    ResearcherShotPicker picker(db);
    picker.resize(520, 380);
    picker.Create();
    picker.show();
    SaveShot(&picker, "pick-dialog");
}

// The context menu of a linked individual field with a record in it.
void DataControlMenuShot(const ShotContext& context)
{
    CMyEdit edit;
    edit.SetDocument(context.doc);
    edit.SetLinkType(LinkFlags::kLinkIndividuals | LinkFlags::kOpenBits);
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    // Stays 0 without a database, and also when the table is empty, as min then gives NULL.
    const int person = db ? db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt() : 0;
    edit.SetLinkedRecord(person);
    edit.resize(260, 24);
    edit.selectAll();
    // The menu is made for this edit field and is declared after it, so it is destroyed first.
    std::unique_ptr<QMenu> menu = MakeDataControlMenu(&edit);
    menu->adjustSize();
    // show returns at once, where exec would wait for a choice and the picture would not be taken.
    menu->show();
    SaveShot(menu.get(), "data-control-menu");
}

// These objects register the functions under their names while the program's static objects are
// set up. The functions themselves take the context later.
ShotRegistration g_reportList("report-list", ReportListShot);
ShotRegistration g_dataControlMenu("data-control-menu", DataControlMenuShot);
ShotRegistration g_picker("pick-dialog", PickerShot);

} // namespace
