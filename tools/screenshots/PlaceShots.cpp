// Pictures of the places window (its general page with a picture of the place
// in its media strip, its names, contact, notes and links pages on the first
// place of the sample family, with an older name added), the
// notes view on that place's notes, and the address page of a person.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/NotesSet.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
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
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// A picture of a market square with a cross, for the place's media strip.
QString DrawMarketSquare(const QString& folder)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(150, 185, 220));
    QPainter painter(&image);
    // The ground begins at y = 210, where both houses and the shaft of the cross end: 110 + 100
    // and 120 + 90.
    painter.fillRect(0, 210, 400, 90, QColor(170, 160, 140));
    painter.setBrush(QColor(180, 120, 90));
    painter.drawRect(20, 110, 110, 100);
    painter.drawRect(270, 120, 110, 90);
    painter.setBrush(QColor(120, 120, 120));
    painter.drawRect(192, 110, 16, 100);
    // The arm spans 175 to 225, centred on x = 200 like the shaft from 192 to 208.
    painter.drawRect(175, 125, 50, 12);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    painter.drawText(16, 34, QStringLiteral("Market Place"));
    painter.end();
    const QString file = QDir(folder).filePath(QStringLiteral("market.jpg"));
    image.save(file, "JPG", 90);
    return file;
}

const ShotRegistration places("places", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "places");
        return;
    }
    CPlacesView view(*context.doc);
    view.resize(980, 620);
    // Comes before GetShownID below, which needs a record to be on show.
    view.OnInitialUpdate();
    view.show();
    // The picture needs a folder for its file and a shown place to belong to; otherwise the page
    // is pictured without it.
    if (context.scratch && view.GetShownID() > 0) {
        DbDatabase& db = *context.doc->GetDatabase();
        db.Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Title], [Media Type], [Media Format], [File Name]) "
                                  "VALUES ('Market Place', 'Market Place', 1, 'JPG', ?)"),
            {DrawMarketSquare(*context.scratch)});
        // Has to follow the media insert directly, because the highest ID is taken to be the
        // record just added.
        db.Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                  "VALUES ('P', ?, (SELECT max([ID]) FROM [Multimedia]), 1)"),
            {view.GetShownID()});
        // The view was filled before these rows existed, so the strip is loaded again.
        view.generalPage()->LoadStrip();
    }
    QApplication::processEvents();
    SaveShot(&view, "places");
    // Pairs each further page with the name of its shot. The general page is absent because it has
    // just been saved.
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
            // The last row takes the older name: with three rows, that is row 2. It must already
            // hold an item in the name column, since the text is set through that item.
            const int row = names.nameList->rowCount() - 1;
            names.nameList->setCurrentCell(row, CPlacesNamesPage::kColumnName);
            names.nameList->item(row, CPlacesNamesPage::kColumnName)->setText(QStringLiteral("Ashby"));
        }
        if (shot.page == view.contactPage()) {
            // Typed into the page only after it was made active, so the page is on show with the
            // new texts.
            view.contactPage()->address1Edit->setText(QStringLiteral("Tourist Office, North Street"));
            view.contactPage()->postalCodeEdit->setText(QStringLiteral("LE65 1HU"));
        }
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    // Cancels the record instead of saving it, as the typed texts were only for the pictures. The
    // media rows went in through the database directly and are separate from this.
    view.CancelRecord();
});

const ShotRegistration notes("notes", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "notes");
        return;
    }
    // A temporary object writes the note and is gone at the end of the statement. This comes
    // before the view opens, so there is a text to load.
    CNotesSet(context.doc->GetDatabase())
        .SetNoteText(QStringLiteral("P"), 1, QStringLiteral("R"), QStringLiteral("Parish registers from 1561."), QString(), 0);
    CNotesView view(*context.doc);
    view.resize(800, 500);
    view.OnInitialUpdate();
    view.show();
    // Uses the same P, 1 and R as the note written above; with other keys the view would not be on
    // that note.
    view.OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QStringLiteral("R"));
    QApplication::processEvents();
    SaveShot(&view, "notes");
    view.CancelRecord();
});

// A record window with no table of its own, to host the address page.
class AddressHost : public CMyDaoRecordView
{
public:
    // Passes the individuals kind to the base class, in line with the person whose address is
    // shown.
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
    // The owner view and the owning record are set before the page joins the sheet and the view is
    // first updated, so the page knows whose address it is to load.
    page->SetOwnerView(&view);
    page->SetOwner(QStringLiteral("I"), 1);
    view.sheet()->AddPage(page);
    view.resize(800, 560);
    view.OnInitialUpdate();
    view.show();
    view.ShowRecord();
    // Filled in after ShowRecord, so that loading the record cannot replace the texts.
    page->address1Edit->setText(QStringLiteral("12 Market Street"));
    page->telephoneEdit->setText(QStringLiteral("01530 412345"));
    QApplication::processEvents();
    SaveShot(&view, "contact");
    // The edit is cancelled on the page that holds it, so the sample address is not kept.
    page->CancelEdit();
});

} // namespace
