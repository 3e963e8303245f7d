/*
 * Lets the user build one field code and hands it back as rich text. A category fills the list, a
 * chosen row sets m_chosen, and UpdateControls(false) builds the code from that entry and the
 * option boxes into the text edit. Insert takes whatever the edit then holds, so hand-typed
 * changes count, and Run passes the result to the caller. m_updating mutes the list's
 * notifications while code changes the controls.
 */
#include "views/sources/SourceFieldCodeDlg.h"

#include "foundation/StringLoader.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "sources/SourceFieldCodeCatalogue.h"
#include "sources/SourceFieldCodeText.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrSourceFieldCodeCodeHeader = 41698,
    kStrSourceFieldCodeDescriptionHeader = 41523,
    kStrSourceFieldCodeCaption = 43250,
    kStrSourceFieldCodeQuery = 43251,
    kStrSourceFieldCodeParentheses = 43252,
    kStrBangAfter = 43253,
    kStrBangBefore = 43254,
    kStrSourceFieldCodeInsert = 43255,
    kStrSourceFieldCodeCancel = 43256,
};
const QString kSection = QStringLiteral("Operation");
const QString kCategoryValue = QStringLiteral("SourceFieldCodeCategory");

} // namespace

CSourceFieldCodeDlg::CSourceFieldCodeDlg(QWidget* parent)
    : CMyDialog(kTemplateId, parent)
    , m_catalogue(TheSourceFieldCodeCatalogue())
{
    setWindowTitle(ResString(kStrSourceFieldCodeCaption));
    auto* grid = new QGridLayout(this);
    // Hands the widget back with its own type, so that creating, naming and assigning stay one
    // expression.
    const auto named = [](auto* widget, QStringView word, int id) {
        NameControl(widget, word, id);
        return widget;
    };
    categoryCombo = named(new QComboBox(this), u"categoryCombo", 2455);
    descriptionLabel = named(new QLabel(this), u"descriptionLabel", 2456);
    codeList = named(new CMyListCtrl(this), u"codeList", 2474);
    textEdit = named(new QLineEdit(this), u"textEdit", 2472);
    queryBox = named(new QCheckBox(ResString(kStrSourceFieldCodeQuery), this), u"queryBox", 2464);
    parenthesesBox = named(new QCheckBox(ResString(kStrSourceFieldCodeParentheses), this), u"parenthesesBox", 2480);
    bangAfterBox = named(new QCheckBox(ResString(kStrBangAfter), this), u"bangAfterBox", 2467);
    bangBeforeBox = named(new QCheckBox(ResString(kStrBangBefore), this), u"bangBeforeBox", 2468);
    insertButton = named(new QPushButton(ResString(kStrSourceFieldCodeInsert), this), u"insertButton", 2473);
    auto* cancel = named(new QPushButton(ResString(kStrSourceFieldCodeCancel), this), u"cancelButton", 1248);
    grid->addWidget(categoryCombo, 0, 0, 1, 2);
    grid->addWidget(descriptionLabel, 1, 0, 1, 2);
    grid->addWidget(codeList, 2, 0, 5, 1);
    grid->addWidget(queryBox, 2, 1);
    grid->addWidget(bangBeforeBox, 3, 1);
    grid->addWidget(bangAfterBox, 4, 1);
    grid->addWidget(parenthesesBox, 5, 1);
    grid->addWidget(textEdit, 7, 0);
    grid->addWidget(insertButton, 7, 1);
    grid->addWidget(cancel, 8, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(0, 1);
    connect(categoryCombo, &QComboBox::activated, this, [this](int index) { ChooseCategory(index); });
    connect(codeList, &CMyListCtrl::notify, this, [this](const ListNotification& note) {
        // FillList empties and refills the list; without the m_updating test the changes of the
        // current row would count as choices by the user.
        if (!m_updating && (note.code == kNotifyCurrentChanged || note.code == kNotifyOpen))
            ChooseRow(note.row, note.code == kNotifyOpen);
    });
    // The clicked signal comes from the user's clicks and not from setChecked. A click builds the
    // code anew, which replaces anything typed into the text edit.
    for (QCheckBox* box : {queryBox, parenthesesBox, bangAfterBox, bangBeforeBox})
        connect(box, &QCheckBox::clicked, this, [this] {
            UpdateControls(true);
            UpdateControls(false);
        });
    connect(insertButton, &QPushButton::clicked, this, [this] { Insert(); });
    // 2 differs from QDialog::Accepted, so Run reports a cancelled dialog and leaves the caller's
    // text alone.
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

CSourceFieldCodeDlg::~CSourceFieldCodeDlg() = default;

bool CSourceFieldCodeDlg::OnInitDialog()
{
    CMyDialog::OnInitDialog();
    // Both columns must stand before FillList, which writes the descriptions into column 1.
    codeList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits, ResString(kStrSourceFieldCodeCodeHeader), 150);
    codeList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrSourceFieldCodeDescriptionHeader), 140);
    codeList->SetNoSort(true);
    categoryCombo->addItems(m_catalogue.categoryNames);
    // The remembered category may not fit the catalogue: with five categories a stored 7 falls
    // back to 0, while a missing value starts at 1.
    int stored = Profile::GetProfileInt(kSection, kCategoryValue, 1);
    if (stored < 0 || stored >= m_catalogue.categoryNames.size())
        stored = 0;
    m_category = stored;
    // setCurrentIndex doesn't emit activated, so ChooseCategory isn't run here and the list has to
    // be filled by hand.
    categoryCombo->setCurrentIndex(stored);
    FillList();
    resize(GetOptionsDoc().RestoreDialogSize(size(), kTemplateId));
    m_initialised = true;
    UpdateControls(false);
    return true;
}

