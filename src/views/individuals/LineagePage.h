// The lineage page of the individual view: the shown individual's parent
// links ([Child to Family Links] rows where he is the child), one at a time:
// the family's father and mother, the relation to each, the link's flags
// and group, the event that establishes the link, the link's two notes, the
// citation levels of its items and its research status.
//
// Guarantees:
// - Loading writes nothing; a save writes only the fields the user changed.
// - A parent typed on an existing link replaces that parent in this family
//   only (the old parent's own events and other families stay as they
//   were); on a new link it finds or makes the couple's family and links
//   the individual to it as a birth child.
// - At most one parent link of the individual is preferred.
// - While a source is focused for citing, only the links it cites are
//   listed.
#pragma once

#include "ui/MyPage.h"
#include "views/individuals/RecordStrip.h"
#include "views/individuals/TypedRows.h"

#include <QList>

#include <memory>

class CChildtoFamSet;
class CCitationButton;
class CIconButton;
class CFamSet;
class CIndividualsSet;
class CIndividualsView;
class CMyComboBox;
class CMyEdit;
class CMyRichEditCtrl;
class CNotePair;
class CRatioSplitter;
class CResearchStatusButton;
class CSpousetoFamSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;

class CLineagePage : public CMyPage
{
    Q_OBJECT

public:
    explicit CLineagePage(CIndividualsView* view);
    ~CLineagePage() override;

    void LoadFields() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    // What the page took is written with the person in the view's one
    // change (CTypedRows).
    bool WritePendingRows() override { return m_typed.WritePending(); }
    void PendingRowsWritten() override { m_typed.Written(); }
    void PendingRowsLost() override { m_typed.Lost(); }
    int GetSubItemID() override { return m_link; }
    int SetMarks(int markFlags) override;
    // The mark command turns the shown parent link's mark over (not the
    // individual's).
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnAddItem() override { AddItem(); }
    void OnDeleteItem() override { DeleteItem(); }
    void CiteSource() override;
    bool OnUpdateCiteSource() override;

    // ---- What the user does
    void ShowParentLink(int index);
    // A father (slot 0) or mother (slot 1) typed: found or made, then put
    // into the link's family. The parent, 0 when none.
    int CommitParent(int slot, const QString& text);
    void AddItem();
    void DeleteItem();
    // The defining-event button: opens the link's defining event on the
    // events page, or, without one, lets the user pick it.
    void OnDefiningEvent();
    // Saves, then cites a source for an item of the link: the link (6),
    // the relation to the father (7) or mother (8), the group (11).
    void CiteLinkItem(int item);
    // Saves, then opens the research on the link.
    void OpenLinkResearch();
    // The notes share the room evenly again.
    void ResetLayout();

    CMyComboBox* familyBox() const { return m_familyBox; }
    CMyEdit* fatherField() const { return m_fatherEdit; }
    CMyEdit* motherField() const { return m_motherEdit; }
    QComboBox* fatherRelation() const { return m_fatherRelation; }
    QComboBox* fatherWording() const { return m_fatherWording; }
    QComboBox* motherWording() const { return m_motherWording; }
    QCheckBox* preferredCheck() const { return m_preferred; }
    QCheckBox* hiddenCheck() const { return m_hidden; }
    QCheckBox* groupedCheck() const { return m_grouped; }
    QComboBox* groupBox() const { return m_group; }
    QLabel* caption() const { return m_caption; }
    CCitationButton* citationButton(int item) const;
    CIconButton* definingEventButton() const { return m_definingButton; }
    // 1 while the link has a defining event, else 0.
    int definingEventState() const { return m_definingEvent > 0 ? 1 : 0; }
    CResearchStatusButton* researchButton() const { return m_researchButton; }
    CRatioSplitter* notesSplitter() const { return m_notesSplitter; }
    int currentLink() const { return m_link; }
    int currentFamily() const { return m_family; }
    const QList<int>& links() const { return m_links; }

private:
    // The link's fields and notes; then what they wrote is stored.
    bool WriteTyped();
    void TypedWritten();
    int ShownId() const;
    QString DisplayName(int id);
    void RebuildList();
    // Makes the link at that position current, without showing it.
    void SelectLink(int index);
    void EnableControls();
    int AddParents(int father, int mother);
    // The button's state and tooltip follow the defining event.
    void ShowDefiningEvent();
    // The data item the focused control cites; -1 for none.
    int FocusedItem() const;

    CIndividualsView* m_view = nullptr;
    CRecordStrip m_strip;
    CMyComboBox* m_familyBox = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QScrollBar* m_scroll = nullptr;
    QLabel* m_caption = nullptr;
    CMyEdit* m_fatherEdit = nullptr;
    CMyEdit* m_motherEdit = nullptr;
    QComboBox* m_fatherRelation = nullptr;
    QComboBox* m_motherRelation = nullptr;
    QComboBox* m_fatherWording = nullptr;
    QComboBox* m_motherWording = nullptr;
    QCheckBox* m_preferred = nullptr;
    QCheckBox* m_flag200 = nullptr;
    QCheckBox* m_hidden = nullptr;
    QCheckBox* m_grouped = nullptr;
    QCheckBox* m_flag10000 = nullptr;
    QComboBox* m_group = nullptr;
    CMyRichEditCtrl* m_generalEditor = nullptr;
    CMyRichEditCtrl* m_researchEditor = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    CCitationButton* m_linkCite = nullptr;
    CCitationButton* m_fatherCite = nullptr;
    CCitationButton* m_motherCite = nullptr;
    CCitationButton* m_groupCite = nullptr;
    CIconButton* m_definingButton = nullptr;
    CResearchStatusButton* m_researchButton = nullptr;
    CRatioSplitter* m_notesSplitter = nullptr;
    std::unique_ptr<CChildtoFamSet> m_linkSet;
    std::unique_ptr<CFamSet> m_familySet;
    std::unique_ptr<CSpousetoFamSet> m_spouses;
    std::unique_ptr<CIndividualsSet> m_people;
    QList<int> m_links;
    QList<int> m_linkFamilies;
    int m_index = -1;
    int m_link = 0;
    int m_family = 0;
    int m_father = 0;
    int m_mother = 0;
    int m_definingEvent = 0;
    CNotePair* m_notes = nullptr;
    bool m_fieldsChanged = false;
    CTypedRows m_typed{[this] { return WriteTyped(); }, [this] { TypedWritten(); }};
    bool m_loading = false;
    bool m_resolving = false;
    bool m_startNew = false;
};
