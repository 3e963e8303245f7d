// The notes tab of a record: its general note and its research note, two
// rich texts kept in [Notes] under the record (owner letter, record id,
// note type "G" or "R"), one above the other (across a splitter or not) or
// side by side across a splitter.
//
// Guarantees:
// - Loading writes nothing; a save writes a note only when it changed from
//   what is stored (a blank note is deleted); a record being added (no id)
//   gets no note, unless the setup keeps its notes: they are then written
//   with the record once it has its id, whether the tab is shown or not.
// - Both notes are written together or neither. Inside the host view's one
//   change (SavesWithRecord) they are written with the record
//   (WritePendingRows) and held again when that change fails; saved at
//   another time they are written at once, as a change of their own,
//   unless the setup says they go only with the record.
// - What was typed and not written yet stays while the tab is shown again
//   for the same record; another record's notes are read afresh.
// - With a clear prompt the delete-item command empties both notes after
//   asking (refused while editing is locked); they go at the next save.
//   With a prompt for each note it empties the note that has the focus
//   (both when neither has it), asking the question of what it empties.
#pragma once

#include "ui/MyPage.h"

#include <QString>

class CMyRichEditCtrl;
class CPageHost;
class CRatioSplitter;

class CNotesTab : public CMyPage
{
    Q_OBJECT

public:
    struct Setup
    {
        int templateId = 0;
        int captionId = 0;       // the tab's caption
        int generalCaptionId = 0; // the label above each note
        int researchCaptionId = 0;
        QString owner;           // the owner letter of the notes ([Ref Type])
        int generalField = 0;    // the field number each editor names
        int researchField = 0;
        QString noteTypes;       // the note types the editors offer
        int editFlags = 0;
        bool sideBySide = false; // the notes across a splitter, general on the left
        bool splitAbove = false; // the notes one above the other across a splitter
        int clearPromptId = 0;   // the delete-item question; 0: no delete command
        // The questions for emptying the focused note alone; 0: both are
        // always emptied.
        int clearGeneralPromptId = 0;
        int clearResearchPromptId = 0;
        bool clearAsksYesNo = false; // the question has Yes and No, not OK and Cancel
        // Notes typed for a record being added are kept for it and written
        // with it once it has its id.
        bool keepsNotesOfNewRecord = false;
        // The notes are written only with the record, by the host view's
        // one change, never when the tab is left.
        bool writtenWithRecord = false;
    };

    CNotesTab(CPageHost& host, const Setup& setup);

    void LoadRecord() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    void CancelEdit() override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void OnUpdatePageCommand(int command, CommandState& state) const override;
    void OnDeleteItem() override;
    // The reset-layout command: the notes share the width evenly.
    void ApplyColumnWidths() override;
    // The delete-item command: both notes (or the focused one) emptied
    // after asking (they go at the next save); false when refused.
    bool ClearNotes();

    CMyRichEditCtrl* generalNote = nullptr;
    CMyRichEditCtrl* researchNote = nullptr;
    // Across a splitter only: the general note on the left (or above), the
    // research note on the right (or below).
    CRatioSplitter* splitter = nullptr;

private:
    bool NotesChanged() const;
    // The record whose notes the members hold: the shown one, or a record
    // being added when the setup keeps its notes; 0 for none.
    int PendingKey() const;
    // Whether the notes held are the shown record's.
    bool PendingIsShown() const;
    // Writes both notes of the record; false when the record has none yet.
    bool WriteNotes();

    CPageHost& m_host;
    Setup m_setup;
    QString m_general;
    QString m_research;
    QString m_storedGeneral; // the notes as stored
    QString m_storedResearch;
    // The record whose notes the members hold, not written yet; the new
    // record's key while one is being added.
    int m_pending = 0;
    static constexpr int kNewRecordKey = -1;
};
