// The notes view saves its tabs in one change: typed on a tab, saved with an
// engine failure at each row write in turn, every failed save leaves the
// database as it was, answers false and keeps what was typed, so the save
// after it writes it.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"
#include "support/WriteFaults.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/notes/NotesPage.h"
#include "views/notes/NotesView.h"

#include <QApplication>

#include <memory>

namespace {

// Each test drives one shown notes view on the sample document. It types into a tab's editor,
// saves through SaveRecord or by leaving the tab while a database write is made to fail, and
// compares what was stored with what the editor still holds.
class NotesViewSaveTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the view would be built on a document that may not be ready.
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
        // The view was built on doc, so it has to go before the base class takes the document
        // down.
        view.reset();
        SampleDocumentTest::TearDown();
    }
    // Reads through a set of its own, so the result is what the database holds and not what an
    // editor shows. The tests take an empty string as no note.
    QString Note(int owner, const QString& type)
    {
        QString text;
        CNotesSet(db).GetNoteText(QStringLiteral("P"), owner, type, text);
        return text;
    }

    std::unique_ptr<CNotesView> view;
};

TEST_F(NotesViewSaveTest, ANoteTypedOnATabIsWrittenWhollyOrNotAtAll)
{
    CNotesSet(db).SetNoteText(QStringLiteral("P"), 1, QStringLiteral("G"), QStringLiteral("Market town."), QString(), 0);
    // The cases share one database and build on each other: the first writes the R note, so the
    // two G cases run with a filled note on the other tab that must stay as it is.
    const struct {
        const char* name;
        const char* type;
        int tab;
        const char* text;
    } cases[] = {
        {"a new research note", "R", 1, "Registers from 1561."},
        {"the general note changed", "G", 0, "Market town since 1220."},
        {"the general note emptied", "G", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QString::fromLatin1(c.type));
        CNotesPage* page = view->page(c.tab);
        ASSERT_EQ(view->sheet()->GetActivePage(), page);
        const QString text = QString::fromLatin1(c.text);
        page->noteEdit->setPlainText(text);
        const QString otherBefore = Note(1, c.tab == 0 ? QStringLiteral("R") : QStringLiteral("G"));
        // The callback runs again after every failed save, while the text was typed once, before
        // it. The save that succeeds at last can therefore write only what the editor kept.
        const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
            // Cleared on each run, so a message left from an earlier failure cannot satisfy the
            // check below.
            services.messages().Clear();
            const bool saved = view->SaveRecord();
            if (!saved) {
                EXPECT_FALSE(services.messages().LastText().isEmpty()) << "the failure is shown";
                EXPECT_EQ(page->noteEdit->toPlainText(), text) << "what was typed stays";
                EXPECT_EQ(view->sheet()->GetActivePage(), page);
            }
            return saved;
        }, QString::fromLatin1(c.name));
        // With no write counted, no failure would have been tried and the case would prove
        // nothing.
        EXPECT_GE(writes, 1);
        if (text.isEmpty()) {
            EXPECT_TRUE(Note(1, QString::fromLatin1(c.type)).isEmpty());
        } else {
            EXPECT_TRUE(Note(1, QString::fromLatin1(c.type)).contains(text));
        }
        EXPECT_EQ(Note(1, c.tab == 0 ? QStringLiteral("R") : QStringLiteral("G")), otherBefore) << "the other tab's note";
        EXPECT_TRUE(Note(2, QString::fromLatin1(c.type)).isEmpty()) << "no other place has it";
    }
}

// A tab left for another is saved at once, as a change of its own: a
// failure there keeps the user on it with what was typed.
TEST_F(NotesViewSaveTest, ATabLeftIsSavedAtOnceOrKept)
{
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("GR"), QStringLiteral("R"));
    CNotesPage* page = view->page(1);
    page->noteEdit->setPlainText(QStringLiteral("Registers from 1561."));
    const QStringList before = SortedDump(*db);
    {
        // The block ends the injector's life before the second switch of tabs, which has to
        // succeed with the same text.
        WriteFaultInjector faults(*db);
        faults.Arm(1);
        EXPECT_FALSE(view->sheet()->SetActivePage(view->page(0)));
        EXPECT_TRUE(faults.Fired());
    }
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(view->sheet()->GetActivePage(), page);
    EXPECT_EQ(page->noteEdit->toPlainText(), QStringLiteral("Registers from 1561."));
    // SaveRecord is not called in this test, so the note read next was written by the switch
    // itself.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->page(0)));
    EXPECT_TRUE(Note(1, QStringLiteral("R")).contains(QStringLiteral("Registers from 1561.")));
}

} // namespace
