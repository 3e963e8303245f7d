/*
 * Shows the name, id, date and description of the entry selected in the browser's tree, and lets a
 * caller have the user pick an entry. Refresh splits on the entry's code: ReadPackedEntry and
 * ReadFixedEntry fill the fields and return which pick buttons apply. BeginPick stores what the
 * caller takes and shows those buttons; Accept or OnCancelPick then ends the pick and the modal
 * loop of the enclosing splitter frame. Outside a pick the same pane is read-only and offers the
 * properties button instead.
 */
#include "views/database/ListPropertiesView.h"

#include "database/BrowserCategories.h"
#include "database/BrowserQueries.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDateTime.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrUseList = 1770;
constexpr int kStrUseRows = 1771;
constexpr int kStrListPropertiesCancel = 1772;
constexpr int kStrProperties = 1773;
constexpr int kStrNoSuchEntry = 2085;
constexpr int kStrNoEntry = 2086;
constexpr int kStrWrongType = 2087;
constexpr int kStrListPropertiesNameLabel = 42900;
constexpr int kStrIdLabel = 42901;
constexpr int kStrDateLabel = 42902;
constexpr int kStrDescriptionLabel = 42903;
// Tested as a mask: one of these bits is enough to drop a hint, even when it is combined with bits
// that would otherwise refresh.
constexpr int kIgnoredHints = CTamrixDoc::kHintDatabaseClosing | 0x1809C | 0x20;

const QString kListsLetter = QStringLiteral("L");
// The record letters of the packed kinds 1 to 5: objectives, individual,
// place and media flags, role kinds.
const QString kPackedKindLetters = QStringLiteral("JIPMY");

QLineEdit* NewField(QWidget* parent, const char* name, bool readOnly)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(readOnly);
    return field;
}

QPushButton* NewButton(QWidget* parent, const char* name, int textId)
{
    auto* button = new QPushButton(ResString(textId), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The entry stands for lists rather than records: all lists, or the lists
// of one record type.
bool HoldsLists(int code)
{
    return code == kCodeLists || RefTypeGroup(code) == kGroupFolder;
}

} // namespace

CListPropertiesView::CListPropertiesView(CDatabaseBrowser& browser, QWidget* parent)
    : QWidget(parent), m_browser(browser)
{
    setObjectName(QStringLiteral("listPropertiesView"));
    m_name = NewField(this, "listName", true);
    m_id = NewField(this, "listId", true);
    m_date = NewField(this, "listDate", true);
    m_description = NewField(this, "listDescription", true);
    m_useList = NewButton(this, "useEntry", kStrUseList);
    m_useRows = NewButton(this, "useRows", kStrUseRows);
    m_cancel = NewButton(this, "cancelPick", kStrListPropertiesCancel);
    m_properties = NewButton(this, "listProperties", kStrProperties);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(m_id);
    idRow->addWidget(m_date);
    auto* fields = new QFormLayout;
    fields->addRow(ResString(kStrListPropertiesNameLabel), m_name);
    fields->addRow(ResString(kStrIdLabel) + QLatin1Char('/') + ResString(kStrDateLabel), idRow);
    fields->addRow(ResString(kStrDescriptionLabel), m_description);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_useList);
    buttons->addWidget(m_useRows);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_properties);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    connect(m_useList, &QPushButton::clicked, this, [this] { OnUseList(); });
    connect(m_useRows, &QPushButton::clicked, this, [this] { OnUseRows(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancelPick(); });
    // The fields are read again only when ShowListProperties returns true.
    connect(m_properties, &QPushButton::clicked, this, [this] {
        if (m_browser.tree()->ShowListProperties())
            Refresh(true);
    });
    // The selection signal is the one place that refreshes loudly, so a refused entry is reported
    // when it is selected and not on each update of the document.
    connect(m_browser.tree(), &CDataTreeView::categorySelected, this, [this] { Refresh(false); });
    connect(&m_browser.document(), &CTamrixDoc::updateHint, this,
        [this](QObject* sender, int hint, QObject* object) { OnUpdate(sender, hint, object); });
    ShowPickButtons(false);
    Refresh(true);
}

// A hint without an object is taken. With an object, the test asks whether this view's class is
// the object's class or derives from it: a plain QWidget passes, an object of an unrelated class
// does not.
bool CListPropertiesView::TakesHint(int hint, const QObject* object) const
{
    if (hint & kIgnoredHints)
        return false;
    return !object || metaObject()->inherits(object->metaObject());
}

