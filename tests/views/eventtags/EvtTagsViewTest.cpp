// The event tag window driven as a user would, headless, on a scratch copy
// of the sample family: a new tag with a sentence, a template and a witness
// role, used on an event and previewed; stored, reopened, renamed, merged
// into another tag, copied and deleted, each checked in the database.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "eventtags/SentencePreview.h"
#include "foundation/Languages.h"
#include "foundation/QStringPrinter.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "model/ViewKind.h"
#include "foundation/StringLoader.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/SplitterBar.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsGeneralPage.h"
#include "views/eventtags/EvtTagsLinksPage.h"
#include "views/eventtags/EvtTagsNotesPage.h"
#include "views/eventtags/EvtTagsSentencesPage.h"
#include "ui/ControlNames.h"
#include "views/eventtags/EvtTagsView.h"
#include "views/eventtags/EvtTagsWitnessesPage.h"
#include "views/eventtags/RegisterViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// English without a sublanguage: the language of the built-in tags.
constexpr int kEnglishNeutral = 9;
// Windows language ids hold the primary language in the low ten bits and the sublanguage above
// them: 1031 is 1 * 1024 + 7, German with sublanguage 1, while the 9 above is English with
// sublanguage 0. The tests also write 1036 for French, 1 * 1024 + 12.
constexpr int kGerman = 1031;

// Holds one tag window over the scratch document that the base fixture opens. The tests act on the
// window's pages and then read the tables through value() and rows(), so a check sees what was
// stored and not what a control happens to show. A test that reopens the window resets view first
// and then calls Open().
class EvtTagsViewTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class must run first: it supplies doc, db and services, which everything below
        // uses.
        SampleDocumentTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this test the
        // lines below would go on with a document that may not be open.
        if (HasFatalFailure())
            return;
        // The lowest ID wins if several names start with Thomas, so the choice does not change
        // between runs. No match converts to 0, which the assertion below stops.
        thomas = value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Thomas%' ORDER BY [ID]")).toInt();
        ASSERT_GT(thomas, 0);
        Open();
    }
    void TearDown() override
    {
        // The window was built on doc, so it has to go before the base class takes the document
        // down.
        view.reset();
        SampleDocumentTest::TearDown();
    }

    // Also called in the middle of a test to check what a fresh window reads back. Callers reset
    // view beforehand: the assignment below builds the new window before it destroys an old one,
    // so two would otherwise be alive together.
    void Open()
    {
        view = std::make_unique<CEvtTagsView>(doc);
        // A fixed size gives the pages a known width; the splitter test relies on this and later
        // widens the window to 1200 to compare.
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        // Showing a widget posts layout and paint events. Handling them here means the tests start
        // with controls that have their real sizes.
        QApplication::processEvents();
    }
    // Callers convert the result themselves; a null value becomes 0 with toInt() and an empty text
    // with toString(), so a check against 0 does not tell a null from a stored zero.
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
    // Turns each record into one string, its cells joined by a bar, so that a whole result
    // compares with a QStringList in one expectation: Tag APPR and Role MASTER give "APPR|MASTER".
    // Nulls come out as empty cells, and a bar inside a cell is not escaped.
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, params)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Looks the page up through view on each call, so it stays right after a reopen, where a
    // reference kept from the earlier window would dangle.
    CEvtTagsGeneralPage& general() { return *view->generalPage(); }

    // Types a new tag on the general page and saves it; its row id.
    int NewTag(const QString& code, const QString& name, const QString& sentence)
    {
        // The order matters from here on: the name and sentence go in before the code, because
        // finishing the code field is what saves the row, with whatever the other fields hold by
        // then.
        EXPECT_TRUE(view->NewTag());
        // A new tag is in the list's language, else the interface language.
        const int filter = general().languageFilter();
        // With the filter on 1036 the tag must be French; with the filter at 0 it takes the
        // interface language.
        EXPECT_EQ(view->tags()->m_Language, filter > 0 ? filter : ResolveUiLanguage());
        // Kept for the tests, which build their expected rows from it and so do not depend on the
        // language of the machine.
        newLanguage = view->tags()->m_Language;
        general().nameEdit->setText(name);
        general().sentenceEdit->setPlainText(sentence);
        // Leaving the code field of a new tag saves and shows it.
        general().tagEdit->setText(code);
        // QLineEdit does not send this signal when its text is set from code, so it is sent by
        // hand to stand for the user leaving the field.
        emit general().tagEdit->editingFinished();
        // Still adding means that the save was refused; the last message box then gives the reason
        // in the test's output.
        EXPECT_FALSE(view->IsAddingRecord()) << services.messages().LastText().toStdString();
        return view->GetShownID();
    }
    // Types into the grid of a page as the user would, then saves.
    void TypeCell(CEvtTagsGridPage& page, const QString& name, int column, const QString& text)
    {
        // Rows are found by the label in column 0, and every row with that label gets the text. If
        // no row matches, nothing is typed and nothing fails here; the later database check shows
        // it. The tests follow this with SaveRecord or a change of page before they read the
        // tables.
        for (int row = 0; row < page.grid->GetItemCount(); ++row) {
            if (page.grid->GetItemText(row, 0) == name)
                page.grid->SetItemText(row, column, text);
        }
    }
    // Writes the event through a record set of its own, not through the window, so the window has
    // to find it in the database. The person goes in as the primary one; the date stays empty,
    // which the preview check depends on.
    int AddEvent(const QString& tag, int person)
    {
        CEventsSet events(db);
        events.Open();
        events.AddNew();
        events.m_Tag = tag;
        events.m_Primary = person;
        events.m_Spouse = 0;
        events.m_Other = 0;
        events.m_Date = QString();
        events.Update();
        // The row just added is taken to be the one with the highest ID, so nothing else may add
        // events in between.
        return value(QStringLiteral("SELECT max([ID]) FROM [Events]")).toInt();
    }

    std::unique_ptr<CEvtTagsView> view;
    int thomas = 0;
    int newLanguage = 0;
};

} // namespace

