// The record view of places: one [Places] row at a time, named in the header
// by its standard name, under a sheet of pages in a fixed order (general,
// names, contact, notes, links) that other windows open by index.
//
// Guarantees:
// - The place row is in edit mode while it is shown; moving away saves the
//   pages and then the row, and a page that refuses keeps the user on it.
// - A new place that has no name when it is saved is dropped, never written.
// - Merging another place into the shown one happens only after the user
//   chose it and agreed, all or nothing.
#pragma once

#include "ui/MyDaoRecordView.h"
#include "ui/controls/LinkFlags.h"

#include <memory>

class CPlacesContactPage;
class CPlacesGeneralPage;
class CPlacesLinksPage;
class CPlacesNamesPage;
class CPlacesNotesPage;
class CPlacesSet;

// The parent edits of the place pages: a place name, opened from the edit,
// read-only while linked and while editing is locked.
inline constexpr unsigned kPlaceParentLink = LinkFlags::kEditingLock | LinkFlags::kOpenBits
    | LinkFlags::kLinkPlaceNames | LinkFlags::kReadOnlyPositive;

class CPlacesView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    // The index of each page in the sheet.
    enum : int { kPageGeneral = 0, kPageNames = 1, kPageContact = 2, kPageNotes = 3, kPageLinks = 4 };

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
    // Reloaded flag names refill the contact page's flag list.
    void OnUpdate(QObject* sender, int hint, QObject* object) override;

    // A new place at the level given (the shown one is saved first); false
    // when it could not be saved.
    bool NewPlace(int level);
    // The place's level: the shown row's, 5 when there is none.
    int CurrentLevel() const;

    // The header's name field left with a typed text: one place named so
    // is shown, several open the picker over them, none offers to create
    // the place. False when no other place was shown.
    bool GoToTypedName(const QString& text);
    // The header's number field left with a typed id.
    bool GoToTypedNumber(const QString& text);
    // The picker over the browse list; its result, 0 when not run.
    int EditBrowseListWithPicker();
    // Asks for a place to merge into the shown one and merges it after the
    // user agreed; the rows changed, 0 when nothing was merged.
    int MergeAnotherPlace();
    // How pickers run (modally when none is given); tests answer them.
    void SetPickerRunner(PickerRunner run) { m_runPicker = std::move(run); }

    CPlacesSet* places() const { return m_places.get(); }
    CPlacesGeneralPage* generalPage() const { return m_general; }
    CPlacesNamesPage* namesPage() const { return m_names; }
    CPlacesContactPage* contactPage() const { return m_contact; }
    CPlacesNotesPage* notesPage() const { return m_notes; }
    CPlacesLinksPage* linksPage() const { return m_links; }

private:
    std::unique_ptr<CPlacesSet> m_places;
    CPlacesGeneralPage* m_general = nullptr;
    CPlacesNamesPage* m_names = nullptr;
    CPlacesContactPage* m_contact = nullptr;
    CPlacesNotesPage* m_notes = nullptr;
    CPlacesLinksPage* m_links = nullptr;
    int m_newLevel = 0; // the level a place started by NewPlace gets
    PickerRunner m_runPicker;
};
