/*
 * Fills, edits and saves a grid in which the texts of one event tag stand above its named rows;
 * what differs between pages is left to virtual methods. LoadRecord settles the language filter
 * and FillGrid rebuilds the rows under it; SaveRecord later hands the grid to SaveGrid, which
 * writes it back in grid order. Adding, renaming or deleting a named row is carried out at once
 * from OnGridNotify and, on success, ends in a refill. m_gridTag and m_appliedFilter record what
 * the grid was filled for, and saving relies on both.
 */
#include "views/eventtags/EvtTagsGridPage.h"

#include "eventtags/EventTagChanges.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/LanguageRows.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsGeneralPage.h"
#include "views/eventtags/EvtTagsView.h"
#include "views/foundation/LanguageWidgets.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CEvtTagsGridPage::CEvtTagsGridPage(CEvtTagsView* view, const QString& word, int templateId, const QString& caption)
    : CMyPage(templateId, caption)
    , m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    languageCombo = new QComboBox(this);
    NameControl(languageCombo, word + QStringLiteral("LanguageCombo"), 1238);
    copyButton = new QPushButton(this);
    NameControl(copyButton, word + QStringLiteral("CopyButton"), 2581);
    copyButton->setToolTip(ResString(2826));
    bar->addWidget(languageCombo);
    bar->addStretch(1);
    bar->addWidget(copyButton);
    layout->addLayout(bar);
    grid = new CMyListCtrl(this);
    NameControl(grid, word + QStringLiteral("Grid"), 1258);
    layout->addWidget(grid, 1);
    // activated fires for the user's choices and not for setCurrentIndex, so setting the combo
    // from code does not save and reload the page.
    connect(languageCombo, &QComboBox::activated, this,
        [this](int index) { ChooseLanguage(languageCombo->itemData(index).toInt()); });
    connect(copyButton, &QPushButton::clicked, this, [this] { CopyRowToFilterLanguage(grid->GetCurrentRow()); });
    connect(grid, &CMyListCtrl::notify, this,
        [this](const ListNotification& note) { OnGridNotify(note.code, note.row, note.column, note.text); });
}

CEvtTagsGridPage::~CEvtTagsGridPage() = default;

void CEvtTagsGridPage::SetupControls()
{
    // A recordset of the page's own, so that walking the tag's rows does not move the view's
    // current record. A second call keeps the open one.
    if (!m_tagSet) {
        m_tagSet = std::make_unique<CEventTagsSet>(m_view->tags()->GetDatabase());
        m_tagSet->Open();
    }
    grid->SetListFlags(207);
    AddColumns();
    ApplyColumnWidths();
    FillLanguageCombo(languageCombo, kLangComboAll | kLangComboEventTags | kLangComboFlags | kLangComboNeutral);
}

void CEvtTagsGridPage::ApplyColumnWidths()
{
    grid->ApplyColumnWidthSlots(ColumnWidthSlots());
}

void CEvtTagsGridPage::LoadRecord()
{
    // A different tag code takes over the general page's language; the same code keeps the filter,
    // which is why ChooseLanguage can set m_filter and then call this.
    if (m_view->tags()->m_Tag != m_gridTag) {
        m_gridTag = m_view->tags()->m_Tag;
        m_filter = m_view->generalPage()->languageFilter();
    }
    FillGrid();
    CMyPage::LoadRecord();
}

void CEvtTagsGridPage::UpdateSheetTab()
{
    if (m_filter < 0)
        m_filter = m_view->generalPage()->languageFilter();
    CIDNameSet& named = NamedSet();
    if (!named.IsOpen())
        named.Open();
    const QString tag = m_view->tags()->m_Tag;
    bool any = false;
    // The seek lands on the first entry at or after the tag, which may belong to a later code:
    // with no rows for BIRT it could stop at BURI. Comparing NamedTag settles whether the tag
    // itself has a row.
    if (!tag.isEmpty() && named.SetIndex(QStringLiteral("Sequence"), false))
        any = named.Seek(QStringLiteral(">="), {tag}) && !named.IsEOF() && NamedTag() == tag;
    SetTabMark(any ? 1 : 0);
}

QString CEvtTagsGridPage::LanguageCode(int language) const
{
    QString code;
    return GetLanguageAbbrev(code, language);
}

int CEvtTagsGridPage::AddGridRow(const QStringList& texts, int value, bool marked)
{
    const int row = grid->InsertItem(grid->GetItemCount(), texts.value(0), value);
    for (int column = 1; column < texts.size(); ++column)
        grid->SetItemText(row, column, texts.at(column));
    // Marking goes by row data and not by row index, so the values must differ between rows: tag
    // row 12 carries -12, named row 12 carries 12.
    grid->SetValueMarked(value, marked);
    return row;
}

QStringList CEvtTagsGridPage::RowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < grid->GetColumnCount(); ++column)
        texts << grid->GetItemText(row, column);
    return texts;
}

