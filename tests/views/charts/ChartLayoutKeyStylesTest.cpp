// The key individuals, titles, layout, styles and sizes pages of the chart
// options, driven from the real main window on the sample family as a user
// would: a key person chosen through the individual picker, the direction
// and quadrants with the preview following, a style value inherited and
// then overridden, sizes in the user's unit and a title; the options saved
// and opened again through File > Open.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "database/LineageStruct.h"
#include "model/IndividualPicker.h"
#include "model/ScriptedIndividualPicker.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/controls/ColorChooserButton.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/ContentPage.h"
#include "views/charts/KeyPage.h"
#include "views/charts/LayoutPage.h"
#include "views/charts/SizesPage.h"
#include "views/charts/StylesPage.h"
#include "views/charts/TitlesPage.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Types as a user would: the old text is selected, so the first character replaces it, and each
// further one is inserted by the line edit itself. Unlike setText, this also raises textEdited.
// Empty text sends no key, so the field keeps its old content. No Return is pressed, so a test
// that depends on editingFinished emits that signal itself.
void TypeText(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        // The key code is 0 because QLineEdit inserts what the event carries as text; the code
        // matters for shortcuts and editing keys.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
// signal is sent by hand. The index is set first so that a handler reading currentIndex finds the
// new choice.
void Pick(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Runs the chart options without dialogs. SetUp swaps the save, query file, colour and individual
// prompts for scripted answers and keeps what was there before; TearDown puts it back. These hooks
// and the measurement system are shared by the whole process, so a replacement left in place would
// reach the tests that follow.
class ChartMorePagesTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        optionsPath = dir.filePath(QStringLiteral("Family layout.tco"));
        // Each setter returns the prompt it replaces, which is what TearDown hands back. This
        // lambda captures the fixture and so must be uninstalled before the fixture is destroyed.
        savedSave = CChartOptionsView::SetSavePrompt([this](QString& path) {
            path = optionsPath;
            return true;
        });
        // Each call takes the next path from the front of the queue. An empty queue answers false,
        // as a cancelled dialog would, so a test queues one path for each press of the button.
        savedQuery = CKeyPage::SetQueryPrompt([this](QString& path) {
            if (queries.isEmpty())
                return false;
            path = queries.takeFirst();
            return true;
        });
        savedColour = CColorChooserButton::SetColourPrompt([](unsigned, QWidget*) { return int(0x123456); });
        auto scripted = std::make_unique<CScriptedIndividualPicker>();
        // The raw pointer is taken before ownership moves to InstallIndividualPicker, so that
        // tests can still set the answer and read the calls. It must not be used once TearDown has
        // installed the former picker again.
        picker = scripted.get();
        savedPicker = InstallIndividualPicker(std::move(scripted));
        savedUnit = GetOptionsDoc().MeasurementSystem;
    }
    // The hooks are undone before the base class tears down, while the fixture members captured by
    // the lambdas still exist.
    void TearDown() override
    {
        GetOptionsDoc().MeasurementSystem = savedUnit;
        InstallIndividualPicker(std::move(savedPicker));
        CChartOptionsView::SetSavePrompt(savedSave);
        CKeyPage::SetQueryPrompt(savedQuery);
        CColorChooserButton::SetColourPrompt(savedColour);
        SampleProgramTest::TearDown();
    }
    // Runs the template command for the chart kind and returns the view that becomes active. A
    // failed command is recorded without stopping, and the result is null if the active window
    // holds something else, so callers check it with ASSERT_NE before using it.
    CChartOptionsView* Open(int kind)
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        return Active();
    }
    CChartOptionsView* Active() const
    {
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
    // Finds the page by its type, brings it to the front and lets pending events run, so that
    // whatever the page does on becoming active is finished before a test touches its controls.
    // The page still belongs to the view.
    template <typename T> T* Show(CChartOptionsView* view)
    {
        T* page = view->page<T>();
        view->sheet()->SetActivePage(page);
        QApplication::processEvents();
        return page;
    }
    // A person of the sample family with the surname.
    int PersonOf(const QString& surname)
    {
        // The lowest ID makes the choice repeatable when several people share the surname. With no
        // match min gives NULL, which toInt turns into 0; the first test checks for that with
        // ASSERT_GT.
        return db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals] WHERE [Surname] = ?"), {surname})
            .toInt();
    }
    QString FirstSurname()
    {
        // The condition passes over empty surnames and, by the rules of SQL, NULL ones. As this is
        // the lowest ID with a surname, PersonOf(FirstSurname()) leads back to the same
        // individual.
        return db->QueryValue(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [Surname] <> '' ORDER BY [ID] LIMIT 1"))
            .toString();
    }
    QStringList Rows(QListWidget* list)
    {
        // The texts are collected in row order, so a comparison checks the order of the rows as
        // well as their content.
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    QString optionsPath;
    QStringList queries;
    // Not owned: it points into the picker installed by SetUp.
    CScriptedIndividualPicker* picker = nullptr;
    std::unique_ptr<CIndividualPicker> savedPicker;
    CChartOptionsView::SavePrompt savedSave;
    CKeyPage::QueryPrompt savedQuery;
    CColorChooserButton::ColourPrompt savedColour;
    int savedUnit = 0;
};

} // namespace

