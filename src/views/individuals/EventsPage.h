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
#include "individuals/EventSaver.h"
#include "individuals/EventWitnesses.h"
#include "views/media/MediaPage.h"

#include <QHash>
#include <QString>

#include <functional>

#include <memory>

class CCitationButton;
class CEventRoleDlg;
class CEventTagPickDialog;
class CEventTagsSet;
class CEventTemplatesSet;
class CEventsSet;
class CIndividualsSet;
class CIndividualsView;
class CMyComboBox;
class CMyEdit;
class CMyListCtrl;
class CMyRichEditCtrl;
class CResearchStatusButton;
class CSourceFocus;
class CWitnessDlg;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollBar;
class QSplitter;
class QToolButton;
struct CEventTagEntry;
struct ListNotification;

class CEventsPage : public CMediaPage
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
    // Inside the view's one change the event typed is written with the
    // person (WritePendingRows); after a failed change it is being edited
    // (or added) again with what was typed, to be written by the next save.
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void PendingRowsLost() override;
    void CancelEdit() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SelectSubItem(int eventId) override;
    int GetSubItemID() override { return GetSelectedEventID(); }
    // The shown event's id; 0 while a new event is pending.
    int GetSelectedEventID() const;
    // A new event is started and not yet written.
    bool IsNewPending() const;
    // A new event holding what the user gave is pending.
    bool HasPendingInput() const;

    // ---- Item commands -------------------------------------------------------------
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnAddItem() override { AddItem(); }
    bool CanCancelNewItem() const override;
    bool CancelNewItem() override;
    void OnDeleteItem() override { DeleteItem(); }
    void OnItemResearch() override { DuplicateItem(); }
    // Marks: the shown event's mark toggles; every listed event's.
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;
    int SetMarks(int markFlags) override;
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
    // The chooser's open command: the chosen individual's record, or the
    // names page on the chosen name (after saving); a contact only saves.
    void OpenCoParticipant();
    // The alternate check was clicked (EventsPageAlternate.cpp): ticked, the
    // user picks the event this one is an alternate of; cleared, the link
    // goes (for a unique type only the other way round, when the user says).
    void ToggleAlternate(bool ticked);
    // The event picker of the alternate check runs through this (tests
    // choose in it): the chosen event, 0 when none.
    using EventPickerRunner = std::function<int(CEventTagPickDialog& picker)>;
    static EventPickerRunner SetEventPickerRunner(EventPickerRunner runner);
    // Runs an event picker through the runner (modally without one): the
    // chosen event, 0 when none.
    static int RunEventPicker(CEventTagPickDialog& picker);
    // A sentence variant was chosen (its index in the variant combo).
    void ChooseVariant(int index);
    // Saves, then exchanges the two individuals of a directional event
    // (the pair, or the principal and the other individual) and shows it.
    void SwapParticipants();

    // ---- Witnesses (EventsPageWitnesses.cpp) --------------------------------------
    // A notification of the witness list.
    void OnWitnessNotify(const ListNotification& note);
    // Adds the individual (or the one the text names) as a witness; the
    // text becomes what the name cell shows. False when none was added.
    bool AddWitness(QString& text, int individual, int row);
    // Asks, then deletes the witness with its citations.
    bool DeleteWitness(int witnessId);
    void SetWitnessRole(int witnessId, int choice, const QString& text);
    // The witness dialog on the witness of a row.
    void OpenWitnessDialog(int row);
    // The rows' witnesses get their list order.
    void ReorderWitnesses();
    // The witness dialog and the participant sentence dialog run through
    // this (tests drive the dialog and answer OK or Cancel).
    using WitnessDialogRunner = std::function<bool(CWitnessDlg& dialog)>;
    static WitnessDialogRunner SetWitnessDialogRunner(WitnessDialogRunner runner);
    using SentenceDialogRunner = std::function<bool(CEventRoleDlg& dialog)>;
    static SentenceDialogRunner SetSentenceDialogRunner(SentenceDialogRunner runner);

    // ---- Citations (EventsPageWitnesses.cpp) ---------------------------------------
    // A citation button was pressed: the item it stands for is cited when
    // its field holds something.
    void OnCitationButton(int button);
    // Cites a source for a data item of the event (saving it first).
    void CiteItem(int item, int button);
    // The participant sentence dialog.
    void OpenSentenceDialog();
    // The view's cite command: the item of the focused field.
    bool OnUpdateCiteSource() override;
    void CiteSource() override;

    // ---- Elsewhere (EventsPageButtons.cpp) -------------------------------------------
    // Opens the event's type in the event tag editor; false when the type
    // is not on file in any language.
    bool OpenEventTag();
    // Saves, then opens the research on the event.
    void OpenEventResearch();

    // ---- Layout (EventsPageLayout.cpp) --------------------------------------------
    // Forgets where the user left the splitters and the witness list's
    // column widths, and lays the page out afresh.
    void ResetLayout();
    // The strip shows the shown event's media (none while a new one waits).
    int StripRecordId() override;

    // ---- Controls (for the window's tests and pictures) ------------------------------
    CMyListCtrl* witnessList() const { return m_witnessList; }
    CCitationButton* citationButton(int id) const { return m_citeButtons.value(id); }
    QPushButton* sentenceButton() const { return m_sentenceButton; }
    const QList<RoleChoice>& roleChoices() const { return m_roleChoices; }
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
    QPushButton* swapButton() const { return m_swapButton; }
    CResearchStatusButton* researchButton() const { return m_researchButton; }
    QToolButton* tagButton() const { return m_tagButton; }
    QSplitter* mainSplitter() const { return m_mainSplitter; }
    QSplitter* upperSplitter() const { return m_upperSplitter; }
    QSplitter* notesSplitter() const { return m_notesSplitter; }
    CMyComboBox* variantCombo() const { return m_variantCombo; }
    QLabel* secondLabel() const { return m_secondLabel; }
    CMyRichEditCtrl* sentenceEdit() const { return m_sentence; }
    QLabel* sentencePreview() const { return m_preview; }
    CMyRichEditCtrl* generalNote() const { return m_generalNote; }
    CMyRichEditCtrl* researchNote() const { return m_researchNote; }
    QCheckBox* privateCheck() const { return m_private; }
    QCheckBox* alternateCheck() const { return m_alternate; }
    QScrollBar* scrollBar() const { return m_scroll; }
    bool isDirty() const { return m_dirty; }
    bool isAgeComputed() const { return m_ageComputed; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SplitterSlot
    {
        QSplitter* splitter;
        int slot;
    };
    QList<SplitterSlot> Splitters() const;
    void SetupLayout();
    void ApplySplitRatios();
    void BuildControls();
    void BuildLinkButtons();
    // The individual whose research the event is part of.
    int ResearchSubject() const;
    void ShowResearchStatus();
    void ConnectControls();
    int OwnerId() const;
    const CEventTagEntry* CurrentEntry() const;
    EventRole CurrentRole() const;
    int ResolveEntry() const;
    void StartNewEvent(const QString& tag, int entry);
    void FillEventList();
    void FillTypeList();
    void FillCoParticipants(int current);
    void ShowTypeList(bool show);
    void MarkRecordedUniqueTypes();
    void LoadNotes();
    void MarkDirty();
    void ShowParticipants();
    void StoreParticipants();
    void UpdatePreview();
    // Fills the variant combo for the event; the sentence it shows.
    QString FillVariants();
    QString DetailLabel();
    void OnSentenceEdited();
    // The alternate link as loaded: a missing alternate is reported and
    // dropped; the fields the event leaves empty take the alternate's values.
    void LoadAlternate();
    void ShowAlternateValues();
    void UpdateScrollBar();
    // While a source is in focus the page shows only the events it holds
    // (every event otherwise).
    CSourceFocus& SourceFocus() const;
    bool IsInSelection(int eventId) const;
    QList<int> EventIds() const;
    // Puts the events set on the n-th event (from 1) of those the page
    // moves through.
    void MoveToNthShown(int position);
    void OnScroll(int action);
    void OnPlaceCommitted();
    // A date committed in its field: the age worked out from it shows at
    // once (an age the user typed stays).
    void ShowComputedAge();
    void OnParentCommitted(CMyEdit* edit);
    // (EventsPageParticipants.cpp) A parent put into a parent field of the
    // child's event: the couple's family found or made, the child linked to
    // it, the event saved with the two parents.
    void LinkParentsOfEvent(int slot, int person);
    EventSaveRequest SaveRequest() const;
    // After the event was written: the page holds no data; the view reopens
    // the events and the page comes back on the event.
    void AfterSave(int eventId);
    static QString SwapButtonText(bool reverse);
    // The owner's names (codes 4 and 5) or contacts (code 6) in the chooser.
    void FillNamesAndContacts(int secondary, int current);
    void StoreNameOrContact(int secondary);
    // A name typed into the chooser of a name event.
    void CommitTypedName(const QString& typed);
    int ChooserIndexOf(int data) const;
    bool CommitFocusedEdit();
    QString DisplayName(int id);
    void BuildWitnessControls(QGridLayout* grid, int row);
    void LoadWitnesses();
    void SetCitationButtons();
    // After a field was committed: quick citing of its item.
    void AutoCite(int button);
    int WitnessOfRow(int row) const;
    // The citation button of the focused field (the mother's field of a
    // child's event: its own item); 0 when the focus is elsewhere.
    int FocusedCitationButton() const;
    int DataLanguage() const;
    // The event's tag for a sentence dialog: in the data language, or, as
    // the user says, translated into it or in its own language (language
    // then names it). False when the user cancelled or it is missing.
    bool FindTagForDialog(CEventTagsSet& tag, int& language);

    CIndividualsView* m_view = nullptr;
    CIndividualsSet* m_individuals = nullptr;
    CEventsSet* m_events = nullptr;
    std::unique_ptr<CEventTagsSet> m_tags;
    std::unique_ptr<CEventTemplatesSet> m_templates;
    std::unique_ptr<CIndividualsSet> m_people; // names of the other participants
    std::unique_ptr<CEventsSet> m_listEvents;  // the owner's events as the event list reads them

    int m_ownerLoaded = 0;      // the owner the page was last loaded for
    int m_shownEvent = 0;       // the event it showed him last, 0 none
    int m_entry = -1;           // the event's type in the cache, from the owner's side
    int m_noteOwner = 0;        // the event whose notes are shown
    int m_eventCount = 0;
    QHash<int, int> m_entryCounts; // the owner's events per type entry
    bool m_dirty = false;
    bool m_saveDue = false;      // the event is written in the view's change
    int m_savedEventId = 0;      // ... as this event
    int m_typedMode = 0;         // ... from this edit mode
    QVariantList m_typedEvent;   // ... with these fields
    bool m_changeType = false;
    bool m_loading = false;     // the page itself fills its controls
    bool m_showChild = true;
    bool m_ageComputed = false; // the age shown was computed, not entered
    int m_siteId = 0;           // the site-level name the site field shows, 0 none
    QString m_siteShown;        // its text as shown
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
    QPushButton* m_swapButton = nullptr;
    QToolButton* m_tagButton = nullptr;
    CResearchStatusButton* m_researchButton = nullptr;
    QSplitter* m_mainSplitter = nullptr;  // fields and strip above the notes
    QSplitter* m_upperSplitter = nullptr; // the fields beside the strip
    QSplitter* m_notesSplitter = nullptr; // the two notes
    CMyRichEditCtrl* m_sentence = nullptr;
    QLabel* m_preview = nullptr;
    CMyRichEditCtrl* m_generalNote = nullptr;
    CMyRichEditCtrl* m_researchNote = nullptr;
    CMyListCtrl* m_witnessList = nullptr;
    QList<RoleChoice> m_roleChoices;
    int m_chosenWitness = 0; // the individual chosen in the name cell's editor
    QHash<int, CCitationButton*> m_citeButtons;
    QHBoxLayout* m_spouseRow = nullptr;  // the mother's field and, for a child's event, button 1576
    QHBoxLayout* m_secondRow = nullptr;  // the second participant and button 1576
    QPushButton* m_sentenceButton = nullptr;
    QCheckBox* m_alternate = nullptr;
    CMyComboBox* m_variantCombo = nullptr;
    int m_templateChoice = -1;  // the variant combo's choice as loaded
    QString m_savedSentence;    // the event's own sentence while another choice is tried
    QString m_savedType;
};
