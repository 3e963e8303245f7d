// Pictures of the places window: its general, names, notes and links pages
// on the first place of the sample family, with an older name added.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "ui/MySheet.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesNotesPage.h"
#include "views/places/PlacesView.h"

#include <QApplication>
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
    } pages[] = {{view.namesPage(), "places_names"}, {view.notesPage(), "places_notes"},
        {view.linksPage(), "places_links"}};
    for (const auto& shot : pages) {
        view.sheet()->SetActivePage(shot.page);
        if (shot.page == view.namesPage()) {
            CPlacesNamesPage& names = *view.namesPage();
            const int row = names.nameList->rowCount() - 1;
            names.nameList->setCurrentCell(row, CPlacesNamesPage::kColumnName);
            names.nameList->item(row, CPlacesNamesPage::kColumnName)->setText(QStringLiteral("Ashby"));
        }
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    view.CancelRecord();
});

} // namespace
