// The names and identifiers page of the individual view: every row of
// [Individual Names] of the shown individual (names, nicknames, user ids:
// each typed by an identifier type), with its primary mark, principal flag,
// exclude mark, citation level, defining event and two notes of the
// selected name, and the selected name's research status.
//
// Guarantees:
// - Loading writes nothing; a save writes only what the user changed.
// - The first name given to an individual without names is its primary
//   name.
// - A defining event takes the name as its [Name Var] only when its type
//   has a name participant.
// - Leaving the page stores the list order in [Sequence] (not while a
//   selection hides some names), all or nothing.
// - While a source is focused for citing, a name typed here is cited from
//   it and shows at least level 1.
#pragma once

#include "ui/MyPage.h"
#include "views/individuals/TypedRows.h"

#include <QList>
#include <QString>

#include <memory>

class CIndNamesSet;
class CIndividualsView;
class CMyEdit;
class CMyListCtrl;
class CMyRichEditCtrl;
class CNotePair;
class CRatioSplitter;
class CResearchStatusButton;
class QPushButton;
struct ListNotification;

class CIdentifiersPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CIdentifiersPage(CIndividualsView* view);
    ~CIdentifiersPage() override;

    enum Column : int {
        kColType = 0,
        kColName = 1,
        kColPrimary = 2,
        kColPrincipal = 3,
        kColSurety = 4,
        kColDefining = 5,
        kColExclude = 6,
        kColId = 7,
    };

    void LoadFields() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    // What the page took is written with the person in the view's one
    // change (CTypedRows).
    bool WritePendingRows() override { return m_typed.WritePending(); }
    void PendingRowsWritten() override { m_typed.Written(); }
    void PendingRowsLost() override { m_typed.Lost(); }
    bool SelectSubItem(int nameId) override;
    int GetSubItemID() override { return m_currentName; }
    int SetMarks(int markFlags) override;
    // The mark command turns the selected name's mark over.
    void OnUpdateToggleMark(CommandState& state) const override;
    void ToggleMark() override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override { DeleteItem(); }
    // New item: the new-name row, its name field open for typing.
    void OnAddItem() override;

    // ---- What the user does (the list's cells route here)
    // A name text committed on a row (the new row adds a name); an empty
    // text deletes the name after asking. The name's id, 0 when none.
    int SaveNameText(int row, const QString& text);
    // The row's name gets the type of the type list entry, once the user
    // agreed to change the type of a name that has one (declined: the row
    // shows the type it keeps).
    void SetNameType(int row, int typeIndex);
    void SetPrimary(int row);
    void SetPrincipal(int row, bool principal);
    void SetExclude(int row, bool excluded);
    // Asks, then deletes the row's name; false when declined or none.
    bool DeleteName(int row);
    void DeleteItem();
    // Gives the current name its defining event (0 clears it) and saves.
    void SetDefiningEvent(int eventId);
    // The defining-event column: opens the name's defining event on the
    // events page, or, without one, lets the user pick it.
    void OpenDefiningEvent(int row);
    // Saves, then cites a source for the row's name.
    void CiteName(int row);
    // Saves, then opens the research on the current name.
    void OpenNameResearch();
    // The splitters share the room evenly again and the columns take their
    // first widths.
    void ResetLayout();

    CMyListCtrl* list() const { return m_list; }
    CMyRichEditCtrl* generalEditor() const { return m_generalEditor; }
    CMyRichEditCtrl* researchEditor() const { return m_researchEditor; }
    int currentName() const { return m_currentName; }
    const QList<int>& typeIds() const { return m_typeIds; }
    CResearchStatusButton* researchButton() const { return m_researchButton; }
    CRatioSplitter* listSplitter() const { return m_listSplitter; }
    CRatioSplitter* notesSplitter() const { return m_notesSplitter; }

private:
    // The notes and the order of the names; then what they wrote is stored.
    bool WriteTyped();
    void TypedWritten();
    void OnListNotify(const ListNotification& note);
    int ShownId() const;
    void BuildTypeLists();
    void FillList();
    void FillRow(int row);
    QString TypeLabel(int typeId) const;
    void SetCurrentName(int nameId);
    // The individual's name and search fields follow his names.
    void RecomposeIndividual();
    // The row of a name, -1 when not listed.
    int RowOf(int nameId) const;
    // The name just saved is cited from the source focused for citing;
    // false when that citation could not be made.
    bool QuickCite(int nameId);
    // Lets the user pick the current name's defining event.
    void PickDefiningEvent();

    CIndividualsView* m_view = nullptr;
    CMyListCtrl* m_list = nullptr;
    CMyRichEditCtrl* m_generalEditor = nullptr;
    CMyRichEditCtrl* m_researchEditor = nullptr;
    CMyEdit* m_definingEdit = nullptr;
    QPushButton* m_definingButton = nullptr;
    CResearchStatusButton* m_researchButton = nullptr;
    CRatioSplitter* m_listSplitter = nullptr;  // the list above the area below
    CRatioSplitter* m_notesSplitter = nullptr; // the two notes
    std::unique_ptr<CIndNamesSet> m_names;
    QStringList m_typeLabels;
    QList<int> m_typeIds;
    int m_currentName = 0;
    CNotePair* m_notes = nullptr;
    bool m_loading = false;
    bool m_orderChanged = false;
    CTypedRows m_typed{[this] { return WriteTyped(); }, [this] { TypedWritten(); }};
    int m_newRowType = -1; // the type chosen on the new row, -1 none
};
