// The record windows as a new user meets them in the running program on a
// copy of the sample family: keys typed into the real fields, commands
// reached from the main window, and what lands in the database.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "foundation/StringLoader.h"
#include "ui/FrameHost.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/ViewKinds.h"
#include "ui/WidgetInput.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/eventtags/EvtTagsGeneralPage.h"
#include "views/eventtags/EvtTagsView.h"
#include "individuals/EventCitationItems.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"
#include "ui/MySheet.h"
#include "ui/PickDialog.h"
#include "views/individuals/EventsPage.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"
#include "views/database/DataTreeView.h"
#include "views/sources/CitationQualityButton.h"
#include "views/sources/SourcePickService.h"
#include "views/media/MediaGeneralPage.h"
#include "views/media/MediaView.h"
#include "ui/controls/LatLongEdit.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesView.h"
#include "views/queries/QueryEvents.h"
#include "views/queries/QueryPage.h"
#include "views/queries/QueryView.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcGeneralPage.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The tests act through the windows and check through db, the connection to the same database that
// the document behind the windows uses. Where a test proves that something was added or left
// alone, it reads its counts first, so those queries must stay ahead of the first action.
class NewUserWindowsTest : public SampleProgramTest
{
protected:
    template <typename View>
    View* Open(int kind)
    {
        // Creating and activating go together because the tests type into the window and
        // ExpectTitled reads the active one. A window of another class comes back as null.
        QWidget* widget = frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        Settle();
        return qobject_cast<View*>(widget);
    }
    // The active window's title names the database, the kind of record and
    // how many there are.
    void ExpectTitled(int kind, int records)
    {
        // Reads whichever window is active, so the call must come before another window is opened
        // or activated.
        const QString title = frame->ActiveChildFrame()->windowTitle();
        SCOPED_TRACE(title.toStdString());
        EXPECT_TRUE(title.startsWith(database->GetTitle()));
        EXPECT_TRUE(title.contains(ResString(ViewCaptionId(kind))));
        // The bracket and the space enclose the whole number: 1 gives '(1 ', which neither '(11 '
        // nor '(21 ' contains.
        EXPECT_TRUE(title.contains(QStringLiteral("(%1 ").arg(records)));
    }
    QString Text(const QString& sql, const QVariantList& params = {})
    {
        // A NULL comes back as an empty text, the same as an empty string, so a test that must
        // tell the two apart needs its own query.
        return db->QueryValue(sql, params).toString();
    }
};

} // namespace

TEST_F(NewUserWindowsTest, TextTypedIntoASourcesFieldsIsKeptAsTyped)
{
    auto* view = Open<CSourcesView>(kViewSources);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(1, true));
    CSrcGeneralPage* page = view->generalPage();
    ASSERT_NE(page, nullptr);
    const QString title = page->titleEdit->text();
    ASSERT_EQ(title, QStringLiteral("Parish registers of St Helen, Ashby de la Zouch, 1850-1890"));

    struct Case {
        QLineEdit* edit;
        const char* column;
    };
    // Pairs an edit with the column that stores it, which the names do not always give away:
    // subjectEdit is kept in Publisher. Here the column serves as the trace label; the loop after
    // the save reads the four columns.
    for (const Case& field : {Case{page->titleEdit, "Title"}, Case{page->subjectEdit, "Publisher"},
             Case{page->locaterEdit, "Locater"}, Case{page->qualifierEdit, "Qualifier"}}) {
        SCOPED_TRACE(field.column);
        field.edit->setFocus();
        field.edit->setText(QStringLiteral("Birth registers"));
        // Words with spaces typed at the end, then a word typed mid-text.
        field.edit->end(false);
        Input::keyClicks(field.edit, QStringLiteral(" of the parish"));
        EXPECT_EQ(field.edit->text(), QStringLiteral("Birth registers of the parish"));
        // Position 5 lies just behind 'Birth', so the typed words land between it and '
        // registers'.
        field.edit->setCursorPosition(5);
        Input::keyClicks(field.edit, QStringLiteral(" and death"));
        EXPECT_EQ(field.edit->text(), QStringLiteral("Birth and death registers of the parish"));
        // The cursor started at 5 and ' and death' has 10 characters, so it must stand at 15. A
        // field that rewrote its text during typing could show the right words with the cursor
        // thrown to the end.
        EXPECT_EQ(field.edit->cursorPosition(), 15);
    }
    // One save covers all four fields, so typing in a later field must not have undone an earlier
    // one.
    ASSERT_TRUE(view->SaveRecord());
    for (const char* column : {"Title", "Publisher", "Locater", "Qualifier"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Text(QStringLiteral("SELECT [%1] FROM [Sources] WHERE [ID] = 1").arg(QLatin1String(column))),
            QStringLiteral("Birth and death registers of the parish"));
    }
    // The author, untouched, keeps what it held.
    EXPECT_EQ(page->authorEdit->text(), Text(QStringLiteral("SELECT coalesce([Author], '') FROM [Sources] WHERE [ID] = 1")));
}

