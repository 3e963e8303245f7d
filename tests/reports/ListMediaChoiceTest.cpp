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

#include <gtest/gtest.h>

namespace {

const char* const kMediaTypeNames[] = {"Unknown", "Picture", "Sound", "Video", "Internet link", "Document", "Other"};

class ListMediaChoiceTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) "
                                   "VALUES (1, 'Ann /Smith/', 'Smith', 'F')"));
        // One medium of every type, named after its type number.
        for (int type = 0; type <= 6; ++type) {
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
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = ReportType::kIndividualsList;
        options->m_Fields = {column};
        options->GetLineage().m_Members = {1};
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        CListSection section(*report, *doc);
        EXPECT_TRUE(section.Write());
        const CTableBox* table = section.Table();
        if (!table || table->RowCount() < 1 || table->Row(0)->CellCount() < 1)
            return QStringLiteral("(none)");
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
    ASSERT_EQ(choices.size(), 8);
    const QString allMedia = QStringLiteral("type0/type1/type2/type3/type4/type5/type6");
    // The default choice shows every medium.
    EXPECT_EQ(Cell(catalogue.MakeColumn(entry, 0, QString(), false, choices[0].bit, QString())), allMedia);
    for (int type = 0; type <= 6; ++type) {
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
        for (int g = 1; g < catalogue.groups().size(); ++g) {
            if (catalogue.groups()[g].optionSource != 41539)
                continue;
            ++mediaGroups;
            const QList<RepColumnChoice> choices = catalogue.ChoicesOf(g);
            ASSERT_EQ(choices.size(), 8) << type;
            EXPECT_EQ(choices[2].text, QStringLiteral("Picture"));
            EXPECT_EQ(choices[7].text, QStringLiteral("Other"));
        }
        EXPECT_GE(mediaGroups, 1) << type;
    }
    // A list ended by ";" keeps its parts and nothing after the last ";".
    CRepColumnCatalogue individuals;
    individuals.Configure(ReportType::kIndividualsList);
    for (int g = 1; g < individuals.groups().size(); ++g) {
        if (individuals.groups()[g].optionSource != 49451)
            continue;
        const QList<RepColumnChoice> choices = individuals.ChoicesOf(g);
        ASSERT_EQ(choices.size(), 4);
        EXPECT_EQ(choices[3].text, QStringLiteral("All marriages"));
        EXPECT_EQ(choices[3].bit, 8);
    }
}
