// Pictures of the individual view's summary, pedigree, names, attributes,
// lineage, family and notes pages, each on a person of the sample family,
// and of the name-type chooser.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/individuals/AttributesPage.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/NameTypeChooserDialog.h"
#include "views/individuals/PedigreePage.h"
#include "views/individuals/SummaryPage.h"

#include <QMdiSubWindow>

namespace {

// Opens the view on the person with the page chosen by pick; the picture
// is taken of the view's window, and nothing typed is kept.
void PageShot(const ShotContext& context, const char* shot, const char* person,
    CMyPage* (*pick)(CIndividualsView& view), void (*dress)(CMyPage& page) = nullptr)
{
    // Without a document db is null, and then view is null and id is 0, so the single test below
    // covers every missing piece.
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    auto* view = db ? qobject_cast<CIndividualsView*>(context.frame->OpenView(kViewIndividuals, context.doc,
                                                          CMainFrame::kViewCreate | CMainFrame::kViewActivate))
                    : nullptr;
    const int id = db ? PersonNamed(*db, person) : 0;
    // The order matters: each step runs only if the one before it succeeded, so pick is never
    // called on a null view, and the page is made active only once the person's record is loaded.
    if (!view || id <= 0 || !view->GoToRecord(id, true) || !view->sheet()->SetActivePage(pick(*view))) {
        SaveShot(nullptr, shot);
        return;
    }
    CMyPage* page = pick(*view);
    // Dressing comes after the record is loaded; loading it later would replace the texts typed
    // here.
    if (dress)
        dress(*page);
    // The picture shows the window with its frame when the view sits in an MDI window, otherwise
    // the bare view.
    QWidget* shown = view;
    if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
        window->showNormal();
        window->setGeometry(10, 10, 900, 660);
        shown = window;
    }
    SaveShot(shown, shot);
    // The page drops its edit before the view drops the record, and ShowRecord then fills the
    // pages again from the stored data. The window stays open, so a later shot may meet this same
    // view.
    page->CancelEdit();
    view->CancelRecord();
    view->ShowRecord();
}

const ShotRegistration kSummary("individual-summary", [](const ShotContext& context) {
    // PageShot takes plain function pointers, so these lambdas must not capture anything. The
    // written return type is needed as well: a lambda returning a pointer to the derived page
    // would not convert to a function returning CMyPage*.
    PageShot(context, "individual-summary", "Arthur /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.summaryPage(); });
});
const ShotRegistration kAttributes("individual-attributes", [](const ShotContext& context) {
    PageShot(context, "individual-attributes", "Henry /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.attributesPage(); });
});
// The chooser needs a document but no person, so it does without PageShot and builds its own
// dialog.
const ShotRegistration kNameTypeChooser("name-type-chooser", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "name-type-chooser");
        return;
    }
    CNameTypeChooserDialog chooser(*context.doc);
    chooser.resize(320, 260);
    SaveShot(&chooser, "name-type-chooser");
});
const ShotRegistration kPedigree("individual-pedigree", [](const ShotContext& context) {
    PageShot(context, "individual-pedigree", "Peter /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.pedigreePage(); });
});
const ShotRegistration kNames("individual-names", [](const ShotContext& context) {
    // The names picture comes from the identifiers page, the one that lists a person's names.
    PageShot(context, "individual-names", "William /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.identifiersPage(); });
});
const ShotRegistration kLineage("individual-lineage", [](const ShotContext& context) {
    PageShot(context, "individual-lineage", "Henry /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.lineagePage(); });
});
const ShotRegistration kFamily("individual-family", [](const ShotContext& context) {
    PageShot(context, "individual-family", "William /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.familyPage(); });
});
const ShotRegistration kNotes("individual-notes", [](const ShotContext& context) {
    PageShot(context, "individual-notes", "Henry /Hartwell/",
        [](CIndividualsView& view) -> CMyPage* { return view.notesPage(); },
        [](CMyPage& page) {
            // The cast holds because PageShot passes dress the very page that pick returned, here
            // notesPage(). Change one of the two lambdas and the other has to follow.
            auto& notes = static_cast<CIndNotesPage&>(page);
            notes.generalEditor()->setPlainText(QStringLiteral("Served with the Leicestershire Regiment from 1914."));
            notes.researchEditor()->setPlainText(QStringLiteral("Check the battalion war diaries for July 1917."));
        });
});

} // namespace
