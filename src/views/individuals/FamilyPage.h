// The family page of the individual view: the families in which the shown
// individual is a father or mother, one at a time: the partner, the
// family's flags and stated number of children, the couple's joint events
// (through which children are added), the family's two notes, the
// citation levels of the couple and of the number of children, the
// family's research status and its media strip.
//
// Guarantees:
// - Loading writes nothing; a save writes only the fields the user changed.
// - A new family is written only once a partner is given or a field of it
//   changed; a typed partner finds or makes the couple's family, with both
//   spouse links.
// - A stated number of children outside 0..254 is refused with a message
//   (the user stays on the page); empty means "not stated".
// - While a source is focused for citing, only the families it cites are
//   listed, and a couple event made here is cited from it.
#pragma once

#include "views/media/MediaPage.h"
#include "views/individuals/RecordStrip.h"
#include "views/individuals/TypedRows.h"

#include <QList>

#include <memory>

class CChildtoFamSet;
class CEventsSet;
class CCitationButton;
class CFamSet;
class CIndividualsSet;
class CIndividualsView;
class CMyComboBox;
class CMyListCtrl;
class CMyRichEditCtrl;
class CNotePair;
class CRatioSplitter;
class CResearchStatusButton;
class CSpousetoFamSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
struct ListNotification;

class CFamilyPage : public CMediaPage
{
    Q_OBJECT

public:
    explicit CFamilyPage(CIndividualsView* view);
    ~CFamilyPage() override;

    enum EventColumn : int { kColType = 0, kColDate = 1, kColPlace = 2, kColChild = 3 };

    void LoadFields() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    // What the page took is written with the person in the view's one
    // change (CTypedRows).
    bool WritePendingRows() override { return m_typed.WritePending(); }
    void PendingRowsWritten() override { m_typed.Written(); }
    void PendingRowsLost() override { m_typed.Lost(); }
    bool SelectSubItem(int familyId) override;
    int GetSubItemID() override { return m_family; }
    int SetMarks(int markFlags) override;
    // The mark command turns the shown family's mark over (not the
    // individual's).
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnAddItem() override { AddItem(); }
    void OnDeleteItem() override { DeleteItem(); }
    void CiteSource() override;
    bool OnUpdateCiteSource() override;
    int StripRecordId() override { return m_family; }
    // The selected couple event; 0 when none.
    int GetSelectedEventID() const;
    // The splitters share the room evenly again and the events list's
    // columns take their first widths.
    void ResetLayout();

    // ---- What the user does
    // Shows the family at that position of the list (past it: a new one).
    void ShowFamily(int index);
    // The partner typed into the spouse box: found or made, and the
    // couple's family becomes the shown one. The partner, 0 when none.
    int CommitSpouseText(const QString& text);
    // The couple's family found or made with this partner; shown.
    void AddSpouse(int partner);
    // Saves, then starts a new family.
    void AddItem();
    // Deletes the shown family (asking).
    void DeleteItem();
    // The couple events list: a new event of the type list's entry; a date;
    // a child named in column 3 of a class-1 event.
    // The event is added on the row it was chosen in (row -1: the list is
    // filled again), where the user goes on to give its date or child.
    int AddCoupleEvent(int typeIndex, int row = -1);
    bool SetEventDate(int row, const QString& text);
    int SetEventChild(int row, const QString& text);
    // The place typed or chosen in the row's place cell (the cell editor
    // holds the place name; a leading detail becomes the modifier).
    bool SetEventPlace(int row, const QString& text);
    // Marks the place of the row's event, or unmarks it when marked.
    bool TogglePlaceMark(int row);
    // F5 on the place cell of an event with a place: the place details
    // dialog, whose choice the cell stores like a typed place.
    bool EditEventPlaceDetails(int row);
    // Asks, then deletes the row's couple event.
    bool DeleteCoupleEvent(int row);
    // Saves, then cites a source for the couple (12) or the number of
    // children (15) of the shown family.
    void CiteFamilyItem(int item);
    // Saves, then opens the research on the shown family.
    void OpenFamilyResearch();
    // Opens a couple event: on the events page, or (child column) the
    // child it names on his summary.
    bool OpenEvent(int row, int column);
    // The unknown partner of the shown family named: the one found or made
    // takes his place in the family. The partner, 0 when none.
    int NameUnknownPartner(const QString& text);

