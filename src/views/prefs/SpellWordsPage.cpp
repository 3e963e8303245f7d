/*
 * Shows the words of one checker dictionary as rows and changes that dictionary directly from its
 * buttons and the Delete key. Row numbers and dictionary indexes can differ, so m_ids maps one to
 * the other: Refresh builds it, RowWord reads it for the list, and DeleteRow keeps it in step with
 * a removal. The commands that change the dictionary finish in AfterChange, which repaints the
 * list and announces a new caption. The checker has to be set first; without a dictionary the list
 * is empty and the commands return early.
 */
#include "views/prefs/SpellWordsPage.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "views/prefs/PrShtSpellOptions.h"
#include "ui/controls/ControlNotify.h"
#include "ui/list/MyListCtrl.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr int kStrWordColumn = 2153;
constexpr int kStrWords = 2804;
constexpr int kStrRemoveAllMain = 2806;
constexpr int kStrRemoveAllUser = 2155;
constexpr int kStrMoveToMain = 2154;
constexpr int kStrSpellWordsImportTitle = 725;
constexpr int kStrSpellWordsExportTitle = 726;
constexpr int kStrRemoveListedTitle = 727;

// Shows the wait cursor while it lives.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy would
    // restore twice, which is why copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CSpellWordsPage::CSpellWordsPage(bool userDictionary, QWidget* parent) : QWidget(parent), m_user(userDictionary)
{
    m_list = new CMyListCtrl(this);
    m_list->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kEditingLock);
    m_list->InsertTypedColumnById(CMyListCtrl::kCellText, 0, kStrWordColumn, m_user ? 185 : 180);
    // The list gets its texts from RowWord by row number; the column is ignored because there is
    // only one.
    m_list->SetOwnerData([this](int row, int) { return RowWord(row); });
    m_list->SetIDArray(&m_ids);
    m_list->installEventFilter(this);
    connect(m_list, &CMyListCtrl::notify, this, &CSpellWordsPage::OnListNotify);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 6, 1);
    int row = 0;
    // Each call takes the next row of the second column. The user page fills rows 0 to 4 and the
    // main page rows 0 to 3, so the stretch goes to row 5 or 4 and pushes the buttons up.
    const auto addButton = [&](const QString& text, void (CSpellWordsPage::*slot)()) {
        auto* button = new QPushButton(text, this);
        layout->addWidget(button, row++, 1);
        connect(button, &QPushButton::clicked, this, slot);
    };
    if (m_user)
        addButton(tr("&Move All to Main"), &CSpellWordsPage::OnMoveToMain);
    addButton(tr("&Import..."), &CSpellWordsPage::OnImport);
    addButton(tr("&Remove Listed..."), &CSpellWordsPage::OnRemoveListed);
    addButton(tr("&Export..."), &CSpellWordsPage::OnExport);
    addButton(tr("Remove &All"), &CSpellWordsPage::OnRemoveAll);
    layout->setRowStretch(row, 1);
}

CSpellDictionary* CSpellWordsPage::Dictionary() const
{
    if (!m_checker)
        return nullptr;
    return m_user ? m_checker->GetUserDictionary() : m_checker->GetMainDictionary();
}

QString CSpellWordsPage::RowWord(int row) const
{
    const CSpellDictionary* dictionary = Dictionary();
    if (!dictionary || row < 0 || row >= m_ids.size())
        return {};
    return dictionary->GetWordAt(m_ids.at(row));
}

void CSpellWordsPage::Refresh()
{
    m_ids.clear();
    if (const CSpellDictionary* dictionary = Dictionary()) {
        const int count = dictionary->GetCount();
        m_ids.reserve(count);
        // Empty entries get no row. With five entries of which entry 2 is empty, m_ids becomes 0,
        // 1, 3, 4, so row 2 shows entry 3.
        for (int i = 0; i < count; ++i)
            if (!dictionary->IsEmptyAt(i))
                m_ids.append(i);
    }
    m_list->SetIDArray(&m_ids);
    m_list->SetItemCount(int(m_ids.size()));
    m_dirty = false;
}

void CSpellWordsPage::Activate()
{
    if (m_dirty)
        Refresh();
}

QString CSpellWordsPage::Caption() const
{
    const CSpellDictionary* dictionary = Dictionary();
    if (!dictionary)
        return ResString(CPrShtSpellOptions::kStrCaption);
    // The count is the number of listed rows, so empty entries are left out of it.
    return CPrShtSpellOptions::CountedCaption(dictionary->GetFileName(), int(m_ids.size()), ResString(kStrWords));
}

