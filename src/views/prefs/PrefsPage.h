// The base of the nine preference pages: a page edits the preferences
// window's working copy through rows, and tells the window what must follow
// a change (flag bits and, for some, the class of the windows concerned).
#pragma once

#include "prefs/PrefsChangeLog.h"
#include "ui/OptionsPage.h"

#include <QString>

#include <functional>

class COptionsDoc;
class QAbstractButton;
class QComboBox;
class QLineEdit;

class CPrefsPage : public COptionsPage
{
    Q_OBJECT

public:
    // defaultFlags: what a plain change of the page tells the window.
    CPrefsPage(COptionsDoc& options, int templateId, const QString& caption, unsigned defaultFlags = 0,
        QWidget* parent = nullptr);

    COptionsDoc& options() const { return m_options; }

    // The browse buttons' dialogs, replaceable by tests: a file to open of
    // a kind, and a folder; each false when the user cancelled, else the
    // path is what was chosen.
    struct Prompts
    {
        std::function<bool(QString& path, const QString& title, int fileKind)> file;
        std::function<bool(QString& folder, const QString& title)> folder;
    };
    static Prompts SetPrompts(Prompts prompts);
    static bool PromptFile(QString& path, const QString& title, int fileKind, QWidget* parent);
    static bool PromptFolder(QString& folder, const QString& title, QWidget* parent);
    void NotifyViewChanged() override;
    // A change notice with its own bits and class.
    void Notify(unsigned flags, int viewKind = PrefsChange::kEveryWindow);

protected:
    // A change of the given shape that tells the window these bits.
    void ChangedWith(ChangeShape shape, unsigned flags, int viewKind = PrefsChange::kEveryWindow,
        const std::function<void()>& between = {});
    // A check box whose change tells its own bits.
    void BindCheckWith(QAbstractButton* box, int& member, ChangeShape shape, unsigned flags,
        int viewKind = PrefsChange::kEveryWindow, const std::function<void()>& between = {});
    // A whole number in an edit, shown without digit grouping (years,
    // sizes); text that is no number is refused.
    void BindWhole(QLineEdit* edit, int& member, ChangeShape shape = ChangeShape::Notify, unsigned flags = 0);
    // A browse button: store the page, ask, and when the user chose, put
    // the choice into the member and notify; load again either way.
    void BrowseInto(QString& member, const std::function<bool(QString& path)>& ask);
    // Store the page, run the change, notify, load again (a defaults button).
    void StoreRunNotifyLoad(const std::function<void()>& change, unsigned flags);

private:
    COptionsDoc& m_options;
    unsigned m_defaultFlags = 0;
    struct Notice
    {
        bool active = false;
        unsigned flags = 0;
        int viewKind = PrefsChange::kEveryWindow;
    } m_notice;
};
