// The General page of the spelling options: the Ignore preferences, whether
// to make suggestions, the spelling language and the paths of the main and
// user dictionaries and of the common-misspellings list. Its values reach
// the preferences when the sheet stores them; a language change asks the
// sheet to store everything at once (languageChanged).
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CPrPgeSpellOptions_General : public QWidget
{
    Q_OBJECT
public:
    // The three paths, in the order of their fields and browse buttons.
    enum PathField { kMainPath = 0, kUserPath = 1, kCommonPath = 2 };
    // The check boxes, in the order of the page.
    enum Flag {
        kIgnorePlaces,
        kIgnoreIndNames,
        kIgnoreAddresses,
        kIgnoreNumbers,
        kIgnoreUpperCase,
        kIgnoreCaps,
        kMakeSuggestions,
        kFlagCount
    };

    explicit CPrPgeSpellOptions_General(QWidget* parent = nullptr);

    // Takes the values from the controls (toValues) or shows them.
    void UpdateData(bool toValues);
    // The language chosen in the combo box: the paths switch to its code,
    // then languageChanged asks the sheet to store and reload everything.
    void OnLanguageSelected(int item);
    // A browse button: the chosen file replaces the path.
    void OnBrowse(PathField field);
    QString Caption() const;

    QComboBox* LanguageCombo() const { return m_language; }
    QCheckBox* FlagBox(Flag flag) const { return m_flagBoxes[flag]; }
    QLineEdit* PathEdit(PathField field) const { return m_pathEdits[field]; }

    // The values, as the preferences name them.
    std::array<int, kFlagCount> m_flags{1, 1, 0, 0, 0, 0, 1};
    int CheckWhileTyping = 0; // no control: kept as it was read
    std::array<QString, 3> m_paths;
    QString m_languageName;

signals:
    void languageChanged();

private:
    QComboBox* m_language;
    std::array<QCheckBox*, kFlagCount> m_flagBoxes{};
    std::array<QLineEdit*, 3> m_pathEdits{};
    bool m_showing = false;
};
