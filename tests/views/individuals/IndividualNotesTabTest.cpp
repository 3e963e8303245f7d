// The individual view's notes page, the shared notes tab set up for
// individuals: the two notes one above the other across a splitter, the
// delete command that empties the note with the focus (both without one)
// after its own question, and the notes of a new person kept until he is
// written.
#include "IndividualPagesFixture.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/ControlNames.h"
#include "ui/MySheet.h"
#include "ui/RatioSplitter.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/PedigreePage.h"
#include "views/individuals/SummaryPage.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

class IndividualNotesTabTest : public IndividualPagesTest
{
protected:
    QString Note(int person, const char* type)
    {
        return db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? "
                                             "AND [Note Type] = ?"),
                     {person, QString::fromLatin1(type)})
            .toString();
    }
};

TEST_F(IndividualNotesTabTest, TheNotesStandOneAboveTheOtherAcrossASplitter)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CIndNotesPage* page = view->notesPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    ASSERT_NE(page->splitter, nullptr);
    EXPECT_EQ(page->splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(page->splitter->objectName(), QStringLiteral("notesSplitter"));
    EXPECT_EQ(FindControl<CMyRichEditCtrl>(page, 1573), page->generalEditor());
    EXPECT_EQ(FindControl<CMyRichEditCtrl>(page, 1234), page->researchEditor());
    EXPECT_TRUE(page->splitter->isAncestorOf(page->generalEditor()));
    EXPECT_TRUE(page->splitter->isAncestorOf(page->researchEditor()));
    EXPECT_LT(page->generalEditor()->mapTo(page, QPoint()).y(), page->researchEditor()->mapTo(page, QPoint()).y());
}

TEST_F(IndividualNotesTabTest, DeleteEmptiesTheFocusedNoteOrBothAfterItsQuestion)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    QApplication::setActiveWindow(view->window());
    for (int turn = 0; turn < 20 && !view->window()->isActiveWindow(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(view->window()->isActiveWindow());
    CIndNotesPage* page = view->notesPage();
    const struct {
        const char* name;
        CMyRichEditCtrl* CIndNotesPage::*focus; // none: the focus elsewhere
        int question;
        bool generalLeft;
        bool researchLeft;
    } cases[] = {
        {"the general note focused", &CIndNotesPage::generalNote, 43001, false, true},
        {"the research note focused", &CIndNotesPage::researchNote, 43002, true, false},
        {"neither focused", nullptr, 43003, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A saved page holds what it shows again once it is shown again.
        ASSERT_TRUE(view->sheet()->SetActivePage(view->pedigreePage()));
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
        page->generalEditor()->setPlainText(QStringLiteral("General."));
        page->researchEditor()->setPlainText(QStringLiteral("Research."));
        ASSERT_TRUE(view->SaveRecord());
        ASSERT_EQ(Note(henry, "G"), QStringLiteral("General."));
        ASSERT_TRUE(view->sheet()->SetActivePage(view->pedigreePage()));
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
        if (c.focus)
            (page->*c.focus)->setFocus();
        else
            view->nameField()->setFocus();
        // Answered No: nothing changes.
        messages().Script({IDNO});
        page->DeleteItem();
        EXPECT_EQ(messages().LastText(), ResString(c.question));
        EXPECT_EQ(page->generalEditor()->toPlainText(), QStringLiteral("General."));
        // Answered Yes: the note or notes go, at the next save; what was
        // typed in the other note stays and is saved with it.
        if (c.generalLeft)
            page->generalEditor()->setPlainText(QStringLiteral("General, typed again."));
        if (c.focus)
            (page->*c.focus)->setFocus();
        else
            view->nameField()->setFocus();
        messages().Script({IDYES});
        page->DeleteItem();
        EXPECT_EQ(page->generalEditor()->toPlainText().isEmpty(), !c.generalLeft);
        EXPECT_EQ(page->researchEditor()->toPlainText().isEmpty(), !c.researchLeft);
        EXPECT_EQ(Note(henry, "R"), QStringLiteral("Research.")) << "nothing written before the save";
        ASSERT_TRUE(view->SaveRecord());
        EXPECT_EQ(Note(henry, "G"), c.generalLeft ? QStringLiteral("General, typed again.") : QString());
        EXPECT_EQ(Note(henry, "R").isEmpty(), !c.researchLeft);
    }
}

} // namespace
