/*
 * Builds one field code out of m_options, which the code list, the option controls and the typed
 * code text all feed. A change made in a control is taken over by ReadControls, and ShowControls
 * then writes the options back to the controls and builds the code text again. Typed text goes the
 * other way: TypeCode parses it into m_options and leaves the text itself alone. Two flags keep
 * these paths apart: m_showing is set while the program fills the controls, m_parsing while the
 * typed text must stay as it is. Insert turns the text in the code box into the fragment in
 * m_Code, which Run hands back to its caller.
 */
#include "views/sources/FieldCodesDialog.h"
#include "ui/ControlNames.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "model/RecordTypes.h"
#include "ui/RecordPickService.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/CitationPickDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Resource ids of the dialog's texts. The strings for person forms, cases and place forms each
// hold a whole combo list, split at semicolons in BuildControls.
enum : int {
    kStrFieldCodesCaption = 42025,
    kStrFieldCodesCodeHeader = 41698,
    kStrFieldCodesDescriptionHeader = 438,
    kStrFieldCodesEvent = 41648,
    kStrFieldCodesIndividual = 483,
    kStrFieldCodesPlace = 570,
    kStrFieldCodesCitation = 42005,
    kStrFieldCodesName = 42006,
    kStrPersonForms = 42010,
    kStrCases = 42011,
    kStrPlaceForms = 42012,
    kStrFieldCodesQuery = 42013,
    kStrLeadingBang = 42014,
    kStrTrailingBang = 42015,
    kStrFieldCodesParentheses = 42016,
    kStrPercent = 42017,
    kStrApostrophe = 42018,
    kStrQuote = 42019,
    kStrFieldCodesInsert = 42020,
    kStrCode = 42021,
    kStrFieldCodesPick = 42022,
    kStrFieldCodesPickEvent = 1921,
    kStrFieldCodesPickPlace = 1861,
    kStrFieldCodesPickIndividual = 1851,
    kStrPickCitation = 1922,
};

// Shown in place of the record's name when an id above 0 finds no record.
const QString kInvalidId = QStringLiteral("* INVALID ID *");
// Each code stands between spaces so that a search for a padded code finds whole codes only: " L "
// is not in this string, while a bare "L" would match inside "GLN".
const QString kPlaceFormCodes = QStringLiteral(" GLN RLN LN ");
const QString kPlainPlaceCodes = QStringLiteral(" GL RL L ");

// Falls back to the active database when the dialog was given no document. The result is null when
// there is neither, and RecordText then reports no record.
DbDatabase* DatabaseOf(CTamrixDoc* document)
{
    if (!document)
        document = AppServices::activeDatabase();
    return document ? document->GetDatabase() : nullptr;
}

// The display text of the record of a kind; empty when there is none.
QString RecordText(DbDatabase* db, QChar kind, int id, bool* exists)
{
    *exists = false;
    // Ids of 0 or less mean that no record is chosen, so no set is opened for them.
    if (!db || id <= 0)
        return QString();
    // Opens whichever set it is given, looks up the id and reads the display name. The exists flag
    // is set apart from the text, so a record with an empty name still counts as found.
    auto shown = [&](auto&& set) {
        if (!set.OpenChecked() || !set.FindByID(id))
            return QString();
        *exists = true;
        return set.GetDisplayName();
    };
    switch (kind.unicode()) {
    case 'E': return shown(CEventsSet(db));
    case 'L': return shown(CPlacesSet(db));
    case 'Q': return shown(CPlacesNamesSet(db));
    case 'S': return shown(CCitationsSet(db));
    // Every kind without a case of its own is looked up as an individual, including the 'I' that
    // ShowControls passes.
    default: {
        CIndividualsSet people(db);
        if (!people.OpenChecked() || !people.FindByID(id))
            return QString();
        *exists = true;
        return people.FormatDisplayName(0, 1, QString());
    }
    }
}

} // namespace

