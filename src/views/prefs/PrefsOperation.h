// The operation page: languages, how the program works, and the preview
// options file and preferred folder. Every change reaches the working copy
// at once.
#pragma once

#include "views/prefs/PrefsPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CPrefsOperation : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsOperation(COptionsDoc& options, QWidget* parent = nullptr);

    QComboBox* languageCombo() const { return m_language; }
    QComboBox* outputLanguageCombo() const { return m_outputLanguage; }
    QCheckBox* topLanguagesBox() const { return m_topLanguages; }
    QButtonGroup* editingGroup() const { return m_editing; }
    QLineEdit* preferredFolderEdit() const { return m_preferredFolder; }
    // Refills both language lists with the common languages first or not,
    // as the page's (not yet applied) value says.
    void RefillLanguages();
    // The browse buttons.
    void OnBrowsePreviewOptions();
    void OnBrowsePreferredFolder();
    // The kind of file the preview options are (report options).
    static constexpr int kReportOptionsFiles = 57;

private:
    void BindLanguage(QComboBox* combo, int& member, unsigned flags);

    QComboBox* m_language = nullptr;
    QComboBox* m_outputLanguage = nullptr;
    QCheckBox* m_topLanguages = nullptr;
    QButtonGroup* m_editing = nullptr;
    QLineEdit* m_preferredFolder = nullptr;
};
