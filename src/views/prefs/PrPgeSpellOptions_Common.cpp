/*
 * Shows pairs of misspelling and replacement in a two-column list and lets the user change them
 * through two edit boxes. Activate builds the columns and calls LoadList, which turns the file
 * into rows; typing runs CommitEdits, which changes the rows but not the file; SaveList gathers
 * the rows into m_pairs and hands them to the writer. The list is thus the working copy and
 * m_pairs a snapshot of it. CommitEdits, DeleteSelectedRow and Caption rely on the last row being
 * the placeholder, and m_loaded keeps loading and saving off until the first activation.
 */
#include "views/prefs/PrPgeSpellOptions_Common.h"

#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "views/prefs/PrShtSpellOptions.h"
#include "ui/controls/ControlNotify.h"
#include "ui/list/MyListCtrl.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStrPrPgeSpellOptionsCommonNew = 2152;
constexpr int kStrMisspelling = 2029;
constexpr int kStrReplacement = 1935;
constexpr int kStrPrPgeSpellOptionsCommonEntries = 2805;

} // namespace

CPrPgeSpellOptions_Common::CPrPgeSpellOptions_Common(QWidget* parent) : QWidget(parent)
{
    m_list = new CMyListCtrl(this);
    m_list->SetListFlags(CMyListCtrl::kFullRowSelect);
    // Sorting stays off because the placeholder is recognised by being the last row, not by its
    // text.
    m_list->SetNoSort(true);
    m_misspellingEdit = new QLineEdit(this);
    m_replacementEdit = new QLineEdit(this);
    auto* edits = new QFormLayout;
    edits->addRow(ResString(kStrMisspelling) + QLatin1Char(':'), m_misspellingEdit);
    edits->addRow(ResString(kStrReplacement) + QLatin1Char(':'), m_replacementEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(edits);
    m_list->installEventFilter(this);
    connect(m_list, &CMyListCtrl::notify, this, &CPrPgeSpellOptions_Common::OnListNotify);
    // textEdited fires for the user's typing but not for setText, so ShowSelection can fill the
    // boxes without CommitEdits writing them back.
    connect(m_misspellingEdit, &QLineEdit::textEdited, this, &CPrPgeSpellOptions_Common::CommitEdits);
    connect(m_replacementEdit, &QLineEdit::textEdited, this, &CPrPgeSpellOptions_Common::CommitEdits);
}

void CPrPgeSpellOptions_Common::Activate()
{
    if (m_loaded)
        return;
    // Each column half the list's width, less a margin.
    const int width = std::max(300, m_list->viewport()->width()) / 2 - 10;
    // A viewport 200 wide counts as 300 and gives 140 per column; one 500 wide gives 240.
    m_list->InsertTypedColumnById(CMyListCtrl::kCellText, 0, kStrMisspelling, width);
    m_list->InsertTypedColumnById(CMyListCtrl::kCellText, 0, kStrReplacement, width);
    // Must be set before LoadList, which returns at once while it is false.
    m_loaded = true;
    LoadList();
}

void CPrPgeSpellOptions_Common::AddRow(const QString& misspelling, const QString& replacement)
{
    const int row = m_list->InsertItem(m_list->GetItemCount(), misspelling, 0);
    m_list->SetItemText(row, 1, replacement);
}

void CPrPgeSpellOptions_Common::AddPlaceholderRow()
{
    AddRow(ResString(kStrPrPgeSpellOptionsCommonNew), ResString(kStrPrPgeSpellOptionsCommonNew));
}

void CPrPgeSpellOptions_Common::LoadList()
{
    if (!m_loaded)
        return;
    m_list->DeleteAll();
    QList<CommonMisspelling> pairs;
    if (!ReadCommonMisspellings(GetOptionsDoc().CommonDic, pairs))
        return;
    // By character code, as the file's readers compare.
    std::sort(pairs.begin(), pairs.end(), [](const CommonMisspelling& a, const CommonMisspelling& b) {
        const int byMisspelling = QString::compare(a.misspelling, b.misspelling, Qt::CaseSensitive);
        // Equal misspellings are ordered by replacement. Case counts: "Zoo" comes before "apple",
        // since capitals have the lower codes.
        return byMisspelling != 0 ? byMisspelling < 0
                                  : QString::compare(a.replacement, b.replacement, Qt::CaseSensitive) < 0;
    });
    for (const CommonMisspelling& pair : std::as_const(pairs))
        AddRow(pair.misspelling, pair.replacement);
    AddPlaceholderRow();
}

void CPrPgeSpellOptions_Common::SnapshotRows()
{
    if (!m_loaded)
        return;
    m_pairs.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_pairs.append({m_list->GetItemText(row, 0), m_list->GetItemText(row, 1)});
}

void CPrPgeSpellOptions_Common::SaveList()
{
    if (!m_loaded)
        return;
    SnapshotRows();
    // The snapshot includes the placeholder row, so its text goes along for the writer to tell it
    // from a real pair.
    WriteCommonMisspellings(GetOptionsDoc().CommonDic, m_pairs, ResString(kStrPrPgeSpellOptionsCommonNew));
}

void CPrPgeSpellOptions_Common::ShowSelection()
{
    const int row = m_list->GetFirstSelected();
    // m_tracking is false while CommitEdits changes the list; a selection notice arriving then
    // must not overwrite the box being typed in.
    if (!m_tracking || row < 0)
        return;
    m_misspellingEdit->setText(m_list->GetItemText(row, 0));
    m_replacementEdit->setText(m_list->GetItemText(row, 1));
}

void CPrPgeSpellOptions_Common::CommitEdits()
{
    const int count = m_list->GetItemCount();
    if (count == 0)
        return; // no file: no list to write into
    m_tracking = false;
    const QString placeholder = ResString(kStrPrPgeSpellOptionsCommonNew);
    QString misspelling = m_misspellingEdit->text().trimmed();
    QString replacement = m_replacementEdit->text().trimmed();
    // With the placeholder selected both boxes show its text. Typing "teh" into the first must
    // give the row "teh" with an empty replacement, not one holding the placeholder's text.
    if (misspelling == placeholder)
        misspelling.clear();
    if (replacement == placeholder)
        replacement.clear();
    int row = m_list->GetFirstSelected();
    // With nothing selected the text goes into the placeholder: of 3 rows, row 2 is selected and
    // filled, and a new placeholder becomes row 3.
    if (row < 0) {
        row = count - 1;
        m_list->SelectItem(row, true);
    }
    m_list->SetItemText(row, 0, misspelling);
    m_list->SetItemText(row, 1, replacement);
    // count was taken before any row was added, so this still tests for the former last row.
    if (row == count - 1)
        AddPlaceholderRow();
    m_tracking = true;
    emit captionChanged();
}

void CPrPgeSpellOptions_Common::DeleteSelectedRow()
{
    const int row = m_list->GetFirstSelected();
    // Leaves the placeholder alone; an empty list gives row -1 and stops here too.
    if (row < 0 || row >= m_list->GetItemCount() - 1)
        return;
    m_list->DeleteRow(row);
    // The same index now holds the following row, which exists because the placeholder comes after
    // every row that can be deleted.
    m_list->SelectItem(row, true);
    ShowSelection();
    emit captionChanged();
}

QString CPrPgeSpellOptions_Common::Caption() const
{
    // The placeholder is not counted; an empty list would give -1, hence the floor of 0.
    return CPrShtSpellOptions::CountedCaption(GetOptionsDoc().CommonDic, std::max(0, m_list->GetItemCount() - 1),
                                              ResString(kStrPrPgeSpellOptionsCommonEntries));
}

void CPrPgeSpellOptions_Common::OnListNotify(const ListNotification& notification)
{
    switch (notification.code) {
    case kNotifyDelete: DeleteSelectedRow(); break;
    case kNotifyCurrentChanged: ShowSelection(); break;
    default: break;
    }
}

bool CPrPgeSpellOptions_Common::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelectedRow();
        // The key press ends here, so the list does not handle it a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
