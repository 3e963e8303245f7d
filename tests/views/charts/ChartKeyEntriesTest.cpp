// Key individuals of a chart taken as a user gives them, in the running
// program on the sample family: a name typed into the list's new line, and
// the individuals category, flag or list the database browser shows when the
// chart options window opens.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "database/BrowserCategories.h"
#include "database/LineageStruct.h"
#include "model/IndividualPicker.h"
#include "model/RecordKinds.h"
#include "model/ScriptedIndividualPicker.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/KeyPage.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

class ChartKeyEntriesTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        auto scripted = std::make_unique<CScriptedIndividualPicker>();
        picker = scripted.get();
        savedPicker = InstallIndividualPicker(std::move(scripted));
    }
    void TearDown() override
    {
        InstallIndividualPicker(std::move(savedPicker));
        SampleProgramTest::TearDown();
    }
    CChartOptionsView* OpenOptions(int kind)
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
    CKeyPage* ShowKey(CChartOptionsView* view)
    {
        auto* key = view->page<CKeyPage>();
        if (key)
            view->sheet()->SetActivePage(key);
        Settle();
        return key;
    }
    CDatabaseBrowser* ActiveBrowserShowing(int code)
    {
        auto* browser = qobject_cast<CDatabaseBrowser*>(
            frame->OpenView(kViewDatabaseBrowser, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        EXPECT_TRUE(browser);
        if (!browser)
            return nullptr;
        EXPECT_TRUE(browser->tree()->SelectCode(code)) << code;
        Settle();
        return browser;
    }
    // The person an open individuals window shows; 0 when none does.
    int PersonShown() const
    {
        for (QWidget* open : frame->ViewsOf(database))
            if (auto* record = qobject_cast<CMyDaoRecordView*>(open); record && CFrameHost::ViewKindOf(open) == kViewIndividuals)
                return record->GetShownID();
        return 0;
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->returnPressed();
    }

    CScriptedIndividualPicker* picker = nullptr;
    std::unique_ptr<CIndividualPicker> savedPicker;
};

TEST_F(ChartKeyEntriesTest, ANameTypedIntoTheNewLineBecomesAKeyIndividual)
{
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    CKeyPage* key = ShowKey(view);
    ASSERT_NE(key, nullptr);
    key->control<QPushButton>(1671)->click();
    ASSERT_EQ(key->list()->count(), 0);
    const int person = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals] WHERE [Surname] = 'Hartwell'")).toInt();
    ASSERT_GT(person, 0);
    QLineEdit* line = key->typedNameEdit();
    ASSERT_NE(line, nullptr);

    // Several Hartwells: the picker asks, starting from the text typed.
    picker->m_Answer = [person](const IndividualPickRequest&) { return person; };
    Type(line, QStringLiteral("Hartwell"));
    EXPECT_EQ(picker->m_Calls, 1);
    EXPECT_EQ(options.GetLineage().m_Members, QList<int>{person});
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_EQ(key->list()->item(0)->data(Qt::UserRole).toInt(), person);
    EXPECT_TRUE(key->list()->item(0)->text().contains(QStringLiteral("Hartwell"))) << key->list()->item(0)->text().toStdString();
    EXPECT_TRUE(line->text().isEmpty()) << "the line is free for the next name";
    EXPECT_EQ(key->preview()->person(), person);

    // A name nobody has, the picker cancelled: nothing is added and the text stays.
    picker->m_Answer = {};
    Type(line, QStringLiteral("Zebedee Nobody"));
    EXPECT_EQ(options.GetLineage().m_Members, QList<int>{person});
    EXPECT_EQ(key->list()->count(), 1);
    EXPECT_EQ(line->text(), QStringLiteral("Zebedee Nobody"));
    // Blank: the picker is not even asked.
    const int calls = picker->m_Calls;
    Type(line, QStringLiteral("   "));
    EXPECT_EQ(picker->m_Calls, calls);

    // The same person again is not listed twice.
    picker->m_Answer = [person](const IndividualPickRequest&) { return person; };
    Type(line, QStringLiteral("Hartwell"));
    EXPECT_EQ(options.GetLineage().m_Members, QList<int>{person});
    EXPECT_EQ(key->list()->count(), 1);
}

