// The preferences window: nine pages over a working copy of the program's
// preferences, and OK, Cancel, Apply, Revert and Defaults below them.
//
// The pages never touch the program's preferences: Apply copies the working
// copy into them and tells the rest of the program what changed; Cancel
// after an Apply copies back the snapshot taken when the window opened.
//
// Guarantees:
// - Until Apply or OK the program's preferences are unchanged, whatever the
//   pages show.
// - Cancel leaves the program as it was before the first Apply: the values,
//   and what Apply rebuilt from them (fonts, languages, the editing state).
// - A value a page refuses (a number that does not parse) stops Apply and
//   OK: nothing is copied, the window stays open on the page.
#pragma once

#include "prefs/PrefsChangeLog.h"
#include "ui/OptionsWindow.h"

#include <functional>
#include <memory>

class COptionsDoc;
class CPrefsPage;
class QPushButton;

class COptionsView : public COptionsWindow
{
    Q_OBJECT

public:
    // The buttons below the sheet, by their control ids.
    enum Button { kOK = 1114, kCancel = 1248, kApply = 1656, kRevert = 1184, kDefaults = 1208 };

    // What an apply asks of the program beyond the preferences document.
    // Each is optional; the window works without them (tests, pictures).
    struct Program
    {
        // The user-interface language changed; nonzero when the program took
        // over (it re-makes its windows) and the apply must stop.
        std::function<int()> switchUiLanguage;
        // The output language changed: its strings, month names and the
        // databases' lookup tables are loaded again.
        std::function<void()> reloadOutputLanguage;
        // Calendar names, locale and lookup tables after a language switch
        // the program did not take over.
        std::function<void()> reloadLanguageTables;
        std::function<void()> refreshStatusBar;
        // Databases open read-only or writable as Editing now says.
        std::function<void()> reopenDatabases;
        // The preferred folder moved: media files stored with full paths
        // below it take the folder's tag (after asking). The active
        // database's media when none is installed.
        std::function<void(const QString& folder)> rebasePreferredFolder;
        // Tells every other window: hint bits and, when not empty, the class
        // of the windows concerned.
        std::function<void(unsigned hint, int viewKind)> broadcast;
        // Whether this window is the main window's active one; closes it.
        std::function<bool(const COptionsView*)> isActive;
        std::function<void(COptionsView*)> close;
    };
    static Program& TheProgram();

    // application: the program's preferences, which Apply changes.
    explicit COptionsView(COptionsDoc& application, QWidget* parent = nullptr);
    ~COptionsView() override;

    COptionsDoc& workingCopy() const { return *m_working; }
    COptionsDoc& snapshot() const { return *m_snapshot; }
    COptionsDoc& application() const { return m_application; }
    const CPrefsChangeLog& changes() const { return m_changes; }
    bool isPending() const { return m_pending; }
    bool wasApplied() const { return m_applied; }
    QList<CPrefsPage*> pages() const;

    // --- The record-view slots -------------------------------------------
    void OnInitialUpdate() override;
    // Every page into the working copy; false when a page refused a value.
    bool SaveRecord() override;
    bool ShowRecord() override;
    void CancelRecord() override;
    void OnPageChanged(int flags, int) override;
    void OnUpdate(QObject* sender, int hint, QObject* object) override;

    // A page's change notice: the bits and, when not empty, the class of the
    // windows that must follow.
    void NoteChange(unsigned flags, int viewKind = PrefsChange::kEveryWindow);
    // 1 when done; 0 when it stopped (a refused value, or the program took
    // over for a language switch).
    int Apply(bool closing);

    // --- The buttons -------------------------------------------------------
    void OnOK();
    void OnCancel();
    void OnApply();
    void OnRevert();
    void OnDefaults();

private:
    void MarkChanged();
    void EnableButtons(bool apply, bool revert, bool defaults);
    // Rebuilds in the program what the preferences changed since `before`:
    // fonts, languages, the editing state; the own look of this window.
    void RebuildAfterCopy(unsigned flags, int editingBefore);
    void Broadcast(unsigned hint, int viewKind);
    // At OK, when the preferred folder really moved since the window opened.
    void RebasePreferredFolder(const QString& before);
    void CloseWindow();

    COptionsDoc& m_application;
    std::unique_ptr<COptionsDoc> m_snapshot;
    std::unique_ptr<COptionsDoc> m_working;
    CPrefsChangeLog m_changes;
    bool m_applied = false;
    bool m_pending = false;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_defaults = nullptr;
};
