/*
 * Edits one kind of vocabulary (identifier types or the flags of individuals, media or places) as
 * a table with a details area below it. The entries live in the CVocabularySetup object behind
 * m_rules; the table and the detail fields are views of them, and a tag cell carries the index of
 * its entry. Edits go into the entries at once and are announced by TellView, while SaveRecord
 * writes them to the database. Since filling the widgets raises the same signals as typing,
 * m_loading is set around such code and the handlers return early while it is on.
 */
#include "views/database/CustVocabularyPage.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/IdentTypesSet.h"
#include "platform/db/DbException.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "views/database/DataSetupView.h"
#include "ui/ProgramIcons.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kVocabStrAllLanguages = 728;
constexpr int kVocabStrTag = 614;
constexpr int kVocabStrLanguage = 2312;
constexpr int kVocabStrClass = 41518;
constexpr int kVocabStrName = 41523;
constexpr int kVocabStrPrivate = 1824;
constexpr int kVocabStrUsed = 1825;
constexpr int kVocabStrDefinition = 1838;
constexpr int kVocabStrLabel = 41555;
constexpr int kVocabStrShowLabel = 41810;
constexpr int kVocabStrHidden = 41811;
constexpr int kVocabStrFirstDefault = 41605;
constexpr int kVocabStrSecondDefault = 41606;
constexpr int kVocabStrClassWords = 1916;
constexpr int kVocabStrVersionButton = 2826;
constexpr int kVocabStrTagTaken = 2882;
constexpr int kVocabStrNameTaken = 2888;
constexpr int kVocabStrDeleteTypeVersion = 2873;
constexpr int kVocabStrDeleteFlagVersion = 2874;
constexpr int kVocabStrDeleteType = 2495;
constexpr int kVocabStrDeleteIndividualFlag = 2496;
constexpr int kVocabStrDeleteMediaFlag = 2497;
constexpr int kVocabStrDeletePlaceFlag = 2498;
constexpr int kVocabStrStandardType = 1957;

// A cell's record row: the entry index, kept on the tag cell.
constexpr int kVocabularyEntryRole = Qt::UserRole + 1;

// The class cells are chosen from the class words, never typed.
class VocabularyClassDelegate : public QStyledItemDelegate
{
public:
    VocabularyClassDelegate(QStringList words, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_words(std::move(words))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("classChoice"));
        combo->addItems(m_words);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // findText gives -1 for a text that is no class word, such as the empty cell of the
        // new-row line; the first word is then preselected.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Setting the model data raises itemChanged, so the chosen word reaches the entry through
        // OnItemChanged just as typed text does.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText());
    }

private:
    QStringList m_words;
};

QString LanguageNameOf(int language)
{
    QString name;
    GetLanguageName(name, language);
    return name;
}

} // namespace

// The kind decides the columns, and their order in m_columns is their order in the table. The
// document must have an open database, as it is dereferenced here. No entries are loaded yet; that
// waits for the first OnSetActive.
CCustVocabularyPage::CCustVocabularyPage(CTamrixDoc* document, VocabularyKind kind, const QString& caption, QWidget* parent)
    : CMyPage(0, caption, parent)
    , m_document(document)
    , m_kind(kind)
    , m_rules(std::make_unique<CVocabularySetup>(*document->GetDatabase(), kind))
{
    m_columns = {kColTag, kColLanguage};
    if (kind == VocabularyKind::IdentifierTypes)
        m_columns << kColClass;
    m_columns << kColName;
    if (kind == VocabularyKind::IdentifierTypes)
        m_columns << kColFirst << kColSecond;
    if (kind == VocabularyKind::IndividualFlags)
        m_columns << kColPrivate;
    m_columns << kColUses;
    m_classWords = ResString(kVocabStrClassWords).split(QLatin1Char(';'));
    Build();
}

CCustVocabularyPage::~CCustVocabularyPage() = default;

bool CCustVocabularyPage::HasColumn(Column column) const
{
    return m_columns.contains(column);
}

// Gives -1 for a column this kind does not have, so optional columns are tested with HasColumn
// first.
int CCustVocabularyPage::ColumnIndex(Column column) const
{
    return int(m_columns.indexOf(column));
}

CDataSetupView* CCustVocabularyPage::setupView() const
{
    return qobject_cast<CDataSetupView*>(ownerView());
}