TEST_F(NewUserWindowsTest, TheMediaAndEventTagWindowsOpenOnARecordAndSayWhichInTheirTitle)
{
    const int tags = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Event Tags]")).toInt();
    ASSERT_GT(tags, 0);
    auto* tagsView = Open<CEvtTagsView>(kViewEventTags);
    ASSERT_NE(tagsView, nullptr);
    const int tagId = tagsView->GetShownID();
    EXPECT_GT(tagId, 0);
    EXPECT_EQ(tagsView->generalPage()->nameEdit->text(),
        Text(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [ID] = ?"), {tagId}));
    EXPECT_FALSE(tagsView->generalPage()->nameEdit->text().isEmpty());
    ExpectTitled(kViewEventTags, tags);

    // The record gets ID 7 so that the check on GetShownID cannot be met by a default of 0 or 1.
    // It goes in before the window opens, so there is a record to open on.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Title], [File Name]) VALUES (7, 'Wedding photograph',"
                               " 'Hartwell wedding, 1872', 'wedding.jpg')"));
    auto* mediaView = Open<CMediaView>(kViewMedia);
    ASSERT_NE(mediaView, nullptr);
    EXPECT_EQ(mediaView->GetShownID(), 7);
    EXPECT_EQ(mediaView->generalPage()->nameEdit->text(), QStringLiteral("Wedding photograph"));
    EXPECT_EQ(mediaView->generalPage()->titleEdit->text(), QStringLiteral("Hartwell wedding, 1872"));
    ExpectTitled(kViewMedia, 1);
}

TEST_F(NewUserWindowsTest, FindIsOfferedInTheRecordWindowsAndOpensTheFindDialog)
{
    QAction* find = frame->action(kCmdFind);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F)));
    QToolButton* button = nullptr;
    // The toolbar button is recognised by the action behind it, since a QToolButton with a default
    // action triggers that action when clicked.
    for (QToolButton* candidate : frame->findChildren<QToolButton*>()) {
        if (candidate->defaultAction() == find)
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    // The browser's lists hold no text to search in.
    ASSERT_NE(frame->OpenView(kViewDatabaseBrowser, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate), nullptr);
    Settle();
    // Refreshes the enabled state by hand, so the check does not depend on when the program would
    // next do it.
    frame->UpdateCommand(kCmdFind);
    EXPECT_FALSE(find->isEnabled());

    QStringList ran;
    const auto previous = CFrameHost::SetDialogRunner([&ran](QDialog& dialog) {
        // The class name is noted and the dialog refused, so no search runs; what counts is that
        // CFindDlg came up.
        ran << QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    });
    for (const int kind : {kViewIndividuals, kViewSources, kViewPlaces, kViewCitations, kViewMedia, kViewEventTags,
             kViewResearchers, kViewSourceTemplates}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate), nullptr);
        Settle();
        frame->UpdateCommand(kCmdFind);
        frame->UpdateCommand(kCmdFindNext);
        EXPECT_TRUE(find->isEnabled());
        EXPECT_TRUE(frame->action(kCmdFindNext)->isEnabled());
        // Emptied for each kind of window, so the list must hold exactly one name after the click:
        // one dialog, opened once.
        ran.clear();
        button->click();
        EXPECT_EQ(ran, QStringList{QStringLiteral("CFindDlg")});
    }
    CFrameHost::SetDialogRunner(previous);
}

