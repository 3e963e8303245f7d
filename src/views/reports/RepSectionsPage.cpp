/*
 * Shows the sections of a report as table rows and writes the edited rows back into the report
 * options. Loading goes from the options through the working copy m_rows into the table; storing
 * rebuilds m_rows from the table and hands it to the options. User edits arrive through
 * OnCellChanged, which turns the blank last row into a real one when it is filled in. Code that
 * fills cells raises m_loading first, because the table reports those changes through the same
 * signal. The number cell of a row carries its entry, so the entry moves with the row.
 */
#include "views/reports/RepSectionsPage.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportOptionStrings.h"
#include "ui/ApplicationHost.h"
#include "views/reports/RepOptionsView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Item data of a row: its working-copy entry, -1 for a row made here, this
// for the empty last row.
constexpr int kNewRecordRow = -2;
constexpr int kStrDeleteRow = 1924;

bool IsOnOffColumn(int column)
{
    return column == CRepSectionsPage::kNewPage || column == CRepSectionsPage::kNoStart;
}

// An on/off cell: a centred check box.
QTableWidgetItem* MakeOnOffItem(bool on)
{
    // The state lives in the check state and the text stays empty; without the editable flag no
    // text editor opens over the box.
    auto* item = new QTableWidgetItem;
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A missing cell counts as off, so callers can pass the result of item() unchecked.
bool IsOn(const QTableWidgetItem* item)
{
    return item && item->checkState() == Qt::Checked;
}

// One prompt shared by all pages; while it is empty, ResolveFile asks through the application
// host.
CRepSectionsPage::FilePrompt& InstalledSectionFilePrompt()
{
    static CRepSectionsPage::FilePrompt prompt;
    return prompt;
}

} // namespace

// Hands back the prompt installed before, so that a caller can put it back afterwards.
CRepSectionsPage::FilePrompt CRepSectionsPage::SetFilePrompt(FilePrompt prompt)
{
    return std::exchange(InstalledSectionFilePrompt(), std::move(prompt));
}

CRepSectionsPage::CRepSectionsPage()
    : CRepOptionsPage(1618, ResString(RepStr::kPageSections))
{
    setObjectName(QStringLiteral("sectionsPage"));
    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName(QStringLiteral("sectionList"));
    m_table->setHorizontalHeaderLabels({ResString(RepStr::kSectionsNumber), ResString(RepStr::kSectionsNewPage),
        ResString(RepStr::kSectionsTitle), ResString(RepStr::kSectionsFile), ResString(RepStr::kSectionsNoStart)});
    m_table->setColumnWidth(kNumber, 40);
    m_table->setColumnWidth(kNewPage, 70);
    m_table->setColumnWidth(kTitle, 200);
    m_table->setColumnWidth(kFile, 260);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_oddPages = new QCheckBox(ResString(RepStr::kSectionsOddPages), this);
    NameControl(m_oddPages, u"oddPagesCheck", 1280);
    m_perPerson = new QCheckBox(ResString(RepStr::kSectionsPerPerson), this);
    NameControl(m_perPerson, u"perPersonCheck", 1281);
    m_perPerson->setTristate(true);
    m_delete = new QPushButton(ResString(kStrDeleteRow), this);
    m_delete->setObjectName(QStringLiteral("deleteSection"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_table, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_oddPages);
    row->addWidget(m_perPerson);
    row->addStretch(1);
    row->addWidget(m_delete);
    column->addLayout(row);

    connect(m_table, &QTableWidget::cellChanged, this, &CRepSectionsPage::OnCellChanged);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (c == kFile)
            BrowseFile(r);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteRow(m_table->currentRow()); });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int r) {
        // Only rows with an entry of 0 or more came from the working copy. For the blank row, a
        // row made here or no current cell, the type is 0 and the hint is cleared.
        const int type = r >= 0 && EntryOf(r) >= 0 ? m_rows.TypeOf(r) : 0;
        m_table->setToolTip(type == CRepSection::kIncludedDocument || type == CRepSection::kCalendarMonth
                                ? ResString(RepStr::kSectionsFileHint)
                                : QString());
    });
}

bool CRepSectionsPage::OnInitDialog()
{
    if (!COptionsPage::OnInitDialog())
        return false;
    BindCheck(m_oddPages, options().m_SectionSwitch1280);
    // The new-page-per-person value is three-state: 2 mixed.
    BindRow({m_perPerson, [this] { m_perPerson->setCheckState(Qt::CheckState(options().m_NewPagePerPerson)); }, {},
        [this] { options().m_NewPagePerPerson = int(m_perPerson->checkState()); }});
    // Uses clicked, which Qt sends for the user's action but not for setCheckState, so loading the
    // value does not count as a change.
    connect(m_perPerson, &QCheckBox::clicked, this, [this] { Changed(ChangeShape::StoreNotifyReload); });
    return true;
}

