// The browser over 100,000 individuals: the tree counts them, the list gives
// one row per record and reads the rows asked for in the order of the name
// index, ascending and mirrored, without reading the table into memory.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "model/IDNameSet.h"
#include "model/RecordKinds.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

#include <QTreeWidgetItem>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kStep = 7919; // prime to the count: surnames are a shuffle of the ids

// The surname number of individual id: (id * step) mod count.
int SurnameNumber(int id)
{
    return int((qint64(id) * kStep) % kIndividuals);
}

QString Surname(int number)
{
    return QStringLiteral("S%1").arg(number, 5, 10, QLatin1Char('0'));
}

// The individual whose surname number is n.
int IdOfSurname(int n)
{
    for (int id = 1; id <= kIndividuals; ++id) {
        if (SurnameNumber(id) == n)
            return id;
    }
    return -1;
}

class BrowserLargeDatabaseTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 0);
        db->Execute(QStringLiteral("BEGIN"));
        db->Execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                        " INSERT INTO [Individuals] ([ID], [Name], [Surname])"
                        " SELECT i, 'Given /' || printf('S%05d', (i * %2) % %1) || '/', printf('S%05d', (i * %2) % %1) FROM n")
                        .arg(kIndividuals)
                        .arg(kStep));
        db->Execute(QStringLiteral("COMMIT"));
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        model = browser->list()->listModel();
    }
    void TearDown() override
    {
        browser.reset();
        OpenDocumentTest::TearDown();
    }

    std::unique_ptr<CDatabaseBrowser> browser;
    CDataListModel* model = nullptr;
};

} // namespace

TEST_F(BrowserLargeDatabaseTest, TheTreeCountsAndTheListReadsTheRowsAskedForInIndexOrder)
{
    ASSERT_TRUE(browser->tree()->SelectCode(kKindIndividual));
    EXPECT_EQ(browser->tree()->FindItemByCode(kKindIndividual)->text(0), QStringLiteral("Individuals (100000)"));
    ASSERT_EQ(model->GetRowCount(), kIndividuals);
    ASSERT_NE(model->Recordset(), nullptr);
    EXPECT_EQ(model->Recordset()->GetType(), int(dbOpenTable)) << "the table itself, not a copy";

    // By number: row r is record r + 1, wherever the rows are read.
    model->SetSortOrder(0, false);
    for (int row : {0, 99999, 50000, 1, 73456, 73455, 2})
        EXPECT_EQ(model->RecordIdOfRow(row), row + 1) << "row " << row;

    // By surname: row r holds the individual whose surname number is r.
    model->SetSortOrder(1, false);
    EXPECT_EQ(model->Recordset()->GetIndexName(), QStringLiteral("LastFirst"));
    for (int row : {0, 1, 2, 99999, 42000, 41999, 5}) {
        const int id = IdOfSurname(row);
        EXPECT_EQ(model->RecordIdOfRow(row), id) << "row " << row;
        EXPECT_EQ(model->TextOfRow(row, 0), QString::number(id));
        EXPECT_EQ(model->TextOfRow(row, 1), Surname(row) + QStringLiteral(", Given"));
    }

    // Descending mirrors the same reading: the last surname first.
    ASSERT_TRUE(model->SortByColumn(1));
    ASSERT_TRUE(model->IsDescending());
    EXPECT_EQ(model->GetRowCount(), kIndividuals);
    for (int row : {0, 99999, 1, 60000}) {
        EXPECT_EQ(model->RecordIdOfRow(row), IdOfSurname(kIndividuals - 1 - row)) << "row " << row;
        EXPECT_EQ(model->TextOfRow(row, 1), Surname(kIndividuals - 1 - row) + QStringLiteral(", Given"));
    }
}
