// The summary page of the individual view, its first page: the one screen
// on which the shown individual's name, sex, parents, spouses, children and
// events are seen and edited together, beside the strip of his media.
// Every change is written at once.
//
// Guarantees:
// - Loading writes nothing: parents come from the preferred link, else the
//   last one, without flagging it; stored ages are not rewritten.
// - A new individual is committed only once a name is typed; what the other
//   pages hold is then saved under the new id.
// - A parent, partner or child text that names nobody leaves the field or
//   cell empty and writes nothing.
// - Dragging a child writes the children's order keys only while the list
//   is sorted by birth date; a list already in that order writes nothing.
#pragma once

#include "views/media/MediaPage.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class CChildtoFamSet;
class CEventsSet;
class CRatioSplitter;
class CCitationButton;
class CResearchStatusButton;
class CFamSet;
class CIndividualsSet;
class CIndividualsView;
class CMyComboBox;
class CMyEdit;
class CMyListCtrl;
class CSpousetoFamSet;
class QComboBox;
class QLabel;
struct ListNotification;

class CSummaryPage : public CMediaPage
{
    Q_OBJECT

public:
    explicit CSummaryPage(CIndividualsView* view);
    ~CSummaryPage() override;

    enum ChildColumn : int { kChildName = 0, kChildSex = 1, kChildBirth = 2, kChildFamily = 3 };
    enum EventColumn : int {
        kEventType = 0,
        kEventDate = 1,
        kEventPlace = 2,
        kEventOther = 3,
        kEventAge = 4,
        kEventAttachments = 5,
        kEventPrivate = 6,
    };

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void LoadFields() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    // A name typed and saved inside the view's one change is typed again
    // when that change fails, and forgotten when it was kept.
    void PendingRowsWritten() override;
    void PendingRowsLost() override;
    void ResetLayout();
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnAddItem() override { AddItem(); }
    void OnUpdateToggleMark(CommandState& state) const override;
    // The strip's colour, which both lists take too.
    void SetBackColor(const QColor& colour) override;
    // Cites a source for the individual while the name field has the
    // focus; enabled on the name field and on linked-record fields.
    void CiteSource() override;
    bool OnUpdateCiteSource() override;
    // The event chosen in the events list (a witnessed one as minus its id,
    // a placeholder as its value); 0 when none.
    int GetSelectedEventID() const;

    // ---- What the user does
    // The name typed into the name field; for a new individual it commits
    // him. False when nothing was written.
    bool CommitName(const QString& text);
    // The sex choice: 0 "M", 1 "F", 2 "U", 3 "O".
    bool SetSex(int index);
    // A father (slot 0) or mother (slot 1) typed: found or made, then
    // linked as the individual's parent. The parent, 0 when none.
    int CommitParent(int slot, const QString& text);
    // Removes the individual's link to the shown parents' family (asking).
    bool RemoveParents();
    // Another entry of the spouse selector; the last one starts a new spouse.
    void ChooseSpouse(int index);
    // A partner typed into the spouse selector; the partner, 0 when none.
    int CommitSpouseText(const QString& text);
    // Removes the individual from the current family, asking first: a
    // placeholder partner's family goes; with a known partner the couple's
    // events and the children stay with the partner.
    bool RemoveSpouse();
    // Names the unknown partner of the current family: the person found
    // takes his place in the family and the couple's events, all or
    // nothing, and becomes the current partner. The person, 0 when none.
    int NameUnknownPartner(const QString& text);
    // Marks or unmarks the current partner.
    bool TogglePartnerMark();
    // A child typed into the new row of the children list: linked to the
    // current family (made for the individual alone when there is none).
    int AddChild(const QString& text);
    // The data steps of the two above, all or nothing, without reloading
    // the page: the couple's marriage (when missing), family and links; the
    // child's link and birth. The family, 0 when nothing was written.
    int AddPartner(int partner);
    int LinkChild(int child);
    bool SetChildSex(int row, const QString& text);
    bool SetChildBirthDate(int row, const QString& text);
    bool RemoveChild(int row);
    // The events list: a new event of the type named, a date (a
    // placeholder row becomes its event first), the private check, and
    // the individual's part in an event deleted.
    int AddEvent(const QString& typeName);
    int CreateFromPlaceholder(int row);
    bool SetEventDate(int row, const QString& text);
    bool SetEventPrivate(int row, bool on);
    // The place cell: the place its editor resolved (EventPlaceCell.h), a
    // leading detail of the text the event's place modifier; empty clears
    // both.
    bool SetEventPlace(int row, const QString& text);
    // The place details dialog on the row's place (F5 in the place cell);
    // its choice is stored as a typed place.
    bool EditEventPlaceDetails(int row);
    // Marks or unmarks the place of the row's event.
    bool ToggleEventPlaceMark(int row);
    // The age cell: the individual's age in the event as typed; empty
    // shows the computed age again.
    bool SetEventAge(int row, const QString& text);
    // Opens the place of the event's row in the places view.
    bool OpenEventPlace(int row);
    // Opens a row: its place on the place column, else the event on the
    // events page (a placeholder made an event first), in the record
    // OpenEventTarget names.
    bool OpenEvent(int row, int column);
    // Whose events page opens a row's event: a witnessed event's other
    // participant as the individual sees it (else its principal, else its
    // other); on the other-participant column that participant; otherwise
    // the shown individual. 0 when none.
    int OpenEventTarget(int row, int column);
    // The children as the list shows them, kept as their birth order
    // (only while sorted by birth date); false when nothing could be kept.
    bool KeepBirthOrder();
    // The citation button: cites a source for the individual.
    int CiteIndividual();
    // The research button: the individual's research in the research view.
    int OpenResearch();
    bool DeleteEvent(int row);
    void AddItem();

