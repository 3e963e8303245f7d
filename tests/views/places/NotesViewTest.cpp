// The notes view and its rules: the tabs filled from a note address, the
// notes written back, lines joined, and note files read and written.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/PlacesSet.h"
#include "model/NotesSet.h"
#include "model/ViewKind.h"
#include "places/NoteTexts.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "prefs/SpellDictionary.h"
#include "prefs/SpellingOptions.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/notes/NotesPage.h"
#include "views/notes/NotesView.h"
#include "views/prefs/RegisterViews.h"
#include "views/prefs/SpellCheckDialog.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Without a blank to break at, the text is cut at the full width: 200 characters give 79, 79 and
// 42, and joining the lines gives the source back with nothing lost or added.
TEST(NoteTextsTest, ExportLinesEndAtALineEndABlankOrTheWidth)
{
    const QString solid(200, QLatin1Char('x'));
    const QStringList lines = WrapNoteLines(solid);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).size(), 79);
    EXPECT_EQ(lines.at(1).size(), 79);
    EXPECT_EQ(lines.at(2).size(), 42);
    EXPECT_EQ(lines.join(QString()), solid);

    // A line broken at a blank keeps that blank: 70 letters, a blank and 20 letters give lines of
    // 71 and 20. A "\r\n" counts as one line end, exactly 79 characters stay one line with no
    // empty line after it, and an empty text gives no lines.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("short"), {QStringLiteral("short")}},
        {QStringLiteral("one\r\ntwo"), {QStringLiteral("one"), QStringLiteral("two")}},
        {QString(70, QLatin1Char('a')) + QStringLiteral(" ") + QString(20, QLatin1Char('b')),
            {QString(70, QLatin1Char('a')) + QStringLiteral(" "), QString(20, QLatin1Char('b'))}},
        {QString(79, QLatin1Char('c')), {QString(79, QLatin1Char('c'))}},
        {QString(), {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(WrapNoteLines(test.text), test.lines) << test.text.toStdString();
}

// The blank that ends a control word is part of it, so "first\par second" gives one blank between
// the words and not two.
TEST(NoteTextsTest, JoinedLinesAndFileLinesKeepWordsApart)
{
    EXPECT_EQ(JoinNoteLines(QStringLiteral("first\\par second\\line third")), QStringLiteral("first second third"));
    EXPECT_EQ(JoinNoteLines(QStringLiteral("a\\line b\\par c")), QStringLiteral("a b c"));
    // A control word at a line's end must not take in the next line's word.
    EXPECT_EQ(JoinRtfFileLines({QStringLiteral("{\\rtf1 one\\par"), QStringLiteral("two}")}),
        QStringLiteral("{\\rtf1 one\\par\ntwo}"));
    // Plain lines each end with a line feed, the last one too, while the RTF lines above have it
    // only between them.
    EXPECT_EQ(JoinPlainFileLines({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\nb\n"));
}

// The note type alone does not decide the title: G is 617 under P and 627 under K. For Z and W the
// owner's sign counts as well, with 41870 for -1 and 41868 for 3.
TEST(NoteTextsTest, TabTitlesFollowTheOwnerAndTheNoteType)
{
    const struct {
        const char* ref;
        const char* type;
        int owner;
        int title;
    } cases[] = {{"P", "G", 1, 617}, {"P", "R", 1, 618}, {"P", "C", 1, 472}, {"S", "E", 1, 622}, {"K", "G", 1, 627},
        {"X", "R", 1, 621}, {"Z", "W", -1, 41870}, {"Z", "W", 3, 41868}, {"E", "S", 1, 41574}};
    for (const auto& test : cases) {
        EXPECT_EQ(NoteTabTitle(QString::fromLatin1(test.ref), QString::fromLatin1(test.type), test.owner), test.title)
            << test.ref << test.type;
    }
}

// Each test gets a fresh notes view that is opened by a note address or from a list row. The
// checks look at both ends: the pages for what was loaded, and the database, through Note, for
// what was written.
class NotesViewTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        view = std::make_unique<CNotesView>(doc);
        view->resize(800, 500);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Destroyed first, while the document it was made with is still open.
        view.reset();
        SampleDocumentTest::TearDown();
    }
    // Uses a new set for each call, so nothing the view has loaded or typed can colour the answer.
    QString Note(const QString& ref, int owner, const QString& type)
    {
        QString text;
        CNotesSet notes(db);
        notes.GetNoteText(ref, owner, type, text);
        return text;
    }

    std::unique_ptr<CNotesView> view;
};

TEST_F(NotesViewTest, TwoNoteTypesFillTwoTabsAndAreWrittenBack)
{
    CNotesSet(db).SetNoteText(QStringLiteral("P"), 1, QStringLiteral("G"), QStringLiteral("Market town."), QString(), 0);
    // The letters "GR" fill the tabs in their order, G on page 0 and R on page 1, and the last
    // argument picks the tab to show first.
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QStringLiteral("R"));
    EXPECT_TRUE(view->page(0)->isNoteEnabled());
    EXPECT_TRUE(view->page(1)->isNoteEnabled());
    EXPECT_FALSE(view->page(2)->isNoteEnabled());
    EXPECT_FALSE(view->page(3)->isNoteEnabled());
    // Four pages exist, but the two without a note type are not counted among the sheet's tabs.
    EXPECT_EQ(view->sheet()->GetPageCount(), 2);
    EXPECT_EQ(view->sheet()->GetActivePage(), view->page(1));
    // The mark tells a tab with text from an empty one: G was stored above, R has nothing yet.
    EXPECT_EQ(view->page(0)->tabMark(), 1);
    EXPECT_EQ(view->page(1)->tabMark(), 0);
    view->page(1)->noteEdit->setPlainText(QStringLiteral("Registers from 1561."));
    // Leaving the R tab already saves what was typed on it, so this must succeed before the G text
    // is looked at.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->page(0)));
    EXPECT_EQ(view->page(0)->noteEdit->toPlainText(), QStringLiteral("Market town."));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_TRUE(Note(QStringLiteral("P"), 1, QStringLiteral("R")).contains(QStringLiteral("Registers from 1561.")));
    EXPECT_TRUE(Note(QStringLiteral("P"), 1, QStringLiteral("G")).contains(QStringLiteral("Market town.")));
    EXPECT_TRUE(Note(QStringLiteral("P"), 2, QStringLiteral("R")).isEmpty()) << "no other place has it";
}

TEST_F(NotesViewTest, JoinLinesMakesOneParagraphAndExportWrapsAt79)
{
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("G"), QStringLiteral("G"));
    CNotesPage* page = view->page(0);
    page->noteEdit->setPlainText(QStringLiteral("first\nsecond"));
    page->JoinLines();
    EXPECT_EQ(page->noteEdit->document()->blockCount(), 1);
    // Trimmed, so a blank or line end at the edge of the joined paragraph does not matter, while
    // the single blank between the words does.
    EXPECT_EQ(page->noteEdit->toPlainText().trimmed(), QStringLiteral("first second"));

    page->noteEdit->setPlainText(QString(200, QLatin1Char('x')));
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(page->ExportFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read without text mode, so Qt leaves the "\r\n" pairs as they are. The 200
    // characters come out as 79, 79 and 42, with a line end after the last line too.
    EXPECT_EQ(file.readAll(), QByteArray(79, 'x') + "\r\n" + QByteArray(79, 'x') + "\r\n" + QByteArray(42, 'x') + "\r\n");
}

TEST_F(NotesViewTest, TheSpellingButtonChecksTheNoteAndTheChosenWordIsWrittenToTheNote)
{
    // The dictionaries lie in the test's own folder, so the words added below go into no other
    // dictionary.
    options.MainDic = dir.filePath(QStringLiteral("Main.tdt"));
    options.UserDic = dir.filePath(QStringLiteral("User.tdt"));
    options.CommonDic = dir.filePath(QStringLiteral("Common.tcm"));
    SetSpellingProgramFolder(dir.filePath(QStringLiteral("none")));
    CSpellDictionary words;
    words.Load(options.MainDic);
    // Together these cover the words of both notes except "famly", so that is the one word the
    // check can stop at. "family" is there to be offered as a suggestion.
    for (const char* word : {"the", "family", "lived", "near", "river", "church"})
        words.AddWord(QString::fromLatin1(word));
    ASSERT_EQ(words.Save(options.MainDic), kSpellOk);
    CSpellChecker checker;
    ASSERT_EQ(checker.Initialize(), kSpellOk);
    CNotesSet(db).SetNoteText(QStringLiteral("P"), 1, QStringLiteral("G"), QStringLiteral("The famly lived near the river."),
        QString(), 0);
    // The same misspelling on the tab not shown tells whether the check strays beyond the active
    // page.
    CNotesSet(db).SetNoteText(QStringLiteral("P"), 1, QStringLiteral("R"), QStringLiteral("The famly church."), QString(), 0);
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QStringLiteral("G"));
    CNotesPage* page = view->page(0);
    ASSERT_EQ(view->sheet()->GetActivePage(), page);

    // Nothing offers a check before the preferences windows register theirs.
    const CMyRichEditCtrl::SpellCheck previous = CMyRichEditCtrl::SetSpellCheck({});
    EXPECT_FALSE(page->noteEdit->CheckSpelling());
    // Puts the program's own check in place of the empty one. The one that was set before the test
    // is kept in previous and put back afterwards, since the setting is shared by every editor.
    PrefsViews::RegisterViews();
    // The global points at a local object until it is put back below. Do not place an ASSERT in
    // between: its early return would leave the pointer to a checker that no longer exists.
    CSpellChecker* const previousChecker = std::exchange(g_pSpellChecker, &checker);
    QStringList asked;
    // Queued before the click because the click does not return while the dialog is open. The
    // timer fires inside the dialog's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SpellCheckDialog*>(QApplication::activeModalWidget());
        // If no dialog came up, asked stays empty and the comparison after the click fails,
        // instead of a null pointer being used here.
        if (!dialog)
            return;
        asked.append(dialog->CurrentWord());
        const QList<QListWidgetItem*> family = dialog->Suggestions()->findItems(QStringLiteral("family"), Qt::MatchExactly);
        if (!family.isEmpty())
            dialog->Suggestions()->setCurrentItem(family.first());
        dialog->OnChange();
        // A dialog that goes on to another word is closed here, as nobody else would answer it and
        // the click would never return.
        if (!dialog->IsFinished())
            dialog->reject();
    });
    page->spellButton->click();
    g_pSpellChecker = previousChecker;
    CMyRichEditCtrl::SetSpellCheck(previous);
    SetSpellingProgramFolder(QString());

    EXPECT_EQ(asked, QStringList{QStringLiteral("famly")});
    EXPECT_EQ(page->noteEdit->toPlainText().trimmed(), QStringLiteral("The family lived near the river."));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_TRUE(Note(QStringLiteral("P"), 1, QStringLiteral("G")).contains(QStringLiteral("The family lived near the river.")));
    // The other tab's note was not checked.
    EXPECT_EQ(Note(QStringLiteral("P"), 1, QStringLiteral("R")), QStringLiteral("The famly church."));
}