// Until the page is attached, options() has no object to refer to, so there is nothing to move and
// that counts as success. When saving, the bound controls go first, and if they refuse, the list
// is not stored either.
bool CRepSectionsPage::TransferData(bool save)
{
    if (!attached() || !holdsData())
        return true;
    if (!save) {
        LoadList();
        return CRepOptionsPage::TransferData(false);
    }
    if (!CRepOptionsPage::TransferData(true))
        return false;
    StoreList();
    return true;
}

void CRepSectionsPage::LoadList()
{
    m_loading = true;
    // Replaces the working copy, so table edits that have not been stored are lost here.
    m_rows.Load(options());
    m_table->setRowCount(0);
    // Table row i shows working row i, which lets TypeOf be asked with a table row. With three
    // sections, rows 0 to 2 hold them and the blank row becomes row 3.
    for (int i = 0; i < m_rows.rows().size(); ++i) {
        m_table->insertRow(i);
        SetRow(i, m_rows.rows()[i]);
    }
    AppendNewRow();
    m_loading = false;
}

void CRepSectionsPage::SetRow(int row, const RepSectionRow& values)
{
    // Restores the earlier value instead of false: LoadList calls this with the flag already
    // raised, and lowering it would send the rows still to be filled through OnCellChanged.
    const bool wasLoading = m_loading;
    m_loading = true;
    const auto text = [this, row](int column, const QString& value) {
        auto* item = new QTableWidgetItem(value);
        m_table->setItem(row, column, item);
    };
    text(kNumber, values.generationText);
    m_table->setItem(row, kNewPage, MakeOnOffItem(values.newPage));
    text(kTitle, values.title);
    text(kFile, values.detail);
    m_table->setItem(row, kNoStart, MakeOnOffItem(values.noStart));
    // Must follow the filling of the number cell, since the entry is kept on that item and a new
    // item would drop it.
    SetEntry(row, values.entry);
    QFont font = m_table->font();
    font.setBold(values.noStart);
    for (int c = 0; c < kColumnCount; ++c)
        m_table->item(row, c)->setFont(font);
    m_loading = wasLoading;
}

void CRepSectionsPage::AppendNewRow()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int c = 0; c < kColumnCount; ++c)
        m_table->setItem(row, c, IsOnOffColumn(c) ? MakeOnOffItem(false) : new QTableWidgetItem);
    m_table->item(row, kTitle)->setToolTip(ResString(RepStr::kSectionsNewRow));
    SetEntry(row, kNewRecordRow);
    m_loading = wasLoading;
}

// A row without a number cell is taken for the blank row, so it is neither stored nor deleted.
int CRepSectionsPage::EntryOf(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, kNumber);
    return item ? item->data(Qt::UserRole).toInt() : kNewRecordRow;
}

void CRepSectionsPage::SetEntry(int row, int entry)
{
    if (QTableWidgetItem* item = m_table->item(row, kNumber))
        item->setData(Qt::UserRole, entry);
}

// Rebuilds the whole working list in table order. The entry tells where each row came from: if the
// loaded rows carry entries 0, 1 and 2, deleting the second leaves 0 and 2, and a row made here
// follows with -1.
void CRepSectionsPage::StoreList()
{
    if (!m_table)
        return;
    QList<RepSectionRow>& rows = m_rows.rows();
    rows.clear();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const int entry = EntryOf(r);
        if (entry == kNewRecordRow)
            continue; // the empty last row is never stored
        const auto cell = [this, r](int c) { return m_table->item(r, c) ? m_table->item(r, c)->text() : QString(); };
        RepSectionRow row;
        row.generationText = cell(kNumber);
        row.newPage = IsOn(m_table->item(r, kNewPage));
        row.title = cell(kTitle);
        row.detail = cell(kFile);
        row.noStart = IsOn(m_table->item(r, kNoStart));
        row.entry = entry;
        rows.append(row);
    }
    m_rows.Store(options());
}

// Sets a cell from code without raising m_loading, so the change passes through OnCellChanged like
// the user's own. In the on/off columns "1" checks the box and any other text clears it.
void CRepSectionsPage::EditCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_table->rowCount() || column < 0 || column >= kColumnCount)
        return;
    if (!m_table->item(row, column))
        m_table->setItem(row, column, IsOnOffColumn(column) ? MakeOnOffItem(false) : new QTableWidgetItem);
    if (IsOnOffColumn(column))
        m_table->item(row, column)->setCheckState(text == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
    else
        m_table->item(row, column)->setText(text);
}