void CCustVocabularyPage::Build()
{
    // The four kinds share one window: their controls are named after the
    // kind, "identTypesList", "placeFlagsHiddenCheck" ...
    const QString kindWord = m_kind == VocabularyKind::IdentifierTypes ? QStringLiteral("identTypes")
        : m_kind == VocabularyKind::IndividualFlags                    ? QStringLiteral("individualFlags")
        : m_kind == VocabularyKind::MediaFlags                         ? QStringLiteral("mediaFlags")
                                                                       : QStringLiteral("placeFlags");
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_languages = new QComboBox(this);
    NameControl(m_languages, kindWord + QStringLiteral("LanguageCombo"), 1238);
    m_version = new QPushButton(this);
    NameControl(m_version, kindWord + QStringLiteral("VersionButton"), 2581);
    m_version->setToolTip(ResString(kVocabStrVersionButton));
    // The button makes a version of the row in the language chosen: it
    // shows that language's abbreviation beside a "new copy" picture.
    m_version->setIcon(ThemeIcon("edit-copy", QStyle::SP_FileDialogNewFolder));
    // The flag pages show whose flags they hold: individuals, media or places.
    if (m_kind != VocabularyKind::IdentifierTypes) {
        const QChar record = m_kind == VocabularyKind::IndividualFlags ? u'I'
            : m_kind == VocabularyKind::MediaFlags                     ? u'M'
                                                                       : u'P';
        auto* picture = new QLabel(this);
        NameControl(picture, kindWord + QStringLiteral("Picture"), 2603);
        picture->setPixmap(RecordTypeIcon(record).pixmap(24, 24));
        top->addWidget(picture);
    }
    top->addWidget(new QLabel(ResString(kVocabStrLanguage), this));
    top->addWidget(m_languages, 1);
    top->addWidget(m_version);
    column->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_list = new QTableWidget(splitter);
    NameControl(m_list, kindWord + QStringLiteral("List"), 1258);
    m_list->setColumnCount(int(m_columns.size()));
    QStringList headers;
    for (Column c : std::as_const(m_columns)) {
        switch (c) {
        case kColTag: headers << ResString(kVocabStrTag); break;
        case kColLanguage: headers << ResString(kVocabStrLanguage); break;
        case kColClass: headers << ResString(kVocabStrClass); break;
        case kColName: headers << ResString(kVocabStrName); break;
        case kColFirst: headers << QStringLiteral("1"); break;
        case kColSecond: headers << QStringLiteral("2"); break;
        case kColPrivate: headers << ResString(kVocabStrPrivate); break;
        case kColUses: headers << ResString(kVocabStrUsed); break;
        }
    }
    m_list->setHorizontalHeaderLabels(headers);
    // The two default columns are added together, so testing for the first one covers both.
    if (HasColumn(kColFirst)) {
        m_list->horizontalHeaderItem(ColumnIndex(kColFirst))->setToolTip(ResString(kVocabStrFirstDefault));
        m_list->horizontalHeaderItem(ColumnIndex(kColSecond))->setToolTip(ResString(kVocabStrSecondDefault));
    }
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column shown = m_columns.at(c);
        const int width = shown == kColTag ? 90
            : shown == kColName            ? 180
            : shown == kColFirst || shown == kColSecond ? 28
            : shown == kColClass           ? 90
            : shown == kColLanguage        ? 80
                                           : 64;
        m_list->setColumnWidth(c, width);
    }
    m_list->horizontalHeader()->setSectionResizeMode(ColumnIndex(kColName), QHeaderView::Stretch);
    m_list->verticalHeader()->hide();
    if (HasColumn(kColClass))
        m_list->setItemDelegateForColumn(ColumnIndex(kColClass), new VocabularyClassDelegate(m_classWords, m_list));
    if (m_kind == VocabularyKind::IdentifierTypes) {
        // Rows are dragged to a new place: the list order is the sequence.
        m_list->setDragEnabled(true);
        m_list->setDragDropMode(QAbstractItemView::DragDrop);
        m_list->setDropIndicatorShown(true);
        m_list->viewport()->setAcceptDrops(true);
        // Drops arrive at the viewport and not at the table itself, so the filter has to sit
        // there.
        m_list->viewport()->installEventFilter(this);
    }

    auto* details = new QWidget(splitter);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(new QLabel(ResString(kVocabStrDefinition), details));
    m_definition = new QPlainTextEdit(details);
    NameControl(m_definition, kindWord + QStringLiteral("DefinitionEdit"), 1040);
    detailColumn->addWidget(m_definition);
    if (m_kind == VocabularyKind::IdentifierTypes) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(ResString(kVocabStrLabel), details));
        m_label = new QLineEdit(details);
        NameControl(m_label, kindWord + QStringLiteral("LabelEdit"), 1567);
        row->addWidget(m_label, 1);
        m_showLabel = new QCheckBox(ResString(kVocabStrShowLabel), details);
        m_hidden = new QCheckBox(ResString(kVocabStrHidden), details);
        NameControl(m_showLabel, kindWord + QStringLiteral("ShowLabelCheck"), 2600);
        NameControl(m_hidden, kindWord + QStringLiteral("HiddenCheck"), 1063);
        row->addWidget(m_showLabel);
        row->addWidget(m_hidden);
        detailColumn->addLayout(row);
        // textEdited and clicked are raised by the user only, not by setText or setChecked, so
        // these handlers need no m_loading test. The definition's textChanged also follows
        // setPlainText and does need one.
        connect(m_label, &QLineEdit::textEdited, this, [this] { StoreDetails(); TellView(); });
        connect(m_showLabel, &QCheckBox::clicked, this, [this] { StoreDetails(); TellView(); });
        connect(m_hidden, &QCheckBox::clicked, this, [this] {
            // The flags are stored first because the highlight is read from the entry and not from
            // the check box.
            StoreDetails();
            if (m_detailRow >= 0 && m_detailRow < m_rules->entries().size())
                ShowHighlight(m_list->currentRow(), m_rules->entries().at(m_detailRow));
            TellView();
        });
    }
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 100});
    column->addWidget(splitter, 1);

    connect(m_definition, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        StoreDetails();
        TellView();
    });
    // The list's delete key deletes on every list page, the identifier
    // types' too, whose page the window's delete command leaves out.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_list, this, &CCustVocabularyPage::OnDeleteItem);
    // The shortcut works only while the list itself has the focus. In a cell editor or the
    // definition the key goes on deleting text.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(m_list, &QTableWidget::itemChanged, this, &CCustVocabularyPage::OnItemChanged);
    connect(m_list, &QTableWidget::currentCellChanged, this, [this] { OnCurrentRowChanged(); });
    connect(m_languages, &QComboBox::currentIndexChanged, this, [this] { OnLanguageSelected(); });
    connect(m_version, &QPushButton::clicked, this, &CCustVocabularyPage::OnMakeLanguageVersion);
}

