// The shared notes tab as two kinds of record window show it, driven as a
// user would: notes added, shown again after the window is reopened,
// edited, one deleted by emptying it; a save of both notes with an engine
// failure at each row write changes nothing and keeps what was typed for
// the next save. The sources window writes its notes with the source in
// one change; the places window writes them when its pages save.
#include <gtest/gtest.h>

#include "SourceWindowsFixture.h"

#include "support/WriteFaults.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/tabs/NotesTab.h"
#include "views/places/PlacesNotesPage.h"
#include "views/places/PlacesView.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcNotesPage.h"

#include <QApplication>
#include <QTextCursor>

#include <functional>
#include <memory>

namespace {

struct NotesTabKind
{
    const char* name;
    const char* owner; // the notes' [Ref Type]
    const char* table;
    std::function<std::unique_ptr<CMyDaoRecordView>(CTamrixDoc&)> open;
    std::function<CNotesTab*(CMyDaoRecordView&)> tab;
};

const NotesTabKind kNotesTabKinds[] = {
    {"sources", "S", "Sources",
        [](CTamrixDoc& doc) -> std::unique_ptr<CMyDaoRecordView> { return std::make_unique<CSourcesView>(doc); },
        [](CMyDaoRecordView& view) -> CNotesTab* { return static_cast<CSourcesView&>(view).notesPage(); }},
    {"places", "P", "Places",
        [](CTamrixDoc& doc) -> std::unique_ptr<CMyDaoRecordView> { return std::make_unique<CPlacesView>(doc); },
        [](CMyDaoRecordView& view) -> CNotesTab* { return static_cast<CPlacesView&>(view).notesPage(); }},
};

class NotesTabTest : public SourceWindowsFixture
{
protected:
    void TearDown() override
    {
        view.reset();
        SourceWindowsFixture::TearDown();
    }
    CNotesTab& OpenOn(const NotesTabKind& kind, int id)
    {
        view.reset();
        view = kind.open(doc);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        EXPECT_TRUE(view->GoToRecord(id, true));
        CNotesTab& tab = *kind.tab(*view);
        EXPECT_TRUE(view->sheet()->SetActivePage(&tab));
        return tab;
    }
    static void TypeNote(CMyRichEditCtrl* editor, const QString& text)
    {
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    // The record's notes: "type:text" per row, the text as plain as stored
    // rich text allows (the words are searched for).
    QStringList Notes(const NotesTabKind& kind, int id)
    {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Note Type], [Note] FROM [Notes] WHERE [Ref Type] = ?"
                                                                " AND [Ref] = ? ORDER BY [Note Type]"),
                 {QString::fromLatin1(kind.owner), id}))
            out << row.value(0).toString() + QLatin1Char(':') + row.value(1).toString();
        return out;
    }
    static bool Holds(const QStringList& notes, int index, const QString& type, const QString& words)
    {
        return index < notes.size() && notes.at(index).startsWith(type + QLatin1Char(':')) && notes.at(index).contains(words);
    }

    std::unique_ptr<CMyDaoRecordView> view;
};

TEST_F(NotesTabTest, NotesAddedShownAgainEditedAndDeleted)
{
    for (const NotesTabKind& kind : kNotesTabKinds) {
        SCOPED_TRACE(kind.name);
        const int id = value(QStringLiteral("SELECT min([ID]) FROM [%1] WHERE [ID] > 0").arg(QLatin1String(kind.table))).toInt();
        ASSERT_GT(id, 0);
        db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ?"), {QString::fromLatin1(kind.owner), id});
        const int others = value(QStringLiteral("SELECT count(*) FROM [Notes]")).toInt();

        // Added: both notes, one row each, nothing else.
        CNotesTab* tab = &OpenOn(kind, id);
        EXPECT_EQ(tab->tabMark(), 0);
        TypeNote(tab->generalNote, QStringLiteral("A market town"));
        TypeNote(tab->researchNote, QStringLiteral("Registers from 1561"));
        ASSERT_TRUE(view->SaveRecord()) << services.messages().LastText().toStdString();
        QStringList notes = Notes(kind, id);
        ASSERT_EQ(notes.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Holds(notes, 0, QStringLiteral("G"), QStringLiteral("A market town")));
        EXPECT_TRUE(Holds(notes, 1, QStringLiteral("R"), QStringLiteral("Registers from 1561")));
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes]")).toInt(), others + 2);

        // Reopened: shown again, the tab marked.
        tab = &OpenOn(kind, id);
        EXPECT_EQ(tab->generalNote->toPlainText(), QStringLiteral("A market town"));
        EXPECT_EQ(tab->researchNote->toPlainText(), QStringLiteral("Registers from 1561"));
        EXPECT_EQ(tab->tabMark(), 1);

        // Edited: the research note alone changes.
        TypeNote(tab->researchNote, QStringLiteral("Registers from 1538"));
        ASSERT_TRUE(view->SaveRecord());
        notes = Notes(kind, id);
        ASSERT_EQ(notes.size(), 2);
        EXPECT_TRUE(Holds(notes, 0, QStringLiteral("G"), QStringLiteral("A market town")));
        EXPECT_TRUE(Holds(notes, 1, QStringLiteral("R"), QStringLiteral("Registers from 1538")));

        // Deleted: an emptied note goes, the other stays.
        view->ShowRecord();
        tab = kind.tab(*view);
        ASSERT_TRUE(view->sheet()->SetActivePage(tab));
        TypeNote(tab->generalNote, QString());
        ASSERT_TRUE(view->SaveRecord());
        notes = Notes(kind, id);
        ASSERT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Holds(notes, 0, QStringLiteral("R"), QStringLiteral("Registers from 1538")));
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes]")).toInt(), others + 1);

        // A save with nothing typed writes nothing.
        tab = &OpenOn(kind, id);
        const QStringList stored = SortedDump(*db);
        ASSERT_TRUE(view->SaveRecord());
        EXPECT_EQ(SortedDump(*db), stored);
    }
}

TEST_F(NotesTabTest, BothNotesAreWrittenOrNeitherAndWhatWasTypedStays)
{
    for (const NotesTabKind& kind : kNotesTabKinds) {
        SCOPED_TRACE(kind.name);
        const int id = value(QStringLiteral("SELECT min([ID]) FROM [%1] WHERE [ID] > 0").arg(QLatin1String(kind.table))).toInt();
        ASSERT_GT(id, 0);
        db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ?"), {QString::fromLatin1(kind.owner), id});
        CNotesTab& tab = OpenOn(kind, id);
        TypeNote(tab.generalNote, QStringLiteral("Typed once"));
        TypeNote(tab.researchNote, QStringLiteral("Kept through every failure"));
        const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); },
            QString::fromLatin1(kind.name));
        EXPECT_GE(writes, 2);
        const QStringList notes = Notes(kind, id);
        ASSERT_EQ(notes.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Holds(notes, 0, QStringLiteral("G"), QStringLiteral("Typed once")));
        EXPECT_TRUE(Holds(notes, 1, QStringLiteral("R"), QStringLiteral("Kept through every failure")));
    }
}

} // namespace