TEST_F(NewUserWindowsTest, AQueryForBirthsBeforeAYearReadsTheDateAsTheRestOfTheProgramDoes)
{
    // Born before 1900 and after 1900, from the events themselves (the child
    // of a birth is its other person).
    const auto born = [this](const QString& condition) {
        // Collects the people straight from the events for one condition. DISTINCT drops the
        // repeats of a person with several birth events, and [Other] > 0 skips births with no
        // child linked.
        QList<int> ids;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT DISTINCT [Other] FROM [Events] WHERE"
                                                                " [Tag] = 'BIRT' AND [Other] > 0 AND %1 ORDER BY 1")
                                                     .arg(condition)))
            ids << row.value(0).toInt();
        return ids;
    };
    // The sort date of 13 July 1935 is 193507132, as the test of the age at death shows, so the
    // year comes first. Anything under 190000000 therefore has a year before 1900, for example
    // 189907132.
    const QList<int> before = born(QStringLiteral("[Sort Date] > 0 AND [Sort Date] < 190000000"));
    // Values from 190000000 to 190000002 fall in neither list, as both bounds are exclusive. A
    // date with a month and day, such as 190007132, is above the bound and counts as after.
    const QList<int> after = born(QStringLiteral("[Sort Date] > 190000002"));
    // An empty list would let the loops at the end pass without checking anyone.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());

    auto* query = Open<CQueryView>(kViewQuery);
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query->SetActivePage(2));
    auto* tags = query->page(2)->control<QComboBox>(CQueryEvents::kTagList);
    const int birth = tags->findData(QStringLiteral("BIRT"));
    ASSERT_GE(birth, 0);
    tags->setCurrentIndex(birth);
    // setCurrentIndex emits currentIndexChanged but not activated, the signal of a choice made by
    // the user, so that one is sent by hand.
    emit tags->activated(birth);
    auto* date = query->page(2)->control<QLineEdit>(1097);
    ASSERT_NE(date, nullptr);
    // Everyone the query finds for each form typed.
    QHash<QString, QList<int>> results;
    for (const char* typed : {"before 1900", "bef 1900", "<1900", "after 1900", ">1900"}) {
        SCOPED_TRACE(typed);
        date->setFocus();
        date->selectAll();
        Input::keyClicks(date, QString::fromLatin1(typed));
        // Makes sure the field did not complete or change the text, because the test is about how
        // the typed form itself is read.
        ASSERT_EQ(date->text(), QString::fromLatin1(typed));
        messages.clear();
        ASSERT_TRUE(query->OnRunQuery()) << messages.join(QLatin1Char('\n')).toStdString();
        Settle();
        auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, database, 0));
        ASSERT_NE(browser, nullptr);
        // The reference points into the hash and stays valid through this round because nothing
        // else is added to results until the next one.
        QList<int>& found = results[QString::fromLatin1(typed)];
        CDataListModel* model = browser->list()->listModel();
        for (int row = 0; row < model->GetRowCount(); ++row)
            found << model->RecordIdOfRow(row);
        // Sorted because the lists for different spellings are compared as wholes, and the
        // browser's row order is not what is tested.
        std::sort(found.begin(), found.end());
        // Goes back to the query window for the next spelling; without kViewCreate this is the
        // window already open.
        frame->OpenView(kViewQuery, database, CFrameHost::kViewActivate);
        Settle();
    }
    // The words ask what the operators ask; each finds at least everyone
    // born then (a birth also finds the parents named on it).
    const QList<int> beforeFound = results.value(QStringLiteral("<1900"));
    const QList<int> afterFound = results.value(QStringLiteral(">1900"));
    EXPECT_EQ(results.value(QStringLiteral("before 1900")), beforeFound);
    EXPECT_EQ(results.value(QStringLiteral("bef 1900")), beforeFound);
    EXPECT_EQ(results.value(QStringLiteral("after 1900")), afterFound);
    for (const int person : before)
        EXPECT_TRUE(beforeFound.contains(person)) << person;
    for (const int person : after) {
        EXPECT_TRUE(afterFound.contains(person)) << person;
        // The check works in this direction alone. Someone born after 1900 cannot be a parent at a
        // birth before 1900, while a person born earlier may well be named on a birth after it, so
        // the reverse check could fail on correct results.
        EXPECT_FALSE(beforeFound.contains(person)) << person;
    }
}

TEST_F(NewUserWindowsTest, ThePersonPickerFindsANameTypedInEitherOrder)
{
    const auto found = [](const QString& typed) {
        // Makes a new picker for each name, so no filter text or rows remain from the name before.
        CIndividualPickDialog picker;
        picker.m_Caption = QStringLiteral("Individuals");
        EXPECT_TRUE(picker.Create());
        Input::keyClicks(picker.NameFilterEdit(), typed);
        // The list is filled again by a timer after typing; firing it here does the requery at
        // once, without waiting for the delay.
        picker.FireRequeryTimer();
        QList<int> people;
        for (int row = 0; row < picker.List().GetItemCount(); ++row) {
            if (picker.RowIndividual(row) > 0) // not the row that says none was found
                people << picker.RowIndividual(row);
        }
        std::sort(people.begin(), people.end());
        return people;
    };
    // Two people are named Thomas Hartwell in the sample family.
    const QList<int> thomas = found(QStringLiteral("Hartwell, Thomas"));
    ASSERT_EQ(thomas, (QList<int>{1, 22}));
    EXPECT_EQ(found(QStringLiteral("Thomas Hartwell")), thomas);
    EXPECT_EQ(found(QStringLiteral("Thom Hartwell")), thomas) << "the given names are a prefix";
    EXPECT_EQ(found(QStringLiteral("Mary Carver")), (QList<int>{14}));
    // A surname alone still lists everyone of it; a word matching no one
    // lists no one.
    EXPECT_EQ(found(QStringLiteral("Pike")), (QList<int>{15, 26}));
    EXPECT_TRUE(found(QStringLiteral("Thomas Nobody")).isEmpty());

    // The dates show whole.
    CIndividualPickDialog picker;
    picker.m_Caption = QStringLiteral("Individuals");
    ASSERT_TRUE(picker.Create());
    // Column widths depend on the picker's size and on a finished layout, so the size is fixed and
    // the window exposed before anything is measured.
    picker.resize(640, 520);
    Input::qWaitForWindowExposed(&picker);
    CMyListCtrl& list = picker.List();
    ASSERT_GE(list.GetItemCount(), 20);
    for (int row = 0; row < list.GetItemCount(); ++row) {
        for (int column : {2, 3}) {
            const QString date = list.GetItemText(row, column);
            // The text's drawn width plus 8 pixels must fit: a date 70 pixels wide needs a column
            // of at least 78.
            EXPECT_LE(list.fontMetrics().horizontalAdvance(date) + 8, list.columnWidth(column)) << date.toStdString();
        }
    }
}