    CMyComboBox* spouseBox() const { return m_spouseBox; }
    CMyListCtrl* eventsList() const { return m_events; }
    QLineEdit* idField() const { return m_idEdit; }
    QLineEdit* childrenField() const { return m_childrenEdit; }
    QLabel* caption() const { return m_caption; }
    QCheckBox* preferredCheck() const { return m_preferred; }
    QCheckBox* hiddenCheck() const { return m_hidden; }
    CMyRichEditCtrl* generalEditor() const { return m_generalEditor; }
    CCitationButton* coupleCitation() const { return m_coupleCite; }
    CCitationButton* childrenCitation() const { return m_childrenCite; }
    CResearchStatusButton* researchButton() const { return m_researchButton; }
    CRatioSplitter* mainSplitter() const { return m_mainSplitter; }
    CRatioSplitter* listSplitter() const { return m_listSplitter; }
    CRatioSplitter* notesSplitter() const { return m_notesSplitter; }
    int currentFamily() const { return m_family; }
    const QList<int>& families() const { return m_families; }
    const QStringList& typeNames() const { return m_typeNames; }

private:
    void OnEventsNotify(const ListNotification& note);
    int ShownId() const;
    QString ShownSex();
    QString DisplayName(int id);
    void RebuildList();
    // Makes the family at that position current, without showing it.
    void SelectFamily(int index);
    void FillCoupleEvents();
    void EnableControls();
    bool SaveFamilyFields();
    // The notes and the family's fields; then what they wrote is stored.
    bool WriteTyped();
    void TypedWritten();
    // The shown individual's partner in the shown family.
    int Partner() const;

    CIndividualsView* m_view = nullptr;
    CRecordStrip m_strip;
    CMyComboBox* m_spouseBox = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QScrollBar* m_scroll = nullptr;
    QLabel* m_caption = nullptr;
    QCheckBox* m_secondWording = nullptr;
    QCheckBox* m_coupleOutput = nullptr;
    QCheckBox* m_hidden = nullptr;
    QCheckBox* m_preferred = nullptr;
    QLineEdit* m_childrenEdit = nullptr;
    CMyListCtrl* m_events = nullptr;
    CMyRichEditCtrl* m_generalEditor = nullptr;
    CMyRichEditCtrl* m_researchEditor = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    CCitationButton* m_coupleCite = nullptr;
    CCitationButton* m_childrenCite = nullptr;
    CResearchStatusButton* m_researchButton = nullptr;
    CRatioSplitter* m_mainSplitter = nullptr;  // the upper controls above the notes
    CRatioSplitter* m_listSplitter = nullptr;  // the events list beside the media strip
    CRatioSplitter* m_notesSplitter = nullptr; // the two notes
    std::unique_ptr<CFamSet> m_familySet;
    std::unique_ptr<CSpousetoFamSet> m_links;
    std::unique_ptr<CChildtoFamSet> m_childLinks;
    std::unique_ptr<CIndividualsSet> m_people;
    QList<int> m_families;
    QList<int> m_partners;
    QStringList m_typeNames;
    QList<int> m_typeEntries;
    int m_index = -1;
    int m_family = 0;
    int m_loadedFor = 0;
    int m_father = 0;
    int m_mother = 0;
    CNotePair* m_notes = nullptr;
    bool m_fieldsChanged = false;
    CTypedRows m_typed{[this] { return WriteTyped(); }, [this] { TypedWritten(); }};
    bool m_loading = false;
};
