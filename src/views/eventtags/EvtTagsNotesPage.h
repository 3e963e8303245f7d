// The notes page of the event tag view: the shown row's definition and notes
// texts and two defaults the tag gives new events, a source template and a
// local site type.
#pragma once

#include "ui/MyPage.h"

class CEvtTagsView;
class CMyRichEditCtrl;
class QComboBox;
class QLabel;

class CEvtTagsNotesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CEvtTagsNotesPage(CEvtTagsView* view);

    void SetupControls() override;
    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    void DoDataExchange(CDataExchange& dx) override;

    QComboBox* sourceTemplateCombo = nullptr;
    QComboBox* siteTypeCombo = nullptr;
    QLabel* changeDate = nullptr;
    CMyRichEditCtrl* definitionEdit = nullptr;
    CMyRichEditCtrl* notesEdit = nullptr;

private:
    CEvtTagsView* m_view;
};