TEST_F(NotesViewTest, ImportedFilesReplaceTheSelectionAndAFileThatCannotBeReadChangesNothing)
{
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("G"), QStringLiteral("G"));
    CNotesPage* page = view->page(0);
    page->noteEdit->setPlainText(QStringLiteral("kept"));
    // A failed import answers false, leaves the editor's text alone and shows a message that names
    // the file.
    EXPECT_FALSE(page->ImportFile(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(page->noteEdit->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("missing.txt")));

    const QString rtf = dir.filePath(QStringLiteral("note.rtf"));
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 one\\par\ntwo}\n");
    // Closing writes out what QFile still buffers. Without it the import could find the file
    // empty.
    file.close();
    // With the old text gone, "two" must be the second line, index 1, in the check below. value(1)
    // gives an empty string if there is no such line, so a wrong import fails the test without a
    // crash.
    page->ClearText();
    ASSERT_TRUE(page->ImportFile(rtf));
    // "\par" ended at the line end: "two" stays a word of its own.
    EXPECT_EQ(page->noteEdit->toPlainText().split(QLatin1Char('\n')).value(1).trimmed(), QStringLiteral("two"))
        << page->noteEdit->toPlainText().toStdString();
}

TEST_F(NotesViewTest, TheCaptionNamesTheOwnerOfTheNotesAndItsNumber)
{
    const QString title = doc.GetTitle();
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QStringLiteral("R"));
    // No row is read here: the three fields are set by hand and are enough for GetNoteLabel, so
    // the expected caption takes its wording from the same place as the rest of the program.
    CNotesSet label(db);
    label.m_RefType = QStringLiteral("P");
    label.m_Ref = 1;
    label.m_NoteType = QStringLiteral("R");
    const QString caption = view->frameTitle();
    EXPECT_TRUE(caption.startsWith(title + QStringLiteral(": ") + label.GetNoteLabel() + QStringLiteral(": Ashby de la Zouch")))
        << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral("(no. 1)"))) << caption.toStdString();
    // Another owner: the caption follows.
    view->OpenNotes(QStringLiteral("P"), 2, QStringLiteral("G"), QStringLiteral("G"));
    EXPECT_TRUE(view->frameTitle().contains(QStringLiteral("Loughborough"))) << view->frameTitle().toStdString();
    EXPECT_TRUE(view->frameTitle().endsWith(QStringLiteral("(no. 2)")));
}