// Follows one tag through its whole life: typed, given a role and a template, used by an event,
// read back by a new window and finally merged away. Each stage builds on the rows of the one
// before, so the order cannot be changed, and the steps others depend on use ASSERT to stop the
// test at once.
TEST_F(EvtTagsViewTest, ANewTagWithSentenceTemplateAndRoleIsStoredUsedAndMerged)
{
    // A new tag typed on the general page, in English.
    const int appr = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed [D+L]"));
    ASSERT_GT(appr, 0);
    const QString ui = QString::number(newLanguage);
    // Masking with 16 reads a single bit of the flags, which a newly typed tag is expected to
    // carry, and leaves the other bits out of the comparison.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Name], [Sentence], [Flags] & 16 FROM [Event Tags] WHERE [ID] = ?"), {appr}),
        QStringList{QStringLiteral("APPR|%1|Apprenticeship|[P] was apprenticed [D+L]|16").arg(ui)});
    // The list shows it.
    EXPECT_TRUE(general().listedIds().contains(appr));

    // A witness role on the witnesses page.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->witnessesPage()));
    // This reference belongs to the present window and must not be used after the reset further
    // down; the same holds for the sentences page.
    CEvtTagsWitnessesPage& witnesses = *view->witnessesPage();
    ASSERT_TRUE(witnesses.AddNamedRow(QStringLiteral("MASTER")));
    // Columns are addressed by number: on this page 2 is stored as Singular and 5 as Template, as
    // the query after the save shows. The sentences page has its own numbering, where 4 is stored
    // as Forward.
    TypeCell(witnesses, QStringLiteral("MASTER"), 2, QStringLiteral("master"));
    TypeCell(witnesses, QStringLiteral("MASTER"), 5, QStringLiteral("[W] was the master of [P]"));
    // A template on the sentences page (leaving the witnesses page saves it).
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sentencesPage()));
    CEvtTagsSentencesPage& sentences = *view->sentencesPage();
    ASSERT_TRUE(sentences.AddNamedRow(QStringLiteral("Clerk")));
    TypeCell(sentences, QStringLiteral("Clerk"), 4, QStringLiteral("[P] was apprenticed as a clerk [D+L]"));
    ASSERT_TRUE(view->SaveRecord());
    // There is no WHERE clause, so this also proves that no other role exists. The Sequence of 1
    // is given by the program, as nothing here types it.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Role], [Singular], [Template], [Sequence] FROM [Event Roles]")),
        QStringList{QStringLiteral("APPR|%1|MASTER|master|[W] was the master of [P]|1").arg(ui)});
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Name], [Forward], [Sequence] FROM [Event Templates]")),
        QStringList{QStringLiteral("APPR|%1|Clerk|[P] was apprenticed as a clerk [D+L]|1").arg(ui)});

    // Used on an event of the sample family, its sentence previews.
    const int event = AddEvent(QStringLiteral("APPR"), thomas);
    CEventsSet events(db);
    events.Open();
    // The preview reads the event on which the set stands, so the set must be placed on it first.
    ASSERT_TRUE(events.FindByID(event));
    QString preview;
    // The event has an empty date and was given no place, so [D+L] expands to nothing and the
    // blank before it goes too: the result ends at "apprenticed" without a trailing space.
    ExpandSentencePreview(preview, QStringLiteral("[P] was apprenticed [D+L]"), thomas, &events, nullptr, kPreviewPlainText, nullptr);
    EXPECT_EQ(preview, QStringLiteral("Thomas Hartwell was apprenticed"));

    // Reopened, the window shows what was stored.
    view.reset();
    Open();
    ASSERT_TRUE(view->GoToRecord(appr, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    EXPECT_EQ(general().tagEdit->text(), QStringLiteral("APPR"));
    EXPECT_EQ(general().nameEdit->text(), QStringLiteral("Apprenticeship"));
    EXPECT_EQ(general().sentenceEdit->toPlainText(), QStringLiteral("[P] was apprenticed [D+L]"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->linksPage()));
    // One event uses the tag, so the links page must list one row, and that row must lead back to
    // the event's primary person.
    EXPECT_EQ(view->linksPage()->eventList->GetItemCount(), 1);
    EXPECT_EQ(view->linksPage()->PersonOfRow(0), thomas);

    // A second tag keeps; APPR merges into it: the event and the role follow.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    const int educ = NewTag(QStringLiteral("EDUC"), QStringLiteral("Education"), QStringLiteral("[P] was educated [D+L]"));
    ASSERT_GT(educ, 0);
    // Stands in for the dialog that asks for a code. The shown tag, EDUC, is the one that stays
    // and is named in the heading; the code handed back is the one that disappears. It is given in
    // lower case to check that case does not matter.
    view->SetCodePrompt([](const QString& heading, QString& code) {
        EXPECT_TRUE(heading.contains(QStringLiteral("EDUC")));
        code = QStringLiteral("appr");
        return true;
    });
    // The answer has to be queued before the call, because the question is asked and answered
    // inside MergeTag.
    services.messages().Script({IDOK});
    ASSERT_TRUE(view->MergeTag()) << services.messages().LastText().toStdString();
    // The event was stored with the code APPR, so the merge must rewrite the code in the events
    // and not just remove the tag's row.
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Events] WHERE [ID] = ?"), {event}).toString(), QStringLiteral("EDUC"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = 'APPR'")).toInt(), 0);
    // Exactly one role and one template are left, both under the new code: they were moved,
    // neither copied nor lost.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Role] FROM [Event Roles]")), QStringList{QStringLiteral("EDUC|MASTER")});
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name] FROM [Event Templates]")), QStringList{QStringLiteral("EDUC|Clerk")});
    // The kept row keeps its own sentence.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sentence] FROM [Event Tags] WHERE [ID] = ?"), {educ}).toString(),
        QStringLiteral("[P] was educated [D+L]"));
    EXPECT_EQ(view->GetShownID(), educ);
    // Looks over the whole database for references that lead nowhere, which the single queries
    // above would not notice.
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Events refer to a tag by its code and not by its row ID, so a new code has to reach them too.
// The second half checks the opposite case, a code that is taken, where neither tag may change.
TEST_F(EvtTagsViewTest, RenamingTheCodeOnTheGeneralPageMovesItsEvents)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    const int event = AddEvent(QStringLiteral("APPR"), thomas);
    // Leaving the code field asks and renames; the name typed with it stays.
    general().nameEdit->setText(QStringLiteral("Apprenticeship (trade)"));
    general().tagEdit->setText(QStringLiteral("_APPRENTICE"));
    // Renaming a stored tag asks first, unlike the first save of a new one, so an OK must be
    // waiting before the field is left.
    services.messages().Script({IDOK});
    emit general().tagEdit->editingFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(), QStringLiteral("_APPRENTICE"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Events] WHERE [ID] = ?"), {event}).toString(), QStringLiteral("_APPRENTICE"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(),
        QStringLiteral("Apprenticeship (trade)"));
    // Another tag's code is refused and the code comes back.
    services.messages().Clear();
    // All columns of every BIRT row are kept for comparison, so that any change to the tag whose
    // code was asked for would show.
    const QStringList births = rows(QStringLiteral("SELECT * FROM [Event Tags] WHERE [Tag] = 'BIRT'"));
    // Lower case again: "birt" must count as the code BIRT that is already in use.
    general().tagEdit->setText(QStringLiteral("birt"));
    emit general().tagEdit->editingFinished();
    EXPECT_EQ(general().tagEdit->text(), QStringLiteral("_APPRENTICE"));
    // The messages were cleared just before, so exactly one means that the refusal was reported
    // once and no rename question came with it.
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("already used"))) << services.messages().LastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [Event Tags] WHERE [Tag] = 'BIRT'")), births);
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(), QStringLiteral("_APPRENTICE"));
}

