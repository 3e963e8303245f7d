// The summary page of the individual view, its first page: the one screen
// on which the shown individual's name, sex, parents, spouses, children and
// events are seen and edited together. Every change is written at once.
//
// Guarantees:
// - Loading writes nothing: parents come from the preferred link, else the
//   last one, without flagging it; stored ages are not rewritten.
// - A new individual is committed only once a name is typed; what the other
//   pages hold is then saved under the new id.
// - A parent, partner or child text that names nobody leaves the field or
//   cell empty and writes nothing.
#pragma once

#include "ui/MyPage.h"

#include <QList>
#include <QStringList>

#include <memory>

class CChildtoFamSet;
class CFamSet;
class CIndividualsSet;
class CIndividualsView;
class CMyComboBox;
class CMyEdit;
class CMyListCtrl;
class CSpousetoFamSet;
class QComboBox;
class QLabel;
class QSplitter;
struct ListNotification;

class CSummaryPage : public CMyPage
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
    void LoadFields() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    void ResetLayout();
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnPageCommand34084() override { AddItem(); }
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
    QSplitter* outerSplitter() const { return m_outer; }
    int currentFamily() const { return m_family; }
    int currentPartner() const { return m_partner; }
    int parentsFamily() const { return m_parentsFamily; }
    const QStringList& typeNames() const { return m_typeNames; }

private:
    int ShownId() const;
    bool IsNewRow() const;
    QString DisplayName(int id);
    QString ShownSex() const;
    void OpenSets();
    // The person a typed text names (found, chosen or made), never the
    // shown individual or excluded; 0 when none.
    int FindPerson(const QString& text, int excluded, int promptId, const QString& sex);
    void ChooseCurrentFamily();
    void ShowName();
    void ShowParents();
    void FillSpouses();
    void FillChildren();
    void FillEvents();
    void FillChildRow(int row, int child, int family);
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
    QSplitter* m_outer = nullptr;
    QSplitter* m_inner = nullptr;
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
    bool m_busy = false;
    bool m_committingName = false;
};
