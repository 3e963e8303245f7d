// Pictures of the source window on each of its seven pages (the sample
// family's first source, given a text, contents and a note), of the source
// picker and of the source field-code picker.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/SourceFieldCodeDlg.h"
#include "views/sources/SourcePickDialog.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcContentsPage.h"
#include "views/sources/SrcFormattingPage.h"
#include "views/sources/SrcGeneralPage.h"
#include "views/sources/SrcLinksPage.h"
#include "views/sources/SrcNotesPage.h"
#include "views/sources/SrcSettingsPage.h"
#include "views/sources/SrcTextPage.h"
#include "views/sources/TemplatesGeneralPage.h"
#include "views/sources/TemplatesLinksPage.h"
#include "views/sources/TemplatesNotesPage.h"
#include "views/sources/TemplatesSettingsPage.h"
#include "views/sources/TemplatesTemplatesPage.h"
#include "views/sources/TemplatesView.h"

#include <QApplication>
#include <QCheckBox>

namespace {

// Pictures the source and template windows and two source dialogs, each built on the stack, shown
// without a modal loop and saved. The two record windows first look up an id to show and report a
// failure when there is none; they then step through their pages and cancel the record. The
// functions are tied to names by the registrations at the end, and shots run in the order of those
// names. The source picker is therefore pictured before SourcesShot writes its sample text and
// contents into the database.
void SourcesShot(const ShotContext& context)
{
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    // min over an empty table is NULL, which becomes 0, so the test below covers both a database
    // without sources and a null document.
    const int source = db ? db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt() : 0;
    if (source <= 0) {
        SaveShot(nullptr, "sources");
        return;
    }
    // The sample data is written before the view is built, so that the pages load it with the
    // record.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Source Text] = ?, [Agency] = 'Diocese of Peterborough' "
                               "WHERE [ID] = ?"),
        {QStringLiteral("1850. May 12. John son of William Smith, labourer, and Mary his wife. Baptised by the curate."),
            source});
    // Two rows for the same source, at sequence 0 and 1; each has its own placeholder, so the id
    // is passed twice.
    db->Execute(QStringLiteral("INSERT INTO [Source Contents] ([Source Ref], [Sequence], [Event], [Sort Date], [Date]) "
                               "VALUES (?, 0, 'BAPM', 185000000, NULL), (?, 1, 'BURI', 185000000, NULL)"),
        {source, source});
    CSourcesView view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    view.GoToRecord(source, true);
    QApplication::processEvents();
    SaveShot(&view, "sources");
    // Pages are given by pointer, not by index, so this order need not match the tabs. The general
    // page is left out here and comes back for the last picture.
    const struct
    {
        CMyPage* page;
        const char* name;
    } pages[] = {{view.settingsPage(), "sources_settings"}, {view.textPage(), "sources_text"},
        {view.contentsPage(), "sources_contents"}, {view.notesPage(), "sources_notes"},
        {view.formattingPage(), "sources_formatting"}, {view.linksPage(), "sources_links"}};
    for (const auto& shot : pages) {
        view.sheet()->SetActivePage(shot.page);
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    // The current-source mode: the picture at the right of the tab strip on.
    view.sheet()->SetActivePage(view.generalPage());
    view.SetCurrentSourceMode(true);
    QApplication::processEvents();
    SaveShot(&view, "sources_current");
    view.SetCurrentSourceMode(false);
    view.CancelRecord();
}

void SourcePickerShot(const ShotContext& context)
{
    CSourcePickDlg picker;
    picker.m_Caption = QStringLiteral("Choose the source");
    picker.m_Document = context.doc;
    picker.m_AllowNew = true;
    picker.resize(700, 520);
    // The members above are filled before Create, so the picker is created with them in place.
    picker.Create();
    picker.show();
    SaveShot(&picker, "picker-source");
}

void SourceFieldCodesShot(const ShotContext&)
{
    CSourceFieldCodeDlg dialog;
    dialog.Create();
    // The dialog is driven by calls in the order a user would act: category, row, then the check
    // box. UpdateControls comes after them so that it works from the final state.
    dialog.ChooseCategory(1);
    dialog.ChooseRow(0, false);
    dialog.queryBox->setChecked(true);
    dialog.UpdateControls(false);
    dialog.resize(560, 520);
    dialog.show();
    SaveShot(&dialog, "dialog-source-field-codes");
}

void TemplatesShot(const ShotContext& context)
{
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    // Takes the type from a source instead of from the templates, so the template shown is one
    // that at least one source uses. With no such source the value is 0 and the shot reports a
    // failure.
    const int used = db ? db->QueryValue(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [Type] > 0 LIMIT 1")).toInt() : 0;
    if (used <= 0) {
        SaveShot(nullptr, "templates");
        return;
    }
    CTemplatesView view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    view.GoToRecord(used, true);
    QApplication::processEvents();
    SaveShot(&view, "templates");
    const struct
    {
        CMyPage* page;
        const char* name;
    } pages[] = {{view.settingsPage(), "templates_settings"}, {view.templatesPage(), "templates_texts"},
        {view.notesPage(), "templates_notes"}, {view.linksPage(), "templates_links"}};
    for (const auto& shot : pages) {
        view.sheet()->SetActivePage(shot.page);
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    view.CancelRecord();
}

// These objects are constructed during static initialisation, before main, so registering must not
// need an application object. The name here sets the running order; the file names come from
// SaveShot, and this one shot saves eight pictures.
const ShotRegistration kSources("sources", SourcesShot);
const ShotRegistration kTemplates("templates", TemplatesShot);
const ShotRegistration kSourcePicker("picker-source", SourcePickerShot);
const ShotRegistration kSourceFieldCodes("dialog-source-field-codes", SourceFieldCodesShot);

} // namespace
