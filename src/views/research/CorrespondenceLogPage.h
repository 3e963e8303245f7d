// The log page of the correspondence view: every record in a list (or the
// view's browse list), the shown record's row selected and showing its
// unsaved changes, and a trailing empty row for a new record. Type,
// direction, date and subject are edited in the list; a new record is
// written as soon as it has a date, a correspondent or a subject.
#pragma once

#include "ui/MyPage.h"

#include "research/CorrespondenceLog.h"

#include <QHash>
#include <QList>

class CCorrespondenceView;
class CMyListCtrl;
struct ListNotification;

class CCorrespondenceLogPage : public CMyPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1664;
    enum : int { kColumnId, kColumnType, kColumnDirection, kColumnCorrespondent, kColumnDate, kColumnSubject };

    explicit CCorrespondenceLogPage(CCorrespondenceView* view);

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void LoadRecord() override;
    bool TransferData(bool save) override;

    // Lists the records again (reading only); the shown one's row selected.
    void Fill();
    void MarkForRefill() { m_refill = true; }
    // The record ids of the rows in list order; 0 for the empty row.
    QList<int> RowIds() const;
    // What the list's notifications do.
    void OnListNotify(const ListNotification& note);

    CMyListCtrl* list = nullptr;

private:
    void WriteRow(int row);
    // Orders two rows by the cells of a column (the sign: descending).
    int CompareRows(int left, int right, int parameter) const;
    int RowOfShown() const;

    CCorrespondenceView* m_view;
    QHash<int, CorrespondenceRow> m_rows; // what each listed record shows
    bool m_refill = true;
    bool m_filling = false;
};
