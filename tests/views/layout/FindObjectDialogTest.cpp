// The find object dialog over a fake object list: which objects each kind
// finds, text and individual searches, stepping forwards and backwards with
// wrap-around and its status texts, the other boxes of an individual, and
// the messages that keep the dialog open.
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include "charts/Box.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/GenDoc.h"
#include "layout/LegendBox.h"
#include "layout/PictureBox.h"
#include "layout/TitleBox.h"
#include "views/layout/FindObjectDialog.h"
#include "ui/StatusPanes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace {

// Every kind of object answers the text search over its own texts.
template <typename Base>
class Texted : public Base
{
public:
    explicit Texted(QStringList texts) : m_texts(std::move(texts)) {}
    // Without match case only the object's own texts are raised to capitals, so the caller must
    // pass the search text in capitals already: "Roe farm" becomes "ROE FARM", which contains
    // "ROE" but not "roe". Part of a text is enough. An object with no texts, such as the freehand
    // one, does not match even an empty text.
    bool ContainsText(const QString& text, bool matchCase) const override
    {
        for (const QString& own : m_texts)
            if ((matchCase ? own : own.toUpper()).contains(text))
                return true;
        return false;
    }

private:
    QStringList m_texts;
};

// Keeps each status text with its pane number, in the order shown, and drops the icon. The test
// makes no call to install it, so it must be constructed before the search starts.
class RecordingPanes : public CStatusPanes
{
public:
    void SetPaneTextAndIcon(int pane, const QString& text, const QIcon&) override { shown << QStringLiteral("%1:%2").arg(pane).arg(text); }
    QStringList shown;
};

class FindObjectDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        ann = AddPersonWithName(db, QStringLiteral("Ann /Roe/"), 0, QStringLiteral("F"));
        ben = AddPersonWithName(db, QStringLiteral("Ben /Doe/"), 0, QStringLiteral("M"));
        document.SetDatabaseDoc(doc.get());
        // 0 box Ann, 1 picture, 2 box Ben (marked), 3 legend, 4 title,
        // 5 annotation, 6 freehand, 7 box Ann (hidden), 8 box Ann and Ben,
        // 9 legend.
        boxAnn = add<Texted<CBox>>(QStringList{"Ann Roe", "b. 1850"});
        add<Texted<CPictureBox>>(QStringList{"Roe farm"});
        boxBen = add<Texted<CBox>>(QStringList{"Ben Doe"});
        add<Texted<CLegendBox>>(QStringList{"Legend of colours"});
        add<Texted<CTitleBox>>(QStringList{"The Roe family"});
        add<Texted<CDrawAnnotate>>(QStringList{"see notes"});
        add<Texted<CDrawFreehand>>(QStringList{});
        hiddenAnn = add<Texted<CBox>>(QStringList{"Ann Roe"});
        couple = add<Texted<CBox>>(QStringList{"Ann Roe", "Ben Doe"});
        add<Texted<CLegendBox>>(QStringList{"Second legend"});
        boxAnn->m_firstPersonId = ann;
        boxBen->m_firstPersonId = ben;
        boxBen->m_firstPersonFlags = CBox::kPersonMarked;
        hiddenAnn->m_firstPersonId = ann;
        hiddenAnn->SetHidden(true);
        couple->m_firstPersonId = ann;
        couple->m_secondPersonId = ben;
        // The three boxes share one list that names each of them too, so a search for other boxes
        // has to leave out the selected box itself. boxBen gets no list, which is why its search
        // finds nothing although couple carries ben as second person.
        for (CBox* box : {boxAnn, hiddenAnn, couple})
            box->m_firstPersonBoxes = {boxAnn, hiddenAnn, couple};
        dialog.SetDocument(&document);
    }

    // The document takes over ownership; the plain pointer is taken before the move and stays good
    // as long as the document holds the object. Each call appends, so the order of the calls gives
    // the list positions the tests compare.
    template <typename T>
    T* add(QStringList texts)
    {
        auto made = std::make_unique<T>(std::move(texts));
        T* object = made.get();
        document.AddObject(std::move(made));
        return object;
    }
    int indexOf(const CDrawObj* object) const { return int(document.GetObjects().indexOf(const_cast<CDrawObj*>(object))); }
    // Runs Find with the controls set as a user would, then find-next until
    // the steps are taken: the list positions visited.
    QList<int> findAndStep(int kind, const QString& text, int steps, bool backward = false, bool matchCase = false)
    {
        dialog.Create();
        dialog.FindTextEdit()->setText(text);
        dialog.KindCombo()->setCurrentIndex(kind);
        dialog.MatchCaseBox()->setChecked(matchCase);
        QList<int> visited;
        if (!dialog.OnFind())
            return visited;
        // Find is itself the first step: four steps are Find and three moves. A move that fails
        // ends the list early, so a list shorter than the steps shows where it stopped.
        visited << indexOf(dialog.CurrentObject());
        for (int i = 1; i < steps; ++i) {
            if (!(backward ? dialog.FindPrevious() : dialog.FindNext()))
                break;
            visited << indexOf(dialog.CurrentObject());
        }
        return visited;
    }

    int ann = 0, ben = 0;
    CGenDoc document;
    CBox* boxAnn = nullptr;
    CBox* boxBen = nullptr;
    CBox* hiddenAnn = nullptr;
    CBox* couple = nullptr;
    // Declared after the document it points to, so it is destroyed first.
    CFindObjectDialog dialog;
};