// Nothing is left to do here: the constructor has built the controls, and OnSetActive fills them.
bool CCustVocabularyPage::OnInitDialog()
{
    return true;
}

bool CCustVocabularyPage::OnSetActive()
{
    CMyPage::OnSetActive();
    const int wanted = setupView() ? setupView()->languageFilter() : 0;
    // The page is filled at its first showing and again when the view's language filter has
    // changed meanwhile. Otherwise the entries and any edits in them stay as they are.
    if (!m_built || wanted != m_rules->language()) {
        // A page switched away from was written when it was left.
        m_built = true;
        m_loading = true;
        m_languages->clear();
        m_languages->addItem(ResString(kVocabStrAllLanguages), 0);
        QList<int> languages;
        for (const VocabularyEntry& e : m_rules->entries())
            languages << e.language;
        languages << LanguagesOfVocabulary(*m_document->GetDatabase(), m_rules->table());
        languages << wanted << GetOptionsDoc().Language;
        std::sort(languages.begin(), languages.end());
        languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
        for (int language : std::as_const(languages)) {
            // Code 0 stands for all languages and was added above as the first line, so only real
            // languages follow.
            if (language > 0)
                m_languages->addItem(CVocabularySetup::LanguageAbbrev(language) + QLatin1Char(' ') + LanguageNameOf(language),
                    language);
        }
        m_loading = false;
        Reload();
        // Reload ends with m_loading off, so it must be set again here. Otherwise choosing the
        // combo line would call OnLanguageSelected, which saves and reloads.
        m_loading = true;
        m_languages->setCurrentIndex(std::max(0, m_languages->findData(m_rules->language())));
        m_loading = false;
    }
    return true;
}