void CListPropertiesView::OnUpdate(QObject*, int hint, QObject* object)
{
    if (!TakesHint(hint, object))
        return;
    Refresh(true);
    update();
}

// letters lists the record types the caller takes, such as "ip", kept as "IP"; an empty string
// sets no limit on the type. A mode other than kModeAllowed turns its button off.
void CListPropertiesView::BeginPick(int useListMode, int useRowsMode, const QString& letters)
{
    m_mayUseList = useListMode == kModeAllowed;
    m_mayUseRows = useRowsMode == kModeAllowed;
    m_letters = letters.trimmed().toUpper();
    // Must be set before Refresh, since the readers apply the letters only during a pick. The
    // refresh is quiet, so starting on an unsuitable entry disables the buttons without a message.
    m_picking = true;
    ShowPickButtons(true);
    Refresh(true);
}

// The stored modes and letters stay behind, but the letters have no effect while m_picking is
// false, and the next BeginPick replaces them all.
void CListPropertiesView::EndPick()
{
    m_picking = false;
    ShowPickButtons(false);
}

void CListPropertiesView::ShowPickButtons(bool picking)
{
    m_useList->setVisible(picking);
    m_useRows->setVisible(picking);
    m_cancel->setVisible(picking);
    m_properties->setVisible(!picking);
    // Only a pick asks for a name to be typed.
    m_name->setReadOnly(!picking);
}

// The empty letter is refused first because contains() is true for an empty string, which would
// let an entry without a type through.
bool CListPropertiesView::Accepts(const QString& letter) const
{
    return !letter.isEmpty() && m_letters.contains(letter, Qt::CaseInsensitive);
}

// Reads the selected entry anew. The fields are cleared first because the readers fill in just
// what they know: a fixed entry sets no id, date or description. With quiet set, a refusal still
// disables both pick buttons but shows no message.
void CListPropertiesView::Refresh(bool quiet)
{
    m_id->clear();
    m_name->clear();
    m_description->clear();
    m_date->clear();
    const int code = m_browser.tree()->GetSelectedData();
    const Choice choice = IsPackedCode(code) ? ReadPackedEntry(code) : ReadFixedEntry(code);
    if (choice.refused && !quiet)
        ReportRefused();
    m_useList->setEnabled(choice.useList && !choice.refused);
    m_useRows->setEnabled(choice.useRows && !choice.refused);
    m_properties->setEnabled(RefTypeGroup(code) == kGroupUserList);
    // Taken after the reader has set the name. Accept compares the field with this copy to tell a
    // typed name from the shown one.
    m_shownName = m_name->text();
}

CListPropertiesView::Choice CListPropertiesView::ReadFixedEntry(int code)
{
    CTamrixDoc& doc = m_browser.document();
    // The members are, in order, useList, useRows and refused. The start is what the caller
    // allows; the steps below narrow or swap it.
    Choice choice{m_mayUseList, m_mayUseRows, false};
    if (m_picking && !m_letters.isEmpty()) {
        // The letters "L" alone mean the caller wants lists themselves; otherwise the entry's own
        // record type must be among the letters.
        if (m_letters != kListsLetter) {
            // This return comes before the name is set, so a refused fixed entry leaves the name
            // field blank.
            if (!Accepts(CListsSet::GetRefTypeLetter(doc, code, -1, 2)))
                return Choice{false, false, true};
            if (HoldsLists(code) && m_mayUseList) {
                // The lists themselves are the records the caller gets.
                choice.useRows = true;
                choice.useList = false;
            }
        } else {
            // Here the entry alone decides: the rows can be used when they are lists. useList
            // keeps the caller's setting.
            choice.useRows = HoldsLists(code);
        }
    }
    m_name->setText(CListsSet::GetListName(doc, code));
    return choice;
}