void CSpellWordsPage::AfterChange()
{
    m_list->viewport()->update();
    emit captionChanged();
}

QString CSpellWordsPage::PreferencePath() const
{
    const COptionsDoc& options = GetOptionsDoc();
    return m_user ? options.UserDic : options.MainDic;
}

QString CSpellWordsPage::PromptWordList(int titleId, bool save)
{
    // The prompt is given the folder of the dictionary file that the options name for this page.
    return CPrShtSpellOptions::PromptFile(ResString(titleId), QFileInfo(PreferencePath()).absolutePath(),
                                          tr("Word lists (*.txt);;All files (*)"), QStringLiteral("txt"), save);
}

void CSpellWordsPage::OnImport()
{
    CSpellDictionary* dictionary = Dictionary();
    if (!dictionary)
        return;
    const QString path = PromptWordList(kStrSpellWordsImportTitle, false);
    if (path.isEmpty())
        return;
    int added = 0;
    {
        // The inner block ends the wait cursor before the list is rebuilt.
        WaitCursor wait;
        added = dictionary->ImportText(path, false);
    }
    if (added > 0)
        Refresh();
    AfterChange();
}

void CSpellWordsPage::OnRemoveListed()
{
    CSpellDictionary* dictionary = Dictionary();
    if (!dictionary)
        return;
    const QString path = PromptWordList(kStrRemoveListedTitle, false);
    if (path.isEmpty())
        return;
    const int removed = dictionary->RemoveListedWords(path);
    if (removed > 0 || m_user)
        Refresh();
    AfterChange();
}

void CSpellWordsPage::OnExport()
{
    const CSpellDictionary* dictionary = Dictionary();
    if (!dictionary)
        return;
    const QString path = PromptWordList(kStrSpellWordsExportTitle, true);
    if (!path.isEmpty())
        dictionary->ExportText(path);
}

void CSpellWordsPage::OnRemoveAll()
{
    CSpellDictionary* dictionary = Dictionary();
    if (!dictionary || !ConfirmBox(ResString(m_user ? kStrRemoveAllUser : kStrRemoveAllMain)))
        return;
    dictionary->RemoveAllWords();
    Refresh();
    AfterChange();
}

void CSpellWordsPage::OnMoveToMain()
{
    CSpellDictionary* user = m_checker ? m_checker->GetUserDictionary() : nullptr;
    CSpellDictionary* main = m_checker ? m_checker->GetMainDictionary() : nullptr;
    if (!m_user || !user || !main || !ConfirmBox(ResString(kStrMoveToMain)))
        return;
    // Only words that the main dictionary accepts leave the user dictionary; the rest stay. The
    // indexes are gathered first because removing inside the loop could shift entries that m_ids
    // still points to. m_ids is ascending, so walking moved backwards removes the highest index
    // first.
    QList<int> moved;
    for (const int index : std::as_const(m_ids))
        if (main->AddWord(user->GetWordAt(index)) == kSpellOk)
            moved.append(index);
    // Backwards: removing a word added since the last load moves the later
    // ones down.
    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
        user->RemoveAt(*it);
    main->Rebuild();
    user->Rebuild();
    // This page rebuilds only its own list, so a view of the main dictionary has to learn of the
    // new words through this signal.
    emit mainDictionaryChanged();
    Refresh();
    AfterChange();
}

void CSpellWordsPage::DeleteRow(int row)
{
    CSpellDictionary* dictionary = Dictionary();
    if (!dictionary || row < 0 || row >= m_ids.size())
        return;
    const int index = m_ids.at(row);
    // Indexes from ArrayCount up are the words added since the last load. With ArrayCount 100 and
    // ids 99, 100, 101, 102, deleting 100 leaves 99, 101, 102, which become 99, 100, 101; deleting
    // 99 instead renumbers nothing.
    const bool added = index >= dictionary->ArrayCount();
    if (!dictionary->RemoveAt(index))
        return;
    m_ids.removeAt(row);
    // A word added since the last load leaves its list: the later ones move down.
    if (added)
        for (int& id : m_ids)
            if (id > index)
                --id;
    m_list->SetIDArray(&m_ids);
    m_list->SetItemCount(int(m_ids.size()));
    AfterChange();
}

void CSpellWordsPage::OnListNotify(const ListNotification& notification)
{
    if (notification.code == kNotifyDelete)
        DeleteRow(notification.row);
}

bool CSpellWordsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // DeleteRow ignores a negative row. Returning true afterwards keeps the key press from the
        // list, so it is not handled a second time there.
        DeleteRow(m_list->GetFirstSelected());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
