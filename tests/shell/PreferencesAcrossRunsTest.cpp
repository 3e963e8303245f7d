// The preferences across two runs of the program: a date format changed in
// the first run is how the second shows its dates.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "shell/TamrixApp.h"
#include "ui/ViewKinds.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"

#include <QApplication>
#include <QTemporaryDir>

#include <functional>

namespace {

class PreferencesAcrossRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearProfile();
        samplePath = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(CopySampleFamily(samplePath));
    }
    void TearDown() override { ClearProfile(); }
    static void ClearProfile()
    {
        for (const char* section : {"Operation", "Display", "Dates", "Names", "Recent Database List"})
            Profile::RemoveSection(QString::fromLatin1(section));
    }

    // One run on the sample family: the dates its individual window shows,
    // then what the user does before closing the program.
    QStringList Run(const std::function<void(CTamrixApp&)>& beforeClosing)
    {
        QStringList dates;
        CTamrixApp app;
        EXPECT_TRUE(app.InitInstance({QStringLiteral("--no-splash"), samplePath}));
        if (!app.mainFrame() || app.databases().empty())
            return dates;
        QApplication::processEvents();
        auto* view = qobject_cast<CIndividualsView*>(
            app.mainFrame()->OpenView(kViewIndividuals, app.databases().front().get(), 0));
        EXPECT_NE(view, nullptr);
        if (view) {
            const CMyListCtrl* events = view->summaryPage()->eventsList();
            for (int row = 0; row < events->GetItemCount(); ++row) {
                const QString date = events->GetItemText(row, CSummaryPage::kEventDate);
                if (!date.isEmpty())
                    dates.append(date);
            }
        }
        beforeClosing(app);
        app.mainFrame()->close();
        app.ExitInstance();
        return dates;
    }

    ScopedAppServices services;
    QTemporaryDir dir;
    QString samplePath;
};

TEST_F(PreferencesAcrossRunsTest, ADateFormatChangedInOneRunIsShownInTheNext)
{
    const QStringList before = Run([](CTamrixApp&) {
        // The preferences window applies its working copy to the program's
        // preferences.
        COptionsDoc working;
        working.CopyFrom(GetOptionsDoc());
        // The summary lists dates in the screen's style.
        working.DateSep = QStringLiteral("/");
        working.DateSecondSep = QStringLiteral("/");
        GetOptionsDoc().CopyFrom(working);
    });
    ASSERT_FALSE(before.isEmpty()) << "the individual window shows dated events";
    for (const QString& date : before)
        EXPECT_FALSE(date.contains(QLatin1Char('/'))) << date.toStdString();
    EXPECT_EQ(Profile::GetProfileString(QStringLiteral("Dates"), QStringLiteral("DateSep")), QStringLiteral("/"))
        << "written when the program closed";
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("CleanExit"), 0), 1);

    const QStringList after = Run([](CTamrixApp&) {});
    ASSERT_EQ(after.size(), before.size());
    // Every separator of the date is the new one ("14 March 1851" becomes
    // "14/March/1851").
    for (qsizetype i = 0; i < after.size(); ++i) {
        QString expected = before.at(i);
        expected.replace(QChar(0x00A0), QLatin1Char('/')).replace(QLatin1Char(' '), QLatin1Char('/'));
        EXPECT_EQ(after.at(i), expected) << before.at(i).toStdString();
    }
}

} // namespace