// On cancel the code stays as it was and the size isn't saved. On Insert the code is overwritten
// even when the result is empty, and the false returned then tells the caller to insert nothing.
bool CSourceFieldCodeDlg::Run(QString& code, QWidget* parent)
{
    CSourceFieldCodeDlg dialog(parent);
    dialog.Create();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    GetOptionsDoc().SaveDialogSize(dialog.size(), kTemplateId);
    code = dialog.insertion();
    return !code.isEmpty();
}

void CSourceFieldCodeDlg::FillList()
{
    m_updating = true;
    codeList->DeleteAll();
    int row = 0;
    for (const SourceFieldCodeEntry* entry : m_catalogue.EntriesOf(m_category)) {
        // The entry's number goes along as the row's data; ChooseRow reads it back to find the
        // entry, so a row's position is never taken for a code.
        codeList->InsertItem(row, entry->code, entry->number);
        codeList->SetItemText(row, 1, entry->description);
        ++row;
    }
    m_updating = false;
    // The old choice belongs to the former list. With none chosen, UpdateControls shows the
    // category's description and leaves the text edit as it is.
    m_chosen = -1;
}

void CSourceFieldCodeDlg::ChooseCategory(int category)
{
    if (category < 0 || category >= m_catalogue.categoryNames.size())
        return;
    UpdateControls(true);
    m_category = category;
    FillList();
    // Written at every change, so the category is remembered even if the dialog is then cancelled.
    Profile::WriteProfileInt(kSection, kCategoryValue, category);
    UpdateControls(false);
}

void CSourceFieldCodeDlg::ChooseRow(int row, bool activate)
{
    if (row < 0 || row >= codeList->GetItemCount())
        return;
    UpdateControls(true);
    m_chosen = codeList->GetRowData(row);
    UpdateControls(false);
    // Insert comes after UpdateControls(false), since it takes the text that this call has just
    // built.
    if (activate)
        Insert();
}

void CSourceFieldCodeDlg::UpdateControls(bool read)
{
    if (read || m_updating)
        return; // the controls are read where they are used
    m_updating = true;
    const SourceFieldCodeEntry* entry = m_catalogue.EntryOfNumber(m_chosen);
    // A chosen code's own category decides the description and whether options apply; the category
    // picked in the combo counts only while no code is chosen.
    const int category = entry ? entry->category : m_category;
    descriptionLabel->setText(m_catalogue.categoryDescriptions.value(category));
    if (entry) {
        SourceFieldCodeOptions options;
        options.query = queryBox->isChecked();
        options.bangBefore = bangBeforeBox->isChecked();
        options.bangAfter = bangAfterBox->isChecked();
        options.parentheses = parenthesesBox->isChecked();
        textEdit->setText(
            BuildSourceFieldCode(entry->code, options, entry->stringId == SourceFieldCodeCatalogue::kPlainString));
    }
    const bool options = SourceFieldCodeCatalogue::TakesOptions(category);
    for (QCheckBox* box : {queryBox, parenthesesBox, bangAfterBox, bangBeforeBox})
        box->setEnabled(options);
    m_updating = false;
}

void CSourceFieldCodeDlg::Insert()
{
    const QString text = textEdit->text();
    const SourceFieldCodeEntry* entry = m_catalogue.EntryOfNumber(m_chosen);
    // Text counts as a field code only when it comes with a chosen entry that isn't a plain
    // string. Text typed without choosing a row goes in uncoloured.
    const bool coloured = entry && entry->stringId != SourceFieldCodeCatalogue::kPlainString;
    m_insertion = SourceFieldCodeInsertion(text, coloured);
    done(QDialog::Accepted);
}