// Covers the two ways to copy a tag, as a new tag with its own code and as a further language of
// the same code, then how the list chooses among language rows, and last the deletion of one of
// them.
TEST_F(EvtTagsViewTest, DuplicateCopyIntoALanguageAndDelete)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    // A copy as a new tag.
    ASSERT_TRUE(view->DuplicateTag(0));
    // The copy becomes the shown record, which is why GetShownID gives its ID. Both code and name
    // get a 1 at the end, since the code APPR is already in use.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name] FROM [Event Tags] WHERE [ID] = ?"), {view->GetShownID()}),
        QStringList{QStringLiteral("APPR1|Apprenticeship1")});
    // Into French through the language filter.
    ASSERT_TRUE(view->GoToRecord(tag, true));
    // The filter is more than a view of the list here: its language is the one that the copy below
    // is made in.
    general().ChooseLanguageFilter(1036);
    ASSERT_TRUE(view->CopyToFilterLanguage());
    // Sorting is by the language number, so the expected order holds when the interface language
    // has an id below 1036, as with 9 or 1033.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Language], [Name] FROM [Event Tags] WHERE [Tag] = 'APPR' ORDER BY 1")),
        (QStringList{QStringLiteral("%1|Apprenticeship").arg(newLanguage), QStringLiteral("1036|Apprenticeship")}));
    // A template typed on the sentences page under French is French, even
    // while the English row is shown.
    ASSERT_TRUE(view->GoToRecord(tag, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sentencesPage()));
    // The page's own language choice decides the language of rows added to the grid, apart from
    // the language of the shown tag row.
    view->sentencesPage()->ChooseLanguage(1036);
    ASSERT_TRUE(view->sentencesPage()->AddNamedRow(QStringLiteral("Clerc")));
    TypeCell(*view->sentencesPage(), QStringLiteral("Clerc"), 4, QStringLiteral("[P] fut apprenti clerc [D+L]"));
    // No explicit save here: leaving the sentences page is what stores the new template.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Language], [Name], [Forward] FROM [Event Templates]")),
        QStringList{QStringLiteral("APPR|1036|Clerc|[P] fut apprenti clerc [D+L]")});
    // Going to the English row switched the list to English; French again
    // shows the tag by its French row.
    EXPECT_NE(general().languageFilter(), 1036);
    general().ChooseLanguageFilter(1036);
    // The exact French list holds only the copy; the best-language one
    // holds each tag once.
    general().ChooseBestLanguage(false);
    for (int id : general().listedIds())
        EXPECT_EQ(value(QStringLiteral("SELECT [Language] FROM [Event Tags] WHERE [ID] = ?"), {id}).toInt(), 1036);
    // In this mode a tag without a French row is still listed by another of its rows, so the list
    // must be as long as the number of different codes, not the number of French rows.
    general().ChooseBestLanguage(true);
    EXPECT_EQ(general().listedIds().size(),
        value(QStringLiteral("SELECT count(DISTINCT [Tag]) FROM [Event Tags]")).toInt());
    // Deleting the shown French row asks and removes that row alone.
    const int french = view->GetShownID();
    // Makes sure that a French row is the one about to be deleted; otherwise the two counts below
    // would prove nothing.
    ASSERT_EQ(value(QStringLiteral("SELECT [Language] FROM [Event Tags] WHERE [ID] = ?"), {french}).toInt(), 1036);
    services.messages().Script({IDOK});
    view->DeleteTag();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [ID] = ?"), {french}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [ID] = ?"), {tag}).toInt(), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Checks that a joint edit of two rows writes the flag that was clicked and leaves alone both the
// fields it cannot edit and the tags outside the selection.
TEST_F(EvtTagsViewTest, FlagsOfSeveralSelectedRowsChangeTogether)
{
    const int first = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    // Set directly in the database, so the window has to be sent to the record afterwards to pick
    // up the values.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Secondary] = 1, [Directional] = 1 WHERE [ID] = ?"), {first});
    // The shown row is the directional one: the joint edit disables its
    // direction box but must not clear its direction.
    ASSERT_TRUE(view->GoToRecord(first, true));
    const QList<int> listed = general().listedIds();
    const int row = int(listed.indexOf(first));
    ASSERT_GE(row, 0);
    // Shift+Down needs a row below the first one, so the new tag must not be the last in the list.
    ASSERT_LT(row + 1, listed.size());
    const int second = listed.at(row + 1);
    // Rows of other tags do not change (the two tags' other languages take
    // their new words).
    const QString otherTags = QStringLiteral("SELECT * FROM [Event Tags] WHERE [Tag] NOT IN "
                                             "(SELECT [Tag] FROM [Event Tags] WHERE [ID] IN (?, ?)) ORDER BY [ID]");
    // The two tags are left out by code and not by row ID, because a joint change also reaches
    // their rows in other languages. What remains must be identical after the save.
    const QStringList otherRows = rows(otherTags, {first, second});
    // Shift+Down selects the row below as well.
    general().tagList->SelectItem(row, true);
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(general().tagList, &shiftDown);
    ASSERT_TRUE(general().isSeveralRows());
    // With several rows selected the direction cannot be edited. The later check for "64|1|1"
    // proves that the disabled box was not read as a cleared one.
    EXPECT_FALSE(general().directionalBox->isEnabled());
    general().flagBoxes.value(kTagGroupD)->setCheckState(Qt::Checked);
    // Setting the state from code is not a click, so the handler is called directly after the box
    // has been changed.
    general().ClickFlag(kTagGroupD);
    ASSERT_TRUE(view->SaveRecord());
    // The mask gives either 64 or 0, so the check is on this one flag whatever others the second
    // tag had.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] & 64 FROM [Event Tags] WHERE [ID] = ?"), {second}).toInt(), 64);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flags] & 64, [Directional], [Secondary] FROM [Event Tags] WHERE [ID] = ?"), {first}),
        QStringList{QStringLiteral("64|1|1")});
    EXPECT_EQ(rows(otherTags, {first, second}), otherRows);
}