void CCustVocabularyPage::LoadRecord()
{
    CMyPage::LoadRecord();
    ShowDetails();
}

// Replaces the rules object by a fresh one and loads it, so edits not yet saved are lost;
// OnLanguageSelected saves before it calls this. References into the old entries are no longer
// valid afterwards.
void CCustVocabularyPage::Reload()
{
    const int language = setupView() ? setupView()->languageFilter() : m_rules->language();
    try {
        m_rules = std::make_unique<CVocabularySetup>(*m_document->GetDatabase(), m_kind);
        m_rules->Load(language);
    } catch (const DbException& e) {
        // The description is passed as an argument, so a percent sign in it is not read as a
        // format.
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    FillList();
}

// Draws the table anew from the entries: row i shows entry i, and one more row at the end takes
// new entries. OnItemChanged and OnDeleteItem keep this match of rows and indexes. The current
// cell goes back to the top, so callers that want another row select it afterwards.
void CCustVocabularyPage::FillList()
{
    m_loading = true;
    m_list->clearContents();
    const QList<VocabularyEntry>& entries = m_rules->entries();
    m_list->setRowCount(int(entries.size()) + 1);
    for (int i = 0; i < entries.size(); ++i)
        AddListRow(i, entries.at(i));
    AddNewRowLine();
    // The old index may name a different entry by now. With -1, StoreDetails writes nothing until
    // ShowDetails has set a new one.
    m_detailRow = -1;
    m_loading = false;
    // If the cell was current already, no signal comes and the details would stay old, which is
    // why ShowDetails is also called directly.
    m_list->setCurrentCell(0, 0);
    ShowDetails();
    const bool language = m_rules->language() > 0;
    m_version->setVisible(language);
    m_version->setText(language ? CVocabularySetup::LanguageAbbrev(m_rules->language()) : QString());
}

void CCustVocabularyPage::AddListRow(int row, const VocabularyEntry& e)
{
    // Standard identifier types keep their tag and class, which are locked here, while their name
    // can still be edited.
    const bool locked = m_kind == VocabularyKind::IdentifierTypes && CVocabularySetup::IsStandard(e);
    // Marked rows (shown in another language) are read-only, but on the
    // place page, where an edit becomes a version in the chosen language.
    const bool readOnly = (e.marked && m_kind != VocabularyKind::PlaceFlags) || !EditingAllowed();
    for (int c = 0; c < m_columns.size(); ++c) {
        auto* item = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        switch (m_columns.at(c)) {
        case kColTag:
            item->setText(e.tag);
            item->setData(kVocabularyEntryRole, row);
            if (!locked && !readOnly)
                flags |= Qt::ItemIsEditable;
            break;
        case kColLanguage: item->setText(CVocabularySetup::LanguageAbbrev(e.language)); break;
        // Classes count from 1 and the words from 0, so class 3 shows word 2. Class 0 is shown as
        // class 2 (word 1) and class 9 as class 5 (word 4); the number stored in the entry does
        // not change.
        case kColClass:
            // A class out of range shows as a name or an identifier.
            item->setText(m_classWords.value((e.typeClass < 1 ? 2 : e.typeClass > 6 ? 5 : e.typeClass) - 1));
            if (!locked && !readOnly)
                flags |= Qt::ItemIsEditable;
            break;
        case kColName:
            item->setText(e.name);
            if (!readOnly)
                flags |= Qt::ItemIsEditable;
            break;
        case kColFirst:
        case kColSecond:
        case kColPrivate: {
            const bool on = m_columns.at(c) == kColPrivate ? e.isPrivate
                : m_columns.at(c) == kColFirst             ? (e.flags & kIdentDefault1) != 0
                                                           : (e.flags & kIdentDefault2) != 0;
            // Without this flag the box still shows its state, but the user cannot toggle it.
            if (!readOnly)
                flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            break;
        }
        case kColUses: item->setText(QString::number(e.uses)); break;
        }
        item->setFlags(flags);
        if (e.marked)
            item->setForeground(QColor(0x80, 0x80, 0x80));
        // The table takes ownership of the item and deletes the one that stood in the cell before.
        m_list->setItem(row, c, item);
    }
    ShowHighlight(row, e);
}

bool CCustVocabularyPage::EditingAllowed()
{
    return GetOptionsDoc().Editing != 1;
}

QColor CCustVocabularyPage::HighlightColour()
{
    return QColor(0xFF, 0xF2, 0xB3);
}

void CCustVocabularyPage::ShowHighlight(int row, const VocabularyEntry& e)
{
    // Identifier types marked hidden stand out in the list.
    const bool lit = m_kind == VocabularyKind::IdentifierTypes && (e.flags & kIdentHidden) != 0;
    // Setting a background raises itemChanged as well. The earlier state is restored and not
    // simply cleared, because FillList gets here through AddListRow while it is still loading.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (QTableWidgetItem* item = m_list->item(row, c))
            item->setBackground(lit ? QBrush(HighlightColour()) : QBrush());
    }
    m_loading = wasLoading;
}

