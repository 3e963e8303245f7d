// Pictures of the places window (its general, names, contact, notes and links pages
// on the first place of the sample family, with an older name added), the
// notes view on that place's notes, and the address page of a person.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/NotesSet.h"
#include "model/ViewKind.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "views/notes/NotesView.h"
#include "views/places/ContactPage.h"
#include "views/places/PlacesContactPage.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesNotesPage.h"
#include "views/places/PlacesView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

namespace {

const ShotRegistration places("places", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "places");
        return;
    }
    CPlacesView view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();
    SaveShot(&view, "places");
    const struct
    {
        CMyPage* page;
        const char* name;
    } pages[] = {{view.namesPage(), "places_names"}, {view.contactPage(), "places_contact"},
        {view.notesPage(), "places_notes"}, {view.linksPage(), "places_links"}};
    for (const auto& shot : pages) {
        view.sheet()->SetActivePage(shot.page);
        if (shot.page == view.namesPage()) {
            CPlacesNamesPage& names = *view.namesPage();
            const int row = names.nameList->rowCount() - 1;
            names.nameList->setCurrentCell(row, CPlacesNamesPage::kColumnName);
            names.nameList->item(row, CPlacesNamesPage::kColumnName)->setText(QStringLiteral("Ashby"));
        }
        if (shot.page == view.contactPage()) {
            view.contactPage()->address1Edit->setText(QStringLiteral("Tourist Office, North Street"));
            view.contactPage()->postalCodeEdit->setText(QStringLiteral("LE65 1HU"));
        }
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    view.CancelRecord();
});

const ShotRegistration notes("notes", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "notes");
        return;
    }
    CNotesSet(context.doc->GetDatabase())
        .SetNoteText(QStringLiteral("P"), 1, QStringLiteral("R"), QStringLiteral("Parish registers from 1561."), QString(), 0);
    CNotesView view(*context.doc);
    view.resize(800, 500);
    view.OnInitialUpdate();
    view.show();
    view.OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QStringLiteral("R"));
    QApplication::processEvents();
    SaveShot(&view, "notes");
    view.CancelRecord();
});

// A record window with no table of its own, to host the address page.
class AddressHost : public CMyDaoRecordView
{
public:
    explicit AddressHost(CTamrixDoc& document)
        : CMyDaoRecordView(&document, kViewIndividuals)
    {
    }
};

const ShotRegistration contact("contact", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "contact");
        return;
    }
    AddressHost view(*context.doc);
    auto* page = new CContactPage(context.doc->GetDatabase());
    page->SetOwnerView(&view);
    page->SetOwner(QStringLiteral("I"), 1);
    view.sheet()->AddPage(page);
    view.resize(800, 560);
    view.OnInitialUpdate();
    view.show();
    view.ShowRecord();
    page->address1Edit->setText(QStringLiteral("12 Market Street"));
    page->telephoneEdit->setText(QStringLiteral("01530 412345"));
    QApplication::processEvents();
    SaveShot(&view, "contact");
    page->CancelEdit();
});

} // namespace
