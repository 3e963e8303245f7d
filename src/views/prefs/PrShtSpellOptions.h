// The spelling options sheet: General (preferences and file paths), Main and
// User (the words of the two dictionaries) and Common (the misspellings
// table). The word pages change the dictionaries at once; the General
// page's values and the misspellings table are stored when the sheet is
// confirmed (Apply), or at once when the user switches the language.
//
// Guarantees:
//   * A language switch changes only the language code in the file names of
//     the three paths, never a folder's name.
//   * Cancel keeps what the word pages and a language switch already did
//     and discards the rest.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class CPrPgeSpellOptions_Common;
class CPrPgeSpellOptions_General;
class CPrPgeSpellOptions_Main;
class CPrPgeSpellOptions_User;
class CSpellChecker;
class QTabWidget;

class CPrShtSpellOptions : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kStrCaption = 34152;
    enum Page { kGeneralPage = 0, kMainPage = 1, kUserPage = 2, kCommonPage = 3 };

    explicit CPrShtSpellOptions(QWidget* parent = nullptr);

    // Takes the preferences into the General page and the checker into the
    // others.
    void Init(CSpellChecker* checker);
    // Stores the General page's values in the preferences, reloads the
    // dictionaries whose paths changed, writes the misspellings table and
    // reloads the checker's auto-correct table. 0.
    int Apply();
    // A page became the current one: its caption, its first filling.
    void OnPageActivated(int page);
    void UpdateCaption();

    CPrPgeSpellOptions_General* GeneralPage() const { return m_general; }
    CPrPgeSpellOptions_Main* MainPage() const { return m_main; }
    CPrPgeSpellOptions_User* UserPage() const { return m_user; }
    CPrPgeSpellOptions_Common* CommonPage() const { return m_common; }
    QTabWidget* Tabs() const { return m_tabs; }

    // The runner the program installs in the checker: Init, run, and on OK
    // Apply; true when confirmed.
    static bool Run(CSpellChecker& checker);

    // Asks for a file: title, starting path or folder, filter, default
    // suffix, save or open; empty when cancelled. Tests install their own.
    using FilePrompt = std::function<QString(const QString& title, const QString& start, const QString& filter,
                                             const QString& suffix, bool save)>;
    static FilePrompt SetFilePrompt(FilePrompt prompt);
    static QString PromptFile(const QString& title, const QString& start, const QString& filter,
                              const QString& suffix, bool save);
    // "Spelling Options:  name  (count what)", the name without its folder.
    static QString CountedCaption(const QString& path, int count, const QString& what);

private:
    void OnLanguageChanged();

    CSpellChecker* m_checker = nullptr;
    QTabWidget* m_tabs;
    CPrPgeSpellOptions_General* m_general;
    CPrPgeSpellOptions_Main* m_main;
    CPrPgeSpellOptions_User* m_user;
    CPrPgeSpellOptions_Common* m_common;
};