// A record window of a given kind showing one record of its set, with a
// page whose list holds rows of sub-records, as a record page's list does.
class ListHostView : public CMyDaoRecordView
{
public:
    // The caller hands over a set that is already open and stands on the wanted record. The host
    // owns it from then on, and OnGetRecordset lends out a plain pointer that is valid as long as
    // the host lives.
    ListHostView(CTamrixDoc& document, int kind, std::unique_ptr<CIDNameSet> set)
        : CMyDaoRecordView(&document, kind)
        , m_set(std::move(set))
    {
        page = new ListPage;
        sheet()->AddPage(page);
    }
    // Has to happen here: once this destructor has finished, m_set is destroyed and the base class
    // can no longer reach the OnGetRecordset override.
    ~ListHostView() override { CancelRecord(); }
    CIDNameSet* OnGetRecordset() override { return m_set.get(); }
    // Nothing is stored, so a save asked of the host can neither fail nor change the database.
    bool SaveRecord() override { return true; }

    class ListPage : public CMyPage
    {
    public:
        ListPage()
            : CMyPage(0, QStringLiteral("List"))
        {
            auto* layout = new QVBoxLayout(this);
            list = new CMyListCtrl(this);
            layout->addWidget(list);
            list->InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Name"), 100);
        }
        // Stands in for the page's current sub-record, set by the tests through current. With 0
        // the page has none of its own.
        int GetSubItemID() override { return current; }
        CMyListCtrl* list = nullptr;
        int current = 0;
    };
    ListPage* page = nullptr;

private:
    std::unique_ptr<CIDNameSet> m_set;
};

