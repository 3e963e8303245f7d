/*
 * Checks how an options document cache hands out, keeps and releases documents, using fakes in
 * place of real ones. The fixture gives the cache a set of functions for each of two kinds, and
 * those lambdas record what they make and count their calls, so a test can tell a reused document
 * from a new one. Requests with an empty path ask for the default of a type, which has a fixed
 * slot; requests with a path get slots appended behind those. Ownership is followed through
 * QPointer, which turns null once its document is deleted. The last test does without the fixture
 * and takes its functions from the frame host's registry.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "shell/OptionsDocCache.h"
#include "ui/FrameRegistrations.h"

#include <memory>
#include <vector>

namespace {

// An options document as the cache sees it.
class FakeOptions : public QObject
{
public:
    explicit FakeOptions(int type, const QString& path = QString()) : type(type), path(path) {}
    int type;
    QString path;
    bool hasWindow = false;
    int windowsClosed = 0;
};

// Unchecked cast: it holds only for documents made as FakeOptions, not for the plain QObjects of
// the registry test.
FakeOptions* Fake(QObject* document)
{
    return static_cast<FakeOptions*>(document);
}

// One kind of options documents: files that exist are opened, new defaults
// are made for any type; the test owns the documents "open elsewhere".
class OptionsDocCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int kind : {COptionsDocCache::kChartOptions, COptionsDocCache::kReportOptions}) {
            COptionsDocCache::Kind functions;
            functions.findOpen = [this](const QString& path) -> QObject* {
                // The program knows every open document, the cache's own too.
                for (FakeOptions* open : openElsewhere) {
                    if (open->path == path)
                        return open;
                }
                // Documents deleted by the cache or by a test stay in this list as null pointers,
                // so each is checked before its path is read.
                for (const QPointer<FakeOptions>& own : made) {
                    if (own && own->path == path)
                        return own.data();
                }
                return nullptr;
            };
            functions.openFile = [this](const QString& path) -> QObject* {
                ++filesOpened;
                if (path.startsWith(QLatin1String("missing")))
                    return nullptr;
                // Starts with type -1, so a valid type seen later must have come through setType.
                made.emplace_back(new FakeOptions(-1, path));
                return made.back().data();
            };
            functions.createNew = [this](int type) -> QObject* {
                ++created;
                made.emplace_back(new FakeOptions(type));
                return made.back().data();
            };
            functions.setType = [](QObject* document, int type) { Fake(document)->type = type; };
            functions.pathName = [](const QObject* document) { return static_cast<const FakeOptions*>(document)->path; };
            functions.closeWindows = [](QObject* document) {
                if (Fake(document)->hasWindow) {
                    Fake(document)->hasWindow = false;
                    ++Fake(document)->windowsClosed;
                }
            };
            cache.SetKind(kind, functions);
        }
    }

    std::vector<FakeOptions*> openElsewhere;
    std::vector<QPointer<FakeOptions>> made;
    int filesOpened = 0;
    int created = 0;
    // Declared last and so destroyed first: the lists and counters that its lambdas reach through
    // the captured fixture outlive it.
    COptionsDocCache cache;
};

} // namespace

TEST_F(OptionsDocCacheTest, EachTypeHasItsDefaultDocumentInItsSlot)
{
    struct Case
    {
        int kind, type, slot;
    };
    // Kind 57 begins behind the five slots of kind 41, so its type 3 lands in 5 + 3 = 8 and its
    // type 19 in 24, the last fixed slot.
    for (const Case& c : {Case{41, 0, 0}, Case{41, 4, 4}, Case{57, 0, 5}, Case{57, 3, 8}, Case{57, 19, 24}}) {
        QObject* document = cache.GetOptionsDocument(QString(), c.kind, c.type);
        ASSERT_NE(document, nullptr) << c.kind << "/" << c.type;
        EXPECT_EQ(cache.SlotOf(document), c.slot) << c.kind << "/" << c.type;
        EXPECT_EQ(Fake(document)->type, c.type);
        EXPECT_EQ(cache.GetOptionsDocument(QString(), c.kind, c.type), document); // asked again: the same
    }
    // Ten requests, five documents: the second request of each pair made nothing.
    EXPECT_EQ(created, 5);
    EXPECT_EQ(cache.SlotCount(), COptionsDocCache::kFixedSlots);
    // No slot, no document: another kind, a type past the slots, a negative type.
    EXPECT_EQ(cache.GetOptionsDocument(QString(), 40, 0), nullptr);
    EXPECT_EQ(cache.GetOptionsDocument(QString(), 57, 20), nullptr);
    EXPECT_EQ(cache.GetOptionsDocument(QString(), 41, -1), nullptr);
    // createNew here accepts any type, so the unchanged count shows that the refusals came before
    // it was called.
    EXPECT_EQ(created, 5);
}

TEST_F(OptionsDocCacheTest, ADefaultSavedUnderANameMovesBehindTheFixedSlots)
{
    QPointer<QObject> first = cache.GetOptionsDocument(QString(), 57, 3);
    // A path is all that tells a saved document from a default; the cache is not notified and has
    // to notice it at the next request.
    Fake(first)->path = QStringLiteral("/home/ann/Descendants.tro");
    QObject* fresh = cache.GetOptionsDocument(QString(), 57, 3);
    EXPECT_NE(fresh, first.data());
    EXPECT_EQ(cache.SlotOf(fresh), 8);
    // Fixed slots are 0 to 24, so 25 is the first one behind them.
    EXPECT_EQ(cache.SlotOf(first), 25);
    // Asked for by its file, the saved one is found where it is.
    EXPECT_EQ(cache.GetOptionsDocument(QStringLiteral("/home/ann/Descendants.tro"), 57, 3), first.data());
    EXPECT_EQ(cache.SlotOf(first), 25);
    EXPECT_EQ(cache.SlotCount(), 26);
    EXPECT_EQ(filesOpened, 0);
    cache.Clear();
    EXPECT_TRUE(first.isNull()); // the cache made it, the cache deletes it
}

TEST_F(OptionsDocCacheTest, AFileIsOpenedOnceOrTakenFromItsWindow)
{
    QPointer<QObject> opened = cache.GetOptionsDocument(QStringLiteral("/tmp/Tree.tco"), 41, 2);
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(Fake(opened)->type, 2);
    EXPECT_EQ(cache.SlotOf(opened), 25);

    // Lives on the stack, so the cache must never delete it.
    FakeOptions inWindow(0, QStringLiteral("/tmp/Wide.tco"));
    inWindow.hasWindow = true;
    openElsewhere.push_back(&inWindow);
    QObject* taken = cache.GetOptionsDocument(QStringLiteral("/tmp/Wide.tco"), 41, 3);
    EXPECT_EQ(taken, &inWindow);
    EXPECT_EQ(inWindow.type, 3);
    EXPECT_EQ(inWindow.windowsClosed, 1); // its window saved its pages and went
    EXPECT_EQ(cache.SlotOf(&inWindow), 26);
    EXPECT_EQ(cache.GetOptionsDocument(QStringLiteral("/tmp/Wide.tco"), 41, 3), &inWindow);
    // 25 fixed slots, the opened file in 25 and the taken one in 26 make 27.
    EXPECT_EQ(cache.SlotCount(), 27); // not appended twice

    EXPECT_EQ(cache.GetOptionsDocument(QStringLiteral("missing.tro"), 57, 1), nullptr);
    // A file that fails to open takes no slot.
    EXPECT_EQ(cache.SlotCount(), 27);

    cache.Clear();
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(inWindow.type, 3); // still alive: its window owned it
    EXPECT_EQ(cache.SlotCount(), COptionsDocCache::kFixedSlots);
    EXPECT_FALSE(cache.IsCachedOptionsDocument(&inWindow));
}

TEST_F(OptionsDocCacheTest, AForgottenOrDeletedDocumentLeavesItsSlotEmpty)
{
    QObject* chart = cache.GetOptionsDocument(QString(), 41, 1);
    EXPECT_TRUE(cache.IsCachedOptionsDocument(chart));
    EXPECT_TRUE(cache.ForgetOptionsDocument(chart));
    EXPECT_FALSE(cache.IsCachedOptionsDocument(chart));
    EXPECT_FALSE(cache.ForgetOptionsDocument(chart));
    delete chart; // forgotten: the caller's now

    QObject* report = cache.GetOptionsDocument(QString(), 57, 2);
    delete report; // deleted elsewhere
    // Asked before the next document is made, because a new one could be given the same address.
    EXPECT_EQ(cache.SlotOf(report), -1);
    QObject* again = cache.GetOptionsDocument(QString(), 57, 2);
    EXPECT_EQ(cache.SlotOf(again), 7);
    // The chart, the deleted report and its replacement.
    EXPECT_EQ(created, 3);
}

// A kind's folder registers its documents with the frame host; a cache
// without functions of its own takes those.
TEST(OptionsDocCacheRegistryTest, TheKindsRegisteredWithTheFrameHostServeTheCache)
{
    // The registry is shared beyond this test, so its state is saved before the change and put
    // back at the end.
    const FrameRegistrations before = SaveFrameRegistrations();
    // Declared outside the inner block, so the documents outlive the cache.
    std::vector<std::unique_ptr<QObject>> made;
    CFrameHost::OptionsDocumentKind report;
    // The other functions stay empty: a default document can be had with createNew alone.
    report.createNew = [&made](int type) {
        made.push_back(std::make_unique<QObject>());
        made.back()->setObjectName(QStringLiteral("report %1").arg(type));
        return made.back().get();
    };
    CFrameHost::RegisterOptionsDocumentKind(COptionsDocCache::kReportOptions, report);
    {
        COptionsDocCache cache;
        QObject* document = cache.GetOptionsDocument(QString(), COptionsDocCache::kReportOptions, 3);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->objectName(), QStringLiteral("report 3"));
        EXPECT_EQ(cache.SlotOf(document), 3 + COptionsDocCache::kReportSlotOffset);
        // Chart options were not registered: none.
        EXPECT_EQ(cache.GetOptionsDocument(QString(), COptionsDocCache::kChartOptions, 1), nullptr);
        cache.ForgetOptionsDocument(document); // the test owns it
    }
    RestoreFrameRegistrations(before);
    // Also relies on no report kind having been registered before the test began.
    EXPECT_FALSE(CFrameHost::OptionsDocumentKindOf(COptionsDocCache::kReportOptions).createNew);
}
