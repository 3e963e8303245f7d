// The notes view: up to four notes of one owner record side by side, each
// on a tab of its own, opened from a text field of a record page to edit it
// in full size.
//
// Guarantees:
// - The notes are read and written only through the notes recordset.
// - Leaving or closing the view saves every tab, all in one change; the
//   first tab that refuses, or an engine error, keeps the view open with
//   what was typed on every tab, and nothing of the change is written.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <array>
#include <memory>

class CMyListCtrl;
class CNotesPage;
class CNotesSet;

class CNotesView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CNotesView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CNotesView() override;

    // Makes the frame open this view for view kind 52.
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    bool SaveRecord() override;
    // Opened for a field: the database, what the notes belong to (its kind
    // and name) and its number.
    void UpdateCaption(bool withCount) override;
    // The caption's text after the database's title; empty while the view
    // was not opened for a field.
    QString OwnerCaption();

    // Fills the tabs with the notes of one owner: its reference letter, its
    // id and up to four note type letters (a blank leaves its tab out); the
    // tab of activeType is shown.
    void OpenNotes(const QString& refType, int ownerId, const QString& noteTypes, const QString& activeType);
    // The same for the rich edit field of a record page: its reference,
    // note types and record; its selection is carried over.
    void OpenForControl(CMyRichEditCtrl* control);
    // The same for the selected row of a list of a record page: the list's
    // first note reference gives the reference letter (its first text),
    // the note types (its third) and the shown type (its second, else the
    // first letter); the notes are the page's current record's. Event
    // template and role rows name their own owner by their data (a
    // negative one the event tag). False when the list holds no reference
    // or no row is selected.
    bool OpenForListRow(CMyListCtrl* list);
    // What the main window calls to hand a field or a list over.
    Q_INVOKABLE void ShowNoteOfEdit(QWidget* edit);
    Q_INVOKABLE void ShowNoteOfListRow(QWidget* list);

    // A file name asked of the user; empty when cancelled.
    QString AskFileName(bool open, const QString& title);
    // Saves, then closes the window.
    void SaveAndClose();

    CNotesSet* notes() const { return m_notes.get(); }
    CNotesPage* page(int index) const { return m_pages.at(size_t(index)); }
    bool isOpenedForField() const { return m_openedForField; }

private:
    std::unique_ptr<CNotesSet> m_notes;
    std::array<CNotesPage*, 4> m_pages{};
    bool m_openedForField = false;
    QString m_refType;
    int m_ownerId = 0;
    QString m_noteType;
};