void CEvtTagsGridPage::AddTagRows(const std::function<QStringList(const CEventTagsSet&)>& rowTexts)
{
    CEventTagsSet& shown = *m_view->tags();
    const int shownLanguage = LongOrZero(shown.m_Language);
    QList<int> ids;
    if (m_tagSet->SetIndex(QStringLiteral("TagLanguage"), false)) {
        int bestScore = -1;
        for (bool found = m_tagSet->Seek(QStringLiteral(">="), {m_gridTag});
             found && !m_tagSet->IsEOF() && SameCode(m_tagSet->m_Tag, m_gridTag); m_tagSet->MoveNext()) {
            if (m_filter == 0) {
                ids.append(m_tagSet->m_ID);
                continue;
            }
            const int score = MatchLanguage(m_filter, LongOrZero(m_tagSet->m_Language));
            // Strictly greater, so the first of equally good rows in index order wins: scores of
            // 1, 3 and 3 keep the second row.
            if (score > bestScore) {
                bestScore = score;
                ids = {m_tagSet->m_ID};
            }
        }
        if (m_filter < 1 && m_filter != 0)
            ids.clear();
    }
    for (int id : std::as_const(ids)) {
        // The walk has moved past the chosen rows, so the set is put back on each before its texts
        // are read.
        if (!m_tagSet->FindByID(id))
            continue;
        const int language = LongOrZero(m_tagSet->m_Language);
        const bool own = language == shownLanguage && id == shown.m_ID;
        // Marks a row that merely stands in for the filter language. A row in another variant of
        // the same primary language stays unmarked, and without a filter nothing is marked.
        const bool marked = m_filter >= 1 && PrimaryLanguage(language) != PrimaryLanguage(m_filter);
        AddGridRow(rowTexts(own ? shown : *m_tagSet), -id, marked);
    }
}

void CEvtTagsGridPage::FillGrid()
{
    // Before SetupControls the grid has no columns and m_tagSet does not exist.
    if (!isSetUp())
        return;
    grid->DeleteAll();
    // SaveGrid gives new rows this language, so it must be the filter the rows were listed under,
    // even if m_filter changes before the save.
    m_appliedFilter = m_filter;
    ListTagRows();
    CIDNameSet& named = NamedSet();
    if (!named.IsOpen())
        named.Open();
    for (int id : ChooseNamedRows()) {
        if (!named.FindByID(id))
            continue;
        const bool marked = m_filter >= 1 && PrimaryLanguage(NamedLanguage()) != PrimaryLanguage(m_filter);
        AddGridRow(NamedRowTexts(), id, marked);
    }
    grid->AddNewRow(0, true);
    UpdateControls();
}

void CEvtTagsGridPage::UpdateControls()
{
    const bool filtered = m_filter >= 1;
    copyButton->setVisible(filtered);
    if (!filtered)
        return;
    const QString code = LanguageCode(m_filter);
    copyButton->setText(code);
    const int row = grid->GetCurrentRow();
    // Compares the language code shown in column 1, so derived pages must put it there. A row
    // already in the filter language, or with an empty column 0, cannot be copied.
    copyButton->setEnabled(row >= 0 && !grid->GetItemText(row, 0).isEmpty() && grid->GetItemText(row, 1) != code);
}

bool CEvtTagsGridPage::TransferData(bool save)
{
    if (!save) {
        m_comboUpdating = true;
        // findData gives -1 for a language the combo lacks, which leaves it without a selection.
        languageCombo->setCurrentIndex(m_filter >= 0 ? languageCombo->findData(m_filter) : -1);
        m_comboUpdating = false;
        UpdateControls();
        return CMyPage::TransferData(false);
    }
    if (m_view->tags()->GetEditMode() == dbEditNone)
        return true;
    return CMyPage::TransferData(true);
}

void CEvtTagsGridPage::ChooseLanguage(int language)
{
    if (m_comboUpdating)
        return;
    // Edits are saved while the old filter still applies; if that fails, filter and grid stay as
    // they were.
    if (!SaveRecord())
        return;
    m_filter = qMax(0, language);
    LoadRecord(); // the page holds the row again
}

bool CEvtTagsGridPage::SaveRecord()
{
    if (!isSetUp() || !holdsData())
        return CMyPage::SaveRecord();
    grid->EndEdit(false);
    if (!CMyPage::SaveRecord())
        return false;
    // The rows belong to m_gridTag, so they are not written once the view shows another code. A
    // count of 1 is the trailing new row alone.
    if (m_gridTag != m_view->tags()->m_Tag || grid->GetItemCount() <= 1)
        return true;
    return SaveGrid();
}

