// Pictures of the database setup window, one per page, on the sample family.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "platform/db/DbDatabase.h"
#include "views/database/CustVocabularyPage.h"
#include "views/database/DataSetupView.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QString>

namespace {

// Opens the window by its command, then walks through its pages by number and pictures each one
// before closing.
const ShotRegistration databaseSetup("database-setup", [](const ShotContext& context) {
    context.frame->RunCommand(kCmdDatabaseSetup);
    QApplication::processEvents();
    // The result of RunCommand is not used, so the view is obtained here, by kind and document.
    auto* view = qobject_cast<CDataSetupView*>(context.frame->OpenView(kViewDatabaseSetup, context.doc, 0));
    if (!view) {
        SaveShot(nullptr, "database-setup");
        return;
    }
    // Matched to the pages by position alone, so the names must stay in the order of the window's
    // pages.
    const char* const names[] = {"database-setup-identifier-types", "database-setup-individual-flags",
        "database-setup-media-flags", "database-setup-place-flags", "database-setup-defaults",
        "database-setup-database"};
    // Stops at the shorter of the two counts: with six names, a seventh page would get no picture,
    // and with five pages the last name would go unused.
    for (int index = 0; index < view->sheet()->GetPageCount() && index < int(std::size(names)); ++index) {
        view->sheet()->SetActivePage(index);
        QApplication::processEvents();
        SaveShot(view, names[index]);
    }
    view->OnCloseSetup();
    QApplication::processEvents();
});

// The identifier types with a hidden type lit and the class chosen from its
// drop list.
const ShotRegistration databaseSetupLists("database-setup-lists", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    // Sets one bit and keeps the others: flags of 1 become 3, and flags of 2 stay 2. It is done
    // before the window opens, so that the list is read with the change in place.
    db->Execute(QStringLiteral("UPDATE [Identifier Types] SET [Flags] = [Flags] | 2 WHERE [Tag] IN ('NICK', 'SSN')"));
    context.frame->RunCommand(kCmdDatabaseSetup);
    QApplication::processEvents();
    auto* view = qobject_cast<CDataSetupView*>(context.frame->OpenView(kViewDatabaseSetup, context.doc, 0));
    if (view) {
        view->sheet()->SetActivePage(view->identTypesPage());
        QApplication::processEvents();
        QTableWidget* types = view->identTypesPage()->list();
        for (int row = 0; row < types->rowCount(); ++row) {
            // The row is found by its tag, so the order of the list does not matter. Editing the
            // cell in column 2 is what opens the drop list.
            if (types->item(row, 0) && types->item(row, 0)->text() == QStringLiteral("_ALIA")) {
                types->setCurrentCell(row, 2);
                types->editItem(types->item(row, 2));
            }
        }
        QApplication::processEvents();
    }
    // Runs even without a view, where it is handed null. There is no early return in this shot,
    // because the flags changed above still have to be put back.
    SaveShot(view, "database-setup-identifier-types-hidden-and-class");
    if (view) {
        // The drop list closes without a choice: nothing changed, nothing asked.
        QTableWidget* types = view->identTypesPage()->list();
        // An item view keeps its open editors as children of its viewport, which is why the drop
        // list is looked for there. It is absent if the tag was not found, and then there is
        // nothing to close.
        if (auto* choice = types->viewport()->findChild<QComboBox*>(QStringLiteral("classChoice")))
            emit types->itemDelegateForColumn(2)->closeEditor(choice, QAbstractItemDelegate::RevertModelCache);
        QApplication::processEvents();
        view->OnCloseSetup();
        QApplication::processEvents();
    }
    // Clears the same bit again, so flags of 3 return to 1, and later shots do not see these types
    // marked.
    db->Execute(QStringLiteral("UPDATE [Identifier Types] SET [Flags] = [Flags] & ~2 WHERE [Tag] IN ('NICK', 'SSN')"));
});

// A new individual flag named on the list's last line, its tag made one
// word and its definition typed, after Save: the window stays open on
// what is stored.
const ShotRegistration databaseSetupNewFlag("database-setup-new-flag", [](const ShotContext& context) {
    // Adds a flag through the window's own controls and Save button, then takes it out of the
    // database directly, so the sample family is left without it.
    context.frame->RunCommand(kCmdDatabaseSetup);
    QApplication::processEvents();
    auto* view = qobject_cast<CDataSetupView*>(context.frame->OpenView(kViewDatabaseSetup, context.doc, 0));
    if (!view) {
        SaveShot(nullptr, "database-setup-new-flag");
        return;
    }
    view->sheet()->SetActivePage(view->individualFlagsPage());
    QApplication::processEvents();
    CCustVocabularyPage* page = view->individualFlagsPage();
    QTableWidget* flags = page->list();
    const int last = flags->rowCount() - 1;
    // The line is made current before anything is typed, because the definition box stands apart
    // from the list and is not told which row it belongs to.
    flags->setCurrentCell(last, 2);
    flags->item(last, 2)->setText(QStringLiteral("Served abroad"));
    page->definitionEdit()->setPlainText(QStringLiteral("Served outside the country"));
    view->button(CDataSetupView::kSave)->click();
    QApplication::processEvents();
    // The flag is searched for by name after Save, as the list may have been filled again and its
    // row number need not be the old one.
    for (int row = 0; row < flags->rowCount(); ++row)
        if (flags->item(row, 2) && flags->item(row, 2)->text() == QStringLiteral("Served abroad"))
            flags->setCurrentCell(row, 2);
    QApplication::processEvents();
    SaveShot(view, "database-setup-new-flag");
    // The tag was never typed: it is the one made on saving from "Served abroad", in capitals with
    // an underscore for the space. Another name above needs another tag here.
    context.doc->GetDatabase()->Execute(QStringLiteral("DELETE FROM [Flag Names] WHERE [Tag] = 'SERVED_ABROAD'"));
    view->OnCloseSetup();
    QApplication::processEvents();
});

} // namespace