// Fills the last row, which the caller must already have added. Its index of -1 tells the other
// methods that no entry stands behind it; the first change in it makes OnItemChanged create one.
void CCustVocabularyPage::AddNewRowLine()
{
    const int row = m_list->rowCount() - 1;
    for (int c = 0; c < m_columns.size(); ++c) {
        auto* item = new QTableWidgetItem;
        const Column column = m_columns.at(c);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if ((column == kColTag || column == kColName || column == kColClass) && EditingAllowed())
            flags |= Qt::ItemIsEditable;
        if (column == kColTag)
            item->setData(kVocabularyEntryRole, -1);
        item->setFlags(flags);
        m_list->setItem(row, c, item);
    }
}

// Carries a changed cell into its entry. A tag or name that clashes is refused with a warning and
// the cell gets its old text back, with m_loading on so that this is not taken for another edit.
void CCustVocabularyPage::OnItemChanged(QTableWidgetItem* item)
{
    if (m_loading || !item)
        return;
    const int row = item->row();
    QTableWidgetItem* tagItem = m_list->item(row, ColumnIndex(kColTag));
    int index = tagItem ? tagItem->data(kVocabularyEntryRole).toInt() : -1;
    QList<VocabularyEntry>& entries = m_rules->entries();
    if (index < 0) {
        // The trailing line becomes a new entry, and a new trailing line follows.
        VocabularyEntry added;
        added.language = m_rules->newRowLanguage();
        entries.append(added);
        index = int(entries.size()) - 1;
        m_loading = true;
        tagItem->setData(kVocabularyEntryRole, index);
        // With 3 entries the new-row line is row 3. A change there makes entry 3, the row takes
        // index 3, and a new line with index -1 follows as row 4.
        m_list->setRowCount(m_list->rowCount() + 1);
        AddNewRowLine();
        m_loading = false;
        // The new entry's details (its definition first) can be typed now.
        if (m_list->currentRow() == row)
            ShowDetails();
    }
    // The reference is taken only after the append above, which may move the list's storage and
    // leave an earlier reference dangling.
    VocabularyEntry& e = entries[index];
    switch (m_columns.at(item->column())) {
    case kColTag: {
        const QString text = item->text();
        if (m_rules->RenameClashes(text, e.tag)) {
            WarnBox(ResString(kVocabStrTagTaken), text);
            m_loading = true;
            item->setText(e.tag);
            m_loading = false;
            return;
        }
        e.tag = text;
        break;
    }
    case kColClass: {
        // The reverse of the display: the first word gives class 1, and a text that is no class
        // word gives 0.
        const qsizetype word = m_classWords.indexOf(item->text());
        e.typeClass = word < 0 ? 0 : int(word) + 1;
        break;
    }
    case kColName:
        if (m_rules->NameClashes(index, item->text())) {
            // Two types or flags of one name could not be told apart.
            WarnBox(ResString(kVocabStrNameTaken), item->text());
            m_loading = true;
            item->setText(e.name);
            m_loading = false;
            return;
        }
        e.name = item->text();
        break;
    // Only this one bit is cleared and set again; the other default and the label and hidden flags
    // share the same number and must survive.
    case kColFirst: e.flags = (e.flags & ~kIdentDefault1) | (item->checkState() == Qt::Checked ? kIdentDefault1 : 0); break;
    case kColSecond: e.flags = (e.flags & ~kIdentDefault2) | (item->checkState() == Qt::Checked ? kIdentDefault2 : 0); break;
    case kColPrivate: e.isPrivate = item->checkState() == Qt::Checked; break;
    // The language and use columns are shown only, so a change there is no edit and the view is
    // not told.
    default: return;
    }
    TellView();
}

