// Calendars run from the real main window on the sample family, of the
// people the selection page names: everybody (the calendar's own first
// choice), the members of a list and the people a saved query finds. Each
// month's page lists the birthdays of its month's chosen people and of no
// one else.
#include "ReportRunFixture.h"

#include "database/BrowserCategories.h"
#include "database/LineageStruct.h"
#include "platform/db/DbDatabase.h"
#include "platform/AppServices.h"
#include "queries/QueryDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/ReportTypes.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawSegment.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "views/reports/RepBodyPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTableWidget>

namespace {

class CalendarRunTest : public ReportRunFixture
{
protected:
    CRepOptionsView* OpenCalendar()
    {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kCalendar);
        if (!view)
            return nullptr;
        view->options().m_CalendarYear = 1950;
        EXPECT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
        return view;
    }
    static void ClearSelection(CRepOptionsView* view)
    {
        auto* clear = view->individualsPage()->findChild<QPushButton*>(QStringLiteral("clearButton"));
        ASSERT_NE(clear, nullptr);
        clear->click();
        ASSERT_TRUE(view->options().GetLineage().m_Members.isEmpty());
    }
    // A page shown as the user opens it from the sheet's list.
    template <typename T> static T* ShowCalendarPage(CRepOptionsView* view)
    {
        T* page = view->page<T>();
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(view->sheet()->SetActivePage(page));
        }
        return page;
    }
    static void ChooseInCombo(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    template <typename T> static int CountOf(CGenRepView* window)
    {
        int count = 0;
        for (CDrawObj* object : window->Document()->Doc()->GetObjects())
            count += dynamic_cast<T*>(object) ? 1 : 0;
        return count;
    }
    // The text of each month's page of the saved text report: from its
    // heading ("April 1950") to the next month's.
    QStringList Months(CGenRepView* window)
    {
        const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("calendar.txt")));
        const QStringList names{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"),
            QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("October"),
            QStringLiteral("November"), QStringLiteral("December")};
        QStringList months;
        qsizetype from = 0;
        for (int m = 0; m < 12; ++m) {
            const qsizetype at = text.indexOf(names.value(m) + QStringLiteral(" 1950"), from);
            EXPECT_GE(at, 0) << names.value(m).toStdString() << "\n" << text.toStdString();
            if (at < 0)
                return {};
            if (m > 0)
                months.append(text.mid(from, at - from));
            from = at;
        }
        months.append(text.mid(from));
        return months;
    }
    // Month (1 to 12) of each person's birthday, from the database.
    QHash<QString, int> Birthdays()
    {
        QHash<QString, int> months;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Name], [From Date] FROM [Individuals]"))) {
            QString name = row.value(0).toString();
            name.remove(u'/');
            const int date = row.value(1).toInt();
            if (date / 100000 <= 1950)
                months.insert(name, (date / 1000) % 100);
        }
        return months;
    }
    // Every chosen person is on the page of their birthday's month and on
    // no other; nobody else is anywhere.
    void ExpectMonths(const QStringList& months, const QStringList& chosen)
    {
        ASSERT_EQ(months.size(), 12);
        const QHash<QString, int> birthdays = Birthdays();
        for (auto it = birthdays.cbegin(); it != birthdays.cend(); ++it) {
            // Two Thomas Hartwells and two Margarets: the named person is
            // checked only where the name is one person's.
            if (it.key() == QStringLiteral("Thomas Hartwell"))
                continue;
            for (int m = 1; m <= 12; ++m) {
                const bool expected = chosen.contains(it.key()) && it.value() == m;
                EXPECT_EQ(months.at(m - 1).contains(it.key()), expected)
                    << it.key().toStdString() << " in month " << m << "\n" << months.at(m - 1).toStdString();
            }
        }
    }
};

} // namespace

TEST_F(CalendarRunTest, ACalendarOfEverybodyListsEveryBirthday)
{
    CRepOptionsView* view = OpenCalendar();
    ASSERT_NE(view, nullptr);
    // The calendar's own first choice is every record.
    QCheckBox* all = view->individualsPage()->bitBox(RepSelectionRules::kBitAll);
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(all->isChecked());
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    ExpectMonths(Months(window), Birthdays().keys());
}

TEST_F(CalendarRunTest, ACalendarOfAListListsItsMembers)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (7, 'Carvers', 'I', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (7, 'I', 6), (7, 'I', 14), "
                               "(7, 'I', 27)"));
    CRepOptionsView* view = OpenCalendar();
    ASSERT_NE(view, nullptr);
    ClearSelection(view);
    // The list as the browser's tree hands it to the selection.
    view->options().GetLineage().SetMember(-1 - EncodeRefTypeCode(7, kSubtypeUserList), true);
    view->individualsPage()->TransferData(false);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    ExpectMonths(Months(window), {QStringLiteral("Joseph Carver"), QStringLiteral("Mary Carver"), QStringLiteral("Joan Carver")});
}

