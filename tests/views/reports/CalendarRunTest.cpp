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
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/ReportTypes.h"

#include <QCheckBox>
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