// One document goes through every step, so later steps build on values set earlier. The checks
// after reopening compare against what the last step to touch each value left behind, not against
// the first value it was given.
TEST_F(ChartMorePagesTest, EveryPageSetSavedAndReopenedThroughTheFrame)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    // A reference to the view's own document, so what a page writes can be read here at once. It
    // is not used again after the view is closed; the reopened view has its own document.
    CChartOptionsDoc& options = view->options();
    const QString surname = FirstSurname();
    const int person = PersonOf(surname);
    ASSERT_GT(person, 0);

    // Key individuals: the picker chooses the person.
    auto* key = Show<CKeyPage>(view);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(view->sheet()->GetPageIndex(key), 0) << "the key individuals come first";
    picker->m_Answer = [person](const IndividualPickRequest&) { return person; };
    // Controls are looked up by number within one page, and the numbers are not unique across
    // pages: 1135 is a quadrant button on the layout page and the browser button on this one, and
    // 1062 is the scale on the sizes page but the legend choice on the titles page.
    key->control<QPushButton>(1137)->click();
    EXPECT_EQ(picker->m_Calls, 1);
    EXPECT_FALSE(picker->m_LastRequest.title.isEmpty());
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_TRUE(key->list()->item(0)->text().contains(surname)) << key->list()->item(0)->text().toStdString();
    // The row carries the person's ID as user data, so the check does not depend on how the name
    // is written.
    EXPECT_EQ(key->list()->item(0)->data(Qt::UserRole).toInt(), person);
    EXPECT_EQ(options.GetLineage().m_Members, QList<int>{person});
    EXPECT_EQ(key->preview()->person(), person);
    // Cancelling the picker adds nothing.
    picker->m_Answer = {};
    key->control<QPushButton>(1137)->click();
    EXPECT_EQ(key->list()->count(), 1);

    // Layout: the direction, then a circle of two diagonal quadrants.
    auto* layout = Show<CLayoutPage>(view);
    // Value 11 holds the direction: 2 is downwards, 0 upwards and 1 to the right, while -1 means
    // that the chart is circular and has none.
    EXPECT_EQ(options.Value(11), 2);
    // The rectangle is copied before the direction changes, because the preview answers for its
    // current state.
    const QRectF downKey = layout->preview()->KeyBoxRect();
    ASSERT_FALSE(downKey.isEmpty());
    layout->control<QRadioButton>(1375)->click(); // upwards
    EXPECT_EQ(options.Value(11), 0);
    const QRectF upKey = layout->preview()->KeyBoxRect();
    EXPECT_GT(upKey.center().y(), downKey.center().y()) << "the key couple moves down as generations grow up";
    EXPECT_DOUBLE_EQ(upKey.center().x(), downKey.center().x());
    layout->control<QRadioButton>(1377)->click(); // to the right
    EXPECT_EQ(options.Value(11), 1);
    EXPECT_NE(layout->preview()->KeyBoxRect().center(), upKey.center());
    EXPECT_TRUE(layout->control<QWidget>(1149)->isEnabled()) << "the time line for horizontal charts";
    EXPECT_FALSE(layout->control<QWidget>(1437)->isEnabled());
    layout->control<QToolButton>(1135)->click(); // top left
    EXPECT_EQ(options.Value(16), 1);
    EXPECT_EQ(options.Value(11), -1) << "a circular chart has no direction";
    EXPECT_FALSE(layout->control<QRadioButton>(1377)->isChecked());
    EXPECT_TRUE(layout->control<QWidget>(1437)->isEnabled());
    // A circle has no key box, so from here on its position is judged by FanCentre instead.
    EXPECT_TRUE(layout->preview()->KeyBoxRect().isEmpty());
    const QPointF corner = layout->preview()->FanCentre();
    // Values 15 to 18 are the four quadrants. With top left already chosen, adding the one
    // diagonally opposite does not leave two separate pieces but sets all four.
    layout->control<QToolButton>(1143)->click(); // bottom right: the full circle
    for (int n = 15; n <= 18; ++n)
        EXPECT_EQ(options.Value(n), 1) << n;
    // Taken after the click, to compare with the corner kept from the single quadrant.
    const QPointF centre = layout->preview()->FanCentre();
    // One quadrant turns about the far corner (top left: the bottom right),
    // the circle about the middle.
    EXPECT_GT(corner.x(), centre.x());
    EXPECT_GT(corner.y(), centre.y());
    EXPECT_NEAR(centre.x(), layout->preview()->width() / 2.0, 1.0);
    EXPECT_NEAR(centre.y(), layout->preview()->height() / 2.0, 1.0);
    EXPECT_FALSE(layout->control<QWidget>(1444)->isEnabled()) << "four quadrants";
    // The preview draws the circle at its centre and nothing in its corner.
    const QImage drawn = layout->preview()->grab().toImage();
    // Counts the pixels that are not pure white. The bounds are inclusive because QRect's right
    // and bottom name the last column and row inside it: an 8 by 8 area runs from 0 to 7.
    const auto inked = [&drawn](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += drawn.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        }
        return count;
    };
    const QPoint middle = centre.toPoint();
    // The square holds 6400 pixels and 20 are enough, so the check shows that something is drawn
    // around the centre without depending on exact lines or fonts.
    EXPECT_GT(inked(QRect(middle - QPoint(40, 40), QSize(80, 80))), 20);
    EXPECT_EQ(inked(QRect(0, 0, 8, 8)), 0);
    // From the full circle, pressing a quadrant leaves just that one, value 18, instead of
    // switching it off and keeping three.
    layout->control<QToolButton>(1142)->click(); // one quadrant of the circle
    EXPECT_EQ(options.Value(18), 1);
    EXPECT_EQ(options.Value(15) + options.Value(16) + options.Value(17), 0);
    // Direction and quadrants exclude each other: choosing a direction clears the quadrants, just
    // as choosing a quadrant set the direction to -1.
    layout->control<QRadioButton>(1376)->click(); // back to downwards: the circle goes
    EXPECT_EQ(options.Value(11), 2);
    EXPECT_EQ(options.Value(18), 0);
    layout->control<QCheckBox>(1155)->click();
    EXPECT_EQ(options.Value(33), 1);

    // Styles: a built-in style inherits the default's frame, then sets its own.
    auto* styles = Show<CStylesPage>(view);
    EXPECT_EQ(styles->currentStyle(), 0);
    // The default style gets a frame and a width of its own before another style exists, so the
    // new one has recognisable values to inherit: frame 2 and width 3.
    Pick(styles->control<QComboBox>(1105), 2);
    TypeText(styles->control<QLineEdit>(1452), QStringLiteral("3"));
    styles->control<QPushButton>(2588)->click();
    // The minimum is loose because one press of the button can add several styles. The first of
    // them becomes the current one, at index 1 just after the default.
    ASSERT_GE(options.StyleSets().size(), 2u);
    EXPECT_EQ(styles->currentStyle(), 1);
    auto* frameStyle = styles->control<QComboBox>(1105);
    // Choice 4 belongs to the frame combo box, 1105. The box shows the default's entry, so its
    // index alone cannot tell an inherited value from a chosen one.
    EXPECT_TRUE(styles->choiceInherited(4));
    EXPECT_EQ(frameStyle->currentIndex(), 2) << "the default's frame, shown inherited";
    auto* width = styles->control<QLineEdit>(1452);
    // An inherited number appears as placeholder text and the field itself stays empty. That keeps
    // an inherited 3 apart from a 3 typed for this style.
    EXPECT_TRUE(width->text().isEmpty());
    EXPECT_EQ(width->placeholderText(), QStringLiteral("3"));
    // Storing reads the controls back into the document, which is where a merely displayed default
    // could be mistaken for the style's own value. Both fields must still be -1 afterwards.
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.StyleSets()[1].m_nFrameStyle, -1) << "inherited stays inherited";
    EXPECT_EQ(options.StyleSets()[1].m_nFrameWidth, -1);
    Pick(frameStyle, 4);
    EXPECT_FALSE(styles->choiceInherited(4));
    // A picked choice reaches the document at once, with no StorePages in between.
    EXPECT_EQ(options.StyleSets()[1].m_nFrameStyle, 4);
    TypeText(width, QStringLiteral("5"));
    // The scripted colour prompt answers 0x123456, the value expected below and again after
    // reopening.
    styles->control<CColorChooserButton>(1170)->Click(false);
    EXPECT_EQ(options.StyleSets()[1].m_crFill, 0x123456u);
    // A colour has no -1 to mean inherited; a bit in the set mask says that it is the style's own.
    EXPECT_TRUE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFill);
    EXPECT_EQ(options.StyleSets()[0].m_nFrameStyle, 2) << "the default keeps its own";

    // Sizes: millimetres.
    GetOptionsDoc().MeasurementSystem = 1;
    auto* sizes = Show<CSizesPage>(view);
    // Nothing has been typed here yet: 6.35 mm is a quarter of an inch, 0.25 × 25.4.
    EXPECT_EQ(sizes->control<QLineEdit>(1095)->text(), QStringLiteral("6.35"));
    TypeText(sizes->control<QLineEdit>(1090), QStringLiteral("6.35"));
    auto* scale = sizes->control<QComboBox>(1062);
    scale->setEditText(QStringLiteral("150.5"));
    ASSERT_TRUE(view->StorePages());
    // The sign of a stored length tells its unit. Millimetres are kept as negative hundredths, so
    // 6.35 becomes -635; inches are kept as positive thousandths, so 2 inches become 2000 in the
    // limits test.
    EXPECT_EQ(options.Value(87), -635);
    // The scale is kept in hundredths of a percent: 150.5 × 100 = 15050.
    EXPECT_EQ(options.Value(110), 15050);
    // Passing false loads the page from the document. The typed 150.5 comes back in the page's own
    // form, with two decimals and a percent sign.
    sizes->TransferData(false);
    EXPECT_EQ(scale->currentText(), QStringLiteral("150.50%"));

    // Titles: a title at the top.
    auto* titles = Show<CTitlesPage>(view);
    EXPECT_FALSE(titles->control<QWidget>(1392)->isEnabled());
    Pick(titles->control<QComboBox>(1061), 1);
    // The title text can be edited once a placement is chosen. Typing must come after that, since
    // the field starts out disabled.
    EXPECT_TRUE(titles->control<QWidget>(1392)->isEnabled());
    TypeText(titles->control<QLineEdit>(1392), QStringLiteral("Descendants of [KEY]"));

    ASSERT_TRUE(view->OnSave());
    // The old view is closed and events are settled before opening, so that Active() finds the
    // view made from the file and not the one just edited.
    view->OnClose();
    Settle();

    // File > Open asks through a different hook from the options' own save prompt, so it is
    // pointed at the same path here.
    const auto savedPrompt = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool, int) {
        path = optionsPath;
        return true;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    // TearDown does not restore this prompt, so it is put back as soon as the command has run.
    CTamrixApp::SetFilePrompt(savedPrompt);
    Settle();
    CChartOptionsView* reopened = Active();
    ASSERT_NE(reopened, nullptr);
    CChartOptionsDoc& read = reopened->options();
    EXPECT_EQ(read.GetLineage().m_Members, QList<int>{person});
    auto* readKey = Show<CKeyPage>(reopened);
    ASSERT_EQ(readKey->list()->count(), 1);
    EXPECT_TRUE(readKey->list()->item(0)->text().contains(surname));
    EXPECT_EQ(read.Value(11), 2);
    for (int n = 15; n <= 18; ++n)
        EXPECT_EQ(read.Value(n), 0) << n;
    EXPECT_EQ(read.Value(33), 1);
    ASSERT_GE(read.StyleSets().size(), 2u);
    EXPECT_EQ(read.StyleSets()[1].m_nFrameStyle, 4);
    EXPECT_EQ(read.StyleSets()[1].m_nFrameWidth, 5);
    // The unset marker -1 has to survive the file. If the inherited value were written in its
    // place, the style would stop following the default after reopening.
    EXPECT_EQ(read.StyleSets()[1].m_nShadowDepth, -1) << "still inherited";
    EXPECT_EQ(read.StyleSets()[1].m_crFill, 0x123456u);
    EXPECT_EQ(read.StyleSets()[0].m_nFrameStyle, 2);
    EXPECT_EQ(read.Value(87), -635);
    EXPECT_EQ(read.Value(92), -635) << "a margin left alone: the same length, now kept in millimetres";
    EXPECT_EQ(read.Value(110), 15050);
    EXPECT_EQ(read.Value(CChartOptionsDoc::kValueTitlePlacement), 1);
    EXPECT_EQ(read.Text(CChartOptionsDoc::kTextTitleTemplate), QStringLiteral("Descendants of [KEY]"));
    auto* readSizes = Show<CSizesPage>(reopened);
    EXPECT_EQ(readSizes->control<QLineEdit>(1090)->text(), QStringLiteral("6.35"));
    EXPECT_EQ(readSizes->control<QComboBox>(1062)->currentText(), QStringLiteral("150.50%"));
}

