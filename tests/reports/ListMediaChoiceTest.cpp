// The media columns of the list reports choose media types: each choice the
// column options offer is a media type's name, and a column with one choice
// shows that name in its label and only the media of that type.
#include "model/FamilyDbFixture.h"

#include "database/LineageStruct.h"
#include "foundation/StringLoader.h"
#include "layout/DrawTable.h"
#include "reportdefs/RepColumnCatalogue.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "reports/ListSection.h"

#include "layout/DrawMediaObj.h"
#include "layout/PictureBox.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The index is the media type number stored in the database, so the order matters as much as the
// words.
const char* const kMediaTypeNames[] = {"Unknown", "Picture", "Sound", "Video", "Internet link", "Document", "Other"};

// Gives each test a person, Ann, who has one medium of each type, so the text of a cell tells
// which types a column let through.
class ListMediaChoiceTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the inserts below already use its db.
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) "
                                   "VALUES (1, 'Ann /Smith/', 'Smith', 'F')"));
        // One medium of every type, named after its type number.
        for (int type = 0; type <= 6; ++type) {
            // The ID is set by hand so that the link below can name the same medium as 20 + type.
            // The file name stays empty, which is why Ann's media bring no picture rows in the
            // picture tests further down.
            db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type], [File Name]) "
                                       "VALUES (?, ?, ?, '')"),
                {20 + type, QStringLiteral("type%1").arg(type), type});
            db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) "
                                       "VALUES ('I', 1, ?)"),
                {20 + type});
        }
    }

    // The one cell of Ann's row in an individuals list of the column.
    QString Cell(const CRepField& column)
    {
        // One field and one member make the wanted text the first cell of the first row.
        // Everything has to be set before SetupFromOptions, since the move hands the options over
        // and leaves this pointer null.
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = ReportType::kIndividualsList;
        options->m_Fields = {column};
        options->GetLineage().m_Members = {1};
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        CListSection section(*report, *doc);
        EXPECT_TRUE(section.Write());
        const CTableBox* table = section.Table();
        // A missing table, row or cell gives a text that no test expects, so the comparison fails
        // with a readable message instead of a crash.
        if (!table || table->RowCount() < 1 || table->Row(0)->CellCount() < 1)
            return QStringLiteral("(none)");
        // Each medium is a line of the cell, so "type1/type5" means two lines. The text is copied
        // out before the section and report are destroyed on return.
        return table->Row(0)->Cell(0)->m_lines.join(u'/');
    }
};

} // namespace

TEST_F(ListMediaChoiceTest, EachChoiceIsAMediaTypeAndShowsOnlyThatType)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    // The media name column of the individual's media.
    int group = -1, entry = -1;
    // The column is looked up by kind and variant rather than by a fixed index, so entries may
    // move in the catalogue. Its m_SourceId is the group whose choices are read below.
    for (int i = 0; i < catalogue.entries().size(); ++i) {
        const CRepField& field = catalogue.entries()[i];
        if (field.m_FieldKind == 9 && field.m_Variant == 4) {
            entry = i;
            group = field.m_SourceId;
            break;
        }
    }
    ASSERT_GE(entry, 0);
    const QList<RepColumnChoice> choices = catalogue.ChoicesOf(group);
    // The default choice and seven types make eight. This has to be an ASSERT, because the indexes
    // up to 7 used below would otherwise run past a shorter list.
    ASSERT_EQ(choices.size(), 8);
    const QString allMedia = QStringLiteral("type0/type1/type2/type3/type4/type5/type6");
    // The default choice shows every medium.
    EXPECT_EQ(Cell(catalogue.MakeColumn(entry, 0, QString(), false, choices[0].bit, QString())), allMedia);
    for (int type = 0; type <= 6; ++type) {
        // The default takes index 0, so types are shifted by one. For type 1 this is choices[2],
        // with the text "Picture", the bit 1 << 2 = 4 and a cell holding just "type1".
        const RepColumnChoice& choice = choices[type + 1];
        EXPECT_EQ(choice.text, QString::fromUtf8(kMediaTypeNames[type]));
        EXPECT_EQ(choice.bit, 1 << (type + 1)) << type;
        const CRepField column = catalogue.MakeColumn(entry, 0, QString(), false, choice.bit, QString());
        // The label says the type, and the cell holds its medium alone.
        EXPECT_TRUE(column.m_ShownLabel.startsWith(choice.text + u' ')) << column.m_ShownLabel.toStdString();
        EXPECT_EQ(Cell(column), QStringLiteral("type%1").arg(type)) << choice.text.toStdString();
    }
    // Two choices: the media of both types, the label without a type.
    const CRepField two = catalogue.MakeColumn(entry, 0, QString(), false, choices[2].bit | choices[6].bit, QString());
    EXPECT_EQ(Cell(two), QStringLiteral("type1/type5"));
    EXPECT_FALSE(two.m_ShownLabel.startsWith(choices[2].text));
}

