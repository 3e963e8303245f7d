// Pictures of the citation window: a baptism's citation of the sample
// family on each of its five pages, with a passage of its register marked.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/DataItems.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/CitDataItemPage.h"
#include "views/sources/CitExcerptsPage.h"
#include "views/sources/CitFormattingPage.h"
#include "views/sources/CitGeneralPage.h"
#include "views/sources/CitNamesPage.h"
#include "views/sources/CitationsView.h"

#include <QApplication>
#include <QTextCursor>

namespace {

// Works on one citation from start to end: it is looked up, its source is given a known text, and
// the window is opened on it and pictured page by page. The view is a local object, so it lasts
// only as long as this shot.
const ShotRegistration citations("citations", [](const ShotContext& context) {
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    // With no matching citation, min gives a null, which toInt turns into 0. That takes the same
    // way out as having no database.
    const int citation = db ? db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Citations] WHERE [Data Item Code] = ?"),
                                  {kItemEvent}).toInt()
                            : 0;
    if (citation <= 0) {
        SaveShot(nullptr, "citations");
        return;
    }
    // Has to run before the view loads the record. The positions marked further down are counted
    // in this exact text, so a change here means counting them again.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Source Text] = ? WHERE [ID] = "
                               "(SELECT [Source Ref] FROM [Citations] WHERE [ID] = ?)"),
        {QStringLiteral("1850. May 12. John son of William Smith, labourer, and Mary his wife. Baptised by the curate."),
            citation});
    CCitationsView view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    view.GoToRecord(citation, true);
    QApplication::processEvents();
    SaveShot(&view, "citations");
    // The order matters: the excerpts page comes before the formatting page, whose footnote needs
    // the passage marked there.
    const struct
    {
        CMyPage* page;
        const char* name;
    } pages[] = {{view.generalPage(), "citations_general"}, {view.excerptsPage(), "citations_excerpts"},
        {view.namesPage(), "citations_names"}, {view.formattingPage(), "citations_formatting"}};
    for (const auto& shot : pages) {
        // The marked passage is saved first: the footnote quotes it.
        if (shot.page == view.formattingPage())
            view.GoToRecord(citation, true);
        view.sheet()->SetActivePage(shot.page);
        if (shot.page == view.excerptsPage()) {
            QTextCursor cursor(view.excerptsPage()->sourceText->document());
            // The first call puts both ends of the selection at 14, the J of "John"; the second
            // moves only the far end to 50. The marked text is "John son of William Smith,
            // labourer," with its last comma, which is character 49.
            cursor.setPosition(14);
            cursor.setPosition(50, QTextCursor::KeepAnchor);
            view.excerptsPage()->sourceText->setTextCursor(cursor);
            view.excerptsPage()->AddExcerpt();
        }
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    view.CancelRecord();
});

} // namespace
