/*
 * Tests how file and folder names are completed, corrected and accepted, first as rules on plain
 * strings and then in the dialogs that apply them. Filters and extensions are parallel lists, so
 * one type index picks from both. CheckFileName decides whether a save may go ahead: it returns
 * false after correcting the name, switching the type or being refused an overwrite, and the
 * dialog keeps its state for the next try. Questions are answered by callbacks or by a scripted
 * message service, so no test waits for a user. The files and folders are real ones in temporary
 * directories.
 */
#include <gtest/gtest.h>

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "ui/FileDialogRules.h"
#include "ui/FolderDialog.h"
#include "ui/MyFileDialog.h"
#include "ui/WidgetInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

namespace {

// The order matches kFilters. The empty entry at index 2 belongs to "All files", which has no
// extension of its own.
const QStringList kExtensions = {QStringLiteral("tdb"), QStringLiteral("ged"), QString()};
const QStringList kFilters = {QStringLiteral("Family databases (*.tdb)"), QStringLiteral("GEDCOM files (*.ged)"),
    QStringLiteral("All files (*)")};

TEST(FileDialogRules, ExtensionsAreReplacedInTheFileNameOnly)
{
    // Only the part after the last dot of the file name is replaced. The dot in "my.folder"
    // belongs to the folder, so ".ged" is appended there, a trailing dot is not doubled, and an
    // empty extension takes the dot away too: "a.b.c" becomes "a.b".
    const struct
    {
        const char* name;
        const char* ext;
        const char* result;
    } cases[] = {
        {"family", "tdb", "family.tdb"},
        {"family.txt", "tdb", "family.tdb"},
        {"family.", "tdb", "family.tdb"},
        {"my.folder/family", "ged", "my.folder/family.ged"},
        {"a.b.c", "", "a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceExtension(QString::fromLatin1(c.name), QString::fromLatin1(c.ext)), QString::fromLatin1(c.result))
            << c.name;
    EXPECT_EQ(ExtensionOf(QStringLiteral("my.folder/family")), QString());
    // The extension comes back in the case it was typed in, so whoever compares it with a listed
    // one has to ignore case.
    EXPECT_EQ(ExtensionOf(QStringLiteral("family.GED")), QStringLiteral("GED"));
}

TEST(FileDialogRules, SaveNamesFollowTheChosenType)
{
    // A missing extension is filled in and accepted at once, but a wrong one is reported as
    // Corrected. "family.ged" under type 0 is neither: "ged" is listed at index 1, so the name
    // stays and the type is to change to 1. In the other rows the type index is -1.
    const struct
    {
        const char* typed;
        int type;
        SaveNameDecision::Action action;
        const char* name;
        int switchTo;
    } cases[] = {
        {"family.tdb", 0, SaveNameDecision::Accept, "family.tdb", -1},
        {"family.TDB", 0, SaveNameDecision::Accept, "family.TDB", -1},
        {"family", 0, SaveNameDecision::Accept, "family.tdb", -1},
        {"family.txt", 0, SaveNameDecision::Corrected, "family.tdb", -1},
        {"family.ged", 0, SaveNameDecision::SwitchType, "family.ged", 1},
        {"family.txt", 2, SaveNameDecision::Corrected, "family.dat", -1}, // no type extension: the default
    };
    for (const auto& c : cases) {
        const SaveNameDecision d = JudgeSaveName(QString::fromLatin1(c.typed), kExtensions, c.type, QStringLiteral("dat"));
        EXPECT_EQ(d.action, c.action) << c.typed;
        EXPECT_EQ(d.name, QString::fromLatin1(c.name)) << c.typed;
        EXPECT_EQ(d.typeIndex, c.switchTo) << c.typed;
    }
}

TEST(FileDialogRules, DocumentTypesAppendTheirFilters)
{
    FileFilterList list;
    AppendTemplateFilter(list, QStringLiteral("Family databases"), QStringLiteral(".tdb"), false);
    // Without a default type so far, -1 marks that nothing is chosen and the suffix stays empty.
    EXPECT_EQ(list.selected, -1);
    EXPECT_TRUE(list.defaultSuffix.isEmpty());
    AppendTemplateFilter(list, QStringLiteral("GEDCOM files"), QStringLiteral(".ged"), true);
    // A further type that is not the default must leave the earlier choice and its suffix alone.
    AppendTemplateFilter(list, QStringLiteral("Chart templates"), QStringLiteral(".tct"), false);
    EXPECT_EQ(list.filters, QStringList({QStringLiteral("Family databases (*.tdb)"),
        QStringLiteral("GEDCOM files (*.ged)"), QStringLiteral("Chart templates (*.tct)")}));
    // The extensions are kept without the leading dot they were passed with, the form in which the
    // dialog and the naming rules take them.
    EXPECT_EQ(list.extensions, QStringList({QStringLiteral("tdb"), QStringLiteral("ged"), QStringLiteral("tct")}));
    EXPECT_EQ(list.selected, 1) << "the default type is the chosen one";
    EXPECT_EQ(list.defaultSuffix, QStringLiteral("ged"));

    // The list drives the program's file dialog.
    QTemporaryDir dir;
    CMyFileDialog dialog(false, list.defaultSuffix, dir.filePath(QStringLiteral("family")), list.filters,
        list.extensions);
    // The chosen type decides the correction: at index 1 "family.txt" turns into "family.ged", and
    // the check fails once because the name was changed.
    dialog.selectType(list.selected);
    dialog.setTypedName(QStringLiteral("family.txt"));
    EXPECT_FALSE(dialog.CheckFileName());
    EXPECT_EQ(dialog.typedName(), QStringLiteral("family.ged"));
}

TEST(MyFileDialog, SaveCorrectsTheExtensionAndAsksBeforeOverwriting)
{
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("kept.tdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    CMyFileDialog dialog(false, QStringLiteral("tdb"), dir.filePath(QStringLiteral("family.txt")), kFilters, kExtensions);
    int asked = 0;
    bool answer = false;
    // The asker takes the place of the message box. It holds answer by reference, so setting the
    // variable later changes the reply to the next question.
    dialog.SetOverwriteAsker([&](const QString&) {
        ++asked;
        return answer;
    });
    EXPECT_FALSE(dialog.CheckFileName()) << "the user sees the corrected name first";
    EXPECT_EQ(dialog.typedName(), QStringLiteral("family.tdb"));
    // The corrected name now passes. No family.tdb exists in the folder, so nobody is asked, which
    // the count of 1 further down confirms.
    EXPECT_TRUE(dialog.CheckFileName());
    dialog.setTypedName(QStringLiteral("family.ged"));
    EXPECT_FALSE(dialog.CheckFileName());
    EXPECT_EQ(dialog.currentType(), 1) << "another listed extension switches the type";
    // The type has to go back to 0 first, so that the bare "kept" becomes "kept.tdb" and meets the
    // existing file.
    dialog.selectType(0);
    dialog.setTypedName(QStringLiteral("kept"));
    EXPECT_FALSE(dialog.CheckFileName()) << "No keeps the dialog open";
    EXPECT_EQ(asked, 1);
    answer = true;
    EXPECT_TRUE(dialog.CheckFileName());
    EXPECT_EQ(asked, 2);
    // Choosing another type moves the typed name's extension along.
    emit dialog.filterSelected(kFilters.at(1));
    // Emitting the signal stands in for the user picking the second filter; the dialog's own
    // handler then renames the typed file.
    EXPECT_EQ(dialog.typedName(), QStringLiteral("kept.ged"));
}

TEST(MyFileDialog, TheOverwriteQuestionNamesTheFileAndOnlyOKReplacesIt)
{
    // No asker is set in this test, so the question goes to the scripted service. It is declared
    // before the dialog and therefore outlives it.
    ScopedAppServices services;
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("kept.tdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    CMyFileDialog dialog(false, QStringLiteral("tdb"), dir.filePath(QStringLiteral("kept.tdb")), kFilters, kExtensions);
    // The reply has to be scripted before the check, because the question is asked and answered
    // inside CheckFileName.
    services.messages().Script(IDCANCEL);
    EXPECT_FALSE(dialog.CheckFileName());
    ASSERT_EQ(services.messages().Messages().size(), 1);
    const QString asked = services.messages().LastText();
    EXPECT_TRUE(asked.contains(dir.filePath(QStringLiteral("kept.tdb")))) << qPrintable(asked);
    EXPECT_TRUE(asked.contains(QStringLiteral("already exists"))) << qPrintable(asked);
    services.messages().Script(IDOK);
    EXPECT_TRUE(dialog.CheckFileName());
    // A name that is free is not asked about.
    dialog.setTypedName(QStringLiteral("new.tdb"));
    EXPECT_TRUE(dialog.CheckFileName());
    // Two messages in all, one for each check of the existing file, so the free name added none.
    EXPECT_EQ(services.messages().Messages().size(), 2);
}

TEST(FileDialogRules, TheOnlyFolderBeginningWithTheTypedPartCompletesIt)
{
    QTemporaryDir dir;
    for (const char* name : {"Photos", "Papers", "Letters", "Letters/Old"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(name)));
    // This file also begins with "Ph"; if files were counted, "Ph" would have two matches and
    // complete to nothing.
    QFile file(dir.filePath(QStringLiteral("Phone.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty result means no completion, whether nothing matches, several folders match or the
    // name is already whole. Only the last part of a path is completed: "Letters/o" is looked up
    // inside Letters.
    const struct
    {
        const char* typed;
        const char* completed;
    } cases[] = {
        {"Ph", "Photos"},            // the file does not count
        {"ph", "Photos"},            // the folder's own case
        {"P", ""},                   // two folders begin with it
        {"Pa", "Papers"},
        {"Letters/o", "Letters/Old"},
        {"Photos", ""},              // already whole
        {"X", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteFolderPath(QString::fromLatin1(c.typed), dir.path()), QString::fromLatin1(c.completed))
            << c.typed;
    // An absolute path is completed in its own folder, whatever base folder is passed along.
    EXPECT_EQ(CompleteFolderPath(dir.filePath(QStringLiteral("Pho")), QStringLiteral("/")), dir.filePath(QStringLiteral("Photos")));
}

TEST(FolderDialog, TypingInThePathFieldCompletesTheOnlyMatchingFolder)
{
    QTemporaryDir dir;
    for (const char* name : {"Photos", "Papers"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(name)));
    CFolderDialog dialog(dir.path());
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), ResString(41684));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), ResString(2295));
    QLineEdit* path = dialog.PathEdit();
    ASSERT_NE(path, nullptr);
    // The keys must start from an empty field, or they would be added to a path already there.
    path->clear();
    // Completion is driven by key events. After "P" both folders match and nothing is added; after
    // "h" only Photos is left, so "otos" is filled in and selected.
    Input::keyClicks(path, QStringLiteral("Ph"));
    EXPECT_EQ(path->text(), QStringLiteral("Photos"));
    EXPECT_EQ(path->selectedText(), QStringLiteral("otos")) << "typing on replaces the completion";
    // Backspace removes the selected "otos". Completing again at this point would put it straight
    // back, and the user could never shorten the name.
    Input::keyClick(path, Qt::Key_Backspace);
    EXPECT_EQ(path->text(), QStringLiteral("Ph")) << "no completion after a deletion";
    // The backup tool's own texts.
    dialog.SetLabelText(ResString(2463));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), ResString(2463));
}

TEST(FolderDialog, MissingFoldersAreCreatedOnlyWhenTheUserAgrees)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CFolderDialog dialog(dir.path());
    QStringList told;
    bool agree = false;
    dialog.SetAsker([&](const QString&) { return agree; });
    dialog.SetMessenger([&](const QString& text) { told.append(text); });
    // When the user declines, not even the upper folder "new" may be left behind.
    EXPECT_FALSE(dialog.SelectPath(QStringLiteral("new/sub")));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("new"))).exists());
    agree = true;
    EXPECT_TRUE(dialog.SelectPath(QStringLiteral("new/sub")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("new/sub"))).exists());
    // The path is returned absolute and with a closing slash, though it was given relative to the
    // dialog's folder.
    EXPECT_EQ(dialog.GetFolderPath(), QDir(dir.path()).absoluteFilePath(QStringLiteral("new/sub")) + QLatin1Char('/'));
    // The asker still agrees here, so the refusal comes from the path being a file. The single
    // message also shows that the declined creation above was not reported.
    EXPECT_FALSE(dialog.SelectPath(QStringLiteral("notes.txt")));
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(dialog.SelectPath(dir.path()));
    EXPECT_TRUE(dialog.GetFolderPath().endsWith(QLatin1Char('/')));
}

} // namespace