TEST_F(ListMediaChoiceTest, OtherChoicesKeepTheirListsAndEveryMediaColumnChoosesTypes)
{
    // Every list type's media columns offer the type names.
    for (const int type : {ReportType::kIndividualsList, ReportType::kPlacesList, ReportType::kSourcesList,
             ReportType::kEventsList}) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(type);
        int mediaGroups = 0;
        // The search starts at group 1, so group 0 is not examined.
        for (int g = 1; g < catalogue.groups().size(); ++g) {
            if (catalogue.groups()[g].optionSource != 41539)
                continue;
            ++mediaGroups;
            const QList<RepColumnChoice> choices = catalogue.ChoicesOf(g);
            ASSERT_EQ(choices.size(), 8) << type;
            // Two samples are enough to catch a shifted list: index 2 is type 1 and index 7 is
            // type 6, the last.
            EXPECT_EQ(choices[2].text, QStringLiteral("Picture"));
            EXPECT_EQ(choices[7].text, QStringLiteral("Other"));
        }
        // Without this count a list type that has no matching group would pass without a single
        // check.
        EXPECT_GE(mediaGroups, 1) << type;
    }
    // A list ended by ";" keeps its parts and nothing after the last ";".
    CRepColumnCatalogue individuals;
    individuals.Configure(ReportType::kIndividualsList);
    for (int g = 1; g < individuals.groups().size(); ++g) {
        if (individuals.groups()[g].optionSource != 49451)
            continue;
        const QList<RepColumnChoice> choices = individuals.ChoicesOf(g);
        // An empty part after the closing ";" would make this five. The fourth choice has bit 1 <<
        // 3 = 8, the same rule of one bit per position as for the media types.
        ASSERT_EQ(choices.size(), 4);
        EXPECT_EQ(choices[3].text, QStringLiteral("All marriages"));
        EXPECT_EQ(choices[3].bit, 8);
    }
}

namespace {

// An individuals list of ID numbers with pictures of the people.
class ListRowPicturesTest : public ListMediaChoiceTest
{
protected:
    void SetUp() override
    {
        // The base adds Ann and her media first. Bob and Cara then get one picture each, and their
        // media have to exist before the links can use the IDs that Picture returns.
        ListMediaChoiceTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) "
                                   "VALUES (2, 'Bob /Jones/', 'Jones', 'M'), (3, 'Cara /Adams/', 'Adams', 'F')"));
        bob = Picture("bob.png");
        cara = Picture("cara.png");
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) "
                                   "VALUES ('I', 2, ?), ('I', 3, ?)"),
            {bob, cara});
    }
    // Writes a real PNG into the test directory and records it as a medium of type 1, so that the
    // report has a file it can load, unlike Ann's media.
    int Picture(const char* name)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QImage image(6, 8, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(path, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Preferred Size]) "
                                   "VALUES (?, 1, ?, 100)"),
            {QString::fromUtf8(name), path});
        // Read directly after the insert, since the next insert would change the value.
        return int(db->GetLastInsertRowId());
    }
    // The rows of a list of the members' ID numbers: "#id" for a picture cell.
    QStringList ListRows(int position, const QList<int>& members, int mediaOn = 3, int sortDirection = 0,
        const QString& criterion = QString())
    {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(ReportType::kIndividualsList);
        int entry = -1;
        for (int i = 0; i < catalogue.entries().size() && entry < 0; ++i)
            if (catalogue.entries()[i].m_FieldKind == 12)
                entry = i;
        // The ASSERT macros work only in functions that return void, so the helpers that return a
        // value use EXPECT.
        EXPECT_GE(entry, 0);
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = ReportType::kIndividualsList;
        options->m_pDatabaseDoc = doc.get();
        options->m_Fields = {catalogue.MakeColumn(entry, 0, criterion, false, 1, QString())};
        // Without a direction the column stays unsorted and the records follow the order of
        // members. A direction of -1 puts ID 3 before ID 2.
        if (sortDirection != 0) {
            options->m_Fields[0].m_SortPosition = 1;
            options->m_Fields[0].m_SortDirection = sortDirection;
        }
        options->GetLineage().m_Members = members;
        // The tests vary two of these settings: mediaOn, where 0 turns the pictures off, and
        // position, where 0 puts a picture above its record and 1 below it. The others stay fixed.
        CRepMediaSet& set = options->m_MediaSets[0];
        set.m_MediaOn = mediaOn;
        set.m_MediaChoiceA = 1;
        set.m_MediaSelect = -1;
        set.m_MediaMode = 1;
        set.m_MediaSize = 50;
        set.m_MediaModeB = 1;
        set.m_MediaSizeB = 50;
        set.m_MediaPosition = position;
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        report->SetDatabaseDoc(doc.get());
        CListSection section(*report, *doc);
        EXPECT_TRUE(section.Write());
        QStringList rows;
        const CTableBox* table = section.Table();
        // If there is no table the loop does not run, and the empty list fails the caller's
        // comparison.
        for (int r = 0; table && r < table->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->Row(r)->CellCount(); ++c) {
                const CTableCell* cell = table->Row(r)->Cell(c);
                // The "#" keeps a medium's ID apart from a person's ID number, which would
                // otherwise look alike in the result.
                cells.append(cell->Picture() && cell->Picture()->Media()
                        ? QStringLiteral("#%1").arg(cell->Picture()->Media()->m_nMediaId)
                        : cell->m_lines.join(u'/'));
            }
            // A row with one cell has no "|", so comparing with a bare "2" or "#id" also proves
            // that the row holds nothing else.
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
    int bob = 0, cara = 0;
};

} // namespace