CFieldCodeDlg::CFieldCodeDlg(QWidget* parent)
    : CMyDialog(kTemplateId, parent)
    , m_catalogue(CFieldCodeCatalogue::Get())
{
    setWindowTitle(ResString(kStrFieldCodesCaption));
    BuildControls();
}

CFieldCodeDlg::~CFieldCodeDlg() = default;

// Creates and connects the controls but fills neither the category combo nor the code list;
// OnInitDialog does that. The ids given to NameControl are the ones that check() looks controls up
// by, so they must stay unique within the dialog.
void CFieldCodeDlg::BuildControls()
{
    auto named = [](auto* widget, QStringView word, int id) {
        NameControl(widget, word, id);
        return widget;
    };
    auto* layout = new QVBoxLayout(this);
    m_category = named(new QComboBox(this), u"categoryCombo", 2455);
    m_categoryText = named(new QLabel(this), u"categoryLabel", 2456);
    layout->addWidget(m_category);
    layout->addWidget(m_categoryText);
    m_list = named(new CMyListCtrl(this), u"codeList", 2474);
    layout->addWidget(m_list, 1);

    auto* grid = new QGridLayout;
    m_recordCaption = named(new QLabel(this), u"recordCaptionLabel", 2470);
    m_placeForm = named(new QComboBox(this), u"placeFormCombo", 2487);
    // The position in the list is the option's value: form 0 goes with codes such as "L" and form
    // 1 with "LN". The parts of the string must keep that order.
    m_placeForm->addItems(ResString(kStrPlaceForms).split(QLatin1Char(';')));
    m_recordId = named(new QLineEdit(this), u"recordIdEdit", 2465);
    m_record = named(new QLabel(this), u"recordLabel", 2463);
    m_pick = named(new QPushButton(ResString(kStrFieldCodesPick), this), u"pickButton", 2048);
    // The caption and the place form combo share this cell; ShowRecord makes one of them visible
    // and hides the other.
    grid->addWidget(m_recordCaption, 0, 0);
    grid->addWidget(m_placeForm, 0, 0);
    grid->addWidget(m_recordId, 0, 1);
    grid->addWidget(m_record, 0, 2);
    grid->addWidget(m_pick, 0, 3);
    grid->addWidget(named(new QLabel(ResString(kStrFieldCodesName, kResColon), this), u"nameCaptionLabel", 2469), 1, 0);
    m_nameId = named(new QLineEdit(this), u"nameIdEdit", 2466);
    m_names = named(new QComboBox(this), u"namesCombo", 2471);
    grid->addWidget(m_nameId, 1, 1);
    grid->addWidget(m_names, 1, 2, 1, 2);
    m_personForm = named(new QComboBox(this), u"personFormCombo", 2461);
    m_personForm->addItems(ResString(kStrPersonForms).split(QLatin1Char(';')));
    m_case = named(new QComboBox(this), u"caseCombo", 2462);
    m_case->addItems(ResString(kStrCases).split(QLatin1Char(';')));
    grid->addWidget(m_personForm, 2, 1);
    grid->addWidget(m_case, 2, 2);
    layout->addLayout(grid);

    auto* marks = new QHBoxLayout;
    m_markGroup = new QButtonGroup(this);
    // The button's id in the group is its index, so checkedId() can be stored directly as
    // m_options.mark. The control ids run from 1164 to 1168.
    for (int at = 0; at < 5; ++at) {
        m_marks[at] = named(new QRadioButton(this), QStringLiteral("markRadio%1").arg(at + 1), 1164 + at);
        m_markGroup->addButton(m_marks[at], at);
        marks->addWidget(m_marks[at]);
    }
    layout->addLayout(marks);
    auto* checks = new QGridLayout;
    // Each row holds the address of a member pointer, so the loop below can create the box and
    // store it in its member in one go.
    const struct
    {
        QCheckBox** box;
        const char16_t* word;
        int id;
        int text;
    } kChecks[] = {{&m_query, u"queryCheck", 2464, kStrFieldCodesQuery},
        {&m_leadingBang, u"leadingBangCheck", 2468, kStrLeadingBang},
        {&m_trailingBang, u"trailingBangCheck", 2467, kStrTrailingBang},
        {&m_parentheses, u"parenthesesCheck", 2480, kStrFieldCodesParentheses},
        {&m_percent, u"percentCheck", 2481, kStrPercent}, {&m_apostrophe, u"apostropheCheck", 2483, kStrApostrophe},
        {&m_quote, u"quoteCheck", 2484, kStrQuote}};
    int at = 0;
    for (const auto& check : kChecks) {
        *check.box = named(new QCheckBox(ResString(check.text), this), check.word, check.id);
        // Two boxes to a row: the seventh, at = 6, lands in row 3, column 0.
        checks->addWidget(*check.box, at / 2, at % 2);
        // The signal also fires when ShowControls sets a box; ReadControls then returns early, so
        // half-updated controls do not overwrite the options. Nothing may toggle a box before
        // BuildControls ends, because Refresh uses controls that are created further down.
        connect(*check.box, &QCheckBox::toggled, this, &CFieldCodeDlg::Refresh);
        ++at;
    }
    layout->addLayout(checks);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(ResString(kStrCode, kResColon), this));
    m_code = named(new QLineEdit(this), u"codeEdit", 2472);
    codeRow->addWidget(m_code, 1);
    layout->addLayout(codeRow);
    auto* buttons = new QDialogButtonBox(this);
    m_insert = named(buttons->addButton(ResString(kStrFieldCodesInsert), QDialogButtonBox::AcceptRole), u"insertButton", 2473);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    m_insert->setDefault(true);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only the button's click is connected, not the box's accepted signal, so Insert decides
    // whether the dialog closes and an empty code leaves it open.
    connect(m_insert, &QPushButton::clicked, this, [this] { Insert(); });
    connect(m_category, &QComboBox::activated, this, &CFieldCodeDlg::ChooseCategory);
    connect(m_list, &CMyListCtrl::notify, this, [this](const ListNotification& note) {
        // Selecting a row from ShowControls must not come back as a choice by the user, since
        // ChooseRow would reset the record id to 0.
        if (!m_showing && (note.code == kNotifyCurrentChanged || note.code == kNotifyOpen))
            ChooseRow(note.row, note.code == kNotifyOpen);
    });
    connect(m_markGroup, &QButtonGroup::idClicked, this, &CFieldCodeDlg::Refresh);
    for (QComboBox* combo : {m_personForm, m_case})
        connect(combo, &QComboBox::activated, this, &CFieldCodeDlg::Refresh);
    connect(m_placeForm, &QComboBox::activated, this, [this](int form) {
        // The paired code of the other form ("L" and "LN") is chosen.
        ReadControls();
        m_options.placeForm = form;
        if (m_options.entry >= 0) {
            // Form 1 turns "RL" into "RLN" and form 0 turns "RLN" back into "RL". When the
            // catalogue has no such paired code, the entry stays as it was.
            QString code = m_catalogue.entries()[m_options.entry].code;
            if (form == 1 && !code.endsWith(QLatin1Char('N')))
                code += QLatin1Char('N');
            else if (form == 0 && code.endsWith(QLatin1Char('N')))
                code.chop(1);
            if (const int paired = m_catalogue.FindEntry(code); paired >= 0) {
                m_options.entry = paired;
                const int category = m_catalogue.entries()[paired].category;
                // Category 0 is kept whatever the entry's category is. Otherwise the list must be
                // refilled for the new category before ShowControls looks for the entry's row.
                // Setting the index from code does not emit activated, so ChooseCategory does not
                // run and the record id survives.
                if (m_selectedCategory != 0 && m_selectedCategory != category) {
                    m_selectedCategory = category;
                    m_category->setCurrentIndex(category);
                    FillList();
                }
            }
        }
        ShowControls();
    });
    // textEdited fires for typing only, not for setText, so ShowControls can write these fields
    // without calling the handlers again. Text that is not a number becomes 0, which means no
    // record.
    connect(m_recordId, &QLineEdit::textEdited, this, [this](const QString& text) { SetRecordId(text.toInt()); });
    connect(m_nameId, &QLineEdit::textEdited, this, [this](const QString& text) { SetNameId(text.toInt()); });
    connect(m_names, &QComboBox::activated, this, [this](int at) { SetNameId(m_names->itemData(at).toInt()); });
    connect(m_code, &QLineEdit::textEdited, this, &CFieldCodeDlg::TypeCode);
    connect(m_pick, &QPushButton::clicked, this, &CFieldCodeDlg::Pick);
}