TEST_F(ChartMorePagesTest, KeyPageQueryFilesPeopleAndRevert)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kAncestor);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* key = Show<CKeyPage>(view);
    // Button 1223 reverts to the saved state, and this document has not been saved.
    EXPECT_FALSE(key->control<QWidget>(1223)->isEnabled()) << "nothing saved to revert to";
    // The person of the open individual window was proposed; start afresh.
    key->control<QPushButton>(1671)->click();
    ASSERT_EQ(key->list()->count(), 0);

    // A file that is not there is refused with a message.
    queries = {dir.filePath(QStringLiteral("Gone.tqy"))};
    key->control<QPushButton>(1224)->click();
    EXPECT_EQ(key->list()->count(), 0);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Gone.tqy")));

    const QString a = dir.filePath(QStringLiteral("Emigrants.tqy"));
    const QString b = dir.filePath(QStringLiteral("Soldiers.tqy"));
    for (const QString& path : {a, b}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The files need to exist for the page to accept them; their content plays no part in the
        // checks.
        file.write("query");
    }
    // Three answers for three presses. The last differs from the first in letter case alone, so it
    // must be recognised as a duplicate.
    queries = {a, b, a.toUpper()};
    key->control<QPushButton>(1224)->click();
    key->control<QPushButton>(1224)->click();
    EXPECT_EQ(Rows(key->list()), (QStringList{a, b}));
    key->control<QPushButton>(1224)->click(); // the same file in other letters selects its row
    EXPECT_EQ(Rows(key->list()), (QStringList{a, b}));
    // Row 0 shows that the existing row was selected; the row added last was row 1.
    EXPECT_EQ(key->list()->currentRow(), 0);
    const int person = PersonOf(FirstSurname());
    picker->m_Answer = [person](const IndividualPickRequest&) { return person; };
    key->control<QPushButton>(1137)->click();
    ASSERT_TRUE(view->StorePages());
    // A query file is stored as -1 and its path goes into the names list, so the names belong to
    // the -1 entries in order. Here there are three members but two names, because a person is
    // stored by ID and needs none.
    EXPECT_EQ(options.GetLineage().m_Members, (QList<int>{-1, -1, person}));
    EXPECT_EQ(options.GetLineage().m_MemberNames, (QStringList{a, b}));
    EXPECT_EQ(key->preview()->person(), person);

    // Saved, then one query file goes: the page says so when it loads.
    ASSERT_TRUE(view->OnSave());
    // The file is removed after saving, so the document still refers to it when the page loads
    // again. The row stays and the label names the missing file, leaving the user to decide what
    // to do with it.
    ASSERT_TRUE(QFile::remove(b));
    key->TransferData(false);
    EXPECT_EQ(Rows(key->list()).size(), 3);
    EXPECT_TRUE(key->control<QLabel>(1166)->text().contains(b));
    EXPECT_FALSE(key->control<QLabel>(1166)->text().contains(a));
    EXPECT_TRUE(key->control<QWidget>(1223)->isEnabled());

    // Remove all, then revert to what was saved.
    key->control<QPushButton>(1671)->click();
    EXPECT_EQ(key->list()->count(), 0);
    EXPECT_TRUE(options.GetLineage().m_Members.isEmpty());
    key->control<QPushButton>(1223)->click();
    // Revert restores the saved list as it was, including the entry whose file has meanwhile been
    // deleted.
    EXPECT_EQ(options.GetLineage().m_Members, (QList<int>{-1, -1, person}));
    EXPECT_EQ(key->list()->count(), 3);

    // A person who no longer exists is left out.
    options.GetLineage().m_Members = {person, 987654};
    options.GetLineage().m_MemberNames.clear();
    key->TransferData(false);
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_EQ(key->list()->item(0)->data(Qt::UserRole).toInt(), person);
    // Removing the selected row.
    key->list()->setCurrentRow(0);
    key->control<QPushButton>(1225)->click();
    EXPECT_TRUE(options.GetLineage().m_Members.isEmpty());
    EXPECT_EQ(key->preview()->person(), person) << "the preview keeps the person shown last";
}