    CMyEdit* nameField() const { return m_nameEdit; }
    QComboBox* sexBox() const { return m_sexBox; }
    CMyEdit* fatherField() const { return m_fatherEdit; }
    CMyEdit* motherField() const { return m_motherEdit; }
    CMyComboBox* spouseBox() const { return m_spouseBox; }
    QLabel* spouseCaption() const { return m_spouseCaption; }
    CMyListCtrl* childrenList() const { return m_children; }
    CMyListCtrl* eventsList() const { return m_events; }
    CRatioSplitter* outerSplitter() const { return m_outer; }
    CRatioSplitter* innerSplitter() const { return m_inner; }
    CCitationButton* citationButton() const { return m_citeButton; }
    CResearchStatusButton* researchButton() const { return m_researchButton; }
    int currentFamily() const { return m_family; }
    int currentPartner() const { return m_partner; }
    int parentsFamily() const { return m_parentsFamily; }
    const QStringList& typeNames() const { return m_typeNames; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int ShownId() const;
    bool IsNewRow() const;
    QString DisplayName(int id);
    QString ShownSex() const;
    // The sex a partner is looked for with: the other one, none unless "M"
    // or "F".
    QString PartnerSex() const;
    // The other participant of the event as the individual sees it.
    int OtherParticipant(CEventsSet& event) const;
    void OpenSets();
    // The person a typed text names (found, chosen or made), never the
    // shown individual or excluded; 0 when none.
    int FindPerson(const QString& text, int excluded, int promptId, const QString& sex);
    void ChooseCurrentFamily();
    void ShowName();
    // The name as the lists show it, without the surname marks.
    QString NameDisplayForm() const;
    // The name field in its form: the text with its marks while it has the
    // focus, the display form otherwise.
    void ShowNameForm();
    void ShowParents();
    void FillSpouses();
    void FillChildren();
    void FillEvents();
    void FillChildRow(int row, int child, int family);
    void ShowButtons();
    // The children list's order: by name (2) or birth key (6), the sign
    // giving the direction.
    int CompareChildren(int left, int right, int parameter) const;
    // The event of a row, a placeholder made an event first; 0 when none.
    int EventOfRow(int row);
    // Edits the event, writes it and shows the lists again; false when the
    // event is missing or the engine refused.
    bool WriteEvent(int id, const std::function<void(CEventsSet& event)>& change);
    void EnableControls();
    void OnChildrenNotify(const ListNotification& note);
    void OnEventsNotify(const ListNotification& note);
    // The couple's family with this partner found or made, and made current.
    void SetCurrentSpouse(int partner);
    // Reloads the view's events, then this page's lists.
    void AfterChange(bool reloadEvents = true);
    QString ChildSexWord(const QString& sex) const;
    int AddEventOfEntry(int entry);

    CIndividualsView* m_view = nullptr;
    CMyEdit* m_nameEdit = nullptr;
    QComboBox* m_sexBox = nullptr;
    CMyEdit* m_fatherEdit = nullptr;
    CMyEdit* m_motherEdit = nullptr;
    QLabel* m_spouseCaption = nullptr;
    CMyComboBox* m_spouseBox = nullptr;
    CMyListCtrl* m_children = nullptr;
    CMyListCtrl* m_events = nullptr;
    CRatioSplitter* m_outer = nullptr;
    CRatioSplitter* m_inner = nullptr;
    CCitationButton* m_citeButton = nullptr;
    CResearchStatusButton* m_researchButton = nullptr;
    // Each listed child's name and birth key, for sorting.
    QHash<int, QString> m_childNames;
    QHash<int, QPair<int, int>> m_childKeys;
    std::unique_ptr<CIndividualsSet> m_people;
    std::unique_ptr<CChildtoFamSet> m_childLinks;
    std::unique_ptr<CSpousetoFamSet> m_spouseLinks;
    std::unique_ptr<CFamSet> m_families;
    QStringList m_typeNames;
    QList<int> m_typeEntries;
    int m_family = 0;
    int m_partner = 0;
    int m_parentsFamily = 0;
    int m_parentsLink = 0;
    int m_selectedValue = 0;
    QString m_shownName;
    bool m_nameChanged = false;
    bool m_renameDue = false;   // the name was written in the view's change
    QString m_nameBeforeSave;   // ... over this one
    QString m_nameTypedForSave; // ... as it was typed
    bool m_busy = false;
    bool m_committingName = false;
};
