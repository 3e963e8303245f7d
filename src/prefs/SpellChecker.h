// The one spelling checker of the program: decides whether a word is spelled
// acceptably and offers replacements, combining in a fixed order the Ignore
// preferences, the words accepted since start-up, the user dictionary, the
// auto-correct table of common misspellings and the main dictionary.
//
// Guarantees:
//   * Shipped dictionaries (beside the program) are only read. The main
//     dictionaries the user edits are per-user copies, made once; when a newer
//     dictionary is shipped its words are merged into the copy, so words the
//     user moved into the main dictionary survive a reinstall.
//   * A dictionary that could not be read is never saved over (see
//     CSpellDictionary).
//   * Place and individual names are looked up only through the hooks the
//     application installs; without them (no open database) nothing is found.
#pragma once

#include "prefs/SpellDictionary.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CSpellChecker
{
public:
    enum CheckFlags {
        kCollectSuggestions = 1, // fill the list from the main dictionary
        kPeriodFollows = 2,      // the text has "." after the word: accept "Mr" as "Mr."
    };
    using NameLookup = std::function<bool(const QString& word)>;
    // Runs the spelling options sheet modally over the checker; true when
    // the user confirmed it (the sheet has then stored its values).
    using OptionsSheetRunner = std::function<bool(CSpellChecker& checker)>;

    CSpellChecker();
    ~CSpellChecker();

    int GetMainWordCount() const { return m_main ? m_main->GetCount() : 0; }
    void AcceptWord(const QString& word);
    CSpellDictionary* GetMainDictionary() const { return m_main.get(); }
    CSpellDictionary* GetUserDictionary() const { return m_user.get(); }
    bool CheckWord(const QString& word, QStringList& list, int flags);
    bool IsIgnorable(const QString& word) const;
    void ReloadAutoCorrect();
    int ReloadMainDictionary();
    int ReloadUserDictionary();
    int Initialize();
    void LoadAutoCorrect();
    // Makes or refreshes the per-user copies of the shipped dictionaries.
    int PrepareLanguageDictionaries();
    void ClearAcceptedWords() { m_accepted.clear(); }

    // The options sheet is a window: the program installs its runner.
    static void SetOptionsSheetRunner(OptionsSheetRunner runner);
    static bool HasOptionsSheet();
    // Runs the sheet; when it was confirmed the spelling preferences are
    // written to the profile. False when cancelled or when there is no sheet.
    bool ShowOptions();

    // Hooks the application sets to the active database's place and
    // individual-name lookups.
    void SetPlaceNameLookup(NameLookup lookup) { m_placeLookup = std::move(lookup); }
    void SetIndividualNameLookup(NameLookup lookup) { m_nameLookup = std::move(lookup); }

    // A run of capitalised words is a known place or individual's name (the
    // spell-check dialog skips such phrases whole).
    bool IsKnownNamePhrase(const QString& phrase) const;

    const QHash<QString, QString>& AutoCorrections() const { return m_autoCorrect; }

private:
    int PrepareLanguageCopy(const QString& code);

    QHash<QString, QString> m_autoCorrect; // upper-case misspelling -> replacement
    QHash<QString, QString> m_accepted;    // word accepted this session -> as checked
    std::unique_ptr<CSpellDictionary> m_main;
    std::unique_ptr<CSpellDictionary> m_user;
    NameLookup m_placeLookup;
    NameLookup m_nameLookup;
};

// The checker of the running program; null before CreateSpellChecker.
extern CSpellChecker* g_pSpellChecker;
// Replaces the checker by a new, initialised one; returns Initialize's result.
int CreateSpellChecker();
// Saves the modified dictionaries to their preference paths and deletes the checker.
void DestroySpellChecker();

// Parses one line of a common-misspellings file ("teh = the"); false for a
// line without "=" or starting with it.
bool ParseCorrectionLine(const QString& line, QString& misspelling, QString& replacement);