TEST_F(NewUserWindowsTest, TheCiteButtonOfABirthsDateCitesAChosenSourceOnThatBirth)
{
    const int thomas = 1;
    const int birth = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {thomas}).toInt();
    ASSERT_GT(birth, 0);
    // These counts are taken before the window opens, so the checks at the end can tell that one
    // citation was added and no birth was.
    const int births = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {thomas}).toInt();
    const int citations = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations]")).toInt();
    const QString birthDate = Text(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [ID] = ?"), {birth});

    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(thomas, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    CEventsPage* page = view->eventsPage();
    ASSERT_TRUE(page->SelectSubItem(birth));
    // Confirms that the wanted birth is the selected one, since the citation made below must refer
    // to it.
    ASSERT_EQ(page->GetSelectedEventID(), birth);
    auto* cite = FindControl<CCitationButton>(page, kCiteButtonDate);
    ASSERT_NE(cite, nullptr);
    // The button shows a picture: its picture's area is drawn in more than
    // a plain face.
    cite->resize(static_cast<QWidget*>(cite)->sizeHint());
    const QImage drawn = cite->grab().toImage();
    // Clipped to the grabbed image, because QImage::pixel needs coordinates inside the image.
    const QRect area = cite->PictureRect().intersected(drawn.rect());
    ASSERT_FALSE(area.isEmpty());
    QSet<QRgb> colours;
    // The bottom and right of a QRect are the last row and column inside it (top + height - 1),
    // hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(drawn.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 3);

    // An empty field's button (the birth has no site) claims no citation.
    auto* siteCite = FindControl<CCitationButton>(page, kCiteButtonSite);
    ASSERT_NE(siteCite, nullptr);
    // Checks the sample's side of the claim first: this birth has nothing in [Place Modifier], so
    // an empty tooltip is the right answer.
    ASSERT_TRUE(Text(QStringLiteral("SELECT coalesce([Place Modifier], '') FROM [Events] WHERE [ID] = ?"), {birth}).isEmpty());
    EXPECT_TRUE(siteCite->toolTip().isEmpty()) << siteCite->toolTip().toStdString();
    EXPECT_EQ(cite->toolTip(), ResString(2880)) << "the date is not cited yet";

    // The program's source picker is asked; the user chooses the parish registers.
    auto* picker = dynamic_cast<CSourcePickService*>(&GetSourcePicker());
    ASSERT_NE(picker, nullptr);
    int asked = 0;
    // Answers the picker without showing it: the chosen source is ID 1 and kPickOne is the
    // dialog's result. asked counts the calls, so a click that asked twice would be noticed.
    picker->SetRunner([&asked](CPickDialog& dialog) {
        ++asked;
        dialog.m_ChosenID = 1;
        return int(CPickDialog::kPickOne);
    });
    cite->click();
    Settle();
    // Removed before the checks that follow, as the runner holds a reference to the local asked
    // and must not outlive it.
    picker->SetRunner({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations]")).toInt(), citations + 1);
    // The highest ID is taken to be the citation just made. With no row at all, value(0) gives an
    // empty list, which the size check catches before the fields are read.
    const QVariantList made = db->Query(QStringLiteral("SELECT [Data Item Ref], [Source Ref], [Ind Ref] FROM [Citations]"
                                                       " ORDER BY [ID] DESC LIMIT 1")).value(0);
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made.value(0).toInt(), birth);
    EXPECT_EQ(made.value(1).toInt(), 1);
    EXPECT_EQ(cite->toolTip(), ResString(2881)) << "the date is cited now";
    // The birth is cited, not doubled, and its date stands.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {thomas}).toInt(), births);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [ID] = ?"), {birth}), birthDate);
}

TEST_F(NewUserWindowsTest, ASpouseTypedSurnameFirstBecomesOnePersonWithOneName)
{
    const int thomas = 1;
    const int people = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt();
    // Names are counted apart from people because a surname typed first could leave one person
    // with a second name record.
    const int names = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toInt();
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(thomas, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->familyPage()));
    CFamilyPage* page = view->familyPage();
    QLineEdit* typed = page->spouseBox()->EditPart();
    ASSERT_NE(typed, nullptr);
    typed->setFocus();
    typed->selectAll();
    Input::keyClicks(typed, QStringLiteral("Oldroyd, Mary"));
    Input::keyClick(typed, Qt::Key_Return);
    Settle();

    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), people + 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toInt(), names + 1);
    // New IDs are expected to grow, so the highest one is the person just added; the checks on her
    // name would fail if it were another.
    const int mary = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt();
    const QVariantList name = db->Query(QStringLiteral("SELECT [Name], [Surname] FROM [Individual Names] WHERE [Ind ID] = ?"), {mary}).value(0);
    ASSERT_EQ(name.size(), 2);
    EXPECT_EQ(name.value(1).toString(), QStringLiteral("Oldroyd"));
    EXPECT_TRUE(name.value(0).toString().contains(QStringLiteral("Mary"))) << name.value(0).toString().toStdString();
    EXPECT_EQ(Text(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [ID] = ?"), {mary}), QStringLiteral("Oldroyd"));
    // She is Thomas's wife in a family of the two.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] a JOIN [Spouse to Family Links] b"
                                            " ON a.[Family Ref] = b.[Family Ref] WHERE a.[Spouse Ref] = ? AND b.[Spouse Ref] = ?"),
                  {thomas, mary}).toInt(), 1);
}

