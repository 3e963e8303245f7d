// The notes page of the template view: the template's notes.
#pragma once

#include "ui/MyPage.h"

class CMyRichEditCtrl;
class CTemplatesView;

class CTemplatesNotesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CTemplatesNotesPage(CTemplatesView* view);

    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override;
    // The delete-item command: the notes emptied after asking; false when
    // refused.
    bool ClearNotes();

    CMyRichEditCtrl* notes = nullptr;

private:
    CTemplatesView* m_view;
};