// The page's fields have no save of their own here: SaveRecord on the window must collect them
// from the active page into the tag's row.
TEST_F(EvtTagsViewTest, TheNotesPageStoresDefinitionNotesAndDefaults)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    CEvtTagsNotesPage& notes = *view->notesPage();
    notes.definitionEdit->setPlainText(QStringLiteral("Training in a trade"));
    notes.notesEdit->setPlainText(QStringLiteral("Indentures survive for some."));
    // The position in the list is itself the stored number: index 5 is read back as 5 below.
    notes.siteTypeCombo->setCurrentIndex(5); // Courthouse
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(value(QStringLiteral("SELECT [Default Local Site Type] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toInt(), 5);
    // Looks for the typed words inside the stored text, so the check does not depend on anything
    // the field may keep around them. The notes are checked in the same way.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Definition] FROM [Event Tags] WHERE [ID] = ?"), {tag})
                    .toString()
                    .contains(QStringLiteral("Training in a trade")));
    EXPECT_TRUE(value(QStringLiteral("SELECT [Notes] FROM [Event Tags] WHERE [ID] = ?"), {tag})
                    .toString()
                    .contains(QStringLiteral("Indentures survive")));
    // Nothing was chosen for this default, so saving the page must not invent one.
    EXPECT_EQ(value(QStringLiteral("SELECT [Default Source Template] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toInt(), 0);
}

// Makes the window as the main frame does, from a view kind, instead of by its constructor. The
// result must be the right class and work like the window the fixture makes.
TEST_F(EvtTagsViewTest, TheFrameMakesTheWindowByItsViewKind)
{
    // Must come before the lookup, which can only hand out factories that have been registered.
    EventTagViews::RegisterViews();
    const CFrameHost::ViewFactory make = CFrameHost::ViewFactoryOf(kViewEventTags);
    ASSERT_TRUE(make);
    // The factory returns a bare pointer; the test owns it, and it is destroyed at the end of the
    // test body, before TearDown closes the document.
    std::unique_ptr<QWidget> made(make(&doc, kViewEventTags));
    auto* opened = qobject_cast<CEvtTagsView*>(made.get());
    ASSERT_NE(opened, nullptr);
    // The caller does this first fill, just as Open() does for the fixture's window, before any
    // record is asked for.
    opened->OnInitialUpdate();
    const int birth = value(QStringLiteral("SELECT [ID] FROM [Event Tags] WHERE [Tag] = 'BIRT' ORDER BY [ID]")).toInt();
    view.reset(); // one window on the tags at a time
    ASSERT_TRUE(opened->GoToRecord(birth, false));
    EXPECT_EQ(opened->generalPage()->tagEdit->text(), QStringLiteral("BIRT"));
    EXPECT_EQ(opened->viewKind(), kViewEventTags);
}

// The filters come first, because the navigation steps need the unfiltered list that the filter
// part ends with.
TEST_F(EvtTagsViewTest, TheListsFiltersAndNavigation)
{
    // A tag with rows in several languages is listed several times, so the codes are sorted and
    // reduced to one each. The comparison is then about which tags are listed, not how often or in
    // what order.
    const auto listedTags = [&] {
        QStringList tags;
        for (int id : general().listedIds())
            tags << value(QStringLiteral("SELECT [Tag] FROM [Event Tags] WHERE [ID] = ?"), {id}).toString();
        tags.sort();
        tags.removeDuplicates();
        return tags;
    };
    // Filter 0 stands for every language, so that the group filter alone decides what is listed.
    general().ChooseLanguageFilter(0);
    general().ChooseGroupFilter(kTagGroupSpecialRows);
    EXPECT_EQ(listedTags(), (QStringList{QStringLiteral("GLOBAL"), QStringLiteral("INITIAL")}));
    // The shown row follows the list.
    EXPECT_TRUE(listedTags().contains(view->tags()->m_Tag));
    // No tag of the sample is in group D: the list says so and shows all.
    services.messages().Clear();
    general().ChooseGroupFilter(6);
    ASSERT_EQ(services.messages().Messages().size(), 1);
    // The combo goes back to the group chosen before, and the list keeps that group's two tags: a
    // choice without any match does not take effect. The combo's index is the same number as the
    // filter.
    EXPECT_EQ(general().groupCombo->currentIndex(), kTagGroupSpecialRows);
    EXPECT_EQ(listedTags(), (QStringList{QStringLiteral("GLOBAL"), QStringLiteral("INITIAL")}));
    general().ChooseGroupFilter(0);
    const QList<int> all = general().listedIds();
    // With both filters at 0 nothing is held back, so the list has as many entries as the table
    // has rows, all languages included.
    EXPECT_EQ(all.size(), value(QStringLiteral("SELECT count(*) FROM [Event Tags]")).toInt());
    // First, next, last; next on the last row stays.
    ASSERT_TRUE(view->OnCommand(kCmdFirstRecord));
    EXPECT_EQ(view->GetShownID(), all.first());
    ASSERT_TRUE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), all.at(1));
    ASSERT_TRUE(view->OnCommand(kCmdLastRecord));
    EXPECT_EQ(view->GetShownID(), all.last());
    // The return value is left unchecked, since what matters is the line below: the shown record
    // must not wrap round to the first one or disappear.
    view->OnCommand(kCmdNextRecord);
    EXPECT_EQ(view->GetShownID(), all.last());
    // The filters are kept in the database for the next window.
    general().ChooseGroupFilter(20);
    // The document already holds the group under the key 'S' while the window is still open, so
    // the choice is kept when it is made and not on closing.
    EXPECT_EQ(doc.GetLastRecordID('S'), 20);
}

// The two lookups of the header share one rule: a hit moves the window to the tag, a miss returns
// false and leaves the shown tag where it was.
TEST_F(EvtTagsViewTest, TheHeaderLooksUpACodeOrAName)
{
    // A code typed in lower case is found: in the interface language when
    // the tag has a row in it, else its row of another language.
    ASSERT_NE(ResolveUiLanguage(), kGerman);
    // The German row is put in first and so precedes the other in the table. A lookup that took
    // the first CENS row would show "Volkszählung" and fail.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('CENS', ?, 'Volkszählung'), "
                               "('CENS', ?, 'Census')"),
        {kGerman, ResolveUiLanguage()});
    ASSERT_TRUE(view->LookUpTagCode(QStringLiteral("cens")));
    EXPECT_EQ(view->tags()->m_Language, ResolveUiLanguage());
    EXPECT_EQ(view->tags()->m_Name, QStringLiteral("Census"));
    // Moves to another tag in between, so that the next lookup has to change the record to
    // succeed.
    ASSERT_TRUE(view->LookUpTagCode(QStringLiteral("MARR")));
    ASSERT_TRUE(view->LookUpTagCode(QStringLiteral("birt")));
    EXPECT_EQ(view->tags()->m_Tag, QStringLiteral("BIRT"));
    // BIRT has no row in the interface language, so the lookup falls back to the row with language
    // 9 instead of reporting the code as unknown.
    EXPECT_EQ(view->tags()->m_Language, kEnglishNeutral) << "the built-in tag's one row";
    EXPECT_EQ(view->numberField()->text(), QStringLiteral("BIRT"));
    const int birth = view->GetShownID();
    // An unknown code is reported and the header shows the tag again.
    services.messages().Clear();
    EXPECT_FALSE(view->LookUpTagCode(QStringLiteral("nope")));
    ASSERT_EQ(services.messages().Messages().size(), 1);
    // The message names the code in capitals although it was typed as "nope": the lookup converts
    // the text before it searches.
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("NOPE")));
    EXPECT_EQ(view->GetShownID(), birth);
    EXPECT_EQ(view->numberField()->text(), QStringLiteral("BIRT"));
    // A name goes to its tag.
    ASSERT_TRUE(view->LookUpTagName(QStringLiteral("Marriage")));
    EXPECT_EQ(view->tags()->m_Tag, QStringLiteral("MARR"));
    EXPECT_FALSE(view->LookUpTagName(QStringLiteral("Coronation")));
    EXPECT_EQ(view->tags()->m_Tag, QStringLiteral("MARR"));
}

