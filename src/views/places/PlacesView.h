// The record view of places: one [Places] row at a time, named in the header
// by its standard name, under a sheet of pages in a fixed order (general,
// names, notes, links) that other windows open by index.
//
// Guarantees:
// - The place row is in edit mode while it is shown; moving away saves the
//   pages and then the row, and a page that refuses keeps the user on it.
// - A new place that has no name when it is saved is dropped, never written.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <memory>

class CPlacesGeneralPage;
class CPlacesLinksPage;
class CPlacesNamesPage;
class CPlacesNotesPage;
class CPlacesSet;

class CPlacesView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    // The index of each page in the sheet.
    enum : int { kPageGeneral = 0, kPageNames = 1, kPageNotes = 2, kPageLinks = 3 };

    explicit CPlacesView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CPlacesView() override;

    // Makes the frame open this view for view kind 54.
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool TransferData(bool save) override;
    void RefreshHeader() override;
    bool SaveRecord() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // A new place at the level given (the shown one is saved first); false
    // when it could not be saved.
    bool NewPlace(int level);
    // The place's level: the shown row's, 5 when there is none.
    int CurrentLevel() const;

    CPlacesSet* places() const { return m_places.get(); }
    CPlacesGeneralPage* generalPage() const { return m_general; }
    CPlacesNamesPage* namesPage() const { return m_names; }
    CPlacesNotesPage* notesPage() const { return m_notes; }
    CPlacesLinksPage* linksPage() const { return m_links; }

private:
    std::unique_ptr<CPlacesSet> m_places;
    CPlacesGeneralPage* m_general = nullptr;
    CPlacesNamesPage* m_names = nullptr;
    CPlacesNotesPage* m_notes = nullptr;
    CPlacesLinksPage* m_links = nullptr;
    int m_newLevel = 0; // the level a place started by NewPlace gets
};
