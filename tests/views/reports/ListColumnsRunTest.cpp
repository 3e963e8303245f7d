// Individuals lists run from the real main window on the sample family with
// a notes column and a picture column chosen on the columns page: the note
// is told for the row's person, its private passage left out, and the
// picture stands in its cell, in the report window and in the saved RTF.
#include "ReportRunFixture.h"

#include "views/reports/RepOContentPage.h"

#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "support/SamplePeople.h"

#include <QImage>
#include <QListWidget>

namespace {

constexpr int kPortrait = 9001;

class ListColumnsRunTest : public ReportRunFixture
{
protected:
    // Adds the catalogue's column of that name, as the user picks it from
    // every column.
    static void AddColumn(CRepOContentPage* columns, const QString& name)
    {
        columns->SelectGroup(0);
        const QList<QListWidgetItem*> items = columns->availableList()->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        columns->availableList()->clearSelection();
        items.first()->setSelected(true);
        columns->button(CRepOContentPage::kAdd)->click();
    }
    // The cell of the row's record that holds text or a picture, found by
    // what it holds.
    static const CTableCell* FindCell(const CTableBox& table, const std::function<bool(const CTableCell&)>& match)
    {
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.Row(r)->CellCount(); ++c)
                if (match(*table.Row(r)->Cell(c)))
                    return table.Row(r)->Cell(c);
        return nullptr;
    }
};

} // namespace

TEST_F(ListColumnsRunTest, NotesAreToldForTheRowsPersonAndPicturesStandInTheirCells)
{
    // Thomas's note names him by a code and keeps a private passage; his
    // portrait is a picture file beside the database.
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString file = dir.filePath(QStringLiteral("thomas.png"));
    ASSERT_TRUE(image.save(file));
    db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ? AND [Note Type] = 'G'"),
                {kThomas});
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('I', ?, 'G', '[P] farmed at Moor End \\{and poached\\}')"), {kThomas});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type], [Preferred Size], [File Name]) "
                               "VALUES (?, 'Thomas', 1, 100, ?)"), {kPortrait, file});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', ?, ?)"),
                {kThomas, kPortrait});

    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kThomas);
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_NE(columns, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    AddColumn(columns, QStringLiteral("Notes"));
    AddColumn(columns, QStringLiteral("Picture"));
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    const CTableBox* table = nullptr;
    for (CDrawObj* object : window->Document()->Doc()->GetObjects())
        if (auto* t = dynamic_cast<CTableBox*>(object))
            table = t;
    ASSERT_NE(table, nullptr);
    const CTableCell* note = FindCell(*table, [](const CTableCell& cell) {
        return cell.m_lines.join(u' ').contains(QStringLiteral("farmed at Moor End"));
    });
    ASSERT_NE(note, nullptr);
    // The code names Thomas (with his index entry when the report has one).
    EXPECT_TRUE(note->m_lines.join(u' ').startsWith(QStringLiteral("Thomas Hartwell")))
        << note->m_lines.join(u' ').toStdString();
    EXPECT_FALSE(note->m_lines.join(u' ').contains(QStringLiteral("poached")));
    EXPECT_FALSE(note->m_lines.join(u' ').contains(QStringLiteral("[P]")));
    const CTableCell* picture = FindCell(*table, [](const CTableCell& cell) { return cell.Picture() != nullptr; });
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Picture()->Media(), nullptr);
    EXPECT_EQ(picture->Picture()->Media()->m_nMediaId, kPortrait);
    EXPECT_TRUE(picture->m_lines.join(QString()).isEmpty());

    const QString rtf = QString::fromUtf8(SavedAs(window, QStringLiteral("people.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("farmed at Moor End")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pict"))) << "the picture is written";
    EXPECT_FALSE(rtf.contains(QStringLiteral("[MEDIA]")));
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("people.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas Hartwell farmed at Moor End"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("poached")));
}