TEST_F(NotesViewTest, AListRowOpensTheNotesOfThePagesCurrentRecordThroughTheFrame)
{
    auto places = std::make_unique<CPlacesSet>(db);
    ASSERT_TRUE(places->OpenChecked());
    // The host stands on place 2 while its page names 1 as current, so the owner of the notes
    // opened shows which of the two was used.
    ASSERT_TRUE(places->FindByID(2));
    ListHostView host(doc, kViewPlaces, std::move(places));
    CMyListCtrl& list = *host.page->list;
    list.InsertItem(-1, QStringLiteral("Ashby"), 1);
    list.InsertItem(-1, QStringLiteral("Loughborough"), 2);
    host.page->current = 1;

    // No reference or no row chosen: nothing opens.
    EXPECT_FALSE(view->OpenForListRow(&list));
    // The reference is complete now, but no row is chosen yet, so the next call must still refuse.
    list.SetNoteReference(1, 37, QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("GR"));
    EXPECT_FALSE(view->OpenForListRow(&list));
    EXPECT_FALSE(view->isOpenedForField());

    // The main window hands the list over by name.
    list.SetCurrentCell(1, 0);
    // The call by name is resolved at run time, so a renamed or no longer invokable method shows
    // up as a false answer here and not as a compile error. The view lives in this thread, so the
    // call has finished when the checks below run.
    ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "ShowNoteOfListRow", Q_ARG(QWidget*, &list)));
    EXPECT_TRUE(view->isOpenedForField());
    EXPECT_EQ(view->page(0)->refType(), QStringLiteral("P"));
    // The chosen row carries id 2 and the host's record is 2 as well, so owner 1 can come only
    // from the page's current sub-record.
    EXPECT_EQ(view->page(0)->ownerId(), 1);
    EXPECT_EQ(view->page(0)->noteType(), QStringLiteral("G"));
    EXPECT_EQ(view->page(1)->noteType(), QStringLiteral("R"));
    EXPECT_FALSE(view->page(2)->isNoteEnabled());
    EXPECT_EQ(view->sheet()->GetActivePage(), view->page(1));
    view->page(1)->noteEdit->setPlainText(QStringLiteral("Listed in 1086."));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_TRUE(Note(QStringLiteral("P"), 1, QStringLiteral("R")).contains(QStringLiteral("Listed in 1086.")));
    EXPECT_TRUE(Note(QStringLiteral("P"), 2, QStringLiteral("R")).isEmpty()) << "the view's record is not the owner";

    // Without a current record of its own the page's notes are its view's.
    host.page->current = 0;
    // The page's current id was set to 0, so the owner falls back to the host's own record, place
    // 2.
    ASSERT_TRUE(view->OpenForListRow(&list));
    EXPECT_EQ(view->page(1)->ownerId(), 2);
}