// Gives the index of the entry behind the current row, or -1 when no row is current or it is the
// new-row line. Callers test the range before they use it.
int CCustVocabularyPage::SelectedRow() const
{
    const int row = m_list->currentRow();
    QTableWidgetItem* tagItem = row >= 0 ? m_list->item(row, ColumnIndex(kColTag)) : nullptr;
    return tagItem ? tagItem->data(kVocabularyEntryRole).toInt() : -1;
}

void CCustVocabularyPage::OnCurrentRowChanged()
{
    if (m_loading)
        return;
    ShowDetails();
}

// Shows the selected entry's details and records in m_detailRow whose they are. It ends with
// m_loading off, so it must not be called in the middle of a block that still relies on it.
void CCustVocabularyPage::ShowDetails()
{
    m_loading = true;
    m_detailRow = SelectedRow();
    const QList<VocabularyEntry>& entries = m_rules->entries();
    const bool has = m_detailRow >= 0 && m_detailRow < entries.size();
    // Without an entry a default one is shown, which empties the fields; has then keeps them
    // read-only or disabled.
    const VocabularyEntry e = has ? entries.at(m_detailRow) : VocabularyEntry();
    const bool readOnly = (e.marked && m_kind != VocabularyKind::PlaceFlags) || !EditingAllowed();
    m_definition->setPlainText(e.definition);
    m_definition->setReadOnly(!has || readOnly);
    if (m_label) {
        m_label->setText(e.label);
        m_label->setReadOnly(!has || readOnly);
        m_showLabel->setChecked((e.flags & kIdentLabel) != 0);
        m_hidden->setChecked((e.flags & kIdentHidden) != 0);
        m_showLabel->setEnabled(has && !readOnly);
        m_hidden->setEnabled(has && !readOnly);
    }
    // A version makes sense only for an entry shown in another language than the chosen one.
    // Abbreviations are compared and not codes, so two codes with the same abbreviation count as
    // one language.
    m_version->setEnabled(has && m_rules->language() > 0
        && CVocabularySetup::LanguageAbbrev(e.language) != CVocabularySetup::LanguageAbbrev(m_rules->language()));
    m_loading = false;
}

// Writes the detail fields into the entry they were filled from, which is m_detailRow and not
// necessarily the current row. Code that reorders entries has to store first and show the details
// anew afterwards, or the text would land in the wrong entry.
void CCustVocabularyPage::StoreDetails()
{
    QList<VocabularyEntry>& entries = m_rules->entries();
    if (m_detailRow < 0 || m_detailRow >= entries.size())
        return;
    VocabularyEntry& e = entries[m_detailRow];
    e.definition = m_definition->toPlainText();
    if (m_label) {
        e.label = m_label->text();
        e.flags = (e.flags & ~(kIdentLabel | kIdentHidden)) | (m_showLabel->isChecked() ? kIdentLabel : 0)
            | (m_hidden->isChecked() ? kIdentHidden : 0);
    }
}

void CCustVocabularyPage::TellView()
{
    NotifyViewChanged();
}

void CCustVocabularyPage::OnLanguageSelected()
{
    if (m_loading)
        return;
    const int language = m_languages->currentData().toInt();
    // The edits made in the language shown so far are written first.
    if (!SaveRecord())
        return;
    // Reload asks the view for the language, so the new filter must be set before it.
    if (CDataSetupView* view = setupView())
        view->SetLanguageFilter(language);
    Reload();
}

void CCustVocabularyPage::OnMakeLanguageVersion()
{
    StoreDetails();
    const int row = SelectedRow();
    if (!m_rules->MakeLanguageVersion(row))
        return;
    m_loading = true;
    // The version stands at the same index, so drawing this one row again is enough. AddListRow
    // stores its row number as the entry index, which holds because the two are equal.
    AddListRow(m_list->currentRow(), m_rules->entries().at(row));
    m_loading = false;
    ShowDetails();
    TellView();
}