bool CEvtTagsGridPage::SaveGrid()
{
    CEventTagsSet& shown = *m_view->tags();
    CIDNameSet& named = NamedSet();
    const int fallbackLanguage = m_appliedFilter > 0 ? m_appliedFilter : LongOrZero(shown.m_Language);
    return RunAllOrNothing(shown.GetDatabase(), [&] {
        // Numbers the named rows alone: two tag rows followed by three named rows give the named
        // ones 1, 2 and 3.
        int sequence = 1;
        for (int row = 0; row < grid->GetItemCount(); ++row) {
            if (grid->IsNewRecordRow(row) && grid->GetItemText(row, 0).isEmpty())
                continue;
            const QStringList texts = RowTexts(row);
            const int value = grid->GetRowData(row);
            if (IsTagRowLabel(texts.value(0))) {
                // The shown row goes into the view's own recordset and is not saved here; using
                // m_tagSet would edit the same record from two recordsets.
                if (-value == shown.m_ID) {
                    WriteTagRow(shown, texts);
                    continue;
                }
                if (!m_tagSet->FindByID(-value))
                    continue;
                m_tagSet->Edit();
                WriteTagRow(*m_tagSet, texts);
                SaveEditedRow(*m_tagSet);
                continue;
            }
            if (texts.value(0).isEmpty())
                continue;
            // A row without an ID, or whose record can no longer be found, is added under the
            // grid's tag and the fallback language.
            if (value > 0 && named.FindByID(value)) {
                named.Edit();
            } else {
                named.AddNew();
                named.m_Name = texts.value(0);
                NamedTag() = m_gridTag;
                NamedLanguage() = fallbackLanguage;
            }
            WriteNamedRow(texts, sequence++);
            // The edit mode still tells an added row from an edited one. A failure ends the pass
            // and reports false to RunAllOrNothing.
            if (named.GetEditMode() == dbEditAdd ? !SaveNewRow(named) : !SaveEditedRow(named))
                return false;
        }
        return true;
    });
}

bool CEvtTagsGridPage::AddNamedRow(const QString& typed)
{
    QString name = typed;
    // Trailing spaces are dropped before the name is checked and stored; leading ones stay.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        return false;
    if (FindNamed(m_gridTag, name)) {
        InfoBox(ResString(NameTakenMessage()), name);
        return false;
    }
    const int language = m_filter > 0 ? m_filter : LongOrZero(m_view->tags()->m_Language);
    if (language <= 0)
        return false;
    CIDNameSet& named = NamedSet();
    bool added = false;
    RunAllOrNothing(named.GetDatabase(), [&] {
        named.AddNew();
        NamedTag() = m_gridTag;
        NamedLanguage() = language;
        named.m_Name = name;
        added = SaveNewRow(named);
        return added;
    });
    // The refill gives the added row its ID as row data and puts an empty new row at the end
    // again.
    if (added)
        FillGrid();
    return added;
}

bool CEvtTagsGridPage::RenameNamedRow(int row, const QString& newName)
{
    const int id = grid->GetRowData(row);
    CIDNameSet& named = NamedSet();
    if (id <= 0 || !named.FindByID(id))
        return false;
    // Copied out first, because the set may leave this row while the rename or delete runs.
    const QString oldName = named.m_Name;
    const int language = NamedLanguage();
    if (oldName == newName)
        return false;
    const int result = newName.isEmpty() ? DeleteNamed(m_gridTag, oldName, language)
                                         : RenameNamed(m_gridTag, oldName, language, newName);
    // A negative result puts the old name back in the cell; zero or more refills the grid.
    if (result < 0) {
        grid->SetItemText(row, 0, oldName);
        return false;
    }
    ReloadAt(row);
    return true;
}

void CEvtTagsGridPage::ReloadAt(int row)
{
    FillGrid();
    // If the last named row, at index 3, was deleted, the new row moves up from 4 to 3 and is
    // selected.
    if (row < grid->GetItemCount())
        grid->SelectItem(row, true);
}

bool CEvtTagsGridPage::CopyRowToFilterLanguage(int row)
{
    if (m_filter < 1 || row < 0 || row >= grid->GetItemCount())
        return false;
    if (!SaveRecord())
        return false;
    // Read after the save, because ending an open cell edit there can refill the grid.
    const int value = grid->GetRowData(row);
    bool done = false;
    if (value < 0) {
        // Source and target need separate recordsets, as m_tagSet receives the copy while the
        // original is read.
        CEventTagsSet source(m_view->tags()->GetDatabase());
        source.Open();
        done = source.FindByID(-value) && CopyEventTag(*m_tagSet, source, m_filter) > 0;
    } else if (value > 0) {
        done = CopyNamed(value, m_filter);
    }
    LoadRecord();
    return done;
}

void CEvtTagsGridPage::OnGridNotify(int code, int row, int column, const QString& text)
{
    // Handled before the range check, so the copy button is also updated when the row is out of
    // range.
    if (code == kNotifyCurrentChanged) {
        UpdateControls();
        return;
    }
    if (row < 0 || row >= grid->GetItemCount())
        return;
    if (code == kNotifyValueChanged && column == 0) {
        const int value = grid->GetRowData(row);
        if (value < 0) {
            FillGrid(); // a tag row's label cannot change
        } else if (value == 0) {
            if (!AddNamedRow(text))
                grid->SetItemText(row, 0, QString());
        } else {
            // A name of blanks alone becomes empty here and so deletes the row.
            RenameNamedRow(row, text.trimmed());
        }
    } else if (code == kNotifyDelete) {
        const int value = grid->GetRowData(row);
        if (value > 0)
            RenameNamedRow(row, QString());
        else if (value < 0)
            DeleteTagRow(row);
    }
}