TEST_F(ChartMorePagesTest, LayoutTimelineSectorTurnAndNoColours)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* layout = Show<CLayoutPage>(view);
    // The time line needs a horizontal chart.
    EXPECT_FALSE(layout->control<QWidget>(1149)->isEnabled());
    // Value 13 is 2 for the time line. The page offers no way to set this for a vertical chart, so
    // it is put into the document directly: loading shows it as it stands, and storing corrects it
    // to 0.
    options.Value(13) = 2; // as a file might hold it
    layout->TransferData(false);
    EXPECT_TRUE(layout->control<QRadioButton>(1149)->isChecked());
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.Value(13), 0) << "not with generations growing down";
    // The direction has to change first: click() does nothing on a disabled button, and 1149 is
    // enabled for horizontal charts.
    layout->control<QRadioButton>(1147)->click(); // to the left
    layout->control<QRadioButton>(1149)->click();
    EXPECT_EQ(options.Value(13), 2);
    EXPECT_TRUE(layout->control<QWidget>(2320)->isEnabled());
    // isHidden asks about the widget's own state, so the answer does not depend on whether the
    // windows around it are on screen.
    EXPECT_TRUE(layout->control<QWidget>(1154)->isHidden());
    EXPECT_FALSE(layout->control<QWidget>(1152)->isHidden());
    TypeText(layout->control<QLineEdit>(2320), QStringLiteral("25"));
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.Value(41), 25);
    layout->control<QRadioButton>(1375)->click(); // upwards: the time line goes
    // The change of direction clears the time line immediately, whereas the direct entry above was
    // corrected on storing.
    EXPECT_EQ(options.Value(13), 0);
    EXPECT_FALSE(layout->control<QWidget>(1154)->isHidden());

    // The half-fan switch only with exactly two quadrants.
    layout->control<QToolButton>(1144)->click();
    EXPECT_FALSE(layout->control<QWidget>(1444)->isEnabled());
    // 1144 chose quadrant 15 and this adds 16. With the count at exactly two, the switch becomes
    // available.
    layout->control<QToolButton>(1135)->click();
    EXPECT_TRUE(layout->control<QWidget>(1444)->isEnabled());
    layout->control<QCheckBox>(1444)->click();
    EXPECT_EQ(options.Value(27), 1);
    // The first press takes quadrant 16 away and leaves 15. The second tries to take away 15 as
    // well and has no effect, because a circular chart keeps at least one quadrant.
    layout->control<QToolButton>(1135)->click(); // the only quadrant left stays
    layout->control<QToolButton>(1144)->click();
    EXPECT_EQ(options.Value(15), 1);
    EXPECT_FALSE(layout->control<QWidget>(1444)->isEnabled());

    // No frames or colours: the styles page's colours follow.
    auto* styles = view->page<CStylesPage>();
    Show<CStylesPage>(view);
    EXPECT_TRUE(styles->control<QWidget>(1170)->isEnabled());
    Show<CLayoutPage>(view);
    layout->control<QCheckBox>(1664)->click();
    EXPECT_EQ(options.Value(28), 1);
    EXPECT_FALSE(styles->control<QWidget>(1170)->isEnabled());
    EXPECT_TRUE(styles->control<QWidget>(1168)->isEnabled()) << "the marker colour stays";
}

