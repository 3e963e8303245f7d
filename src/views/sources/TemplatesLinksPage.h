// The links page of the template view: the sources of the template, each
// opening the source view.
#pragma once

#include "ui/MyPage.h"

class CMyListCtrl;
class CTemplatesView;
struct ListNotification;

class CTemplatesLinksPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CTemplatesLinksPage(CTemplatesView* view);

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    void ApplyColumnWidths() override;
    bool TransferData(bool save) override;
    // Opens the source of a row in the source view; false when none.
    bool OpenRow(int row);

    CMyListCtrl* sourcesList = nullptr;

private:
    QList<int> SourcesOfTemplate() const;

    CTemplatesView* m_view;
};