// Roles and templates belong to a code and language together, not to one tag row. While a twin row
// shares both, deleting one of the two must leave them; when the last such row goes, they go as
// well.
TEST_F(EvtTagsViewTest, DeletingASecondRowOfALanguageKeepsRolesAndTemplates)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->witnessesPage()));
    ASSERT_TRUE(view->witnessesPage()->AddNamedRow(QStringLiteral("MASTER")));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    // A second row of the tag in the same language, as an import may leave.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('APPR', ?, 'Apprentice')"),
        {newLanguage});
    // The insert went past the window, so the new row's ID is read back as the highest one in the
    // table.
    const int twin = value(QStringLiteral("SELECT max([ID]) FROM [Event Tags]")).toInt();
    // The window's record set was opened before the insert and has to be read again before it can
    // go to the new row.
    view->tags()->Reopen();
    ASSERT_TRUE(view->GoToRecord(twin, true));
    services.messages().Clear();
    services.messages().Script({IDOK});
    view->DeleteTag();
    ASSERT_GE(services.messages().Messages().size(), 1);
    // The first message is the question itself. Its wording must differ for a second row, so that
    // the user knows the roles are not at stake.
    EXPECT_TRUE(services.messages().Messages().first().text.contains(QStringLiteral("second row")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [ID] = ?"), {twin}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [ID] = ?"), {tag}).toInt(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Role] FROM [Event Roles]")), QStringList{QStringLiteral("APPR|MASTER")});
    // The tag's only row of the language goes with its roles.
    ASSERT_TRUE(view->GoToRecord(tag, true));
    // A queued answer serves one question, so the second deletion needs its own OK.
    services.messages().Script({IDOK});
    view->DeleteTag();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = 'APPR'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Roles]")).toInt(), 0);
    // The deleted row was the one on show, so the window must have moved to another existing
    // record instead of keeping a dead ID.
    EXPECT_GT(view->GetShownID(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// A language of 0 counts as blank. Tag rows and roles must be filled in together: if one of them
// kept 0, the role would no longer share code and language with its tag.
TEST_F(EvtTagsViewTest, BlankLanguagesTakeTheInterfaceLanguage)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Language] = 0 WHERE [ID] = ?"), {tag});
    db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Language], [Role]) VALUES ('APPR', 0, 'MASTER')"));
    services.messages().Script({IDOK});
    view->SetBlankLanguages();
    EXPECT_EQ(value(QStringLiteral("SELECT [Language] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toInt(), ResolveUiLanguage());
    EXPECT_EQ(value(QStringLiteral("SELECT [Language] FROM [Event Roles]")).toInt(), ResolveUiLanguage());
    // The command rewrites rows under the open window, which must still stand on the same tag
    // afterwards.
    EXPECT_EQ(view->GetShownID(), tag);
}

// The reverse side of the sentences exists for directional tags, so the test first makes the tag
// one, saves and shows it again, and then types on that side.
TEST_F(EvtTagsViewTest, ReverseSentencesAndUniqueRolesAreStored)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    // A couple tag may be directional.
    general().secondaryCombo->setCurrentIndex(2);
    // The combo box sends activated when a user chooses an item, not when the index is set from
    // code, so the signal is sent by hand. The same goes for the clicked signal of the box below.
    emit general().secondaryCombo->activated(2);
    general().directionalBox->setChecked(true);
    emit general().directionalBox->clicked(true);
    ASSERT_TRUE(view->SaveRecord());
    // Shows the stored row again, so the check after it is on what was saved and not on the state
    // of the box.
    view->ShowRecord();
    ASSERT_TRUE(view->tags()->m_Directional);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sentencesPage()));
    CEvtTagsSentencesPage& sentences = *view->sentencesPage();
    ASSERT_TRUE(sentences.sideButton->isEnabled());
    sentences.ToggleSide();
    ASSERT_EQ(sentences.side(), 1);
    // On side 1 the same columns lead to other fields: 2 is stored as Name Reverse and 4 as
    // Reverse. The query at the end shows that the forward sentence was not overwritten.
    TypeCell(sentences, sentences.tagRowLabel(), 2, QStringLiteral("Taking an apprentice"));
    TypeCell(sentences, sentences.tagRowLabel(), 4, QStringLiteral("[S] took [P] as apprentice"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->witnessesPage()));
    CEvtTagsWitnessesPage& witnesses = *view->witnessesPage();
    ASSERT_TRUE(witnesses.AddNamedRow(QStringLiteral("GUARANTOR")));
    // A yes or no column of the grid takes its value as text, and "1" is stored as 1.
    TypeCell(witnesses, QStringLiteral("GUARANTOR"), 4, QStringLiteral("1"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Secondary], [Directional], [Sentence], [Name Reverse], [Reverse] FROM [Event Tags] "
                                  "WHERE [ID] = ?"),
                  {tag}),
        QStringList{QStringLiteral("2|1|[P] was apprenticed|Taking an apprentice|[S] took [P] as apprentice")});
    EXPECT_EQ(rows(QStringLiteral("SELECT [Role], [Unique] FROM [Event Roles]")), QStringList{QStringLiteral("GUARANTOR|1")});
}