TEST_F(NewUserWindowsTest, TheQueryWindowOpensLargeEnoughForItsFieldsNotToOverlap)
{
    // Brings the frame out of a maximised state first, so that the size given next takes effect.
    frame->showNormal();
    frame->resize(1600, 1000);
    Settle();
    auto* query = Open<CQueryView>(kViewQuery);
    ASSERT_NE(query, nullptr);
    QMdiSubWindow* window = frame->ActiveChildFrame();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->width(), window->minimumSizeHint().width());
    EXPECT_GE(window->height(), window->minimumSizeHint().height());
    // Inside the main window's area.
    const QRect area(QPoint(0, 0), frame->mdiArea()->viewport()->size());
    // The subwindow's geometry is in the coordinates of the MDI area's viewport, so the rectangle
    // it is compared with starts at 0, 0.
    EXPECT_TRUE(area.contains(window->geometry())) << window->geometry().height() << " in " << area.height();
    // Every field of the first page has its height, and none covers another.
    QList<QWidget*> fields;
    for (QWidget* field : query->page(0)->findChildren<QWidget*>()) {
        // Takes direct children alone: geometry() is relative to the parent, so rectangles from
        // different parents cannot be compared. This also leaves out the line edit inside an
        // editable combo box, which lies within its box and would count as an overlap.
        if ((qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)) && field->isVisible()
            && field->parentWidget() == query->page(0))
            fields.append(field);
    }
    // Keeps the pair loop from passing on an empty or nearly empty page; 10 fields already make 45
    // pairs.
    ASSERT_GE(fields.size(), 10);
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i]->objectName().toStdString());
        EXPECT_GE(fields[i]->height(), fields[i]->minimumSizeHint().height());
        // Starting at i + 1 compares each pair once and never a field with itself.
        for (int j = i + 1; j < fields.size(); ++j)
            EXPECT_FALSE(fields[i]->geometry().intersects(fields[j]->geometry()));
    }
}

TEST_F(NewUserWindowsTest, APlaceWithoutCoordinatesShowsBlankCoordinateFields)
{
    // Place 2 gets its coordinates before the window opens, so the test has one place with values
    // and one, place 1, whose latitude is 0.
    db->Execute(QStringLiteral("UPDATE [Places] SET [Latitude] = 524500, [Longitude] = -11500 WHERE [ID] = 2"));
    auto* view = Open<CPlacesView>(kViewPlaces);
    ASSERT_NE(view, nullptr);
    CPlacesGeneralPage* page = view->generalPage();
    ASSERT_TRUE(view->GoToRecord(1, true));
    ASSERT_EQ(db->QueryValue(QStringLiteral("SELECT [Latitude] FROM [Places] WHERE [ID] = 1")).toInt(), 0);
    // Moves the focus to the frame, so the coordinate fields are read at rest and not while being
    // edited.
    frame->setFocus();
    EXPECT_TRUE(page->latitudeEdit->text().isEmpty()) << page->latitudeEdit->text().toStdString();
    EXPECT_TRUE(page->longitudeEdit->text().isEmpty()) << page->longitudeEdit->text().toStdString();
    // Saved as viewed, the place keeps its 0 and 0.
    ASSERT_TRUE(view->SaveRecord());
    // toInt turns NULL into 0 as well, so the check for a kept 0 is done in SQL: the expression
    // gives 1 for a stored 0 and 0 for NULL.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Latitude] IS NOT NULL AND [Latitude] = 0 FROM [Places] WHERE [ID] = 1")).toInt(), 1);
    // A place with coordinates shows them.
    ASSERT_TRUE(view->GoToRecord(2, true));
    EXPECT_TRUE(page->latitudeEdit->text().startsWith(QStringLiteral("52"))) << page->latitudeEdit->text().toStdString();
    EXPECT_TRUE(page->latitudeEdit->text().endsWith(QLatin1Char('N')));
    // The sign becomes a letter: the stored -11500 is negative and ends in W, while the positive
    // 524500 ends in N.
    EXPECT_TRUE(page->longitudeEdit->text().endsWith(QLatin1Char('W'))) << page->longitudeEdit->text().toStdString();
    // The text is formatted for reading, but the value behind it must come back exactly as stored.
    EXPECT_EQ(page->latitudeEdit->GetValue(), 524500);
}

