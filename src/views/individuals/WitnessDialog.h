// The witness dialog: the role one witness played in the current event and
// the sentence narratives use for him, with a live preview. It also keeps the
// sentences stored on the event tag's roles and the tag's own witness
// sentence, in the data language, and can add a new role to the tag. The
// events page writes the role key and template it returns into the witness
// row.
#pragma once

#include "individuals/WitnessSentenceChoices.h"
#include "views/individuals/SentenceChoiceDialog.h"

class CEventRoleSet;
class CEventTagsSet;
class CEventsSet;
class CIndividualsSet;
class CWitnessesSet;
class QLabel;
class QLineEdit;

class CWitnessDlg : public CSentenceChoiceDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1647;

    explicit CWitnessDlg(QWidget* parent = nullptr);
    ~CWitnessDlg() override;

    // ---- Set by the caller (positioned recordsets)
    CEventsSet* m_pEventSet = nullptr;
    CIndividualsSet* m_pIndividualsSet = nullptr;
    CEventTagsSet* m_pEventTagsSet = nullptr; // the event's tag in the data language
    CEventRoleSet* m_pEventRoleSet = nullptr;
    CWitnessesSet* m_pWitnessesSet = nullptr; // the witness's row
    int m_DataLanguage = 0;
    int m_EventClass = 0; // class 1: the sentence is the child's

    bool OnInitDialog() override;
    // OK: stores the tag's and roles' sentences; stays open when that fails.
    void accept() override;

    // ---- Results after OK
    QString roleKey() const { return m_rules.roleKey; }
    QString resultTemplate() const { return m_rules.resultTemplate; }
    QString tagWitnessSentence() const { return m_rules.tagWitnessSentence; }

    // The role text typed.
    void TypeRole(const QString& text);
    QLineEdit* roleEdit() const { return m_roleEdit; }
    QLabel* witnessName() const { return m_name; }
    const CWitnessSentenceChoices& choices() const { return m_rules; }

protected:
    QString ExpandPreview() override;
    void UpdateButtons() override;
    void StoreOnChoiceRule() override;
    void ChooseItemRule(int index) override;
    void OnPreviewTimer() override;

private:
    CWitnessSentenceChoices m_rules;
    QLabel* m_name = nullptr;
    QLineEdit* m_roleEdit = nullptr;
};
