// The record view of source templates: one [Source Templates] row at a
// time, in name order, under five pages (general, settings, templates,
// notes, links). The Global Template that wraps every citation keeps its
// name, level, labels and defaults; only its texts are edited.
//
// Guarantees:
// - A new template is written only once it has a name; one left without
//   any input is never stored.
// - A save keeps what was typed when the engine refuses it.
// - First, Last, Next and Previous walk the general page's list, as its
//   filter narrows it, never the templates the filter leaves out.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <memory>

class CSourceTemplateSet;
class CTemplatesGeneralPage;
class CTemplatesLinksPage;
class CTemplatesNotesPage;
class CTemplatesSettingsPage;
class CTemplatesTemplatesPage;

class CTemplatesView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CTemplatesView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CTemplatesView() override;

    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool SaveRecord() override;

protected:
    bool DropsNewRecord() override;

public:
    bool TransferData(bool save) override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // The menu text of the view's own commands.
    QString CommandLabel(int command) override;
    // A copy of the shown template, renamed as a copy; its id, 0 when none.
    int DuplicateTemplate();
    // Saves, then goes to the first, last, next or previous template of the
    // general page's list; false when the view stays.
    bool MoveInList(int command);
    bool GoToTypedId(const QString& text);
    bool GoToTypedName(const QString& text);
    // Whether the shown row is the Global Template.
    bool IsGlobalShown() const;

    CSourceTemplateSet* templates() const { return m_set.get(); }
    CTemplatesGeneralPage* generalPage() const { return m_general; }
    CTemplatesSettingsPage* settingsPage() const { return m_settings; }
    CTemplatesTemplatesPage* templatesPage() const { return m_texts; }
    CTemplatesNotesPage* notesPage() const { return m_notes; }
    CTemplatesLinksPage* linksPage() const { return m_links; }

private:
    QList<CMyPage*> Pages() const;
    // The row of the general page's list a move goes to; -1 for none.
    int ListMoveTarget(int command);

    std::unique_ptr<CSourceTemplateSet> m_set;
    CTemplatesGeneralPage* m_general = nullptr;
    CTemplatesSettingsPage* m_settings = nullptr;
    CTemplatesTemplatesPage* m_texts = nullptr;
    CTemplatesNotesPage* m_notes = nullptr;
    CTemplatesLinksPage* m_links = nullptr;
};
