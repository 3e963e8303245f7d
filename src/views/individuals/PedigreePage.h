// The pedigree page of the individual view: three generations of the shown
// individual's ancestors in fourteen fields, his siblings and his children,
// each with their own families. It edits nothing; every name leads to that
// person, the arrow buttons move the pedigree a generation back, and a
// button steps through the individual's parent families. While a source is
// focused for citing, the lists hold only the people it cites.
#pragma once

#include "individuals/PedigreeSlots.h"
#include "ui/MyPage.h"

#include <QLine>
#include <QList>

#include <array>
#include <memory>

class CIndividualsSet;
class CIndividualsView;
class CMyEdit;
class CMyListCtrl;
class QPushButton;
class QToolButton;
struct ListNotification;

class CPedigreePage : public CMyPage
{
    Q_OBJECT

public:
    explicit CPedigreePage(CIndividualsView* view);
    ~CPedigreePage() override;

    enum Column : int { kColPerson = 0, kColFamily = 1, kColPartner = 2, kColFamilyId = 3 };

    void LoadFields() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    // With the focus on an ancestor field, the mark command marks the
    // person in it; elsewhere the page's own.
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;

    // Fills the fourteen fields; with next the following parent family.
    void ShowPedigree(bool next);
    void FillSiblings();
    void FillChildren();
    // Goes to the ancestor of a slot; focusSlot's field gets the focus
    // after the move (-1: none).
    bool GoToAncestor(int slot, int focusSlot);
    // The lists' columns take their first widths again.
    void ResetLayout();
    CMyEdit* field(int slot) const { return m_fields[slot]; }
    QToolButton* moreButton(int slot) const { return m_more[slot]; }
    QPushButton* nextFamilyButton() const { return m_nextFamily; }
    CMyListCtrl* siblings() const { return m_siblings; }
    CMyListCtrl* children() const { return m_children; }
    const PedigreeSlots& pedigreeSlots() const { return m_slots; }
    // The lines that join each person's field to his parents' fields, in
    // the page's coordinates.
    QList<QLine> ConnectingLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int ShownId() const;
    // The ancestor field holding the focus, if any.
    CMyEdit* FocusedField() const;
    QString DisplayName(int id);
    void AddPersonRows(CMyListCtrl* list, int person);
    // Selects the shown person's row in the siblings list.
    void SelectShownRow();
    // Shows the slot's ancestor in its field.
    void ShowAncestor(int slot);
    void OnListNotify(CMyListCtrl* list, const ListNotification& note);

    CIndividualsView* m_view = nullptr;
    std::array<CMyEdit*, PedigreeSlot::Count> m_fields {};
    std::array<QToolButton*, PedigreeSlot::Count> m_more {};
    QPushButton* m_nextFamily = nullptr;
    CMyListCtrl* m_siblings = nullptr;
    CMyListCtrl* m_children = nullptr;
    std::unique_ptr<CIndividualsSet> m_people;
    PedigreeSlots m_slots;
    int m_parentFamily = -1;
    int m_focusSlot = -1;
};
