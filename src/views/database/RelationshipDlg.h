// The relationship window of one database: the user picks two individuals
// and reads how they are related, one row per relationship found, with the
// sentence that explains the chosen row.
//
// Guarantees:
// - Nothing is computed until both persons are chosen; the list is then
//   refilled on every change of either person or of the blood-only box.
// - Setting a person who is already in the slot changes nothing.
// - A recomputation cannot start inside another (a pick that arrives while
//   one runs is ignored).
#pragma once

#include "ui/PinnableDialog.h"

#include <QPointer>
#include <QStringList>

class CTamrixDoc;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

class CRelationshipDlg : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1661;
    static constexpr int kFirstPersonControl = 1949;
    static constexpr int kSecondPersonControl = 1040;
    static constexpr int kBloodOnlyControl = 1948;
    static constexpr int kListControl = 2387;
    static constexpr int kExplanationControl = 1950;
    static constexpr int kFillFirstControl = 1164;
    static constexpr int kFillSecondControl = 1155;
    // The slot the picks from other windows fill: 1 the first person.
    enum : int { kFillSecond = 0, kFillFirst = 1 };

    // The document may be none: the active database is taken at opening.
    explicit CRelationshipDlg(CTamrixDoc* document = nullptr, QWidget* parent = nullptr);

    // Takes the database (the active one unless one was given) and builds
    // its family graph; false (the window does not open) without one.
    bool OnInitDialog() override;
    void UpdateFields(bool save) override;
    // Empties both persons and the explanation, then closes.
    bool CloseTool() override;

    // An individual picked elsewhere goes into the slot the radio buttons
    // choose, and the result is recomputed.
    void SetPersonById(int individualId);
    // Puts an individual into a slot (1 first, 0 second) and recomputes.
    void SetPerson(int slot, int individualId);
    // Exchanges the two persons and recomputes.
    void Swap();
    // The text typed into a person's field is looked up as an individual
    // (an id, else the name lookup, asking the picker when it must); none
    // empties the field.
    void LookUpTyped(int slot);
    // Asks the individual picker for a slot's person.
    void PickPerson(int slot);
    // Recomputes (save false) or reads the controls into the members.
    void Update(bool save);
    // A row of the list became current: its explanation is shown.
    void ShowExplanation(int row);

    CTamrixDoc* document() const;
    int firstPerson() const { return m_FirstPerson; }
    int secondPerson() const { return m_SecondPerson; }
    const QStringList& phrases() const { return m_Phrases; }
    const QStringList& explanations() const { return m_Explanations; }

    QLineEdit* personEdit(int slot) const;
    QCheckBox* bloodOnlyBox() const { return m_bloodOnly; }
    QListWidget* resultList() const { return m_list; }
    QTextEdit* explanation() const { return m_explanation; }
    QRadioButton* fillButton(int slot) const;

private:
    QString DisplayName(int individualId) const;
    void ShowPerson(int slot);

    QPointer<CTamrixDoc> m_pDocument;
    QLineEdit* m_firstEdit = nullptr;
    QLineEdit* m_secondEdit = nullptr;
    QCheckBox* m_bloodOnly = nullptr;
    QListWidget* m_list = nullptr;
    QRadioButton* m_fillFirst = nullptr;
    QRadioButton* m_fillSecond = nullptr;
    QTextEdit* m_explanation = nullptr;

    bool m_BloodOnly = false;
    int m_FillSlot = kFillFirst;
    int m_FirstPerson = 0;
    int m_SecondPerson = 0;
    bool m_bInitialized = false;
    bool m_bInSetPerson = false;
    QStringList m_Phrases;
    QStringList m_Explanations;
};
