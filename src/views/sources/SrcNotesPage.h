// The notes page of the source view: the source's general note and its
// research note, side by side.
#pragma once

#include "ui/MyPage.h"

#include <QString>

class CMyRichEditCtrl;
class CSourcesView;

class CRatioSplitter;

class CSrcNotesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CSrcNotesPage(CSourcesView* view);

    void LoadRecord() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    void CancelEdit() override;
    // The notes typed are written with the source, inside the view's save;
    // PendingWritten: that save was kept.
    bool WritePending();
    void PendingWritten() { m_pending = 0; }
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override;
    // The delete-item command: both notes emptied after asking (they go at
    // the next save); false when refused.
    bool ClearNotes();
    // The reset-layout command: the two notes share the width evenly.
    void ApplyColumnWidths() override;

    CMyRichEditCtrl* generalNote = nullptr;
    CMyRichEditCtrl* researchNote = nullptr;
    // The general note on the left, the research note on the right.
    CRatioSplitter* splitter = nullptr;

private:
    CSourcesView* m_view;
    QString m_general;
    QString m_research;
    QString m_storedGeneral; // the notes as stored
    QString m_storedResearch;
    int m_pending = 0; // the source whose notes the members hold, not written yet
};