// Fills the columns, categories and code list, then takes over the starting code. m_Code must be
// set before this runs.
bool CFieldCodeDlg::OnInitDialog()
{
    CMyDialog::OnInitDialog();
    m_list->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits, ResString(kStrFieldCodesCodeHeader), 80);
    m_list->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrFieldCodesDescriptionHeader), 200);
    m_list->SetNoSort(true);
    m_category->addItems(m_catalogue.categoryNames());
    int stored = Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("FieldCodeCategory"), 0);
    // The stored category may no longer fit the catalogue: with 6 categories, 0 to 5 are accepted,
    // and a stored 6 or -1 becomes 0.
    if (stored < 0 || stored >= m_catalogue.categoryNames().size())
        stored = 0;
    m_selectedCategory = stored;
    m_category->setCurrentIndex(stored);
    FillList();
    resize(GetOptionsDoc().RestoreDialogSize(size(), kTemplateId));
    if (!m_Code.isEmpty()) {
        m_parsing = true;
        TypeCode(m_Code);
        m_parsing = false;
    }
    // TypeCode does not write to the code box, so this call, made with m_parsing off, is what
    // first puts the code text into it.
    ShowControls();
    return true;
}

// Leaves m_Document null, so the lookups use the active database. On cancel, neither the caller's
// code nor the stored dialog size changes.
bool CFieldCodeDlg::Run(QString& code, QWidget* parent)
{
    CFieldCodeDlg dialog(parent);
    dialog.m_Code = code;
    dialog.Create();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    GetOptionsDoc().SaveDialogSize(dialog.size(), kTemplateId);
    code = dialog.m_Code;
    return true;
}