TEST_F(FindObjectDialogTest, EachKindFindsItsObjectsAndSkipsHiddenOnes)
{
    struct Case
    {
        int kind;
        const char* text;
        QList<int> visited; // four steps from Find
    };
    // Four steps show the wrap as well: the two legends alternate 3, 9, 3, 9, a kind with a single
    // object returns to it each time, and the chart boxes go 0, 2, 8 and back to 0 because 7 is
    // hidden.
    const Case cases[] = {
        {CFindObjectDialog::kAnyObject, "", {0, 1, 2, 3}},
        {CFindObjectDialog::kChartBoxes, "", {0, 2, 8, 0}},
        {CFindObjectDialog::kPictures, "", {1, 1, 1, 1}},
        {CFindObjectDialog::kLegends, "", {3, 9, 3, 9}},
        {CFindObjectDialog::kTitles, "", {4, 4, 4, 4}},
        {CFindObjectDialog::kAnnotations, "", {5, 5, 5, 5}},
        {CFindObjectDialog::kFreehand, "", {6, 6, 6, 6}},
        {CFindObjectDialog::kMarkedBoxes, "", {2, 2, 2, 2}},
        // A text searches the texts of every kind.
        {CFindObjectDialog::kAnyObject, "roe", {0, 1, 4, 8}},
        {CFindObjectDialog::kLegends, "second", {9, 9, 9, 9}},
        {CFindObjectDialog::kTitles, "family", {4, 4, 4, 4}},
        {CFindObjectDialog::kPictures, "farm", {1, 1, 1, 1}},
        {CFindObjectDialog::kChartBoxes, "b. 1850", {0, 0, 0, 0}},
        // Chart boxes: a name or an ID finds the individual's boxes.
        {CFindObjectDialog::kChartBoxes, "Ben Doe", {2, 8, 2, 8}},
    };
    for (const Case& test : cases) {
        // One dialog serves all the cases, and each list must begin at the first match wherever
        // the case before it stopped: the first case ends on 3, the second starts at 0 again.
        dialog.OnClear();
        EXPECT_EQ(findAndStep(test.kind, QString::fromLatin1(test.text), 4), test.visited)
            << "kind " << test.kind << " text " << test.text;
    }
    // Digits are taken as an ID: Ann's boxes are 0 and 8, then 0 again. Box 2 shows Ben and 7 is
    // hidden. The dialog keeps the ID it resolved.
    EXPECT_EQ(findAndStep(CFindObjectDialog::kChartBoxes, QString::number(ann), 3), (QList<int>{0, 8, 0}));
    EXPECT_EQ(dialog.IndividualId(), ann);
}

TEST_F(FindObjectDialogTest, MatchCaseComparesTheTextAsTyped)
{
    EXPECT_EQ(findAndStep(CFindObjectDialog::kAnyObject, QStringLiteral("Roe"), 2, false, true), (QList<int>{0, 1}));
    EXPECT_EQ(dialog.result(), 1) << "a match ends the dialog with 1";
    // The match above left the result at 1; without this reset the last check could not show that
    // the failed search leaves it at 0.
    dialog.setResult(0);
    EXPECT_EQ(findAndStep(CFindObjectDialog::kAnyObject, QStringLiteral("ROE"), 1, false, true), QList<int>{});
    EXPECT_EQ(messages().LastText(), QStringLiteral("No object matches."));
    EXPECT_EQ(dialog.result(), 0) << "a failed search leaves the dialog open";
}

