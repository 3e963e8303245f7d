// The database setup window: six pages that customize one family database
// (identifier types; individual, media and place flags; the defaults; the
// database's description and languages), with Save and Close below them.
//
// Guarantees:
// - Each page writes its own edits when it is left, and the window's save
//   writes every page in a fixed order: identifier types, individual flags,
//   media flags, place flags, defaults, database. Each page's write is one
//   transaction.
// - A page whose write fails keeps the window open, says why, and nothing
//   after it is written.
// - Leaving the window with unsaved changes asks; No puts the pages back to
//   what the database holds, so nothing of those edits is written later.
// - After a save the database's lookup caches are refilled and every other
//   window is told.
#pragma once

#include "ui/OptionsWindow.h"

class CCustVocabularyPage;
class CCustomizeDatabase;
class CCustomizeDefaults;

class CDataSetupView : public COptionsWindow
{
    Q_OBJECT

public:
    // The buttons below the pages, by their control ids.
    enum Button { kSave = 1114, kClose = 1248 };

    explicit CDataSetupView(CTamrixDoc* document, QWidget* parent = nullptr);
    ~CDataSetupView() override;

    // The registration of the window kind and its Tools menu command.
    static void RegisterView();

    bool isModified() const { return m_modified; }
    CCustVocabularyPage* identTypesPage() const { return m_identTypes; }
    CCustVocabularyPage* individualFlagsPage() const { return m_individualFlags; }
    CCustVocabularyPage* mediaFlagsPage() const { return m_mediaFlags; }
    CCustVocabularyPage* placeFlagsPage() const { return m_placeFlags; }
    CCustomizeDefaults* defaultsPage() const { return m_defaults; }
    CCustomizeDatabase* databasePage() const { return m_database; }

    // The language whose vocabulary the four list pages show (0: all).
    int languageFilter() const { return m_languageFilter; }
    void SetLanguageFilter(int language) { m_languageFilter = language; }

    // --- The record-view slots ----------------------------------------------------
    void OnInitialUpdate() override;
    // Asks whether to save the changes (when there are any): Yes saves every
    // page; No reloads them. The answer is kept; true unless a save failed.
    bool SaveRecord() override;
    bool ShowRecord() override;
    void OnPageChanged(int flags, int) override;
    bool IsCommandEnabled(int commandId) override;
    bool OnCommand(int commandId) override;
    QString CommandLabel(int commandId) override;

    // Every page writes, in the saving order; false at the first page that
    // failed (it said why).
    bool SavePages();
    // Save: every page writes, caches are refilled, other windows told; the
    // window stays open with its pages showing what is now stored.
    void OnSaveSetup();
    // Close: asks when changes are pending; the shown page is not written.
    void OnCloseSetup();
    // Closes the window (after the language deletion as well).
    void CloseWindow();

private:
    void ReloadPages();
    void AfterWrite();

    CCustVocabularyPage* m_identTypes = nullptr;
    CCustVocabularyPage* m_individualFlags = nullptr;
    CCustVocabularyPage* m_mediaFlags = nullptr;
    CCustVocabularyPage* m_placeFlags = nullptr;
    CCustomizeDefaults* m_defaults = nullptr;
    CCustomizeDatabase* m_database = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    bool m_modified = false;
    int m_languageFilter = 0;
};