// Each row carries its entry's sequence number as data. ChooseRow uses it to get from a row to the
// catalogue entry, and ShowControls to get from the entry back to its row.
void CFieldCodeDlg::FillList()
{
    m_list->DeleteAll();
    int row = 0;
    for (int entry : m_catalogue.EntriesOf(m_selectedCategory)) {
        const FieldCodeEntry& code = m_catalogue.entries()[entry];
        m_list->InsertItem(row, code.code, code.sequence);
        m_list->SetItemText(row, 1, code.description);
        ++row;
    }
    m_categoryText->setText(m_catalogue.categoryDescriptions().value(m_selectedCategory));
}

// Clears the record and the place form but keeps the chosen entry, so the code text still shows
// that entry even if the new category does not list it. The category is stored at once and so is
// remembered even when the dialog is cancelled.
void CFieldCodeDlg::ChooseCategory(int category)
{
    ReadControls();
    m_selectedCategory = category;
    m_options.placeForm = 0;
    m_options.recordId = 0;
    FillList();
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("FieldCodeCategory"), category);
    ShowControls();
}

void CFieldCodeDlg::ChooseRow(int row, bool activate)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // A row number is not a catalogue index, because the list shows one category's entries; the
    // entry is found by its sequence number instead.
    const int sequence = m_list->GetRowData(row);
    for (int entry = 0; entry < m_catalogue.entries().size(); ++entry) {
        if (m_catalogue.entries()[entry].sequence != sequence)
            continue;
        ReadControls();
        m_options.entry = entry;
        // An id belongs to one kind of record: event 12 is not place 12. Choosing another code
        // therefore drops it.
        m_options.recordId = 0;
        // Sets the place form to suit the code: "GLN" becomes " GLN " and gives form 1, "GL" gives
        // form 0. A code in neither string leaves the form unchanged.
        const QString padded = QLatin1Char(' ') + m_catalogue.entries()[entry].code + QLatin1Char(' ');
        if (kPlaceFormCodes.contains(padded))
            m_options.placeForm = 1;
        else if (kPlainPlaceCodes.contains(padded))
            m_options.placeForm = 0;
        ShowControls();
        break;
    }
    // Insert reads the code box, so this must come after ShowControls has written the new code
    // there.
    if (activate)
        Insert();
}