TEST_F(CalendarRunTest, ACalendarOfASavedQueryListsWhomItFinds)
{
    const QString queryPath = dir.filePath(QStringLiteral("Carvers.tqy"));
    {
        CQueryDoc query(AppServices::activeDatabase());
        query.m_bGroupUsed[0] = 1;
        query.m_Groups[0].m_strName = QStringLiteral("Carver");
        ASSERT_TRUE(query.OnSaveDocument(queryPath));
    }
    const auto previous = CRepIndividualsPage::SetQueryPrompt([queryPath](QString& path) {
        path = queryPath;
        return true;
    });
    CRepOptionsView* view = OpenCalendar();
    ASSERT_NE(view, nullptr);
    ClearSelection(view);
    view->individualsPage()->findChild<QPushButton*>(QStringLiteral("queryFileButton"))->click();
    CRepIndividualsPage::SetQueryPrompt(previous);
    ASSERT_EQ(view->options().GetLineage().m_MemberNames, QStringList{queryPath});
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    ExpectMonths(Months(window), {QStringLiteral("Joseph Carver"), QStringLiteral("Mary Carver"),
        QStringLiteral("Alfred Carver"), QStringLiteral("Joan Carver"), QStringLiteral("David Carver")});
}

// The month grid is made as the frames page's grid choice says: drawn from
// lines, a table per month, or no grid under the month's heading.
TEST_F(CalendarRunTest, TheMonthGridIsMadeAsTheFramesPageChooses)
{
    const struct
    {
        int choice;
        int tables;
        bool lines;
    } cases[] = {{0, 0, true}, {1, 12, false}, {2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        CRepOptionsView* view = OpenCalendar();
        ASSERT_NE(view, nullptr);
        auto* frames = ShowCalendarPage<CRepFramesPage>(view);
        ASSERT_NE(frames, nullptr);
        auto* grid = frames->findChild<QComboBox*>(QStringLiteral("boxSetting2Combo"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->count(), 3);
        EXPECT_EQ(grid->itemText(1), QStringLiteral("Table"));
        ChooseInCombo(grid, c.choice);
        ASSERT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
        CGenRepView* window = Run(view);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        EXPECT_EQ(CountOf<CTableBox>(window), c.tables);
        EXPECT_EQ(CountOf<CDrawSegment>(window) > 0, c.lines);
        // Every month keeps its heading whatever the grid.
        const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("grid%1.txt").arg(c.choice)));
        EXPECT_TRUE(text.contains(QStringLiteral("January 1950"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("December 1950"))) << text.toStdString();
        // With a grid, the days carry the birthdays; without, nobody's.
        EXPECT_EQ(text.contains(QStringLiteral("Joseph Carver")), c.choice != 2) << text.toStdString();
    }
}

// A month given a picture on the calendar pictures page gets a page of that
// picture before its grid; the media record naming the file gives the
// picture its title. Months without a picture, and any month with the
// picture mode off, get none.
TEST_F(CalendarRunTest, AMonthsPictureHasItsPageBeforeTheMonth)
{
    const QString march = dir.filePath(QStringLiteral("march.png"));
    const QString june = dir.filePath(QStringLiteral("june.png"));
    for (const QString& path : {march, june}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(path));
    }
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [File Name], [Title]) VALUES (41, ?, 'Spring fields')"),
        {march});
    for (const bool modeOn : {true, false}) {
        SCOPED_TRACE(modeOn);
        CRepOptionsView* view = OpenCalendar();
        ASSERT_NE(view, nullptr);
        auto* pictures = ShowCalendarPage<CRepCalMediaPage>(view);
        ASSERT_NE(pictures, nullptr);
        ChooseInCombo(pictures->findChild<QComboBox*>(QStringLiteral("pictureModeCombo")), modeOn ? 1 : 0);
        auto* table = pictures->findChild<QTableWidget*>(QStringLiteral("monthPicturesTable"));
        ASSERT_NE(table, nullptr);
        table->item(3, 1)->setText(march);
        table->item(6, 1)->setText(june);
        ASSERT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
        ASSERT_EQ(view->options().m_CalendarPictureTexts.value(3), march);
        CGenRepView* window = Run(view);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        QList<CPictureBox*> boxes;
        const QList<CDrawObj*>& objects = window->Document()->Doc()->GetObjects();
        for (CDrawObj* object : objects)
            if (auto* box = dynamic_cast<CPictureBox*>(object))
                boxes.append(box);
        if (!modeOn) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 2);
            ASSERT_NE(boxes.at(0)->Media(), nullptr);
            EXPECT_EQ(boxes.at(0)->Media()->m_nMediaId, 41);
            EXPECT_EQ(boxes.at(0)->Media()->m_Title, QStringLiteral("Spring fields"));
            EXPECT_TRUE(boxes.at(0)->Media()->HasPicture());
            EXPECT_EQ(boxes.at(1)->Media()->m_nMediaId, 0);
            EXPECT_EQ(boxes.at(1)->Media()->m_Path, june);
            EXPECT_TRUE(boxes.at(1)->Media()->HasPicture());
            // Each picture is its month's, on a page of its own: the page
            // before it ends, and the month's heading is on the next.
            for (CPictureBox* box : boxes) {
                const qsizetype at = objects.indexOf(box);
                ASSERT_GT(at, 0);
                EXPECT_TRUE(box->m_bNewOutputPage);
                ASSERT_LT(at + 1, objects.size());
                EXPECT_TRUE(objects.at(at + 1)->m_bNewOutputPage);
                EXPECT_EQ(box->m_pSection, objects.at(at + 1)->m_pSection);
            }
            EXPECT_EQ(dynamic_cast<CRepSection*>(boxes.at(0)->m_pSection)->m_KeyId, 3);
            EXPECT_EQ(dynamic_cast<CRepSection*>(boxes.at(1)->m_pSection)->m_KeyId, 6);
            // The word processor gets the pictures.
            const QByteArray rtf = SavedAs(window, QStringLiteral("pictures.rtf"));
            EXPECT_EQ(rtf.count("\\pngblip"), 2);
        }
    }
}
