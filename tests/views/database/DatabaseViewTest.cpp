#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>

#include "database/TamrixDoc.h"
#include "views/database/DatabaseView.h"

namespace {

// The database window counts every kind it lists from the kind's own table:
// a table name that is not in the schema shows "?" instead of a number.
TEST(DatabaseView, CountsEveryListedKindFromItsTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CTamrixDoc document;
    ASSERT_TRUE(document.OnNewDocument(dir.filePath(QStringLiteral("Counts.tdb"))));
    {
        CDatabaseView view(document);
        QTreeWidget* counts = view.counts();
        ASSERT_EQ(counts->topLevelItemCount(), 8);
        for (int row = 0; row < counts->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = counts->topLevelItem(row);
            bool isNumber = false;
            item->text(1).toLongLong(&isNumber);
            EXPECT_TRUE(isNumber) << "row " << row << " (" << item->text(0).toStdString() << ") shows \""
                                  << item->text(1).toStdString() << '"';
        }
    }
    document.OnCloseDocument();
}

} // namespace
