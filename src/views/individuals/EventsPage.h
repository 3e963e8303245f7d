// The events page of the individual view: the events of the shown
// individual (the owner), one at a time: its type, date, age, place and
// local site, detail, participants, sentence and notes, read, created,
// retyped, duplicated, deleted and saved.
//
// The page works on the view's events set (the owner's events) and never
// opens it itself; it edits the current row, adds rows to it and asks the
// view to reopen it after a save. The rules it applies (participants,
// lists, sentence storage, the save) live in individuals/.
//
// States: no data; a saved event shown (its row in edit mode, so every
// change goes to the pending edit); a new event pending (AddNew done).
//
// Guarantees:
// - A new event whose type was never chosen, and an event the user did not
//   change, are never written.
// - A save that is refused (a date that does not parse, an engine failure)
//   keeps the user on the page with what was typed.
#pragma once

#include "individuals/EventParticipants.h"
#include "ui/MyPage.h"

#include <QString>

#include <memory>

class CEventTagsSet;
class CEventTemplatesSet;
class CEventsSet;
class CIndividualsSet;
class CIndividualsView;
class CMyComboBox;
class CMyEdit;
class CMyRichEditCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;
struct CEventTagEntry;

class CEventsPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CEventsPage(CIndividualsView* view);
    ~CEventsPage() override;

    // The view's individuals set and events set, at its first open.
    void SetRecordsets(CIndividualsSet* individuals, CEventsSet* events);

    // ---- The load and save cycle -----------------------------------------------
    bool OnSetActive() override;
    void LoadRecord() override;
    void LoadFields() override;
    bool SaveRecord() override;
    void CancelEdit() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SelectSubItem(int eventId) override;
    int GetSubItemID() override { return GetSelectedEventID(); }
    // The shown event's id; 0 while a new event is pending.
    int GetSelectedEventID() const;
    // A new event holding what the user gave is pending.
    bool HasPendingInput() const;

    // ---- Item commands -------------------------------------------------------------
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnPageCommand34084() override { AddItem(); }
    void OnPageCommand34085() override { DeleteItem(); }
    void OnPageCommand34094() override { DuplicateItem(); }
    // Opens the event list on its new-event entries.
    void AddItem();
    // Deletes the shown event (asking), or drops a new one.
    void DeleteItem();
    // Saves, then adds a copy of the shown event and shows it.
    void DuplicateItem();

    // ---- What the user does ---------------------------------------------------------
    // An entry of the event list was chosen (its index).
    void ChooseEventListItem(int index);
    // An entry of the type list was chosen (its index).
    void ChooseType(int index);
    // The co-participant chooser's typed text was committed, or an entry
    // chosen.
    void CommitCoParticipant();
    void ChooseCoParticipant(int index);

    // ---- Controls (for the window's tests and pictures) ------------------------------
    QComboBox* eventList() const { return m_eventList; }
    CMyComboBox* typeList() const { return m_typeList; }
    CMyEdit* idEdit() const { return m_idEdit; }
    CMyEdit* dateEdit() const { return m_dateEdit; }
    CMyEdit* ageEdit() const { return m_ageEdit; }
    CMyEdit* detailEdit() const { return m_detailEdit; }
    CMyEdit* placeEdit() const { return m_placeEdit; }
    CMyEdit* siteEdit() const { return m_siteEdit; }
    CMyEdit* principalEdit() const { return m_principalEdit; }
    CMyEdit* spouseEdit() const { return m_spouseEdit; }
    CMyEdit* otherEdit() const { return m_otherEdit; }
    CMyComboBox* coParticipant() const { return m_coParticipant; }
    QLabel* secondLabel() const { return m_secondLabel; }
    CMyRichEditCtrl* sentenceEdit() const { return m_sentence; }
    QLabel* sentencePreview() const { return m_preview; }
    CMyRichEditCtrl* generalNote() const { return m_generalNote; }
    CMyRichEditCtrl* researchNote() const { return m_researchNote; }
    QCheckBox* privateCheck() const { return m_private; }
    QScrollBar* scrollBar() const { return m_scroll; }
    bool isDirty() const { return m_dirty; }

private:
    void BuildControls();
    void ConnectControls();
    int OwnerId() const;
    bool IsNewPending() const;
    const CEventTagEntry* CurrentEntry() const;
    EventRole CurrentRole() const;
    int ResolveEntry() const;
    void StartNewEvent(const QString& tag, int entry);
    void FillEventList();
    void FillTypeList();
    void FillCoParticipants(int current);
    void ShowTypeList(bool show);
    void LoadNotes();
    void MarkDirty();
    void ShowParticipants();
    void StoreParticipants();
    void UpdatePreview();
    void UpdateScrollBar();
    void OnScroll(int action);
    void OnPlaceCommitted();
    void OnParentCommitted(CMyEdit* edit);
    bool CommitFocusedEdit();
    QString DisplayName(int id);

    CIndividualsView* m_view = nullptr;
    CIndividualsSet* m_individuals = nullptr;
    CEventsSet* m_events = nullptr;
    std::unique_ptr<CEventTagsSet> m_tags;
    std::unique_ptr<CEventTemplatesSet> m_templates;
    std::unique_ptr<CIndividualsSet> m_people; // names of the other participants
    std::unique_ptr<CEventsSet> m_listEvents;  // the owner's events as the event list reads them

    int m_ownerLoaded = 0;      // the owner the page was last loaded for
    int m_entry = -1;           // the event's type in the cache, from the owner's side
    int m_noteOwner = 0;        // the event whose notes are shown
    int m_eventCount = 0;
    bool m_dirty = false;
    bool m_changeType = false;
    bool m_loading = false;     // the page itself fills its controls
    bool m_showChild = true;
    QString m_generalText;
    QString m_researchText;

    QComboBox* m_eventList = nullptr;
    CMyComboBox* m_typeList = nullptr;
    QScrollBar* m_scroll = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    CMyEdit* m_idEdit = nullptr;
    QCheckBox* m_private = nullptr;
    CMyEdit* m_dateEdit = nullptr;
    CMyEdit* m_ageEdit = nullptr;
    CMyEdit* m_detailEdit = nullptr;
    QLabel* m_detailLabel = nullptr;
    CMyEdit* m_placeEdit = nullptr;
    CMyEdit* m_siteEdit = nullptr;
    QLabel* m_siteLabel = nullptr;
    CMyEdit* m_principalEdit = nullptr;
    CMyEdit* m_spouseEdit = nullptr;
    CMyEdit* m_otherEdit = nullptr;
    QLabel* m_parentsLabel = nullptr;
    QLabel* m_motherLabel = nullptr;
    CMyComboBox* m_coParticipant = nullptr;
    QLabel* m_secondLabel = nullptr;
    QPushButton* m_childToggle = nullptr;
    CMyRichEditCtrl* m_sentence = nullptr;
    QLabel* m_preview = nullptr;
    CMyRichEditCtrl* m_generalNote = nullptr;
    CMyRichEditCtrl* m_researchNote = nullptr;
};
