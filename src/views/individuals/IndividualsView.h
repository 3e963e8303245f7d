// The record view of individuals: one row of [Individuals] at a time, the
// individual's events opened for its pages, and the commands that open a
// person (the browser, pickers, the history, the home individual and the
// last person shown all come here through the view kind).
//
// Its pages share the view's individuals set and the events set opened on
// the shown individual's events; the view reopens that set whenever the
// shown individual changes or a page saved an event.
//
// Guarantees:
// - The events set holds the shown individual's events (none while a new
//   individual is being added), in the order of their estimated dates.
// - Moving away saves first; a page that refuses keeps the user on the
//   record, with what was typed.
// - A new individual without a name is never committed; when its pages
//   hold data, the user is asked before it is let go.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <functional>
#include <memory>

class CAttributesPage;
class CEventsPage;
class CFamilyPage;
class CIdentifiersPage;
class CIndNotesPage;
class CIndividualPickDialog;
class CNameTypeChooserDialog;
class CLineagePage;
class CPedigreePage;
class CSummaryPage;
class CEventsSet;
class CIndividualsSet;

class CIndividualsView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CIndividualsView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CIndividualsView() override;

    // Makes the frame open this view for view kind 0.
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    bool SaveRecord() override;
    // A new person starts with his name.
    void FocusFirstField() override;
    bool ShowRecord() override;
    void OnInitialUpdate() override;
    void RefreshRecordset() override;
    void OnPageLeft(CMyPage* page) override;
    void UpdateCaption(bool withCount) override;

    // Reopens the shown individual's events; with an event id the set is
    // left on that event. Pages that show events load again.
    void RefreshEvents(int eventId = 0);
    // Jumps to the events page on an event, with a history step; in the
    // record of person when given (another participant of the event), else
    // of the shown individual. False when the event is not one of that
    // individual's or the page refused.
    bool OpenEventsPageAt(int eventId, int person = 0);
    // Jumps to the names page on one of the individual's names, with a
    // history step; false when the name is not his or the page refused.
    bool OpenIdentifiersPageAt(int nameId);
    // Goes to the individual a name typed into the header names; false (the
    // shown name back in the field) when it names nobody else.
    bool GoToTypedName(const QString& text);
    // Pages that changed the individual's events ask for a reload when
    // they are left.
    void SetEventsStale() { m_eventsStale = true; }

    // The families the pages share: the spouse family shown (0 none) and
    // the parents' family (0 none).
    int currentSpouseFamily() const { return m_currentSpouseFamily; }
    void SetCurrentSpouseFamily(int family) { m_currentSpouseFamily = family; }
    int parentFamily() const { return m_parentFamily; }
    void SetParentFamily(int family) { m_parentFamily = family; }

    // Runs the event picker over the shown individual's events (the
    // events page's runner answers in tests): the chosen event, 0 none.
    int PickEvent(int preselected, int excluded = 0, const QString& caption = QString());

    // ---- The view's commands --------------------------------------------------
    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;
    // Merges another event into the event selected on the active page, or
    // another individual into the shown one; the rows changed, -1 when
    // nothing was merged.
    int Merge();
    // The active page's splitters and column widths back to their defaults
    // (pages without a layout of their own keep theirs).
    void ResetPageLayout();
    // Every page marks (1) or unmarks (2) all its items; the total.
    int SetAllMarks(int markFlags);
    // The individual picker of the merge runs through this (tests choose
    // in it): the chosen person, 0 when none.
    using IndividualPickerRunner = std::function<int(CIndividualPickDialog& picker)>;
    static IndividualPickerRunner SetIndividualPickerRunner(IndividualPickerRunner runner);
    // The marked items of every page go to a new individual (asking); the
    // rows moved, -1 when nothing was moved.
    int MoveMarkedItems();
    // Clears every mark of the individual group of record kinds.
    void ClearMarks();
    // The principal mark of the names of a type chosen in the name-type
    // chooser (tests choose in it through the runner); the names changed,
    // -1 when nothing was asked for.
    int SetPrincipalByType();
    using NameTypeChooserRunner = std::function<bool(CNameTypeChooserDialog& chooser)>;
    static NameTypeChooserRunner SetNameTypeChooserRunner(NameTypeChooserRunner runner);
    // Browses only the individuals whose names the source cites, and
    // shows only the items it cites; 0 browses everyone again.
    void BrowseCitingRecords(int sourceId, bool fromFrame = false);
    bool isCitingFilterOn() const;
    // While browsing by a citing source, a person linked on a page, or
    // whose name is cited from the source, joins the browse list (the shown
    // one stays where he is).
    void AddToCitingBrowseList(int id);
    // The source the browse command turns the filter on with: the sources
    // view's current source, 0 when none. Until one is installed, the
    // source shown in an open sources view of the database.
    using CitingSourceProvider = std::function<int(CTamrixDoc& doc)>;
    static CitingSourceProvider SetCitingSourceProvider(CitingSourceProvider provider);
    // The picture at the right of the tab strip shows the browsing mode
    // (picture 1 while on); choosing its other picture switches the mode,
    // as the command does. False when there is no source to browse by.
    bool SetCitingSourceFilter(bool on);
    void OnTabIconChanged(int index) override;
    // The menu texts of the view's record commands: the browse command says
    // which way it switches, merge what it would merge, and duplicate is
    // the events page's.
    QString CommandLabel(int command) override;

    CIndividualsSet* individuals() const { return m_individuals.get(); }
    CEventsSet* events() const { return m_events.get(); }
    CSummaryPage* summaryPage() const { return m_summaryPage; }
    CEventsPage* eventsPage() const { return m_eventsPage; }
    CPedigreePage* pedigreePage() const { return m_pedigreePage; }
    CIdentifiersPage* identifiersPage() const { return m_identifiersPage; }
    CAttributesPage* attributesPage() const { return m_attributesPage; }
    CLineagePage* lineagePage() const { return m_lineagePage; }
    CFamilyPage* familyPage() const { return m_familyPage; }
    CIndNotesPage* notesPage() const { return m_notesPage; }
    // The id of the individual whose events are loaded; 0 when none.
    int loadedEventsId() const { return m_loadedEventsId; }