TEST_F(NewUserWindowsTest, TheAddressBoxSaysWhatItIsFor)
{
    auto* box = frame->findChild<QComboBox*>(QStringLiteral("addressBox"));
    ASSERT_NE(box, nullptr);
    auto* label = frame->findChild<QLabel*>(QStringLiteral("addressLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Address"));
    // The buddy is the widget that takes the focus when a label's shortcut key is used, so it has
    // to be the box itself.
    EXPECT_EQ(label->buddy(), box);
    EXPECT_TRUE(box->toolTip().contains(QStringLiteral("address"))) << box->toolTip().toStdString();
    ASSERT_NE(box->lineEdit(), nullptr);
    EXPECT_EQ(box->lineEdit()->placeholderText(), QStringLiteral("Address"));
}

TEST_F(NewUserWindowsTest, TabInTheSourcesWindowGoesFromTheNameToTheTitle)
{
    auto* view = Open<CSourcesView>(kViewSources);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(1, true));
    CSrcGeneralPage* page = view->generalPage();
    // focusWidget gives null while no window of the program is active, so the frame is activated
    // before the focus is set.
    frame->activateWindow();
    page->nameEdit->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), page->nameEdit);
    Input::keyClick(page->nameEdit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->titleEdit);
    Input::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* third = QApplication::focusWidget();
    // Either the author or its type may come third. third can be null, so the message tests it
    // before asking for its name.
    EXPECT_TRUE(third == page->authorEdit || third == page->authorTypeCombo) << (third ? third->objectName().toStdString() : "none");
}

TEST_F(NewUserWindowsTest, TheBrowsersCountsFollowAPersonAddedInTheIndividualsWindow)
{
    auto* browser = qobject_cast<CDatabaseBrowser*>(
        frame->OpenView(kViewDatabaseBrowser, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(browser, nullptr);
    Settle();
    QTreeWidgetItem* individuals = browser->tree()->FindItemByCode(kKindIndividual);
    ASSERT_NE(individuals, nullptr);
    const int people = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] > 0")).toInt();
    // Here the bracket closes right after the number, as in '(12)', unlike the window titles,
    // where a space follows it.
    ASSERT_TRUE(individuals->text(0).contains(QStringLiteral("(%1)").arg(people))) << individuals->text(0).toStdString();

    // A new person, named on the summary page and saved.
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->RunCommand(kCmdNewRecord));
    Settle();
    QLineEdit* name = view->summaryPage()->nameField();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    Input::keyClicks(name, QStringLiteral("Ruth Oldroyd"));
    // Sends the signal that leaving the field would give, as no Tab is pressed here; SaveRecord
    // comes after it.
    emit name->editingFinished();
    ASSERT_TRUE(view->SaveRecord());
    Settle();
    ASSERT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] > 0")).toInt(), people + 1);
    // The program's pause work runs; the browser shows the new count.
    app->OnIdle();
    Settle();
    // Looked up again, since a refresh may rebuild the tree and delete the item found before.
    individuals = browser->tree()->FindItemByCode(kKindIndividual);
    ASSERT_NE(individuals, nullptr);
    EXPECT_TRUE(individuals->text(0).contains(QStringLiteral("(%1)").arg(people + 1))) << individuals->text(0).toStdString();
}