// Returns the absolute path of an existing file, or an empty string. Without alwaysAsk, a name
// that is already a file is accepted without a prompt; with it, the prompt always comes and a
// cancel gives an empty string.
QString CRepSectionsPage::ResolveFile(const QString& name, bool alwaysAsk)
{
    QString path = name;
    if (alwaysAsk || !QFileInfo(path).isFile()) {
        bool chosen = false;
        if (InstalledSectionFilePrompt()) {
            chosen = InstalledSectionFilePrompt()(path);
        } else if (CApplicationHost* application = CApplicationHost::Current()) {
            chosen = application->PromptFileName(path, ResString(RepStr::kSectionsFileTitle), true, 0);
        }
        if (!chosen)
            return alwaysAsk ? QString() : (QFileInfo(name).isFile() ? QFileInfo(name).absoluteFilePath() : QString());
    }
    const QFileInfo info(path);
    return info.isFile() ? info.absoluteFilePath() : QString();
}

void CRepSectionsPage::BrowseFile(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    const QString current = m_table->item(row, kFile) ? m_table->item(row, kFile)->text() : QString();
    const QString path = ResolveFile(current, true);
    // Unguarded, the new text would reach OnCellChanged, which resolves the name again and, for an
    // empty one, would prompt a second time.
    m_loading = true;
    m_table->item(row, kFile)->setText(path);
    m_loading = false;
    if (!path.isEmpty() && EntryOf(row) == kNewRecordRow) {
        SetEntry(row, -1);
        // The row is not in the working copy yet, and the new-page branch of OnCellChanged would
        // ask for its type there.
        m_loading = true;
        m_table->item(row, kNewPage)->setCheckState(Qt::Checked);
        m_loading = false;
        if (row == m_table->rowCount() - 1)
            AppendNewRow();
    }
    NotifyViewChanged();
}

void CRepSectionsPage::OnCellChanged(int row, int column)
{
    if (m_loading)
        return;
    QTableWidgetItem* item = m_table->item(row, column);
    const QString text = item ? item->text() : QString();
    // Taken before the switch, because the branches below change the entry.
    const bool newRow = EntryOf(row) == kNewRecordRow;
    switch (column) {
    case kFile: {
        // A typed name that is a file becomes its absolute path; otherwise the user is asked, and
        // the cell is emptied when no file results.
        const QString path = ResolveFile(text, false);
        m_loading = true;
        item->setText(path);
        m_loading = false;
        NotifyViewChanged();
        if (newRow) {
            if (!path.isEmpty()) {
                // A file turns the blank row into a real one that starts on a new page. If it was
                // row 3 of four, a new blank row 4 follows.
                SetEntry(row, -1);
                m_loading = true;
                m_table->item(row, kNewPage)->setCheckState(Qt::Checked);
                m_loading = false;
                if (row == m_table->rowCount() - 1)
                    AppendNewRow();
            } else if (row != m_table->rowCount() - 1) {
                m_table->removeRow(row);
            }
        }
        return;
    }
    case kNoStart: {
        const bool on = IsOn(item);
        QFont font = m_table->font();
        font.setBold(on);
        for (int c = 0; c < kColumnCount; ++c) {
            if (m_table->item(row, c))
                m_table->item(row, c)->setFont(font);
        }
        NotifyViewChanged();
        return;
    }
    case kNewPage:
        NotifyViewChanged();
        if (!newRow && m_rows.TypeOf(row) == CRepSection::kGeneration) {
            // One generation on its own page: the per-person switch is mixed.
            StoreList();
            options().m_NewPagePerPerson = 2;
            // The reload refills the table from the options, so the list had to be stored first or
            // its edits would be lost. It also deletes the item held above, which must not be used
            // after this.
            TransferData(false);
        }
        return;
    default:
        if (newRow && !text.isEmpty()) {
            // This fires cellChanged for the number cell, but the entry is already -1, so the
            // nested call only notifies and adds no second blank row.
            SetEntry(row, -1);
            if (row == m_table->rowCount() - 1)
                AppendNewRow();
        }
        NotifyViewChanged();
        return;
    }
}

bool CRepSectionsPage::IsHighlighted(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, kNoStart);
    return IsOn(item) && item->font().bold();
}

// The blank row cannot be deleted, nor can a row for which no question is made. Only the table row
// goes now; the options keep the section until the next store.
bool CRepSectionsPage::DeleteRow(int row)
{
    if (row < 0 || row >= m_table->rowCount() || EntryOf(row) == kNewRecordRow)
        return false;
    RepSectionRow values;
    values.title = m_table->item(row, kTitle)->text();
    values.detail = m_table->item(row, kFile)->text();
    const QString question = CRepSectionRows::DeleteQuestion(values);
    // The question can contain the user's title or file name, so it is passed as an argument: a
    // percent sign in it is not read as a format.
    if (question.isEmpty() || !ConfirmBox(QStringLiteral("%s"), question))
        return false;
    m_table->removeRow(row);
    NotifyViewChanged();
    return true;
}