void CCustVocabularyPage::OnDeleteItem()
{
    if (GetOptionsDoc().Editing == 1)
        return;
    const int row = SelectedRow();
    if (row < 0 || row >= m_rules->entries().size())
        return;
    const VocabularyEntry e = m_rules->entries().at(row);
    const bool ident = m_kind == VocabularyKind::IdentifierTypes;
    // The rules decide what a delete means for this row. A refused one only informs the user;
    // removing one language version or the whole entry asks first, each with its own question.
    switch (m_rules->MeaningOfDelete(row)) {
    case CVocabularySetup::DeleteMeaning::Nothing: return;
    case CVocabularySetup::DeleteMeaning::Refused: InfoBox(ResString(kVocabStrStandardType), e.tag); return;
    case CVocabularySetup::DeleteMeaning::OneVersion:
        if (!ConfirmBox(ResString(ident ? kVocabStrDeleteTypeVersion : kVocabStrDeleteFlagVersion), LanguageNameOf(e.language), e.tag))
            return;
        break;
    case CVocabularySetup::DeleteMeaning::WholeEntry: {
        const int message = ident ? kVocabStrDeleteType
            : m_kind == VocabularyKind::IndividualFlags ? kVocabStrDeleteIndividualFlag
            : m_kind == VocabularyKind::MediaFlags      ? kVocabStrDeleteMediaFlag
                                                        : kVocabStrDeletePlaceFlag;
        if (!ConfirmBox(ResString(message), e.tag, e.name))
            return;
        break;
    }
    }
    m_rules->DeleteRow(row);
    // Removing the row moves the current cell. With m_loading on, the details are not shown from
    // indexes that are still to be corrected.
    m_loading = true;
    m_list->removeRow(m_list->currentRow());
    // The rows after it stand one entry earlier now.
    for (int r = 0; r < m_list->rowCount(); ++r) {
        QTableWidgetItem* tagItem = m_list->item(r, ColumnIndex(kColTag));
        const int index = tagItem ? tagItem->data(kVocabularyEntryRole).toInt() : -1;
        // When entry 2 of 5 is deleted, indexes 3 and 4 become 2 and 3. The new-row line's -1 is
        // never greater than row and stays.
        if (tagItem && index > row)
            tagItem->setData(kVocabularyEntryRole, index - 1);
    }
    m_loading = false;
    ShowDetails();
    TellView();
}

bool CCustVocabularyPage::SaveRecord()
{
    CMyPage::SaveRecord();
    // A page that was never shown has loaded nothing, so there is nothing to write; with editing
    // switched off nothing is written either.
    if (!m_built || GetOptionsDoc().Editing == 1)
        return true;
    StoreDetails();
    QString error;
    if (!m_rules->Save(&error)) {
        ErrorBox(QStringLiteral("%s"), error);
        return false;
    }
    // FillList puts the current cell at the top, so the row is remembered and chosen again,
    // limited to the last row in case there are fewer now.
    const int row = m_list->currentRow();
    FillList();
    m_list->setCurrentCell(std::min(row, m_list->rowCount() - 1), 0);
    return true;
}

bool CCustVocabularyPage::MoveEntry(int from, int to)
{
    QList<VocabularyEntry>& entries = m_rules->entries();
    if (from < 0 || to < 0 || from >= entries.size() || to >= entries.size() || !EditingAllowed())
        return false;
    if (from == to)
        return true;
    // Stored before the move, while m_detailRow still names the entry shown. Moving 1 to 3 turns A
    // B C D into A C D B, so index 1 would then mean C.
    StoreDetails();
    entries.move(from, to);
    FillList();
    m_list->setCurrentCell(to, 0);
    TellView();
    return true;
}

bool CCustVocabularyPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport() || event->type() != QEvent::Drop)
        return CMyPage::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    // The list's own move would shuffle cells: the entries move instead and
    // the list is filled again from them.
    drop->setDropAction(Qt::IgnoreAction);
    // With the ignore action the drag does not end as a move, after which the table would remove
    // the dragged row itself.
    drop->accept();
    const int from = SelectedRow();
    // The event belongs to the viewport, and indexAt expects viewport coordinates, so the position
    // needs no mapping.
    const QModelIndex target = m_list->indexAt(drop->position().toPoint());
    QTableWidgetItem* tagItem = target.isValid() ? m_list->item(target.row(), ColumnIndex(kColTag)) : nullptr;
    int to = tagItem ? tagItem->data(kVocabularyEntryRole).toInt() : -1;
    // Dropped on the line for a new row or below the rows: to the end.
    if (to < 0)
        to = int(m_rules->entries().size()) - 1;
    MoveEntry(from, to);
    return true;
}