void CFieldCodeDlg::SetRecordId(int id)
{
    // A name belongs to one individual, so it goes when the record changes. FillNames may then
    // choose a name of the new record, and for that it needs the new id already in place.
    if (id != m_options.recordId)
        m_options.nameId = 0;
    m_options.recordId = qMax(0, id);
    FillNames();
    Refresh();
}

void CFieldCodeDlg::SetNameId(int id)
{
    m_options.nameId = qMax(0, id);
    Refresh();
}

// Replaces all options with those parsed from the text, then brings the category, names and
// controls into line with them.
void CFieldCodeDlg::TypeCode(const QString& text)
{
    m_options = ParseFieldCode(m_catalogue, text);
    if (m_options.nameId > 0) {
        // A name code names its individual through the name.
        CIndNamesSet names(DatabaseOf(m_Document));
        // With the individual known, FillNames can list all of that person's names beside the one
        // in the code. If the name is not found, the record id stays as parsed.
        if (names.OpenChecked() && names.FindByID(m_options.nameId))
            m_options.recordId = names.m_IndID;
    }
    if (m_options.entry >= 0) {
        const int category = m_catalogue.entries()[m_options.entry].category;
        if (m_selectedCategory != 0 && m_selectedCategory != category) {
            m_selectedCategory = category;
            m_category->setCurrentIndex(category);
            FillList();
        }
    }
    FillNames();
    // Stops ShowControls from replacing the text while the user is still typing in it, which would
    // also move the caret.
    m_parsing = true;
    ShowControls();
    m_parsing = false;
}

// Reads only the forms, marks and check boxes. The entry, place form, record id and name id are
// set by their own handlers and are not touched here.
void CFieldCodeDlg::ReadControls()
{
    if (m_showing)
        return;
    // Qt reports -1 for a combo without a selection and for a group with no checked button; the
    // options use 0 in both cases.
    m_options.personForm = qMax(0, m_personForm->currentIndex());
    m_options.letterCase = qMax(0, m_case->currentIndex());
    m_options.mark = qMax(0, m_markGroup->checkedId());
    m_options.query = m_query->isChecked();
    m_options.leadingBang = m_leadingBang->isChecked();
    m_options.trailingBang = m_trailingBang->isChecked();
    m_options.parentheses = m_parentheses->isChecked();
    m_options.percent = m_percent->isChecked();
    m_options.apostrophe = m_apostrophe->isChecked();
    m_options.quote = m_quote->isChecked();
}

void CFieldCodeDlg::Refresh()
{
    ReadControls();
    ShowControls();
}

// Fills the names combo for a name code with a chosen individual and leaves it empty for other
// codes. It can also change m_options.nameId, so it has to run before ShowControls builds the
// text.
void CFieldCodeDlg::FillNames()
{
    m_names->clear();
    const QString reduced = m_options.entry >= 0 ? ReducedFieldCode(m_catalogue.entries()[m_options.entry].code)
                                                 : QString();
    if (reduced != QLatin1String("N") || m_options.recordId <= 0)
        return;
    CIndNamesSet names(DatabaseOf(m_Document));
    if (!names.OpenChecked() || !names.SetIndex(QStringLiteral("Ind ID"), false))
        return;
    int chosen = -1;
    // Seeks the individual's first row in the index and stops at the first row of another
    // individual, so only this person's names are read.
    for (bool found = names.Seek(QStringLiteral(">="), {m_options.recordId});
         found && !names.IsEOF() && names.m_IndID == m_options.recordId; names.MoveNext()) {
        m_names->addItem(names.GetDisplayName(), names.m_ID);
        // The name already chosen wins over the first one flagged 0x02, whichever comes first.
        // With names 11 (flagged), 12 and 13, a name id of 13 selects row 2; a name id of 0
        // selects row 0, and the id becomes 11.
        if (names.m_ID == m_options.nameId || (chosen < 0 && (names.m_Flags & 0x02)))
            chosen = m_names->count() - 1;
    }
    m_names->setCurrentIndex(chosen);
    if (chosen >= 0)
        m_options.nameId = m_names->itemData(chosen).toInt();
}