// Runs one table of commands twice, without and with the lock, so that each command's two states
// stand side by side.
TEST_F(EvtTagsViewTest, TheEditingLockDisablesTheCommandsThatChangeTags)
{
    // Two entries do not follow the lock: setting blank languages stays enabled under it, and
    // resetting the layout is disabled in both runs because the general page is the active one.
    struct Case
    {
        int command;
        bool unlocked, locked;
    } cases[] = {
        {kCmdNewRecord, true, false}, {kCmdDeleteRecord, true, false}, {kCmdDuplicateItem, true, false},
        {kCmdMergeRecord, true, false}, {kCmdSetBlankLanguages, true, true}, {kCmdResetTreeWidth, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->IsCommandEnabled(c.command), c.unlocked) << c.command;
    // The option is changed without telling the window, so IsCommandEnabled must look at it anew
    // on each call. It is set back before the layout command is tried.
    options.Editing = 1;
    for (const Case& c : cases)
        EXPECT_EQ(view->IsCommandEnabled(c.command), c.locked) << c.command;
    options.Editing = 0;
    // Reset layout is the other pages' command.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sentencesPage()));
    EXPECT_TRUE(view->OnCommand(kCmdResetTreeWidth));
}

// A save here touches three tables' worth of rows at once: the role, the shown tag row and its
// French row. If any one write fails, none of them may stay changed, or the languages of one tag
// would disagree.
TEST_F(EvtTagsViewTest, SavingATagIsAllOrNothingAtEveryRowWrite)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->witnessesPage()));
    ASSERT_TRUE(view->witnessesPage()->AddNamedRow(QStringLiteral("MASTER")));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    general().ChooseLanguageFilter(1036);
    ASSERT_TRUE(view->CopyToFilterLanguage()); // a French row the flags go to
    ASSERT_TRUE(view->GoToRecord(tag, true));
    int run = 0;
    // The helper runs the callback repeatedly, so the callback has to set up its own starting
    // state and type everything again each time.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Each try starts from what is stored, as the user would see it.
        view->CancelRecord();
        // The window may still hold values from a failed try; reading the set again makes sure the
        // next one starts from the stored rows.
        view->tags()->Reopen();
        if (!view->GoToRecord(tag, true) || !view->sheet()->SetActivePage(view->generalPage()))
            return false;
        // The number grows with each try, so a name left over from an earlier one cannot pass for
        // the present result. The role typed below uses the same number, which ties the two writes
        // to one try.
        general().nameEdit->setText(QStringLiteral("Apprenticeship %1").arg(++run));
        general().flagBoxes.value(kTagGroupA)->setCheckState(Qt::Checked);
        general().ClickFlag(kTagGroupA);
        // Leaving the general page keeps its values in the shown row; the
        // role typed next is saved with them.
        if (!view->sheet()->SetActivePage(view->witnessesPage()))
            return false;
        TypeCell(*view->witnessesPage(), QStringLiteral("MASTER"), 2, QStringLiteral("master %1").arg(run));
        return view->SaveRecord();
    });
    EXPECT_GE(writes, 3); // the role, the tag row and its French row
    // The flag was ticked on one row, yet both languages must carry it: flags belong to the tag as
    // a whole, while the names stay separate.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Language], [Flags] & 2 FROM [Event Tags] WHERE [Tag] = 'APPR' ORDER BY 1")),
        (QStringList{QStringLiteral("%1|2").arg(newLanguage), QStringLiteral("1036|2")}));
    // By now run holds the number of the last try, so the stored role and name must both be from
    // that one.
    EXPECT_EQ(value(QStringLiteral("SELECT [Singular] FROM [Event Roles]")).toString(), QStringLiteral("master %1").arg(run));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(),
        QStringLiteral("Apprenticeship %1").arg(run));
}

// Typed once: every failed save keeps the tag's values and the role typed,
// so that the next save writes all of it, the other language's row too.
TEST_F(EvtTagsViewTest, AFailedSaveKeepsEverythingTypedForTheNextSave)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->witnessesPage()));
    ASSERT_TRUE(view->witnessesPage()->AddNamedRow(QStringLiteral("MASTER")));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    general().ChooseLanguageFilter(1036);
    ASSERT_TRUE(view->CopyToFilterLanguage());
    ASSERT_TRUE(view->GoToRecord(tag, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    general().nameEdit->setText(QStringLiteral("Apprenticeship, typed once"));
    general().flagBoxes.value(kTagGroupA)->setCheckState(Qt::Checked);
    general().ClickFlag(kTagGroupA);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->witnessesPage()));
    TypeCell(*view->witnessesPage(), QStringLiteral("MASTER"), 2, QStringLiteral("master, typed once"));
    // In contrast to the test before, the callback types nothing and just saves again. Values lost
    // in a failed save could therefore not come back, and the checks below would find the old
    // ones.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->SaveRecord(); }, QStringLiteral("typed once"));
    EXPECT_GE(writes, 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(),
        QStringLiteral("Apprenticeship, typed once"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Singular] FROM [Event Roles]")).toString(), QStringLiteral("master, typed once"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Language], [Flags] & 2 FROM [Event Tags] WHERE [Tag] = 'APPR' ORDER BY 1")),
        (QStringList{QStringLiteral("%1|2").arg(newLanguage), QStringLiteral("1036|2")}));
}