TEST(MyFileDialog, TheDatesAndThePlacesAreShownWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Hartwell family.tdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sample")));
    CMyFileDialog dialog(false, QStringLiteral("tdb"), dir.filePath(QStringLiteral("Hartwell family.tdb")),
        {QStringLiteral("Family databases (*.tdb)")}, {QStringLiteral("tdb")});
    dialog.setViewMode(QFileDialog::Detail);
    // A user's larger dialog font: the columns' first widths no longer do.
    QFont font = dialog.font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    dialog.setFont(font);
    dialog.resize(720, 440);
    // The window has to be really shown, since the columns and panes get their final sizes only
    // when it is laid out.
    ASSERT_TRUE(Input::qWaitForWindowExposed(&dialog));
    // "treeView" and "sidebar" are object names inside Qt's own file dialog, so this test depends
    // on that dialog being used and not the platform's native one.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->model(), nullptr);
    // The folder is read in the background: its rows come after a while.
    for (int i = 0; i < 200 && list->model()->rowCount(list->rootIndex()) == 0; ++i) {
        // Up to 200 rounds of 10 ms give the folder about two seconds. Events must be processed in
        // each round, or the rows read by the other thread would never reach the model.
        QThread::msleep(10);
        QApplication::processEvents();
    }
    // A few more turns of the event loop let resizing that was queued when the rows arrived take
    // place before anything is measured.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    // Column 3 of Qt's file system model is the modification date. Row 0 may be the folder or the
    // file, as both have one.
    const QModelIndex row = list->model()->index(0, 3, list->rootIndex());
    ASSERT_TRUE(row.isValid());
    const QString date = row.data().toString();
    // An empty text would have no width and make the comparison below pass without testing
    // anything.
    ASSERT_FALSE(date.isEmpty());
    // The date column is as wide as its text needs, inside the list.
    EXPECT_GE(list->header()->sectionSize(3), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(3));
    EXPECT_GE(list->header()->sectionSize(3), list->fontMetrics().horizontalAdvance(date))
        << date.toStdString() << " in " << list->header()->sectionSize(3);
    // The column's right edge must lie within the visible area, with one pixel of tolerance, so
    // that the date is readable without scrolling sideways.
    EXPECT_LE(list->header()->sectionPosition(3) + list->header()->sectionSize(3), list->viewport()->width() + 1);
    // The places pane shows its entries whole.
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr);
    EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0));
}