TEST_F(ChartMorePagesTest, StylesDeleteKeyResetAndFontVariants)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* styles = Show<CStylesPage>(view);
    // The default style never shows inherited values.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(styles->choiceInherited(i)) << i;
    EXPECT_TRUE(styles->control<QLineEdit>(1452)->placeholderText().isEmpty());
    styles->control<QPushButton>(2588)->click();
    ASSERT_EQ(styles->currentStyle(), 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(styles->choiceInherited(i)) << "a new style inherits everything: " << i;

    // A reference into the style list, used just for the next few lines while no style is added or
    // removed. Later checks index the list afresh.
    CChartStyleSet& style = options.StyleSets()[1];
    auto* fill = styles->control<CColorChooserButton>(1170);
    fill->Click(false);
    EXPECT_TRUE(style.m_nSetMask & CChartStyleSet::kMarkFill);
    EXPECT_EQ(fill->ShownColour(), 0x123456u);
    fill->setFocus();
    // sendEvent does not take ownership, so this event on the stack can be sent again further
    // down.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(fill, &del);
    // Delete clears the mark but leaves the stored colour in place. The mark alone decides whether
    // the colour counts, which is why m_crFill is still 0x123456 after storing while the button
    // shows the default's colour.
    EXPECT_FALSE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFill);
    EXPECT_EQ(fill->ShownColour(), options.StyleSets()[0].m_crFill) << "the default's colour again";
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.StyleSets()[1].m_crFill, 0x123456u) << "the shown default is not written into the style";
    EXPECT_FALSE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFill);

    // A font with both variants chosen changes both.
    const auto savedFont = CColorChooserButton::SetFontPrompt([](CLogFontEx& entry, const QString&, QWidget*) {
        entry.lfHeight = -200;
        return true;
    });
    styles->control<QRadioButton>(1504)->click();
    styles->control<CColorChooserButton>(1043)->Click(false);
    // Button 1043 covers entries 0 and 1, and with both variants chosen one answer is written to
    // each of them.
    EXPECT_EQ(options.StyleSets()[1].m_fonts[0].lfHeight, -200);
    EXPECT_EQ(options.StyleSets()[1].m_fonts[1].lfHeight, -200);
    EXPECT_TRUE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFont0);
    EXPECT_TRUE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFont1);
    EXPECT_FALSE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFont2) << "the values font stays inherited";
    // The partner variant alone.
    styles->control<QRadioButton>(1502)->click();
    styles->control<CColorChooserButton>(1040)->Click(false);
    // The partner entry is not simply the next index: for button 1040 it is number 5, while entry
    // 2 keeps its inherited state.
    EXPECT_TRUE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFont5);
    EXPECT_FALSE(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kMarkFont2);
    // TearDown does not cover the font prompt, so it is restored here.
    CColorChooserButton::SetFontPrompt(savedFont);

    // Own values, then the style reset: everything inherited again.
    Pick(styles->control<QComboBox>(1107), 3);
    TypeText(styles->control<QLineEdit>(1091), QStringLiteral("0.2"));
    // Typed text reaches the document when the pages are stored. 0.2 inch becomes 200 thousandths.
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.StyleSets()[1].m_nShadowSide, 3);
    EXPECT_EQ(options.StyleSets()[1].m_nMarginA, 200);
    styles->control<QPushButton>(1165)->click();
    EXPECT_EQ(options.StyleSets()[1].m_nShadowSide, -1);
    // The two kinds of value are reset differently: a choice goes back to -1, while a margin goes
    // to 0 with its mark cleared. The empty field with 0.1 as placeholder shows that this 0 means
    // inherited and not a margin of zero.
    EXPECT_EQ(options.StyleSets()[1].m_nMarginA, 0);
    EXPECT_EQ(options.StyleSets()[1].m_nSetMask & CChartStyleSet::kOwnMarks, 0u);
    EXPECT_TRUE(styles->choiceInherited(6));
    EXPECT_TRUE(styles->control<QLineEdit>(1091)->text().isEmpty());
    EXPECT_EQ(styles->control<QLineEdit>(1091)->placeholderText(), QStringLiteral("0.1"));
    // The Delete key on the default style changes nothing.
    styles->list()->setCurrentRow(0);
    EXPECT_EQ(styles->currentStyle(), 0);
    const quint32 defaultMarks = options.StyleSets()[0].m_nSetMask;
    // The same button now edits the default style. There is nothing for it to fall back on, so the
    // marks must stay exactly as they were.
    QApplication::sendEvent(fill, &del);
    EXPECT_EQ(options.StyleSets()[0].m_nSetMask, defaultMarks);
}

