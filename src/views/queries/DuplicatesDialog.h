// The possible-duplicates tool: the tests that pair two individuals (their
// surnames, given names, birth and death dates), the pairs to leave out
// (opposite sex, siblings, parent and child) and the scope (one individual
// or all). Search closes the dialog and stores the groups found as the
// possible-duplicates list, which the database browser then shows; when
// there are none a message says how many individuals were compared.
#pragma once

#include "queries/DuplicateSearch.h"
#include "ui/ToolsDialog.h"

#include <functional>

class CTamrixDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class CDuplicatesDialog : public CToolsDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1665;
    enum : int {
        kCmdClear = 3,
        kCmdDefaults = 4,
        kCmdSearch = 1951,
        kSurnameTest = 1061,
        kSurnameChars = 1957,
        kGivenTest = 1062,
        kGivenChars = 1965,
        kBirthTest = 1063,
        kBirthCount = 1956,
        kDeathTest = 1064,
        kDeathCount = 1960,
        kSkipOppositeSex = 1962,
        kSkipSiblings = 1961,
        kSkipParentChild = 1959,
        kOneIndividual = 2009,
        kAllIndividuals = 2010,
        kIndividualEdit = 2011,
    };

    explicit CDuplicatesDialog(CTamrixDoc& database, QWidget* parent = nullptr);

    bool UpdateData(bool save) override;
    void RestoreDefaults();
    void ClearOptions();
    // The typed text of the individual edit resolved to an individual (the
    // edit shows the name, or is emptied).
    void ResolveIndividual();
    // Command 1951: stores the controls, closes the dialog and searches. The
    // groups stored; -1 when nothing was searched or writing failed.
    int Search();
    // Where the browser is told (the list shown, or refreshed); tests
    // install their own. Arguments: the database, whether groups were found.
    using BrowserTeller = std::function<void(CTamrixDoc& database, bool found)>;
    static BrowserTeller SetBrowserTeller(BrowserTeller teller);

    QWidget* control(int id) const;
    CDuplicateSearch::Options m_Options;

private:
    void UpdateEnabling();

    CTamrixDoc& m_database;
    QComboBox* m_surname = nullptr;
    QComboBox* m_given = nullptr;
    QComboBox* m_birth = nullptr;
    QComboBox* m_death = nullptr;
    QSpinBox* m_surnameChars = nullptr;
    QSpinBox* m_givenChars = nullptr;
    QSpinBox* m_birthCount = nullptr;
    QSpinBox* m_deathCount = nullptr;
    QCheckBox* m_oppositeSex = nullptr;
    QCheckBox* m_siblings = nullptr;
    QCheckBox* m_parentChild = nullptr;
    QRadioButton* m_one = nullptr;
    QRadioButton* m_all = nullptr;
    QLineEdit* m_individual = nullptr;
};
