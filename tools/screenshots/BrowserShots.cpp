// Pictures of the database browser, its paste dialog and the file dialogs.
#include "Shots.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "model/RecordKinds.h"
#include "platform/db/DbDatabase.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/ListPropertiesDialog.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "ui/ViewKinds.h"
#include "ui/FolderDialog.h"
#include "ui/MyFileDialog.h"
#include "views/media/PreviewFileDlg.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Each constant here registers a named callback that opens part of the program, fills it with
// sample content and hands the widget to SaveShot. The callbacks work on what the ShotContext
// gives them: the main frame, the open document and a scratch folder for files. Rows they insert
// go into the document's own database and are not removed here, so later callbacks on the same
// document find them. Where the needed view or command object cannot be had, SaveShot is still
// called with the picture's name and a null widget, and the callback returns.
const ShotRegistration browserShot("browser", [](const ShotContext& context) {
    QWidget* view = context.frame->OpenView(kViewDatabaseBrowser, context.doc,
        CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    auto* browser = qobject_cast<CDatabaseBrowser*>(view);
    if (!browser) {
        SaveShot(nullptr, "database-browser");
        return;
    }
    browser->tree()->SelectCode(6);
    // The view sits inside an MDI subwindow, and it is that window which has to be restored, sized
    // and raised, so it is looked up by the widget it holds.
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        if (window->widget() == view) {
            window->showNormal();
            window->setGeometry(10, 10, 900, 560);
            window->raise();
        }
    }
    // The new size and the selection take effect through queued events; they have to run before
    // the picture is taken.
    QApplication::processEvents();
    SaveShot(context.frame, "database-browser");
    // The list sorted by given names, descending.
    browser->list()->listModel();
    SaveShot(view, "database-browser-list");
});

const ShotRegistration fileShots("file-dialogs", [](const ShotContext& context) {
    const QString folder = *context.scratch;
    // The filter texts and the suffixes are parallel lists: entry 0 pairs the family database
    // filter with "tdb", entry 1 the GEDCOM filter with "ged".
    CMyFileDialog save(false, QStringLiteral("tdb"), QDir(folder).filePath(QStringLiteral("Hartwell.tdb")),
        {QStringLiteral("Family databases (*.tdb)"), QStringLiteral("GEDCOM files (*.ged)")},
        {QStringLiteral("tdb"), QStringLiteral("ged")});
    save.resize(720, 440);
    // show() returns at once, where exec() would wait for somebody to close the dialog.
    save.show();
    SaveShot(&save, "file-dialog-save");

    CFolderDialog folders(folder);
    folders.resize(720, 440);
    folders.show();
    SaveShot(&folders, "folder-dialog");

    const QString picture = QDir(folder).filePath(QStringLiteral("portrait.png"));
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(0xA0, 0x80, 0x50));
    QImageWriter writer(picture);
    // The title must be set before write(), which stores it inside the PNG. The file in turn must
    // exist before the preview dialog below is given its path.
    writer.setText(QStringLiteral("Title"), QStringLiteral("William Hartwell, 1902"));
    writer.write(image);
    CPreviewFileDlg preview(picture);
    preview.resize(900, 480);
    preview.ShowFile(picture);
    preview.show();
    SaveShot(&preview, "preview-file-dialog");
});

const ShotRegistration notesShot("browser-notes", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    // The note is bound as a parameter, so the apostrophe in "St Mary's" needs no SQL escaping.
    // The doubled backslashes are C++ escapes; the stored RTF has single ones. The row goes in
    // before the browser is opened on it.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 1, 'G', ?)"),
        {QStringLiteral("{\\rtf1\\ansi Baptised at {\\b St Mary's}, {\\i Hartwell}.\\par Second paragraph.}")});
    QWidget* view = context.frame->OpenView(kViewDatabaseBrowser, context.doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    auto* browser = qobject_cast<CDatabaseBrowser*>(view);
    // The null test comes first, so tree() is not reached without a browser. A failed selection
    // ends the same way as a missing view.
    if (!browser || !browser->tree()->SelectCode(kKindNote)) {
        SaveShot(nullptr, "database-browser-notes");
        return;
    }
    browser->list()->selectRow(0);
    view->resize(900, 420);
    QApplication::processEvents();
    SaveShot(view, "database-browser-notes");
});

const ShotRegistration propertiesShot("browser-list-properties", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Ref Type], [Description], [Flags]) VALUES (?, 'I', ?, 0)"),
        {QStringLiteral("Hartwell cousins"), QStringLiteral("Everyone found in the 1881 census of the parish.")});
    // The dialog is opened on the list just inserted, so the id has to be read before anything
    // else is inserted on this connection.
    CListPropertiesDialog dialog(*context.doc, int(db->GetLastInsertRowId()));
    dialog.resize(420, 300);
    dialog.show();
    SaveShot(&dialog, "browser-list-properties");
});

const ShotRegistration favouritesShot("main-favourites", [](const ShotContext& context) {
    CMainFrameCommands* commands = CMainFrameCommands::of(context.frame);
    if (!commands) {
        SaveShot(nullptr, "main-favourites-menu");
        return;
    }
    commands->AddFavorite(QStringLiteral("Parish registers"), QStringLiteral("https://registers.example.org/"));
    commands->AddFavorite(QStringLiteral("Census 1881"), QStringLiteral("https://census.example.org/1881"));
    commands->SetAddressText(QStringLiteral("https://registers.example.org/hartwell"));
    QMenu* menu = commands->favoritesMenu();
    // popup() takes screen coordinates, hence the mapping from a point in the frame, and it
    // returns without waiting for a choice.
    menu->popup(context.frame->mapToGlobal(QPoint(200, 30)));
    QApplication::processEvents();
    SaveShot(menu, "main-favourites-menu");
    // Left open, the menu would stay up while the address bar is pictured.
    menu->hide();
    // The address bar as a web page window shows it.
    commands->ShowWebBands(true);
    commands->StartAnimation();
    QApplication::processEvents();
    SaveShot(context.frame, "main-address-box");
    commands->SetAddressText(QStringLiteral("https://registers.example.org/hartwell"));
    // No web page window is open: the menu and the bar go again.
    commands->RemoveWebView(nullptr);
});

} // namespace
