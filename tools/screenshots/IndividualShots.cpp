// Pictures of the individual view on the sample family, with its events
// page on a marriage whose sentence shows in the preview (the media strip
// beside the fields, the notes below them), and of the event picker listing
// one person's events.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IndividualsView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Loads William, selects his marriage on the events page, types a sentence and a note for the
// picture and then drops them again.
void IndividualEventsShot(const ShotContext& context)
{
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    auto* view = db ? qobject_cast<CIndividualsView*>(context.frame->OpenView(kViewIndividuals, context.doc,
                                                          CMainFrame::kViewCreate | CMainFrame::kViewActivate))
                    : nullptr;
    const int william = db ? PersonNamed(*db, "William /Hartwell/") : 0;
    // Evaluated left to right, so the page is activated only after the view exists, the person was
    // found and his record is loaded.
    if (!view || william <= 0 || !view->GoToRecord(william, true) || !view->sheet()->SetActivePage(view->eventsPage())) {
        SaveShot(nullptr, "individual-events");
        return;
    }
    // Finds only a marriage that has William as its [Primary]; one entered with his spouse in that
    // place would not match.
    const int marriage = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"),
                                        {william}).toInt();
    CEventsPage* page = view->eventsPage();
    // The event is selected before the typing below, because selecting another one refills the
    // fields.
    page->SelectSubItem(marriage);
    page->sentenceEdit()->setPlainText(QStringLiteral("[P] married [S] [D+L]."));
    page->generalNote()->setPlainText(QStringLiteral("Banns read three Sundays at St Margaret's."));
    QWidget* shown = view;
    if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
        window->showNormal();
        window->setGeometry(10, 10, 1040, 700);
        shown = window;
    }
    SaveShot(shown, "individual-events");
    // The picture leaves the sample as it was.
    page->CancelEdit();
    // The page's edit is already cancelled at this point; now the view gives up the record and
    // shows the stored one again.
    view->CancelRecord();
    view->ShowRecord();
}

void EventPickerShot(const ShotContext& context)
{
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    // The stored name has the surname between slashes, as GEDCOM writes it; the caption name given
    // to the picker below has none.
    const int william = db ? PersonNamed(*db, "William /Hartwell/") : 0;
    if (william <= 0) {
        SaveShot(nullptr, "picker-event");
        return;
    }
    CEventTagPickDialog picker;
    picker.m_Caption = QStringLiteral("Choose the event this one is an alternate of");
    picker.m_Document = context.doc;
    picker.m_IndividualID = william;
    picker.m_IndividualName = QStringLiteral("William Hartwell");
    picker.resize(640, 460);
    // The picker's members are all set before Create, so that it is built with the person and
    // document in place.
    picker.Create();
    picker.show();
    SaveShot(&picker, "picker-event");
}

// Constructing these objects at program start registers the two functions under their shot names;
// no picture is drawn until one of them is called.
const ShotRegistration kIndividual("individual-events", IndividualEventsShot);
const ShotRegistration kEventPicker("picker-event", EventPickerShot);

} // namespace
