// The contents page of the source view: the events a source records, each
// with its period and jurisdiction, in a list whose trailing line adds a
// row; the source's contents note and its agency.
//
// Guarantees:
// - A cell edit writes its row at once; the list's order becomes the rows'
//   [Sequence] (from 0) when the source is saved.
// - A refused confirmation leaves rows and list untouched.
#pragma once

#include "ui/MyPage.h"

#include <QString>

class CMyListCtrl;
class CMyRichEditCtrl;
class CSourcesView;
class QLineEdit;
struct ListNotification;

class CRatioSplitter;

class CSrcContentsPage : public CMyPage
{
    Q_OBJECT

public:
    enum : int { kColEvent, kColDate, kColJurisdiction };

    explicit CSrcContentsPage(CSourcesView* view);

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    void CancelEdit() override;
    // The list's order and the contents note, written with the source inside
    // the view's save; PendingWritten: that save was kept.
    bool WritePending();
    void PendingWritten() { m_storedNote = m_note; }
    // The reset-layout command: the splitter's stored ratio is forgotten and
    // the list's stored column widths applied again.
    void ApplyColumnWidths() override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override;

    // A cell's new text stored in its row (the new-row line adds one);
    // false when nothing was stored.
    bool CommitCell(int row, int column, const QString& text);
    // Deletes the row of a list line after asking; false when nothing was
    // deleted.
    bool DeleteContentsRow(int row);

    CMyListCtrl* contentsList = nullptr;
    CMyRichEditCtrl* contentsNote = nullptr;
    QLineEdit* agencyEdit = nullptr;
    // The list above, the note and the agency below.
    CRatioSplitter* splitter = nullptr;

private:
    void OnListNotify(const ListNotification& note);
    void FillList();

    CSourcesView* m_view;
    QString m_note;
    QString m_storedNote;
    int m_noteSource = 0; // the source whose note m_note holds
};