// Lengths are typed and expected in inches, kept as thousandths. This depends on the measurement
// system not being left in millimetres by another test.
TEST_F(ChartMorePagesTest, SizesLimitsOverlapAndCircles)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* sizes = Show<CSizesPage>(view);
    // A largest width below the smallest lowers the smallest.
    auto* widest = sizes->control<QLineEdit>(1447);
    TypeText(widest, QStringLiteral("0.05"));
    // The limits are applied when editing ends, which typing alone does not signal.
    emit widest->editingFinished();
    EXPECT_EQ(options.Value(89), 50);
    // 0.05 inch is 50 for the largest width, value 89. The smallest, value 90, was above that and
    // is pulled down to match.
    EXPECT_EQ(options.Value(90), 50);
    EXPECT_EQ(sizes->control<QLineEdit>(1448)->text(), QStringLiteral("0.05"));
    // A smallest height above the largest raises the largest; no largest
    // (0) leaves it alone.
    auto* lowest = sizes->control<QLineEdit>(1450);
    TypeText(lowest, QStringLiteral("2"));
    emit lowest->editingFinished();
    EXPECT_EQ(options.Value(86), 2000);
    EXPECT_EQ(options.Value(85), 0);
    // The field edited last wins: a largest height of 1 now pulls the smallest down from 2000 to
    // 1000, instead of being raised to it.
    TypeText(sizes->control<QLineEdit>(1449), QStringLiteral("1"));
    emit sizes->control<QLineEdit>(1449)->editingFinished();
    EXPECT_EQ(options.Value(85), 1000);
    EXPECT_EQ(options.Value(86), 1000);
    // Two inches of overlap become one.
    auto* overlap = sizes->control<QLineEdit>(1100);
    TypeText(overlap, QStringLiteral("2"));
    emit overlap->editingFinished();
    EXPECT_EQ(options.Value(104), 1000);
    // The field is rewritten as well, so the user sees the limit that was applied.
    EXPECT_EQ(overlap->text(), QStringLiteral("1"));
    // A scale that is no number is refused and the page kept.
    sizes->control<QComboBox>(1062)->setEditText(QStringLiteral("big"));
    EXPECT_FALSE(view->StorePages());
    // The refused text leaves the old scale of 100 percent, 10000, untouched. The next store
    // succeeds with 80, which becomes 8000.
    EXPECT_EQ(options.Value(110), 10000);
    sizes->control<QComboBox>(1062)->setEditText(QStringLiteral("80"));
    EXPECT_TRUE(view->StorePages());
    EXPECT_EQ(options.Value(110), 8000);
    // Fit-to-pages is not for circular charts.
    EXPECT_TRUE(sizes->control<QWidget>(1451)->isEnabled());
    // Switching on a quadrant in the document makes the chart circular without visiting the layout
    // page; loading then brings this page's controls up to date.
    options.Value(15) = 1;
    sizes->TransferData(false);
    EXPECT_FALSE(sizes->control<QWidget>(1451)->isEnabled());
    EXPECT_FALSE(sizes->control<QWidget>(1452)->isEnabled());
}

