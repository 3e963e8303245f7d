// The document's queued refreshes of derived columns reach the file when
// the document closes.
#include "database/OpenDocumentFixture.h"

#include "platform/db/DbDatabase.h"

namespace {

class ChangeTrackingTest : public OpenDocumentTest
{
protected:
    // Closes the document and reads one value from the file it left.
    QVariant valueAfterClose(const QString& sql)
    {
        const QString path = db->GetName();
        doc->OnCloseDocument();
        db = nullptr;
        DbDatabase reopened;
        reopened.Open(path);
        return reopened.QueryValue(sql);
    }
};

TEST_F(ChangeTrackingTest, ClosingTheDocumentFlushesAQueuedMarriageDate)
{
    // Families 1 and 2; the couple of family 2 has its wedding stored with
    // the wife as principal, which is the same couple.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (5, 'Tom /Lee/'), (6, 'Ann /Ray/'), "
                               "(7, 'Bob /Lee/'), (8, 'Eve /Fox/')"));
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES "
                               "(1, 5, 6, 0), (2, 7, 8, 170001012)"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date]) VALUES "
                               "(1, 'MARR', 5, 6, 0, 188807042, '4 Jul 1888'), "
                               "(2, 'MARR', 8, 7, 0, 190201012, '1902')"));
    doc->QueueMarriageDateRefresh(1);
    doc->QueueMarriageDateRefresh(2);
    doc->QueueMarriageDateRefresh(1);

    EXPECT_EQ(valueAfterClose(QStringLiteral("SELECT group_concat([Marriage Date]) FROM (SELECT [Marriage Date] FROM [Families] ORDER BY [ID])"))
                  .toString(),
        QStringLiteral("188807042,190201012"));
}

TEST_F(ChangeTrackingTest, ClosingTheDocumentFlushesAQueuedLifeDate)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [From Date]) VALUES (7, 'Ann /Lee/', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date]) VALUES "
                               "(1, 'BIRT', 5, 6, 7, 190000002, '1900')"));
    doc->QueueSummaryRefresh(7);

    EXPECT_EQ(valueAfterClose(QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = 7")).toInt(), 190000002);
}

} // namespace
