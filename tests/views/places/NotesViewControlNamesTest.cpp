// The notes window's tabs name their controls by words and keep their
// numbers: each is found by its number, none is named by one.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "ui/ControlNames.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/notes/NotesPage.h"
#include "views/notes/NotesView.h"

#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace {

using NotesViewControlNamesTest = SampleDocumentTest;

// Checks the names from two sides: a table pairs each known control with its number and word, then
// a sweep over all child widgets catches controls the table does not list.
TEST_F(NotesViewControlNamesTest, TheTabsControlsAreNamedByWordsAndFoundByTheirNumbers)
{
    auto view = std::make_unique<CNotesView>(doc);
    view->OnInitialUpdate();
    // The notes are opened first, so that page(0) has a tab to return.
    view->OpenNotes(QStringLiteral("P"), 1, QStringLiteral("G"), QStringLiteral("G"));
    CNotesPage* page = view->page(0);
    const struct {
        int id;
        QWidget* control;
        const char* word;
    } controls[] = {
        {1899, page->noteEdit, "noteEdit"},
        {2404, page->joinButton, "joinButton"},
        {2405, page->clearButton, "clearButton"},
        {2402, page->importButton, "importButton"},
        {2403, page->exportButton, "exportButton"},
        {174, page->spellButton, "spellButton"},
        {2406, page->closeButton, "closeButton"},
    };
    for (const auto& c : controls) {
        // Compares pointers, so the number must lead to the very widget the page's member holds,
        // not just to one of the same kind.
        EXPECT_EQ(FindControlWidget(page, c.id), c.control) << c.id;
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.word)) << c.id;
    }
    // Anchored at both ends, it matches names made up wholly of digits, such as "2404"; an empty
    // name or a word containing a digit passes.
    const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    for (const QWidget* control : page->findChildren<QWidget*>())
        EXPECT_FALSE(number.match(control->objectName()).hasMatch()) << control->objectName().toStdString();
}

} // namespace