TEST_F(ChartMorePagesTest, TitlesLegendOffKeepsItsValues)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* titles = Show<CTitlesPage>(view);
    EXPECT_EQ(titles->control<QLineEdit>(1392)->text(), QStringLiteral("[DATATYPE] [OF] [KEY]"));
    EXPECT_FALSE(titles->control<QWidget>(1396)->isEnabled());
    EXPECT_TRUE(titles->control<QCheckBox>(1396)->isChecked()) << "disabled, its value still shown";
    Pick(titles->control<QComboBox>(1062), 2);
    EXPECT_TRUE(titles->control<QWidget>(1396)->isEnabled());
    // This control needs more than the legend: it stays disabled until the check box 1504 is
    // ticked as well.
    EXPECT_FALSE(titles->control<QWidget>(1505)->isEnabled());
    titles->control<QCheckBox>(1397)->click();
    titles->control<QCheckBox>(1504)->click();
    EXPECT_TRUE(titles->control<QWidget>(1505)->isEnabled());
    EXPECT_EQ(options.Value(122), 1);
    Pick(titles->control<QComboBox>(1062), 0);
    EXPECT_FALSE(titles->control<QWidget>(1397)->isEnabled());
    // The pages are stored while the legend controls are disabled. Disabled must not be read as
    // off, or choosing no legend would lose the switches.
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.Value(122), 1) << "a legend switch is kept while the legend is off";
    EXPECT_EQ(options.Value(125), 1);
    EXPECT_EQ(options.Value(124), 1);
    // Split charts: the page texts follow the layout's sections switch.
    EXPECT_FALSE(titles->control<QWidget>(1405)->isEnabled());
    // The switch is set in the document directly, so the page has to be loaded again to follow it.
    options.Value(37) = 1;
    titles->TransferData(false);
    EXPECT_TRUE(titles->control<QWidget>(1405)->isEnabled());
    EXPECT_TRUE(titles->control<QWidget>(1401)->isEnabled());
    view->OnClose();
    Settle();

    CChartOptionsView* everyone = Open(CChartOptionsDoc::kEveryone);
    ASSERT_NE(everyone, nullptr);
    auto* everyoneTitles = Show<CTitlesPage>(everyone);
    // The proposed title depends on the chart kind: a chart of everyone has no key individual to
    // name, so the [OF] [KEY] part is absent.
    EXPECT_EQ(everyoneTitles->control<QLineEdit>(1392)->text(), QStringLiteral("[DATATYPE]"));
}

// The order is essential: the individual window must be open and showing its record before the
// chart options are created, because the proposal is already in the new document before the key
// page is shown.
TEST_F(ChartMorePagesTest, ThePersonOfAnOpenIndividualWindowIsProposed)
{
    const int person = PersonOf(FirstSurname());
    auto* individual = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(individual, nullptr);
    ASSERT_TRUE(individual->GoToRecord(person, true));
    Settle();
    // Confirms that the window really moved to the person; otherwise a wrong proposal below could
    // not be told from a wrong record.
    ASSERT_EQ(individual->GetShownID(), person);

    CChartOptionsView* view = Open(CChartOptionsDoc::kAncestor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->options().GetLineage().m_Members, QList<int>{person});
    auto* key = Show<CKeyPage>(view);
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_EQ(key->list()->item(0)->data(Qt::UserRole).toInt(), person);
    EXPECT_EQ(key->preview()->person(), person);
}