TEST_F(ListRowPicturesTest, PicturesStandBeforeOrAfterTheirRecordsRow)
{
    const QList<int> members{2, 3};
    const QStringList before = ListRows(0, members);
    const QString b = QStringLiteral("#%1").arg(bob), c = QStringLiteral("#%1").arg(cara);
    // Two records with a picture each make four rows. Stopping here on another size keeps the
    // indexes below in range.
    ASSERT_EQ(before.size(), 4) << before.join(u'\n').toStdString();
    EXPECT_EQ(before[0], b);
    EXPECT_TRUE(before[1] == QStringLiteral("2")) << before[1].toStdString();
    EXPECT_EQ(before[2], c);
    EXPECT_TRUE(before[3] == QStringLiteral("3"));
    const QStringList after = ListRows(1, members);
    ASSERT_EQ(after.size(), 4) << after.join(u'\n').toStdString();
    EXPECT_TRUE(after[0] == QStringLiteral("2"));
    EXPECT_EQ(after[1], b);
    EXPECT_TRUE(after[2] == QStringLiteral("3"));
    EXPECT_EQ(after[3], c);
    // Ann's seven media are none of them a picture file; with the media
    // setting off nobody's pictures are shown.
    EXPECT_EQ(ListRows(0, {1, 2}).size(), 3);
    // With the pictures off, the two record rows are all that remain.
    EXPECT_EQ(ListRows(0, members, 0).size(), 2);
}

TEST_F(ListRowPicturesTest, SortedListsKeepThePicturesWithTheirRecords)
{
    const QString b = QStringLiteral("#%1").arg(bob), c = QStringLiteral("#%1").arg(cara);
    // Descending order turns the records round but not the pair: each picture is still above its
    // own record. Picture rows sorted as rows of their own would come loose from them.
    const QStringList before = ListRows(0, {2, 3}, 3, -1);
    EXPECT_EQ(before, (QStringList{c, QStringLiteral("3"), b, QStringLiteral("2")})) << before.join(u'\n').toStdString();
    const QStringList after = ListRows(1, {2, 3}, 3, -1);
    EXPECT_EQ(after, (QStringList{QStringLiteral("3"), c, QStringLiteral("2"), b})) << after.join(u'\n').toStdString();
}

// At position 0 the picture row comes before the record it belongs to, so a record that fails its
// criterion must also take away a row standing above it. Both positions are checked, and Bob
// leaves neither his number nor his picture.
TEST_F(ListRowPicturesTest, ARecordLeftOutTakesItsPicturesWithIt)
{
    const QString c = QStringLiteral("#%1").arg(cara);
    // Only the record whose ID number is 3 passes.
    EXPECT_EQ(ListRows(0, {2, 3}, 3, 0, QStringLiteral("3")), (QStringList{c, QStringLiteral("3")}));
    EXPECT_EQ(ListRows(1, {2, 3}, 3, 0, QStringLiteral("3")), (QStringList{QStringLiteral("3"), c}));
}