// Brings every control into line with m_options and the rules from GetFieldCodeControls. Handlers
// change m_options first and then call this.
void CFieldCodeDlg::ShowControls()
{
    m_showing = true;
    // The lambda is called on the spot; its result, whether the record id belongs to an existing
    // individual, is the last argument.
    const FieldCodeControls shown = GetFieldCodeControls(m_catalogue, m_options, m_selectedCategory, [this] {
        bool exists = false;
        RecordText(DatabaseOf(m_Document), QLatin1Char('I'), m_options.recordId, &exists);
        return exists;
    }());
    for (int at = 0; at < 5; ++at) {
        m_marks[at]->setVisible(shown.marksShown);
        m_marks[at]->setEnabled(shown.markEnabled[at]);
        // A label of 0 leaves the button's present text alone.
        if (shown.markLabels[at])
            m_marks[at]->setText(ResString(shown.markLabels[at]));
    }
    // Keeps the index within the five buttons: a mark of 7 would check the last one, index 4.
    m_marks[qBound(0, m_options.mark, 4)]->setChecked(true);
    m_personForm->setVisible(shown.personFormShown);
    m_case->setVisible(shown.personFormShown);
    m_personForm->setCurrentIndex(m_options.personForm);
    m_case->setCurrentIndex(m_options.letterCase);
    m_percent->setVisible(shown.personFormShown);
    m_percent->setEnabled(shown.percentEnabled);
    m_apostrophe->setVisible(shown.quotesShown);
    m_quote->setVisible(shown.quotesShown);
    m_apostrophe->setEnabled(shown.quotesEnabled);
    m_quote->setEnabled(shown.quotesEnabled);
    for (QCheckBox* box : {m_query, m_leadingBang, m_trailingBang, m_parentheses})
        box->setEnabled(shown.affixesEnabled);
    const struct
    {
        QCheckBox* box;
        bool value;
    } values[] = {{m_query, m_options.query}, {m_leadingBang, m_options.leadingBang},
        {m_trailingBang, m_options.trailingBang}, {m_parentheses, m_options.parentheses},
        {m_percent, m_options.percent}, {m_apostrophe, m_options.apostrophe}, {m_quote, m_options.quote}};
    for (const auto& value : values)
        value.box->setChecked(value.value);
    for (QWidget* name : {static_cast<QWidget*>(m_nameId), static_cast<QWidget*>(m_names)})
        name->setEnabled(shown.nameEnabled);
    for (QWidget* record : {static_cast<QWidget*>(m_recordId), static_cast<QWidget*>(m_pick),
             static_cast<QWidget*>(m_placeForm), static_cast<QWidget*>(m_recordCaption)})
        record->setEnabled(shown.recordEnabled);
    m_record->setEnabled(shown.recordEditEnabled);
    m_recordId->setText(m_options.recordId > 0 ? QString::number(m_options.recordId) : QString());
    m_nameId->setText(m_options.nameId > 0 ? QString::number(m_options.nameId) : QString());
    ShowRecord();
    // The list shows the chosen entry.
    const int sequence = m_options.entry >= 0 ? m_catalogue.entries()[m_options.entry].sequence : -1;
    const int row = m_list->FindItemByData(sequence);
    if (row >= 0 && m_list->GetCurrentRow() != row)
        m_list->SetCurrentCell(row, 0);
    // Skipped while a typed code is being parsed, so the user's own spelling stays in the box, and
    // it is that text which Insert uses.
    if (!m_parsing)
        m_code->setText(BuildFieldCode(m_catalogue, m_options));
    m_showing = false;
}