TEST_F(FindObjectDialogTest, SteppingWrapsBothWaysAndTellsWhereItIs)
{
    RecordingPanes panes;
    // Find goes forwards; find-previous then steps back past the head.
    EXPECT_EQ(findAndStep(CFindObjectDialog::kChartBoxes, QString(), 5, true), (QList<int>{0, 8, 2, 0, 8}));
    // The walk passes the head twice, from 0 to 8, yet one message is expected: it belongs to the
    // step from 2 to 0, which lands on the object Find had found, not to the wrap.
    EXPECT_EQ(panes.shown, QStringList{QStringLiteral("1:Returned to First Match")});

    panes.shown.clear();
    EXPECT_EQ(findAndStep(CFindObjectDialog::kPictures, QString(), 3), (QList<int>{1, 1, 1}));
    // Find itself reports nothing; each of the two moves after it sends one text to pane 2 and one
    // to pane 1, four in all.
    EXPECT_EQ(panes.shown, (QStringList{"2:This is the Only Match", "1:Returned to First Match",
                                        "2:This is the Only Match", "1:Returned to First Match"}));
}

TEST_F(FindObjectDialogTest, FindNextBeforeAnyFindStartsAtTheHead)
{
    dialog.m_kind = CFindObjectDialog::kLegends;
    ASSERT_TRUE(dialog.FindNext());
    EXPECT_EQ(indexOf(dialog.CurrentObject()), 3);
    // A fresh dialog is needed: the first one now stands on 3, and a step back from there would
    // wrap to 9 as well, so it could not show where a first backward step begins.
    CFindObjectDialog other;
    other.SetDocument(&document);
    other.m_kind = CFindObjectDialog::kLegends;
    ASSERT_TRUE(other.FindPrevious());
    EXPECT_EQ(indexOf(other.CurrentObject()), 9) << "backwards from the tail";
}

TEST_F(FindObjectDialogTest, OtherBoxesOfTheSelectedIndividual)
{
    dialog.SetSelectedObject(boxAnn);
    EXPECT_EQ(findAndStep(CFindObjectDialog::kOtherBoxesOfIndividual, QString(), 3), (QList<int>{8, 8, 8}))
        << "the hidden box and the selected one are skipped";
    // For this kind a backward step is refused although box 8 would match.
    EXPECT_FALSE(dialog.FindPrevious());

    dialog.SetSelectedObject(boxBen);
    EXPECT_EQ(findAndStep(CFindObjectDialog::kOtherBoxesOfIndividual, QString(), 1), QList<int>{});
    EXPECT_EQ(messages().LastText(), QStringLiteral("No other box of the chart shows this individual."));

    // The cast gives both elements the one type the braced list needs. Neither an empty selection
    // nor the picture at position 1 counts as a chart box.
    for (CDrawObj* selected : {static_cast<CDrawObj*>(nullptr), document.GetObjects().at(1)}) {
        dialog.SetSelectedObject(selected);
        EXPECT_EQ(findAndStep(CFindObjectDialog::kOtherBoxesOfIndividual, QString(), 1), QList<int>{});
        EXPECT_TRUE(messages().LastText().startsWith(QStringLiteral("Select a chart box first")));
    }
    // With a chart box selected again, the text is the one thing left that can make Find fail.
    dialog.SetSelectedObject(boxAnn);
    EXPECT_EQ(findAndStep(CFindObjectDialog::kOtherBoxesOfIndividual, QStringLiteral("x"), 1), QList<int>{})
        << "a text is refused";
}

TEST_F(FindObjectDialogTest, UnknownIdIsRefusedAndClearEmptiesTheControls)
{
    EXPECT_EQ(findAndStep(CFindObjectDialog::kChartBoxes, QStringLiteral("999"), 1), QList<int>{});
    EXPECT_EQ(messages().LastText(), QStringLiteral("No individual has that ID."));
    // findAndStep does not fill the second text, so it is set here to give OnClear something to
    // empty.
    dialog.SecondTextEdit()->setText(QStringLiteral("more"));
    dialog.OnClear();
    EXPECT_EQ(dialog.FindTextEdit()->text(), QString());
    EXPECT_EQ(dialog.SecondTextEdit()->text(), QString());
    EXPECT_EQ(dialog.KindCombo()->currentIndex(), 0);

    CFindObjectDialog noText;
    document.SetTextSearchOff(true);
    noText.SetDocument(&document);
    noText.Create();
    EXPECT_FALSE(noText.FindTextEdit()->isEnabled());
}

} // namespace
