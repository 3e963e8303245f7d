// The record view of sources: one [Sources] row at a time under seven
// pages (general, settings, text, contents, notes, formatting, links). New
// sources take the template of the shown one; a source can be duplicated,
// and another source merged into the shown one.
//
// Guarantees:
// - A save writes the source with what its pages hold for other tables
//   (notes, contents order, excerpts) together or not at all; a failed save
//   keeps what was typed.
// - A new source is written only once the general page has given it a
//   name; one left without any input is never stored.
// - A merge never folds a source into itself.
// - In current-source mode the document's current source is the shown
//   source; a new row is never the current source.
#pragma once

#include "sources/SourcePickFilter.h"
#include "ui/MyDaoRecordView.h"

#include <functional>
#include <memory>

class CSourcesSet;
class CSourceTemplateSet;
class CSrcContentsPage;
class CSrcFormattingPage;
class CSrcGeneralPage;
class CSrcLinksPage;
class CSrcNotesPage;
class CSrcSettingsPage;
class CSrcTextPage;

class CSourcesView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    enum : int { kPageGeneral, kPageSettings, kPageText, kPageContents, kPageNotes, kPageFormatting, kPageLinks };

    explicit CSourcesView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CSourcesView() override;

    // Registers the window with the frame (its view kind).
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool SaveRecord() override;

protected:
    bool DropsNewRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;

public:
    bool TransferData(bool save) override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;
    void OnTabIconChanged(int index) override;
    void UpdateCaption(bool withCount) override;
    // The menu text of the view's own commands.
    QString CommandLabel(int command) override;

    // The current-source mode: while it is on, what other views save cites
    // the shown source. Refused (false) while a new source is shown.
    bool SetCurrentSourceMode(bool on);
    bool isCurrentSourceMode() const { return m_currentSource; }
    // What the tab strip's picture and its command switch.
    void SetCitingSourceFilter(bool on);

    // A new source of the shown source's template (else "Book"); false when
    // the shown one could not be saved.
    bool NewSource();
    // A copy of the shown source, flagged and named as a copy; its id, 0
    // when none was made.
    int DuplicateSource();
    // Asks for another source and folds it into the shown one; true when
    // the merge was made.
    bool MergeWithPicked();
    // The header's lookups (leaving the fields). False when the view stays.
    bool GoToTypedId(const QString& text);
    bool GoToTypedName(const QString& text);

    // What the merge command and the browse button run the source picker
    // through: the picked id (0 for none). Tests give their own.
    using SourcePickRunner = std::function<int(const QString& title, int shown)>;
    void SetSourcePickRunner(SourcePickRunner run) { m_pickSource = std::move(run); }
    void SetPickerRunner(PickerRunner run) { m_runPicker = std::move(run); }
    int EditBrowseListWithPicker();

    CSourcesSet* sources() const { return m_set.get(); }
    CSourceTemplateSet* templates() const { return m_templates.get(); }
    CSrcGeneralPage* generalPage() const { return m_general; }
    CSrcSettingsPage* settingsPage() const { return m_settings; }
    CSrcTextPage* textPage() const { return m_text; }
    CSrcContentsPage* contentsPage() const { return m_contents; }
    CSrcNotesPage* notesPage() const { return m_notes; }
    CSrcFormattingPage* formattingPage() const { return m_formatting; }
    CSrcLinksPage* linksPage() const { return m_links; }

private:
    QList<CMyPage*> Pages() const;
    bool EditingLocked() const;
    // Fills a new row from its template: the defaults and the default name.
    void ApplyNewSourceDefaults();

    std::unique_ptr<CSourcesSet> m_set;
    std::unique_ptr<CSourceTemplateSet> m_templates;
    CSrcGeneralPage* m_general = nullptr;
    CSrcSettingsPage* m_settings = nullptr;
    CSrcTextPage* m_text = nullptr;
    CSrcContentsPage* m_contents = nullptr;
    CSrcNotesPage* m_notes = nullptr;
    CSrcFormattingPage* m_formatting = nullptr;
    CSrcLinksPage* m_links = nullptr;
    bool m_currentSource = false;
    // The template and level the next new row gets (-1: not starting one).
    int m_newTemplate = -1;
    int m_newLevel = 0;
    // The source picker's filters of the last browse-list choice.
    SourcePickFilter m_browseFilter;
    bool m_browseFilterPresent = false;
    SourcePickRunner m_pickSource;
    PickerRunner m_runPicker;
};