TEST_F(NotesViewTest, TemplateAndRoleRowsNameTheirOwnerAndAnUndirectedTagShowsNoReverseTexts)
{
    // MIN over no rows gives null, which toInt turns into 0, so the checks below stop the test if
    // the sample lacks either kind of tag.
    const int undirected = db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Event Tags] WHERE NOT [Directional]")).toInt();
    const int directed = db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Event Tags] WHERE [Directional]")).toInt();
    ASSERT_GT(undirected, 0);
    ASSERT_GT(directed, 0);
    // The id matches the "Witness" row added to the list below. The caption is expected to say
    // "Midwife", which shows that it is read from this table and not from the row's text.
    db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([ID], [Tag], [Role]) VALUES (9, 'BIRT', 'Midwife')"));
    // EXPECT is used here because an ASSERT returns without a value, which does not compile in a
    // lambda that returns the host.
    const auto host = [&](int tag) {
        auto tags = std::make_unique<CEventTagsSet>(db);
        EXPECT_TRUE(tags->OpenChecked());
        EXPECT_TRUE(tags->FindByID(tag));
        auto made = std::make_unique<ListHostView>(doc, kViewEventTags, std::move(tags));
        CMyListCtrl& list = *made->page->list;
        list.InsertItem(-1, QStringLiteral("Template"), 7);
        // The negative id stands for the tag itself, while the positive ids 7 and 9 name rows of
        // their own. The cases expect the notes' owner to keep that sign.
        list.InsertItem(-1, QStringLiteral("[WE]"), -tag);
        list.InsertItem(-1, QStringLiteral("Witness"), 9);
        return made;
    };
    // A tag without direction loses the last two letters, so "FRBV" becomes "FR" and two blanks.
    // No note type is asked for: Y rows then open on F, while Z rows open on W for the negative
    // owner and on D for role 9.
    const struct {
        int tag;
        const char* ref;
        const char* letters;
        int row;
        int owner;
        const char* tabs; // the note types of the four tabs
        const char* shown;
    } cases[] = {
        {directed, "Y", "FRBV", 0, 7, "FRBV", "F"},
        {undirected, "Y", "FRBV", 0, 7, "FR  ", "F"},
        {undirected, "Y", "FRBV", 1, -undirected, "FR  ", "F"},
        {directed, "Z", "WD", 1, -directed, "WD  ", "W"},
        {directed, "Z", "WD", 2, 9, "WD  ", "D"},
    };
    for (const auto& test : cases) {
        const std::unique_ptr<ListHostView> view2 = host(test.tag);
        CMyListCtrl& list = *view2->page->list;
        // The note type is left empty on purpose, so the view has to choose the tab to show by
        // itself.
        list.SetNoteReference(1, 0, QString::fromLatin1(test.ref), QString(), QString::fromLatin1(test.letters));
        list.SetCurrentCell(test.row, 0);
        const std::string label = std::string(test.ref) + " row " + std::to_string(test.row);
        ASSERT_TRUE(view->OpenForListRow(&list)) << label;
        QString tabs;
        for (int index = 0; index < 4; ++index) {
            EXPECT_EQ(view->page(index)->refType(), QString::fromLatin1(test.ref)) << label;
            // An unused page answers a blank as its type, so the string has four characters and
            // shows the place of each tab as well as its type.
            tabs += view->page(index)->noteType();
            if (view->page(index)->isNoteEnabled()) {
                // The owner is compared for pages in use only, as the others show no note.
                EXPECT_EQ(view->page(index)->ownerId(), test.owner) << label;
            }
        }
        EXPECT_EQ(tabs, QString::fromLatin1(test.tabs)) << label;
        auto* shown = qobject_cast<CNotesPage*>(view->sheet()->GetActivePage());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->noteType(), QString::fromLatin1(test.shown)) << label;
    }
    // The caption names a role by its role.
    EXPECT_TRUE(view->frameTitle().contains(QStringLiteral("Midwife"))) << view->frameTitle().toStdString();
}

} // namespace

