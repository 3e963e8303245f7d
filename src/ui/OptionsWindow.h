// The base of the windows that edit a set of options over pages (chart and
// report options, preferences, database setup): the pages in sheet order,
// found by their class; every page stored or loaded at once; the row of
// the window's buttons; and the one prompt for the file the options are
// saved in.
//
// Guarantees:
// - StorePages stores every page in sheet order and stops at the first page
//   that refuses a value: that page is shown, and its refused control keeps
//   the focus with the value the user typed.
// - The save prompt installed for a window kind (tests answer it) stands in
//   for the application's file dialog for every window of that kind.
// - ConfirmFileReplaced never lets a save replace a file of another kind (a
//   family database above all): the user is told what the file is, and is
//   asked only before a file of the kind being written is replaced.
#pragma once

#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"

#include "platform/FileKinds.h"

#include <QList>
#include <QPair>

#include <functional>

class QPushButton;

class COptionsWindow : public CMyDaoRecordView
{
    Q_OBJECT

public:
    // Asks for the file to save the options in; false when the user cancels.
    using SavePrompt = std::function<bool(QString& path)>;

    COptionsWindow(CTamrixDoc* database, int viewKind, QWidget* parent = nullptr);
    ~COptionsWindow() override;

    // A button of the window by its control id; none for an unknown id.
    QPushButton* button(int id) const;
    // The page of a class, as the window holds it.
    template <typename T> T* page() const
    {
        for (CMyPage* p : m_optionPages) {
            if (auto* found = qobject_cast<T*>(p))
                return found;
        }
        return nullptr;
    }

    // Every page into the options, in sheet order; false at the first page
    // that refuses a value, which is then shown.
    bool StorePages();
    // Every page shows the options again.
    void LoadPages();

protected:
    // Adds a page to the sheet, after those added before.
    void AddOptionsPage(CMyPage* page);
    const QList<CMyPage*>& optionPages() const { return m_optionPages; }
    // The pages, as the class every page of the window is.
    template <typename Page> QList<Page*> PagesAs() const
    {
        QList<Page*> pages;
        for (CMyPage* p : m_optionPages)
            pages.append(static_cast<Page*>(p));
        return pages;
    }

    // A button named by its word, its id kept beside it; a click runs the
    // handler.
    QPushButton* AddButton(int id, QStringView word, const QString& text, std::function<void()> handler);
    enum class ButtonRow { AboveSheet, BelowSheet };
    // The buttons made so far in one row, in the order made: flush right,
    // or with apart alone at the far right and the others at the left.
    void PlaceButtons(ButtonRow where, QPushButton* apart = nullptr);

    // The file to save the options in: the prompt installed for the window's
    // kind, else the application's file prompt for the file kind. False when
    // the user cancelled.
    bool AskSavePath(QString& path, const QString& title, int fileKind) const;
    static SavePrompt InstallSavePrompt(int viewKind, SavePrompt prompt);
    // Before the options are saved at path as a file of kind writing: true
    // when nothing is there, or a file of that kind is and the user agrees
    // to replace it.
    static bool ConfirmFileReplaced(const QString& path, FileKind writing);

private:
    int m_viewKind = 0;
    QList<CMyPage*> m_optionPages;
    QList<QPair<int, QPushButton*>> m_buttons;
};
