// The notes view: up to four notes of one owner record side by side, each
// on a tab of its own, opened from a text field of a record page to edit it
// in full size.
//
// Guarantees:
// - The notes are read and written only through the notes recordset.
// - Leaving or closing the view saves every tab; the first tab that refuses
//   keeps the view open on it.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <array>
#include <memory>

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