// With all languages shown, the sentences grid also has a line for each row of the tag. Deleting
// such a line removes a tag row, under three rules checked in turn: the shown row's line is
// refused silently, another language's line asks first, and its templates and roles survive.
TEST_F(EvtTagsViewTest, DeletingAnotherLanguagesRowFromTheSentencesGridAsksAndKeepsItsTemplatesAndRoles)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    general().ChooseLanguageFilter(1036);
    ASSERT_TRUE(view->CopyToFilterLanguage());
    const int french = value(QStringLiteral("SELECT [ID] FROM [Event Tags] WHERE [Tag] = 'APPR' AND [Language] = 1036")).toInt();
    ASSERT_GT(french, 0);
    // A French template and role, which stay when the French row goes.
    db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Language], [Name], [Sequence]) VALUES ('APPR', 1036, 'Clerc', 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Language], [Role], [Sequence]) VALUES ('APPR', 1036, 'MAITRE', 1)"));
    // Every tag row except the French one, in a fixed order, for a before and after comparison of
    // the whole table.
    const QString kept = QStringLiteral("SELECT * FROM [Event Tags] WHERE [ID] <> ? ORDER BY [ID]");
    const QStringList otherTagRows = rows(kept, {french});
    const QStringList definitions = rows(QStringLiteral("SELECT * FROM [Event Templates]")) + rows(QStringLiteral("SELECT * FROM [Event Roles]"));

    // The English row shown, the grid in all languages: both tag rows.
    ASSERT_TRUE(view->GoToRecord(tag, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sentencesPage()));
    CEvtTagsSentencesPage& sentences = *view->sentencesPage();
    // Language 0 puts the rows of all languages in the grid; otherwise the French line would not
    // be there to delete.
    sentences.ChooseLanguage(0);
    // Finds a line by the number attached to it. Lines for tag rows carry the negative of the
    // tag's ID, so tag 120 is looked up as -120. The result is a row index, or -1 if there is no
    // such line.
    const auto gridRowOf = [&](int value) {
        for (int row = 0; row < sentences.grid->GetItemCount(); ++row) {
            if (sentences.grid->GetRowData(row) == value)
                return row;
        }
        return -1;
    };
    const int englishRow = gridRowOf(-tag);
    const int frenchRow = gridRowOf(-french);
    ASSERT_GE(englishRow, 0);
    ASSERT_GE(frenchRow, 0);

    // The shown row's own line is not deleted here, and nothing is asked.
    services.messages().Clear();
    // The delete request goes through the grid as the user's key would, so the rule is tested
    // where it applies and not by calling a function of the page.
    sentences.grid->SelectItem(englishRow, true);
    sentences.grid->RequestDelete();
    EXPECT_TRUE(services.messages().Messages().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = 'APPR'")).toInt(), 2);

    // Another language's line asks; Cancel keeps it.
    QString frenchName;
    // Asks the program for the language's name, so that the expected message is right whatever
    // language the interface uses.
    GetLanguageName(frenchName, 1036);
    services.messages().Script({IDCANCEL});
    sentences.grid->SelectItem(frenchRow, true);
    sentences.grid->RequestDelete();
    ASSERT_EQ(services.messages().Messages().size(), 1);
    // Compares the complete text, which proves that code, name and language fill the message in
    // this order.
    EXPECT_EQ(services.messages().LastText(),
        FormatMessage(ResString(2821), QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), frenchName));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [ID] = ?"), {french}).toInt(), 1);

    // OK deletes that row alone.
    services.messages().Script({IDOK});
    // Selected again, so the second request does not depend on what the cancelled one left
    // selected.
    sentences.grid->SelectItem(frenchRow, true);
    sentences.grid->RequestDelete();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [ID] = ?"), {french}).toInt(), 0);
    EXPECT_EQ(rows(kept, {french}), otherTagRows);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [Event Templates]")) + rows(QStringLiteral("SELECT * FROM [Event Roles]")), definitions);
    // Without this, the comparison above would also succeed if the template and role had not been
    // stored in the first place.
    EXPECT_EQ(definitions.size(), 2);
    EXPECT_EQ(gridRowOf(-french), -1);
    EXPECT_EQ(gridRowOf(-tag), englishRow);
    // The lines below move up by one, so the same index now belongs to the line that followed the
    // French one.
    EXPECT_EQ(sentences.grid->GetCurrentRow(), frenchRow) << "the row at the same place is selected";
    EXPECT_EQ(view->GetShownID(), tag);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->generalPage()));
    // The list on the general page is a separate view of the same table and has to drop the
    // deleted row as well.
    general().ChooseLanguageFilter(0); // every row of every tag
    EXPECT_TRUE(general().listedIds().contains(tag));
    EXPECT_FALSE(general().listedIds().contains(french));
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Opened again: the grid in all languages holds the English row only.
    view.reset();
    Open();
    ASSERT_TRUE(view->GoToRecord(tag, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sentencesPage()));
    view->sentencesPage()->ChooseLanguage(0);
    // Counts the tag lines by their negative numbers; lines for templates do not count.
    int tagRows = 0;
    for (int row = 0; row < view->sentencesPage()->grid->GetItemCount(); ++row)
        tagRows += view->sentencesPage()->grid->GetRowData(row) < 0 ? 1 : 0;
    EXPECT_EQ(tagRows, 1);
}

