// The replace dialog: edits the main window's find settings (scope, search
// pattern, replacement, options) and starts the search, the replacement of
// the selected match, or the replacement of every match in the notes of the
// scope. The main window runs it modally.
//
// Guarantees:
// - While it is open the field being searched keeps its selection visible;
//   the dialog's end takes that back.
// - A change of the scope, an option or the search text starts the next
//   search from the beginning; a change of the replacement alone does not.
#pragma once

#include "ui/MyDialog.h"

class CCheckComboBox;
class CFindSettings;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CReplaceDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1731;
    static constexpr int kScopeControl = 2615;
    static constexpr int kSearchControl = 2616;
    static constexpr int kReplaceControl = 2620;
    static constexpr int kMatchCaseControl = 2617;
    static constexpr int kWholeWordControl = 2618;
    static constexpr int kAnchoredControl = 2619;
    // Buttons: find next (1), replace (3), replace in every note of the scope.
    static constexpr int kFindNextButton = 1;
    static constexpr int kReplaceButton = 3;
    static constexpr int kReplaceAllButton = 4;

    CReplaceDlg(CFindSettings& settings, QWidget* parent = nullptr);
    ~CReplaceDlg() override;

    bool OnInitDialog() override;
    // save: the controls into the find settings (see the class comment);
    // otherwise the settings into the controls.
    bool UpdateData(bool save) override;

    // Command 1: find the next match. Command 3: replace the selected match
    // and find the next. The third: replace in every note of the scope.
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

    // The scope tree: items with their bits and codes, checked as the mask
    // and the codes say (an item with a code by its code); a checked item
    // checks the items below it.
    void SetCheckedScopes(quint32 mask, const QString& codes = QString());
    quint32 CheckedScopes() const;
    // ";"-joined codes of every checked item, those below a checked one too.
    QString CheckedScopeText() const;

    CCheckComboBox* scopeCombo() const { return m_scope; }
    QLineEdit* searchEdit() const { return m_search; }
    QLineEdit* replaceEdit() const { return m_replace; }
    QCheckBox* option(int controlId) const;
    QPushButton* button(int id) const;

protected:
    // The find dialog shows the same settings under its own template.
    CReplaceDlg(int templateId, CFindSettings& settings, QWidget* parent);
    CFindSettings& settings() const { return m_settings; }
    void UpdateButtons();

private:
    void BuildScopeTree();

    CFindSettings& m_settings;
    CCheckComboBox* m_scope = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_anchored = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_replaceOne = nullptr;
    QPushButton* m_replaceAll = nullptr;
};