TEST_F(ChartMorePagesTest, StyleRowDeletedAndKeyRowOpened)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* styles = Show<CStylesPage>(view);
    styles->control<QPushButton>(2588)->click();
    const size_t count = options.StyleSets().size();
    // One press has to give at least two styles besides the default, since the next one must move
    // up when the first is deleted.
    ASSERT_GE(count, 3u);
    // The name is copied before the deletion, because the style at index 2 then moves to index 1.
    const QString second = options.StyleSets()[2].m_strName;
    styles->list()->setCurrentRow(1);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(styles->list(), &del);
    ASSERT_EQ(options.StyleSets().size(), count - 1);
    EXPECT_EQ(options.StyleSets()[1].m_strName, second) << "the next style moved up";
    EXPECT_EQ(styles->list()->count(), int(count - 1));
    // The default style is never removed.
    styles->list()->setCurrentRow(0);
    QApplication::sendEvent(styles->list(), &del);
    EXPECT_EQ(options.StyleSets().size(), count - 1);

    // Rows moved: the styles follow their rows; the default stays first.
    styles->control<QPushButton>(2588)->click();
    ASSERT_GE(options.StyleSets().size(), 3u);
    // The rule ID identifies a style whatever its position. The two must differ, or the checks
    // after the move would prove nothing.
    const int first = options.StyleSets()[1].m_nRuleId, last = options.StyleSets().back().m_nRuleId;
    ASSERT_NE(first, last);
    QList<int> order;
    for (int i = 0; i < int(options.StyleSets().size()); ++i)
        order << i;
    // The list gives old positions in their new order. With four styles, 0 1 2 3 becomes 0 3 1 2,
    // so the last style lands at index 1 and the former first one at index 2.
    order.move(order.size() - 1, 1);
    styles->OnRowsMoved(order);
    EXPECT_EQ(options.StyleSets()[1].m_nRuleId, last);
    EXPECT_EQ(options.StyleSets()[2].m_nRuleId, first);
    EXPECT_EQ(styles->list()->item(1)->data(Qt::UserRole).toInt(), last);
    EXPECT_EQ(options.StyleSets()[0].m_nRuleId, -101) << "the default";
    // This order tries to put the default second. The default must stay on top and the style from
    // the last move must stay at index 1.
    order = {1, 0};
    for (int i = 2; i < int(options.StyleSets().size()); ++i)
        order << i;
    styles->OnRowsMoved(order);
    EXPECT_EQ(options.StyleSets()[0].m_nRuleId, -101) << "the default cannot leave the top";
    EXPECT_EQ(options.StyleSets()[1].m_nRuleId, last);

    auto* key = Show<CKeyPage>(view);
    // The last person of the family: no window shows them yet.
    const int person = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt();
    for (QWidget* open : frame->ViewsOf(database)) {
        if (auto* record = qobject_cast<CMyDaoRecordView*>(open)) {
            // If a window already showed this person, the final check could pass without the row
            // having opened anything.
            ASSERT_NE(record->GetShownID(), person);
        }
    }
    picker->m_Answer = [person](const IndividualPickRequest&) { return person; };
    key->control<QPushButton>(1137)->click();
    ASSERT_GE(key->list()->count(), 1);
    int row = 0;
    // The person was just added, so the search ends at their row; other key individuals may stand
    // above it.
    while (key->list()->item(row)->data(Qt::UserRole).toInt() != person)
        ++row;
    key->OnOpenRow(row);
    Settle();
    QMdiSubWindow* active = frame->ActiveChildFrame();
    auto* individual = active ? qobject_cast<CMyDaoRecordView*>(active->widget()) : nullptr;
    ASSERT_NE(individual, nullptr);
    EXPECT_EQ(CFrameHost::ViewKindOf(individual), kViewIndividuals);
    EXPECT_EQ(individual->GetShownID(), person);
}

TEST_F(ChartMorePagesTest, KeyIndividualsTakenFromTheDatabaseBrowser)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* key = Show<CKeyPage>(view);
    key->control<QPushButton>(1671)->click();
    // The user leaves the browser with its list: the people it lists.
    const auto answer = [this](int result) {
        QTimer::singleShot(0, frame, [this, result] {
            for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
                // Just the modal window is ended; an ordinary browser window that happens to be
                // open is left alone.
                if (auto* picker = qobject_cast<CSplitterFrame*>(window); picker && picker->isModal())
                    picker->EndModal(result);
            }
        });
    };
    answer(CSplitterFrame::kModalCancelled);
    key->control<QPushButton>(1135)->click();
    EXPECT_EQ(key->list()->count(), 0) << "cancelled";
    // The two ways of accepting differ: AcceptedOther takes the people in the list, while
    // Accepted, used further down, takes the entry selected in the tree.
    answer(CSplitterFrame::kModalAcceptedOther);
    key->control<QPushButton>(1135)->click();
    auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, database, 0));
    ASSERT_NE(browser, nullptr);
    QList<int> listed;
    // The expected IDs are read from the browser itself, in its row order, so the comparison also
    // covers the order in which they were taken.
    for (const int row : browser->list()->RowsToCopy())
        listed << browser->list()->CopyValueOfRow(row);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(options.GetLineage().m_Members, listed);
    EXPECT_EQ(key->list()->count(), listed.size());
    for (const int id : listed)
        EXPECT_GT(id, 0);

    // Left with its tree: the category or list the tree shows.
    key->control<QPushButton>(1671)->click();
    answer(CSplitterFrame::kModalAccepted);
    key->control<QPushButton>(1135)->click();
    const int code = browser->tree()->GetSelectedData();
    ASSERT_NE(code, 0);
    // A tree entry is stored as -1 - code, so a code of 5 becomes -6. Code 0 would give -1, the
    // mark of a query file, which is why the code is first checked not to be 0.
    EXPECT_EQ(options.GetLineage().m_Members, QList<int>{-1 - code});
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_FALSE(key->list()->item(0)->text().isEmpty()) << "the category's name";
}
