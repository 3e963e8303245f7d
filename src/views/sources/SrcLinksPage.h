// The links page of the source view: the records that use the source (its
// citations, its parts, research about it), each opening its own window.
// It lists; it never deletes.
#pragma once

#include "ui/MyPage.h"

class CMyListCtrl;
class CSourcesView;
class QComboBox;
struct ListNotification;

class CSrcLinksPage : public CMyPage
{
    Q_OBJECT

public:
    enum : int { kColId, kColKind, kColDetail, kColName };

    explicit CSrcLinksPage(CSourcesView* view);

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    void ApplyColumnWidths() override;
    bool TransferData(bool save) override;

    // Opens the record of a row in its window; false when none was opened.
    bool OpenRow(int row);

    CMyListCtrl* linksList = nullptr;
    QComboBox* whatCombo = nullptr;

private:
    void OnListNotify(const ListNotification& note);
    void FillList();

    CSourcesView* m_view;
};
