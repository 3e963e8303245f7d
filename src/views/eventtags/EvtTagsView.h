// The record view of event tags: one [Event Tags] row (one tag in one
// language) at a time, under a sheet of five pages: general (with the tag
// list), sentences, witnesses, notes and links. The view owns what acts on a
// whole tag: new, duplicate, copy into another language, blank languages,
// renaming a code and merging another tag into the shown one; after each it
// brings the document's event-tag caches up to date.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <QString>

#include <functional>
#include <memory>

class CEventTagsSet;
class CEvtTagsGeneralPage;
class CEvtTagsLinksPage;
class CEvtTagsNotesPage;
class CEvtTagsSentencesPage;
class CEvtTagsWitnessesPage;

class CEvtTagsView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CEvtTagsView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CEvtTagsView() override;

    // Registers the window with the frame (its view kind).
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool TransferData(bool save) override;
    void RefreshHeader() override;
    bool SaveRecord() override;
    bool DropsNewRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    bool GoToRecord(int id, bool quiet) override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // --- Whole-tag operations -----------------------------------------------
    // A new tag in the general page's language filter, from that language's
    // INITIAL row.
    bool NewTag();
    // Deletes the tag rows selected in the list (the general page asks).
    void DeleteTag();
    // A copy of the shown row: a new tag (language 0), or the same tag in
    // the language.
    bool DuplicateTag(int language);
    bool CopyToFilterLanguage();
    // Gives the tag the new code everywhere; the general page asked.
    bool RenameTag(const QString& oldCode, const QString& newCode);
    // Asks for the code of another tag and folds it into the shown one.
    bool MergeTag();
    void SetBlankLanguages();
    // The header's lookups: a code (any letter case; the interface
    // language's row first) or an exact name; the view goes to the tag
    // found. False when none was found (the user is told).
    bool LookUpTagCode(const QString& typed);
    bool LookUpTagName(const QString& typed);
    // The focus enters the header's name field: the row is saved and shown
    // again, so that the field names what is stored.
    void OnNameFieldFocus();
    // Navigation through the general page's list.
    bool MoveInList(int command);

    // What MergeTag asks the user: the code typed, false on Cancel. The
    // window asks through a text box; tests give the answer.
    using CodePrompt = std::function<bool(const QString& heading, QString& code)>;
    void SetCodePrompt(CodePrompt prompt) { m_codePrompt = std::move(prompt); }

    // Brings the tag caches and the browser's lookups up to date after a
    // change of tag rows.
    void RefreshTagCaches();

    CEventTagsSet* tags() const { return m_set.get(); }
    QString currentTag() const { return m_currentTag; }
    CEvtTagsGeneralPage* generalPage() const { return m_general; }
    CEvtTagsSentencesPage* sentencesPage() const { return m_sentences; }
    CEvtTagsWitnessesPage* witnessesPage() const { return m_witnesses; }
    CEvtTagsNotesPage* notesPage() const { return m_notes; }
    CEvtTagsLinksPage* linksPage() const { return m_links; }

    // Set by the general page.
    bool participantsPending = false;
    bool attributesChanged = false;
    bool m_savingNewTag = false; // the save under way writes a new tag
    bool m_tagChanged = false;   // ... and the tag row changed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EditingLocked() const;
    // After a header lookup: to the tag found (when it is another tag), or
    // the user is told and the header shows the shown tag again.
    bool GoToFoundTag(bool found, const CEventTagsSet& lookup, int notFoundMessage, const QString& typed);
    void ShowAddedOrCurrent();

    std::unique_ptr<CEventTagsSet> m_set;
    CEvtTagsGeneralPage* m_general = nullptr;
    CEvtTagsSentencesPage* m_sentences = nullptr;
    CEvtTagsWitnessesPage* m_witnesses = nullptr;
    CEvtTagsNotesPage* m_notes = nullptr;
    CEvtTagsLinksPage* m_links = nullptr;
    QString m_currentTag;
    bool m_blankLanguageCheck = true;
    CodePrompt m_codePrompt;
};
