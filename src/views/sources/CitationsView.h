// The record view of citations: one [Citations] row at a time under five
// pages, what it cites and the level of that item, its source and
// assessment, the excerpts it quotes, the names under which it records its
// individuals, and its formatted texts. Citations are made where a source
// is cited for an item (the record views' cite command) or here, as another
// citation of the shown item; the new-record command stays disabled.
//
// Guarantees:
// - A save writes the pages' rows (the cited record's level, the general
//   note, the excerpts, new names, the source's own texts) and the
//   citation together or not at all; a failed save keeps what was typed.
// - The view's own save keeps the citation's change stamps: only the
//   general page's edits of where-in-source and the texts stamp it.
// - A new citation of no data item (ref 0) is never written.
#pragma once

#include "sources/CitationPickFilter.h"
#include "ui/MyDaoRecordView.h"

#include <memory>

class CCitationsSet;
class CCitDataItemPage;
class CCitExcerptsPage;
class CCitFormattingPage;
class CCitGeneralPage;
class CCitNamesPage;

class CCitationsView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CCitationsView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CCitationsView() override;

    // Registers the window with the frame (its view kind).
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool SaveRecord() override;
    bool DropsNewRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    bool TransferData(bool save) override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // Shows the data item's first citation (unless alwaysNew) or a new one
    // of the source; the id shown, 0 when the shown citation could not be
    // saved or the new one not written.
    int CiteDataItem(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item, int source,
        bool alwaysNew);
    // Adds and shows a citation of the item; its id, 0 on failure.
    int AddNewCitation(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item, int source);
    // Another citation of the shown item, of a source the user picks; its
    // id, 0 when none was made.
    int AddAnotherCitation();
    // The header's lookups: a typed id (leaving the field) and a typed
    // "person: item" reference (leaving it with Enter). False when the
    // view stays (the user was told when nothing was found).
    bool GoToTypedId(const QString& text);
    bool GoToTypedReference(const QString& text);

    // The browse button: the citation picker over the browse list. Tests
    // run the picker through a runner of their own.
    int EditBrowseListWithPicker();
    void SetPickerRunner(PickerRunner run) { m_runPicker = std::move(run); }

    // The citation shown before a citation of a note item was added; the
    // data-item page reads and clears it.
    int TakePreviousCitation();
    void ClearPreviousCitation() { m_previousCitation = 0; }

    CCitationsSet* citations() const { return m_set.get(); }
    CCitDataItemPage* dataItemPage() const { return m_dataItem; }
    CCitGeneralPage* generalPage() const { return m_general; }
    CCitExcerptsPage* excerptsPage() const { return m_excerpts; }
    CCitNamesPage* namesPage() const { return m_names; }
    CCitFormattingPage* formattingPage() const { return m_formatting; }

private:
    PickerRunner m_runPicker;
    // The citation picker's filters of the last browse-list choice.
    CitationPickFilter m_browseFilter;
    bool m_browseFilterPresent = false;
    bool WritePages();
    bool EditingLocked() const;

    std::unique_ptr<CCitationsSet> m_set;
    CCitDataItemPage* m_dataItem = nullptr;
    CCitGeneralPage* m_general = nullptr;
    CCitExcerptsPage* m_excerpts = nullptr;
    CCitNamesPage* m_names = nullptr;
    CCitFormattingPage* m_formatting = nullptr;
    int m_previousCitation = 0;
};
