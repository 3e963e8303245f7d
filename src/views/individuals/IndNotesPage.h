// The notes page of the individual view: the individual's general note and
// research note, each a rich text kept in [Notes] under the individual.
//
// Guarantees:
// - Loading writes nothing; a save writes a note only when the user changed
//   it (a blank note is deleted).
// - What was typed is read from the editors on every save, whatever state
//   the individuals set is in, so typed notes are never lost.
// - A new individual (no id yet) gets no note row.
#pragma once

#include "ui/MyPage.h"

class CIndividualsView;
class CMyRichEditCtrl;
class CNotePair;

class CIndNotesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CIndNotesPage(CIndividualsView* view);
    ~CIndNotesPage() override;

    void LoadFields() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool SaveRecord() override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override { DeleteItem(); }
    // Empties the note that has the focus (both without one), after asking;
    // the note goes from the database on the next save.
    void DeleteItem();

    CMyRichEditCtrl* generalEditor() const { return m_generalEditor; }
    CMyRichEditCtrl* researchEditor() const { return m_researchEditor; }

private:
    int ShownId() const;

    CIndividualsView* m_view = nullptr;
    CMyRichEditCtrl* m_generalEditor = nullptr;
    CMyRichEditCtrl* m_researchEditor = nullptr;
    CNotePair* m_notes = nullptr;
};