// Handles codes that carry two numbers. DecodeRefTypeCode splits them into group, shown as the id,
// and kind, which selects the checks. Unlike a fixed entry, a refused one still shows its name and
// id.
CListPropertiesView::Choice CListPropertiesView::ReadPackedEntry(int code)
{
    CTamrixDoc& doc = m_browser.document();
    Choice choice{m_mayUseList, m_mayUseRows, false};
    int group = 0;
    int kind = 0;
    DecodeRefTypeCode(code, &group, &kind);
    m_name->setText(CListsSet::GetListName(doc, code));
    m_id->setText(QString::number(group));
    const bool checkLetters = m_picking && !m_letters.isEmpty();
    if (kind == kSubtypeUserList) {
        DbDatabase* db = doc.GetDatabase();
        const ListProperties list = db ? ReadListProperties(*db, group) : ListProperties();
        // The list is gone or there is no database: name and id stay, while date and description
        // remain blank.
        if (!list.found)
            return choice;
        // With letters "I" a list of type "P" is refused, but a list with no type stored passes.
        // With letters "L" no list is refused; its rows are ruled out instead, because they are
        // records and not lists.
        if (checkLetters && m_letters != kListsLetter && !list.refType.isEmpty() && !Accepts(list.refType))
            choice.refused = true;
        else if (checkLetters && m_letters == kListsLetter)
            choice.useRows = false;
        if (!list.changeDate.isNull()) {
            QString date;
            m_date->setText(FormatDateTime(date, DbDateTime(list.changeDate.toDouble()).ToDateTime(), false));
        }
        m_description->setText(list.description);
        return choice;
    }
    // The offset from kSubtypeObjective indexes the letter string, so both must keep the same
    // order: kSubtypeObjective + 2 reads "P". The range test keeps other kinds from being looked
    // up. With letters "L" each of these kinds is refused, as "L" is not in the string.
    if (kind >= kSubtypeObjective && kind <= kSubtypeRoleKind && checkLetters
        && !Accepts(kPackedKindLetters.mid(kind - kSubtypeObjective, 1)))
        choice.refused = true;
    return choice;
}

// Names the types the caller takes, one label per letter in the order given; two letters give two
// labels with " / " between them.
void CListPropertiesView::ReportRefused() const
{
    QStringList labels;
    for (const QChar letter : m_letters) {
        QString label = CListsSet::GetRefTypeLabel(QString(letter));
        // A letter without a record type of its own reads as individuals.
        labels << (label.isEmpty() ? CListsSet::GetRefTypeLabel(QStringLiteral("I")) : label);
    }
    InfoBox(ResString(kStrWrongType), labels.join(QLatin1String(" / ")));
}

bool CListPropertiesView::OnUseList()
{
    return Accept(CSplitterFrame::kModalAccepted);
}

bool CListPropertiesView::OnUseRows()
{
    return Accept(CSplitterFrame::kModalAcceptedOther);
}

// Ends the pick with the given result if the entry suits. A name typed over the shown one is first
// looked up in the tree and becomes the selection. Each false return leaves the pick running, so
// the user can choose again.
bool CListPropertiesView::Accept(int result)
{
    if (!m_picking)
        return false;
    const QString shown = m_shownName;
    QString name = m_name->text().trimmed();
    // An unchanged name skips the lookup and keeps the current selection, which matters if several
    // entries share a text. A cleared field also skips it and meets the empty check below.
    if (!name.isEmpty() && name != shown) {
        if (!m_browser.tree()->SelectItemByText(name)) {
            InfoBox(ResString(kStrNoSuchEntry), name);
            return false;
        }
        // Brings fields and buttons in line with the entry just selected; the button test below
        // would otherwise judge the previous one. Quiet, so this call adds no second message.
        Refresh(true);
        // The name is read again because Refresh replaced the typed text with the entry's own, or
        // left it blank for a refused fixed entry.
        name = m_name->text().trimmed();
        if (name.isEmpty())
            return false;
    }
    if (name.isEmpty()) {
        InfoBox(ResString(kStrNoEntry));
        return false;
    }
    // An entry the caller does not take (its button is off) never ends the
    // pick, however it was reached: the refusal has been said on selection.
    QPushButton* button = result == CSplitterFrame::kModalAccepted ? m_useList : m_useRows;
    if (!button->isEnabled())
        return false;
    // The pick is closed before the loop is ended, so a further click on a pick button finds
    // m_picking false and does nothing.
    EndPick();
    EndFrameLoop(result);
    return true;
}

// Needs no valid selection, unlike Accept; outside a pick it changes nothing and returns false.
bool CListPropertiesView::OnCancelPick()
{
    if (!m_picking)
        return false;
    EndPick();
    EndFrameLoop(CSplitterFrame::kModalCancelled);
    return true;
}

// Climbs the parent chain to the nearest CSplitterFrame and stops there, even when that frame is
// not modal, so a modal frame further out is not ended by mistake. Without such a frame nothing
// happens.
void CListPropertiesView::EndFrameLoop(int result)
{
    for (QWidget* at = parentWidget(); at; at = at->parentWidget()) {
        if (auto* frame = qobject_cast<CSplitterFrame*>(at)) {
            if (frame->isModal())
                frame->EndModal(result);
            return;
        }
    }
}
