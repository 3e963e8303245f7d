/*
 * Carries the options between a window's pages and its commands. Pages are kept in m_optionPages
 * in the order added, and StorePages and LoadPages walk that list, so pages whose tab is hidden
 * take part too. Buttons are first made with AddButton and then laid out together by PlaceButtons.
 * Save prompts live in one table shared by all windows and keyed by view kind.
 */
#include "ui/OptionsWindow.h"

#include "ui/ApplicationHost.h"
#include "ui/ControlNames.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks whether to replace the options file named.
constexpr int kStrOptionsReplaceFile = 2623;

// Created at first use. Looking up a kind without an entry gives an empty function, which callers
// test as false.
QHash<int, COptionsWindow::SavePrompt>& SavePrompts()
{
    static QHash<int, COptionsWindow::SavePrompt> prompts;
    return prompts;
}

} // namespace

COptionsWindow::COptionsWindow(CTamrixDoc* database, int viewKind, QWidget* parent)
    : CMyDaoRecordView(database, viewKind, parent)
    , m_viewKind(viewKind)
{
}

COptionsWindow::~COptionsWindow() = default;

QPushButton* COptionsWindow::button(int id) const
{
    for (const auto& [buttonId, made] : m_buttons) {
        if (buttonId == id)
            return made;
    }
    return nullptr;
}

// The owner view is set before the sheet takes the page, because the first page added becomes
// active.
void COptionsWindow::AddOptionsPage(CMyPage* page)
{
    page->SetOwnerView(this);
    sheet()->AddPage(page);
    m_optionPages.append(page);
}

// Pages ahead of the refusing one have already been stored and are not rolled back.
bool COptionsWindow::StorePages()
{
    for (CMyPage* p : std::as_const(m_optionPages)) {
        if (!p->TransferData(true)) {
            // The user stays with the value the page refused.
            sheet()->SetActivePage(p);
            return false;
        }
    }
    return true;
}

void COptionsWindow::LoadPages()
{
    for (CMyPage* p : std::as_const(m_optionPages))
        p->TransferData(false);
}

QPushButton* COptionsWindow::AddButton(int id, QStringView word, const QString& text, std::function<void()> handler)
{
    auto* made = new QPushButton(text, this);
    NameControl(made, word, id);
    if (handler)
        connect(made, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    m_buttons.append({id, made});
    return made;
}

// Call it after the last AddButton, since later buttons are not in the row. For buttons A, B and
// C, no apart gives space, A, B, C; apart C gives A, B, space, C.
void COptionsWindow::PlaceButtons(ButtonRow where, QPushButton* apart)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 6, 10, 10);
    if (!apart)
        row->addStretch(1);
    for (const auto& [id, made] : std::as_const(m_buttons)) {
        if (made != apart)
            row->addWidget(made);
    }
    if (apart) {
        row->addStretch(1);
        row->addWidget(apart);
    }
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        if (where == ButtonRow::AboveSheet)
            column->insertLayout(0, row);
        else
            column->addLayout(row);
    }
}

bool COptionsWindow::AskSavePath(QString& path, const QString& title, int fileKind) const
{
    if (const SavePrompt prompt = SavePrompts().value(m_viewKind))
        return prompt(path);
    // Without a running application the answer is false, the same as a cancel.
    CApplicationHost* application = CApplicationHost::Current();
    return application && application->PromptFileName(path, title, false, fileKind);
}

// Returns the prompt replaced, so a caller can install it again afterwards; an empty prompt
// removes the entry and brings back the application's dialog.
COptionsWindow::SavePrompt COptionsWindow::InstallSavePrompt(int viewKind, SavePrompt prompt)
{
    SavePrompt previous = SavePrompts().value(viewKind);
    if (prompt)
        SavePrompts().insert(viewKind, std::move(prompt));
    else
        SavePrompts().remove(viewKind);
    return previous;
}

bool COptionsWindow::ConfirmFileReplaced(const QString& path, FileKind writing)
{
    // The kind is checked before any question, so agreeing to replace cannot override a refused
    // target.
    if (!CheckSaveTarget(path, writing))
        return false;
    // An existing file of zero bytes has no content to lose and is replaced without asking.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)
        return true;
    QString question;
    LoadResString(question, kStrOptionsReplaceFile, kResBoldQuoted);
    return WarnConfirmBox(question, path);
}
