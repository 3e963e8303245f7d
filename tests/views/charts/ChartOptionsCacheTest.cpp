// Chart options as the running program's cache of options documents asks
// for them on the sample family: each chart kind's default options in its
// own slot, an option file's options read once (taken from its window, which
// closes, when one is open), and the kind a document serves set on it.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "shell/OptionsDocCache.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

class ChartOptionsCacheTest : public SampleProgramTest
{
protected:
    CChartOptionsHolder* Cached(const QString& path, int type)
    {
        return qobject_cast<CChartOptionsHolder*>(
            app->GetOptionsDocument(path, COptionsDocCache::kChartOptions, type));
    }
    // An option file of the kind with its own title template.
    QString WriteOptionFile(const QString& name, int kind, const QString& title)
    {
        CChartOptionsDoc options;
        EXPECT_TRUE(options.OnNewDocument());
        options.SetDefaults(kind);
        options.Text(CChartOptionsDoc::kTextTitleTemplate) = title;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(options.OnSaveDocument(path));
        return path;
    }
    QList<CChartOptionsView*> OptionWindows() const
    {
        QList<CChartOptionsView*> views;
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* view = qobject_cast<CChartOptionsView*>(sub->widget()))
                views.append(view);
        return views;
    }
};

TEST_F(ChartOptionsCacheTest, EachChartKindHasItsDefaultOptionsInItsOwnSlot)
{
    for (int kind = 1; kind <= 5; ++kind) {
        CChartOptionsHolder* holder = Cached(QString(), kind);
        ASSERT_TRUE(holder) << "kind " << kind;
        EXPECT_EQ(holder->options().ChartType(), kind);
        EXPECT_EQ(holder->options().m_pDatabaseDoc, database);
        EXPECT_TRUE(holder->options().m_strPathName.isEmpty());
        EXPECT_EQ(app->optionsDocuments().SlotOf(holder), kind);
        EXPECT_EQ(Cached(QString(), kind), holder) << "asked again, the same options";
    }
    EXPECT_NE(Cached(QString(), 2), Cached(QString(), 3));
    EXPECT_EQ(Cached(QString(), 0), nullptr) << "no chart kind 0";
    EXPECT_EQ(Cached(QString(), 6), nullptr) << "no chart kind 6";
    EXPECT_EQ(app->optionsDocuments().SlotCount(), COptionsDocCache::kFixedSlots);
}

TEST_F(ChartOptionsCacheTest, AnOptionFileIsReadOnceAndTakesTheKindAskedFor)
{
    const QString path = WriteOptionFile(QStringLiteral("Cached.tco"), 2, QStringLiteral("From the file"));
    CChartOptionsHolder* holder = Cached(path, 2);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->options().Text(CChartOptionsDoc::kTextTitleTemplate), QStringLiteral("From the file"));
    EXPECT_EQ(holder->options().ChartType(), 2);
    EXPECT_GE(app->optionsDocuments().SlotOf(holder), COptionsDocCache::kFixedSlots);
    EXPECT_EQ(Cached(path, 2), holder) << "read once";
    EXPECT_EQ(app->optionsDocuments().SlotCount(), COptionsDocCache::kFixedSlots + 1);
    EXPECT_TRUE(OptionWindows().isEmpty()) << "no window is opened for it";

    // The same file asked for as another kind serves that kind.
    EXPECT_EQ(Cached(path, 3), holder);
    EXPECT_EQ(holder->options().ChartType(), 3);
    EXPECT_EQ(holder->options().Text(CChartOptionsDoc::kTextTitleTemplate), QStringLiteral("From the file"));

    // File → Open of the same file finds those options, not a second copy.
    CChartWindows* windows = CChartWindows::Current();
    ASSERT_TRUE(windows);
    QWidget* window = windows->OpenFile(path);
    ASSERT_TRUE(window);
    EXPECT_EQ(&qobject_cast<CChartOptionsView*>(window)->options(), &holder->options());

    // A file that is not there gives nothing, and the cache is unchanged.
    messages.clear();
    EXPECT_EQ(Cached(dir.filePath(QStringLiteral("Missing.tco")), 2), nullptr);
    EXPECT_FALSE(messages.isEmpty()) << "the user is told";
    EXPECT_EQ(app->optionsDocuments().SlotCount(), COptionsDocCache::kFixedSlots + 1);
}

TEST_F(ChartOptionsCacheTest, AFileOpenInAWindowIsTakenFromItAndTheWindowCloses)
{
    const QString path = WriteOptionFile(QStringLiteral("Window.tco"), 1, QStringLiteral("Saved title"));
    CChartWindows* windows = CChartWindows::Current();
    ASSERT_TRUE(windows);
    auto* window = qobject_cast<CChartOptionsView*>(windows->OpenFile(path));
    ASSERT_TRUE(window);
    Settle();
    CChartOptionsDoc* shown = &window->options();
    const QPointer<CChartOptionsView> guard(window);

    CChartOptionsHolder* holder = Cached(path, 1);
    ASSERT_TRUE(holder);
    Settle();
    EXPECT_EQ(&holder->options(), shown) << "the window's own options, not a second reading";
    EXPECT_FALSE(guard) << "the window closed";
    EXPECT_TRUE(OptionWindows().isEmpty());
    EXPECT_GE(app->optionsDocuments().SlotOf(holder), COptionsDocCache::kFixedSlots);
    EXPECT_EQ(holder->options().m_strPathName, QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(holder->options().Text(CChartOptionsDoc::kTextTitleTemplate), QStringLiteral("Saved title"));
    // The cache did not make it: closing the program leaves it to the windows.
    app->optionsDocuments().Clear();
    EXPECT_EQ(windows->FindOpen(path), holder);
}

} // namespace