private:
    QString BrowseCommandLabel() const;
    bool OpenSets();
    // The jump of OpenEventsPageAt and OpenIdentifiersPageAt.
    bool OpenPageAt(CMyPage* page, int itemId, int person = 0);

    std::unique_ptr<CIndividualsSet> m_individuals;
    std::unique_ptr<CEventsSet> m_events;
    int MergeEvents(int kept);
    int MergeIndividuals(int kept);
    // The event the active page has selected; 0 when none.
    int SelectedEvent() const;
    // The tab picture and the shaded background of the browsing mode.
    void SetupCitingPicture();
    // The source the browse command would browse by; 0 when none.
    int CitingSource();
    void ShowCitingMode(bool on);

    CSummaryPage* m_summaryPage = nullptr;
    CEventsPage* m_eventsPage = nullptr;
    CPedigreePage* m_pedigreePage = nullptr;
    CIdentifiersPage* m_identifiersPage = nullptr;
    CAttributesPage* m_attributesPage = nullptr;
    CLineagePage* m_lineagePage = nullptr;
    CFamilyPage* m_familyPage = nullptr;
    CIndNotesPage* m_notesPage = nullptr;
    int m_currentSpouseFamily = 0;
    int m_parentFamily = 0;
    int m_loadedEventsId = 0;
    bool m_eventsStale = false;
    bool m_setsTried = false;
    // Set while the browse list is being collected from the source's
    // citations, which make the whole list at once.
    bool m_collectingCitations = false;
    bool m_loading = false;
};