// The list can show a tag by a row of another language when the filter's language has none. The
// fields then turn grey and the sentence is locked, so that nobody types a French sentence into an
// English row by mistake, while the name can still be changed.
TEST_F(EvtTagsViewTest, ARowOfAnotherLanguageThanTheFilterShowsInTheAlternateLookWithItsSentenceReadOnly)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    const QColor grey(0x80, 0x80, 0x80);
    const QColor normal = QApplication::palette().color(QPalette::Text);
    // If the normal text colour were this grey, the colour checks below could not tell the two
    // states apart.
    ASSERT_NE(grey, normal);
    const auto colourOf = [](QWidget* field) { return field->palette().color(QPalette::Text); };
    // A row counts as foreign when a language is chosen and it is not the row's own. Filter 0
    // chooses none, and newLanguage is the row's own, so neither is foreign; they stand between
    // two foreign cases so that the look must also change back.
    const struct
    {
        int filter;
        bool foreign;
    } cases[] = {{1036, true}, {0, false}, {newLanguage, false}, {1031, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        general().ChooseLanguageFilter(c.filter);
        ASSERT_EQ(view->GetShownID(), tag) << "the list shows the tag by its best row";
        ASSERT_EQ(general().languageFilter(), c.filter);
        EXPECT_EQ(general().sentenceEdit->isReadOnly(), c.foreign);
        // The fields are of different widget classes, so the list's type is written out; it could
        // not be deduced from mixed pointer types.
        for (QWidget* field : std::initializer_list<QWidget*>{general().nameEdit, general().chartLabel,
                 general().secondaryLabel, general().detailEdit, general().localEdit, general().placeEdit,
                 general().sentenceEdit}) {
            EXPECT_EQ(colourOf(field), c.foreign ? grey : normal) << field->objectName().toStdString();
        }
        // A label draws its text with the WindowText colour and not with Text, so it is checked by
        // that role.
        EXPECT_EQ(general().languageName->palette().color(QPalette::WindowText), c.foreign ? grey : normal);
    }
    // The name stays editable and is stored; the sentence is as it was.
    general().ChooseLanguageFilter(1036);
    ASSERT_EQ(view->GetShownID(), tag);
    general().nameEdit->setText(QStringLiteral("Apprenticeship (English)"));
    // Setting the text from code sends textChanged but not textEdited, so the signal of real
    // typing is sent by hand.
    emit general().nameEdit->textEdited(general().nameEdit->text());
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Sentence] FROM [Event Tags] WHERE [ID] = ?"), {tag}),
        QStringList{QStringLiteral("Apprenticeship (English)|[P] was apprenticed")});
}

TEST_F(EvtTagsViewTest, TheNotesSplitterKeepsItsRatioAndResettingTheLayoutHalvesIt)
{
    NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    // The ratio is stored outside the window, so one kept earlier could change the starting
    // position. A ratio of 0 stands for nothing stored.
    CSplitterBar::StoreRatio(CEvtTagsNotesPage::kSplitterSlot, 0.0);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    QApplication::processEvents();
    QSplitter* splitter = view->notesPage()->splitter;
    ASSERT_TRUE(splitter);
    EXPECT_EQ(ControlId(splitter), 2270);
    EXPECT_TRUE(splitter->widget(0)->isAncestorOf(view->notesPage()->definitionEdit));
    EXPECT_TRUE(splitter->widget(1)->isAncestorOf(view->notesPage()->notesEdit));
    // The handle takes part of the width, so the two halves share what is left. All the ratios in
    // this test are worked out from this net width.
    const int total = splitter->width() - splitter->handleWidth();
    ASSERT_GT(total, 100);
    // One pixel is allowed for the odd case: with a width of 301 the halves are 150 and 151.
    EXPECT_LE(std::abs(splitter->sizes().value(0) - total / 2), 1) << "halves with nothing stored";

    // The user moves the bar: the ratio is kept.
    splitter->setSizes({total / 4, total - total / 4});
    // Moving the bar from code does not send this signal, so it is sent as a drag would do it. The
    // page stores the ratio in answer to it.
    emit splitter->splitterMoved(total / 4, 1);
    // The whole-number division costs little: the width is above 100, so even at 101 the share is
    // 25 / 101, about 0.248 and still within the tolerance.
    EXPECT_NEAR(CSplitterBar::StoredRatio(CEvtTagsNotesPage::kSplitterSlot), 0.25, 0.01);

    // Opened again, and wider: the definition keeps its share.
    view.reset();
    Open();
    // The window is widened before the notes page is opened, so the page must apply the ratio to
    // its present width and not to the one it was stored with.
    view->resize(1200, 600);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    QApplication::processEvents();
    splitter = view->notesPage()->splitter;
    const int wider = splitter->width() - splitter->handleWidth();
    EXPECT_GT(wider, total);
    // The stored ratio was itself rounded at the narrower width, so one more pixel is allowed than
    // for the halves.
    EXPECT_LE(std::abs(splitter->sizes().value(0) - wider / 4), 2);

    // Reset layout: the ratio is forgotten and the page split in halves.
    ASSERT_TRUE(view->OnCommand(kCmdResetTreeWidth));
    // Both effects count: the page on show goes back to halves at once, and the cleared ratio
    // means that the next window starts with halves too.
    EXPECT_EQ(CSplitterBar::StoredRatio(CEvtTagsNotesPage::kSplitterSlot), 0.0);
    EXPECT_LE(std::abs(splitter->sizes().value(0) - wider / 2), 1);
}

// The header's name field looks tags up, so the row being edited must be stored before the user
// starts there. The test also shows the limits: typing alone stores nothing, and neither does the
// focus leaving that field.
TEST_F(EvtTagsViewTest, TheFocusEnteringTheHeaderNameSavesTheRowAndShowsItAgain)
{
    const int tag = NewTag(QStringLiteral("APPR"), QStringLiteral("Apprenticeship"), QStringLiteral("[P] was apprenticed"));
    const QStringList others = rows(QStringLiteral("SELECT * FROM [Event Tags] WHERE [ID] <> ? ORDER BY [ID]"), {tag});
    general().nameEdit->setText(QStringLiteral("Indenture"));
    emit general().nameEdit->textEdited(general().nameEdit->text());
    general().detailEdit->setText(QStringLiteral("Master"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(),
        QStringLiteral("Apprenticeship")) << "typing alone stores nothing";
    // The event is sent straight to the field, because real focus depends on an active window,
    // which a headless run need not have.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(view->nameField(), &focusIn);
    // The detail was set without any signal of typing and is stored all the same: the save reads
    // the page's fields and does not rely on having been told of each change.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Detail] FROM [Event Tags] WHERE [ID] = ?"), {tag}),
        QStringList{QStringLiteral("Indenture|Master")});
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Indenture"));
    EXPECT_EQ(view->GetShownID(), tag);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [Event Tags] WHERE [ID] <> ? ORDER BY [ID]"), {tag}), others);
    // Focus leaving other fields saves nothing on its own.
    general().nameEdit->setText(QStringLiteral("Indentures"));
    emit general().nameEdit->textEdited(general().nameEdit->text());
    QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
    // The page now holds "Indentures", while the stored name must remain "Indenture" from the save
    // before.
    QApplication::sendEvent(view->nameField(), &focusOut);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {tag}).toString(),
        QStringLiteral("Indenture"));
}