TEST_F(NewUserWindowsTest, TheAgeAtANewDeathShowsAsSoonAsItsDateIsGiven)
{
    // Susan Marsh, born 13 July 1935, has no death yet.
    const int susan = 19;
    // Pins the birth from which the age is worked out: 1935, 07 and 13 are the first eight digits
    // of 193507132.
    ASSERT_EQ(db->QueryValue(QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = ?"), {susan}).toInt(), 193507132);
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(susan, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    CEventsPage* page = view->eventsPage();
    // A new event of the type Death, as the user starts one.
    const auto choose = [](QComboBox* combo, const QString& text) {
        // Tries the exact text first and falls back on the first entry that starts with it, as an
        // entry may carry more than the text looked for.
        int at = combo->findText(text);
        for (int index = 0; index < combo->count() && at < 0; ++index) {
            if (combo->itemText(index).startsWith(text))
                at = index;
        }
        // A failed ASSERT in a lambda leaves just the lambda, so the test itself goes on after it.
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    };
    // Choosing this entry of the event list starts a new event. It has to come before the type,
    // which then applies to that event and not to one already there.
    choose(page->eventList(), ResString(41499));
    choose(page->typeList(), QStringLiteral("Death"));
    EXPECT_TRUE(page->ageEdit()->text().isEmpty());
    // The date typed, and the field left.
    CMyEdit* date = page->dateEdit();
    date->setFocus();
    // BeginFocusPeriod and Commit frame the typing explicitly, so entering and leaving the field
    // do not hang on focus events arriving in time.
    date->BeginFocusPeriod();
    Input::keyClicks(date, QStringLiteral("20 July 2001"));
    date->Commit(false);
    // 2001 - 1935 = 66, and 20 July lies past the birthday on 13 July, so the full 66 counts; a
    // death on 10 July would give 65.
    EXPECT_EQ(page->ageEdit()->text(), QStringLiteral("66"));
    // An age the user typed stays when the date changes.
    page->ageEdit()->setFocus();
    page->ageEdit()->selectAll();
    Input::keyClicks(page->ageEdit(), QStringLiteral("about 65"));
    date->setFocus();
    date->BeginFocusPeriod();
    date->selectAll();
    // This date would work out at 67, so an age calculated again would show at once in place of
    // 'about 65'.
    Input::keyClicks(date, QStringLiteral("20 July 2002"));
    date->Commit(false);
    EXPECT_EQ(page->ageEdit()->text(), QStringLiteral("about 65"));
    ASSERT_TRUE(view->SaveRecord());
    // The typed words must reach the database as they are, without being turned into a number.
    EXPECT_EQ(Text(QStringLiteral("SELECT [Age Primary] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"), {susan}),
        QStringLiteral("about 65"));
}

TEST_F(NewUserWindowsTest, TabInACoupleEventsDateCellMovesOnToThePlace)
{
    const int william = 3;
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(william, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->familyPage()));
    CMyListCtrl* list = view->familyPage()->eventsList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetItemCount(), 2);
    frame->activateWindow();
    // The date cell clicked, as the user opens its editor.
    list->setFocus();
    list->SetCurrentCell(0, 1, true, true);
    Settle();
    ASSERT_EQ(list->GetCurrentColumn(), 1);
    // The cell may already have an editor open after it was made current; if so that one is used,
    // otherwise the cell is opened here.
    CMyEdit* editor = list->IsEditing() ? list->GetTextEditor() : list->EditCell(0, 1, false);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    Settle();
    editor->selectAll();
    Input::keyClicks(editor, QStringLiteral("10 June 1902"));
    Input::keyClick(editor, Qt::Key_Tab);
    Settle();
    // Tab inside the editor must both take the date and move the current cell from column 1 to
    // column 2.
    EXPECT_EQ(list->GetCurrentColumn(), 2);
    // The date is taken (shown with the date format's fixed space).
    EXPECT_EQ(list->GetItemText(0, 1).replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("10 June 1902"));
}

TEST_F(NewUserWindowsTest, CtrlEscapeDropsANewEventStartedOnTheEventsPage)
{
    const int susan = 19;
    const int events = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events]")).toInt();
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(susan, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    CEventsPage* page = view->eventsPage();
    // Both baselines are needed: the table's count shows whether anything was written, this one
    // whether the page still lists the dropped event.
    const int shownBefore = page->eventList()->count();
    const auto choose = [](QComboBox* combo, const QString& text) {
        int at = -1;
        for (int index = 0; index < combo->count() && at < 0; ++index) {
            if (combo->itemText(index).startsWith(text))
                at = index;
        }
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    };
    choose(page->eventList(), ResString(41499));
    choose(page->typeList(), QStringLiteral("Death"));
    CMyEdit* date = page->dateEdit();
    date->setFocus();
    date->BeginFocusPeriod();
    Input::keyClicks(date, QStringLiteral("20 July 2001"));
    // Without pending input the cancel below would have nothing to drop, and the unchanged counts
    // would prove nothing.
    ASSERT_TRUE(page->HasPendingInput());
    // The cancel key of the record windows (Ctrl+Esc) drops it.
    QAction* cancel = frame->action(kCmdCancelRecord);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Escape)));
    // The shortcut has been checked on the action, so the command is run directly and no key has
    // to reach the window.
    ASSERT_TRUE(frame->RunCommand(kCmdCancelRecord));
    Settle();
    EXPECT_FALSE(page->HasPendingInput());
    // Saving after the cancel would write any leftover of the event, so an unchanged count shows
    // that nothing of it was kept.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events]")).toInt(), events);
    EXPECT_EQ(page->eventList()->count(), shownBefore);
}

