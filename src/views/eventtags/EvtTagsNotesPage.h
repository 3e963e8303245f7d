// The notes page of the event tag view: the shown row's definition and notes
// texts and two defaults the tag gives new events, a source template and a
// local site type. A splitter between the two texts keeps its ratio in the
// preferences ("Display"/"SplitterRatios", slot 4); resetting the layout
// forgets it.
#pragma once

#include "ui/MyPage.h"
#include "ui/RatioSplitter.h"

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
    // The reset-layout command: the splitter forgets its ratio and splits
    // the page in halves.
    void ApplyColumnWidths() override;
    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    void DoDataExchange(CDataExchange& dx) override;

    QComboBox* sourceTemplateCombo = nullptr;
    QComboBox* siteTypeCombo = nullptr;
    QLabel* changeDate = nullptr;
    CMyRichEditCtrl* definitionEdit = nullptr;
    CMyRichEditCtrl* notesEdit = nullptr;
    CRatioSplitter* splitter = nullptr;

    static constexpr int kSplitterSlot = 4;

private:
    CEvtTagsView* m_view;
};
