// One tab of the notes view: one note of one owner record (its reference
// letter, owner id and note type) in a full-size rich edit, with commands
// that join its lines, clear it, check its spelling, and import or export
// it as a file.
//
// Guarantees:
// - The note is read and written only through the notes recordset; a page
//   without an address (note type " ") is hidden and writes nothing.
// - A file that cannot be read or written is reported and leaves the note
//   as it was.
#pragma once

#include "ui/MyPage.h"

class CMyRichEditCtrl;
class CNotesView;
class QPushButton;

class CNotesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CNotesPage(CNotesView* view);

    // The note the page edits; a blank note type hides the tab.
    void SetNote(const QString& refType, int ownerId, const QString& noteType);
    bool isNoteEnabled() const { return m_enabled; }
    QString refType() const { return m_refType; }
    int ownerId() const { return m_ownerId; }
    QString noteType() const { return m_noteType; }
    // The string id of the tab's title.
    int titleString() const { return m_title; }

    void SetupPage() override;
    void UpdateSheetTab() override;
    void LoadRecord() override;
    // Saved with the view's other tabs (SavesWithRecord) the page
    // only takes what was typed, writes it in WritePendingRows and keeps it
    // when the change fails; saved on its own it writes at once.
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override { m_writeDue = false; }
    void PendingRowsLost() override { m_writeDue = false; }
    void CancelEdit() override;
    void DoDataExchange(CDataExchange& dx) override;

    // The commands of the page's buttons.
    void JoinLines();
    void ClearText();
    // False (the user was told) when the file could not be read or written.
    bool ImportFile(const QString& path);
    bool ExportFile(const QString& path);

    CMyRichEditCtrl* noteEdit = nullptr;
    QPushButton* joinButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* spellButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    void SelectAllWhenNothingIs();
    void WriteNote();

    CNotesView* m_view;
    QString m_refType;
    QString m_noteType = QStringLiteral(" ");
    QString m_text;
    int m_ownerId = 0;
    int m_title = 0;
    bool m_enabled = false;
    bool m_writeDue = false; // taken in the view's change, not written yet
};