// A key individual whose record cannot be read (the database failed) is
// kept in the list by number, so storing the page does not drop him, and
// the user is told why his name is missing.
TEST_F(ChartKeyEntriesTest, AKeyIndividualThatCannotBeReadIsKeptAndTheFailureShown)
{
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    CKeyPage* key = ShowKey(view);
    ASSERT_NE(key, nullptr);
    key->control<QPushButton>(1671)->click();
    const int person = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals] WHERE [Surname] = 'Hartwell'")).toInt();
    ASSERT_GT(person, 0);
    picker->m_Answer = [person](const IndividualPickRequest&) { return person; };
    Type(key->typedNameEdit(), QStringLiteral("Hartwell"));
    ASSERT_EQ(options.GetLineage().m_Members, QList<int>{person});
    const QString name = key->list()->item(0)->text();
    messages.clear();

    db->Execute(QStringLiteral("ALTER TABLE [Individuals] RENAME TO [Hidden Individuals]"));
    EXPECT_TRUE(key->TransferData(false));
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_EQ(key->list()->item(0)->data(Qt::UserRole).toInt(), person);
    EXPECT_EQ(key->list()->item(0)->text(), QString::number(person));
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The individuals could not be read: "))) << messages[0].toStdString();
    EXPECT_TRUE(key->TransferData(true));
    EXPECT_EQ(options.GetLineage().m_Members, QList<int>{person});

    // The database back, the name is shown again and nothing more is said.
    db->Execute(QStringLiteral("ALTER TABLE [Hidden Individuals] RENAME TO [Individuals]"));
    messages.clear();
    EXPECT_TRUE(key->TransferData(false));
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_EQ(key->list()->item(0)->text(), name);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ChartKeyEntriesTest, TheBrowsersIndividualsCategoryIsProposedAsTheFirstKey)
{
    const int flag = db->QueryValue(QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = 'RECENT'")).toInt();
    const int recent = EncodeRefTypeCode(flag, kSubtypeIndividualFlag);
    ASSERT_NE(ActiveBrowserShowing(recent), nullptr);
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->options().GetLineage().m_Members, QList<int>{-1 - recent});
    CKeyPage* key = ShowKey(view);
    ASSERT_EQ(key->list()->count(), 1);
    EXPECT_EQ(key->list()->item(0)->data(Qt::UserRole).toInt(), -1 - recent);

    // A category of places is no key: the person of an open individuals
    // window is proposed instead, when one is open.
    ASSERT_NE(ActiveBrowserShowing(kKindPlace), nullptr);
    view = OpenOptions(CChartOptionsDoc::kAncestor);
    ASSERT_NE(view, nullptr);
    const int shown = PersonShown();
    EXPECT_EQ(view->options().GetLineage().m_Members, shown > 0 ? QList<int>{shown} : QList<int>{});
}

TEST_F(ChartKeyEntriesTest, BrowserCategoriesThatStandForIndividuals)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (4, 'Cousins', 'I'), (5, 'Parishes', 'P')"));
    const int placeFlag = EncodeRefTypeCode(1, kSubtypePlaceFlag);
    struct Case
    {
        const char* what;
        int code;
        bool key;
    };
    const Case cases[] = {
        {"individuals", kKindIndividual, true},
        {"places", kKindPlace, false},
        {"sources", kKindSource, false},
        {"an individual flag", EncodeRefTypeCode(3, kSubtypeIndividualFlag), true},
        {"a place flag", placeFlag, false},
        {"a list of individuals", EncodeRefTypeCode(4, kSubtypeUserList), true},
        {"a list of places", EncodeRefTypeCode(5, kSubtypeUserList), false},
        {"the root", kCodeRoot, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKeyPage::KeyEntryOfBrowserCode(*database, c.code), c.key ? -1 - c.code : 0) << c.what;
}

} // namespace