void CFieldCodeDlg::ShowRecord()
{
    const QString code = m_options.entry >= 0 ? m_catalogue.entries()[m_options.entry].code : QString();
    // The kind depends on the place form as well as the code, so placeForm must be up to date
    // before this call.
    const QChar kind = FieldCodeRecordKind(code, m_options.placeForm);
    const bool place = kind == QLatin1Char('L') || kind == QLatin1Char('Q');
    m_placeForm->setVisible(place);
    m_recordCaption->setVisible(!place);
    m_placeForm->setCurrentIndex(m_options.placeForm);
    const int label = kind == QLatin1Char('E') ? kStrFieldCodesEvent : kind == QLatin1Char('S') ? kStrFieldCodesCitation : kStrFieldCodesIndividual;
    m_recordCaption->setText(ResString(place ? kStrFieldCodesPlace : label, kResCapital | kResColon));
    bool exists = false;
    const QString text = RecordText(DatabaseOf(m_Document), kind, m_options.recordId, &exists);
    // An id of 0 shows nothing, an id that finds a record shows its name, and one that finds none
    // shows the invalid-id text.
    m_record->setText(m_options.recordId <= 0 ? QString() : exists ? text : kInvalidId);
}

QString CFieldCodeDlg::codeText() const
{
    return m_code->text();
}

QString CFieldCodeDlg::recordLabel() const
{
    return m_record->text();
}

QCheckBox* CFieldCodeDlg::check(int controlId) const
{
    return FindControl<QCheckBox>(this, controlId);
}

// Lets the user pick a record of the kind the current code names and passes it to SetRecordId, as
// if its id had been typed. Cancelling, or having no pick service, leaves the options unchanged.
void CFieldCodeDlg::Pick()
{
    const QString code = m_options.entry >= 0 ? m_catalogue.entries()[m_options.entry].code : QString();
    const QChar kind = FieldCodeRecordKind(code, m_options.placeForm);
    CTamrixDoc* document = m_Document ? m_Document : AppServices::activeDatabase();
    int id = 0;
    if (kind == QLatin1Char('S')) {
        // The citations the sentence engine reads from [S n].
        CCitationPickDialog picker(this);
        picker.m_Document = document;
        picker.m_Caption = ResString(kStrPickCitation, kResColon);
        picker.m_ChosenID = m_options.recordId;
        if (picker.DoModal() != CPickDialog::kPickOne)
            return;
        id = picker.m_ChosenID;
    } else if (CRecordPickService* pickers = GetRecordPickService()) {
        RecordPickRequest request;
        request.doc = document;
        request.parent = this;
        request.chosenId = m_options.recordId;
        // Events, places and place names have type codes of their own; any other kind is picked as
        // an individual.
        request.typeCode = kind == QLatin1Char('E') ? int(kTypeEvent)
            : kind == QLatin1Char('L')             ? LinkFlags::kCodePlaces
            : kind == QLatin1Char('Q')             ? LinkFlags::kCodePlaceNames
                                                   : LinkFlags::kCodeIndividuals;
        request.caption = ResString(kind == QLatin1Char('E') ? kStrFieldCodesPickEvent
                : kind == QLatin1Char('I')                  ? kStrFieldCodesPickIndividual
                                                            : kStrFieldCodesPickPlace,
            kResColon);
        if (pickers->PickRecord(request, id) != 1)
            return;
    }
    if (id > 0)
        SetRecordId(id);
}

bool CFieldCodeDlg::Insert()
{
    ReadControls();
    // The text is taken from the box and not built again from the options, so a code typed by hand
    // goes in as typed apart from spaces at its ends.
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return false;
    // From here on m_Code holds the fragment and no longer the plain code it held when the dialog
    // opened.
    m_Code = FieldCodeFragment(m_catalogue, m_options.entry, code);
    accept();
    return true;
}
