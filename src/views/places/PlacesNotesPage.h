// The notes page of the places view: the place's general and research notes.
#pragma once

#include "ui/MyPage.h"

class CMyRichEditCtrl;
class CPlacesView;

class CPlacesNotesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CPlacesNotesPage(CPlacesView* view);

    void LoadRecord() override;
    void UpdateSheetTab() override;
    bool SaveRecord() override;
    void DoDataExchange(CDataExchange& dx) override;

    CMyRichEditCtrl* generalNote = nullptr;
    CMyRichEditCtrl* researchNote = nullptr;

private:
    CPlacesView* m_view;
    QString m_general;
    QString m_research;
};