TEST_F(NewUserWindowsTest, TheCoupleEventsShowTheirDatesWholeAndThePlaceTakesTheRoomLeft)
{
    frame->showNormal();
    frame->resize(1600, 1000);
    Settle();
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    // Maximised so that the list has width to spare, which is what the place column is expected to
    // take.
    frame->ActiveChildFrame()->showMaximized();
    ASSERT_TRUE(view->GoToRecord(3, true)); // William, married with three children
    ASSERT_TRUE(view->sheet()->SetActivePage(view->familyPage()));
    Settle();
    CMyListCtrl* list = view->familyPage()->eventsList();
    ASSERT_GE(list->GetItemCount(), 4);
    // The sum lets one check cover both a gap at the right and columns wider than the list, with 2
    // pixels allowed either way.
    int columns = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        columns += list->columnWidth(column);
    // The columns fill the list, without running past it.
    EXPECT_NEAR(columns, list->viewport()->width(), 2);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        for (int column : {1, 2}) {
            const QString text = list->GetItemText(row, column);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 8, list->columnWidth(column)) << text.toStdString();
        }
    }
}

TEST_F(NewUserWindowsTest, TheSummaryEventsFillTheirListAndShowTheOtherPersonWhole)
{
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(9, true)); // Arthur: born to William, married to Dorothy
    ASSERT_TRUE(view->sheet()->SetActivePage(view->summaryPage()));
    frame->ActiveChildFrame()->resize(900, 660);
    Settle();
    CMyListCtrl* list = view->summaryPage()->findChild<CMyListCtrl*>(QStringLiteral("summaryEvents"));
    // When no list carries that name, takes one with more than 5 columns; if several qualify, the
    // last one found is used.
    if (!list) {
        for (CMyListCtrl* candidate : view->summaryPage()->findChildren<CMyListCtrl*>()) {
            if (candidate->GetColumnCount() > 5)
                list = candidate;
        }
    }
    ASSERT_NE(list, nullptr);
    int columns = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        columns += list->columnWidth(column);
    EXPECT_NEAR(columns, list->viewport()->width(), 2);
    // Shows that column 3 does hold the other person; otherwise a column of empty cells would pass
    // the width check below.
    bool seen = false;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const QString other = list->GetItemText(row, 3);
        if (other == QStringLiteral("William Hartwell") || other == QStringLiteral("Dorothy Lane"))
            seen = true;
        EXPECT_LE(list->fontMetrics().horizontalAdvance(other) + 8, list->columnWidth(3)) << other.toStdString();
    }
    EXPECT_TRUE(seen);
}

TEST_F(NewUserWindowsTest, ThePlacesLinksShowTheirDatesWhole)
{
    auto* view = Open<CPlacesView>(kViewPlaces);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(1, true)); // Ashby, where most of the family's events were
    ASSERT_TRUE(view->sheet()->SetActivePage(view->linksPage()));
    frame->ActiveChildFrame()->resize(980, 620);
    Settle();
    CMyListCtrl* list = view->linksPage()->list;
    ASSERT_GE(list->GetItemCount(), 5);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            const QString text = list->GetItemText(row, column);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 6, list->columnWidth(column)) << text.toStdString();
        }
    }
    // The name column reaches the list's right side.
    const int last = list->GetColumnCount() - 1;
    // sectionPosition gives the left edge of the last column, so adding its width gives its right
    // edge, which must meet the viewport's within 2 pixels.
    EXPECT_NEAR(list->horizontalHeader()->sectionPosition(last) + list->columnWidth(last), list->viewport()->width(), 2);
}

TEST_F(NewUserWindowsTest, WithConfirmationChosenATypedSpouseIsAddedOnlyWhenTheUserSaysYes)
{
    // The preference "ConfirmNewInds" is the program's question before a
    // typed name makes a person.
    COptionsDoc& options = GetOptionsDoc();
    const int before = options.ConfirmNewInds;
    // Turned on before any name is typed, so that the first attempt already meets the question.
    options.ConfirmNewInds = 1;
    const int thomas = 1;
    const int people = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt();
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(thomas, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->familyPage()));
    QLineEdit* typed = view->familyPage()->spouseBox()->EditPart();
    const auto typeSpouse = [&](const QString& name) {
        typed->setFocus();
        typed->selectAll();
        Input::keyClicks(typed, name);
        Input::keyClick(typed, Qt::Key_Return);
        Settle();
    };
    // Cancel: no one is made.
    messages.clear();
    // The answer is laid ready before the typing, since the box comes up while the Return key is
    // being handled.
    answers = {IDCANCEL};
    typeSpouse(QStringLiteral("Oldroyd, Mary"));
    // ASSERT and not EXPECT, because first() must not be called on an empty list. Exactly one box
    // also means that a single Return asks once.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Oldroyd, Mary"))) << messages.first().toStdString();
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), people);
    // Yes: she is made.
    messages.clear();
    answers = {IDYES};
    // Typed in full again: typeSpouse selects whatever the refused attempt left in the box, and
    // the keys replace it.
    typeSpouse(QStringLiteral("Oldroyd, Mary"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), people + 1);
    options.ConfirmNewInds = before;
}
