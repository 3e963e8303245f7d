// An event's pictures in a narrative report, where the event media setting
// puts them around the event's sentence: in a paragraph of their own before
// the sentence (the text so far ends there), after the sentence (the
// sentence ends, the pictures follow, the text goes on in a new paragraph),
// or beside and across the text from the sentence on. Read from the RTF a
// word processor opens.
#include "ReportReaderFixture.h"

#include "support/SamplePeople.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class EventPicturesTest : public ReportReaderTest
{
protected:
    void SetUp() override
    {
        ReportReaderTest::SetUp();
        // A picture of William's death, and none of his other events.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = dir.filePath(QStringLiteral("gravestone.png"));
        ASSERT_TRUE(image.save(path, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title]) "
                                   "VALUES ('Gravestone', 1, ?, 'The gravestone')"),
                    {path});
        const int media = int(db->GetLastInsertRowId());
        const int death = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND "
                                                        "[Primary] = ?"),
                                         {kWilliam})
                              .toInt();
        ASSERT_GT(death, 0);
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('E', ?, ?, 1)"),
                    {death, media});
    }

    // William's descendant report in RTF with the event pictures at the
    // position (-1: the event media setting off).
    QString Rtf(int position)
    {
        Report(ReportType::kDescendant, kWilliam, CGenDoc::kRtf, false, [position](CRepOptionsDoc& o) {
            CRepMediaSet& set = o.m_MediaSets[6];
            set.m_MediaOn = position >= 0 ? 1 : 0;
            set.m_MediaChoiceA = 1;
            set.m_MediaSelect = -1;
            set.m_MediaPosition = qMax(0, position);
        });
        return lastFiles.isEmpty() ? QString() : QString::fromUtf8(lastFiles.first());
    }
};

// The text of an RTF paragraph from its position: up to its end.
QString ParagraphAt(const QString& rtf, qsizetype at)
{
    const qsizetype end = rtf.indexOf(QStringLiteral("\\par"), at);
    return rtf.mid(at, end < 0 ? -1 : end - at);
}

TEST_F(EventPicturesTest, EventPicturesStandWhereTheSettingPutsThemAroundTheSentence)
{
    const QString opening = QStringLiteral("1.  {\\b William Hartwell}, son of Thomas Hartwell and Eliza Brook, was born "
                                           "3\\u160\\'a0February 1877 in Ashby de la Zouch");
    const QString married = QStringLiteral("he married 9\\u160\\'a0June 1902 in Leicester, Leicestershire, England, "
                                           "Margaret Fenn.");
    const QString died = QStringLiteral("William died there 28\\u160\\'a0August 1950.");
    const QString spouse = QStringLiteral("{\\b Margaret Fenn}, wife of William Hartwell, was born");
    struct Case {
        int position;
        bool besideText; // before the paragraph, which stays whole
    };
    const Case cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const QString rtf = Rtf(c.position);
        const QString plain = ReadableText(lastFiles, CGenDoc::kRtf);
        // A reader reads the same sentences wherever the picture stands.
        EXPECT_TRUE(plain.contains(QStringLiteral("1. William Hartwell, son of Thomas Hartwell and Eliza Brook, was born "
                                                  "3 February 1877 in Ashby de la Zouch, Leicestershire, England; he "
                                                  "married 9 June 1902 in Leicester, Leicestershire, England, Margaret "
                                                  "Fenn. William died there 28 August 1950. Margaret Fenn, wife of "
                                                  "William Hartwell, was born 12 October 1880")))
            << plain.toStdString();
        EXPECT_EQ(ReaderFaults(plain), QStringList());
        const qsizetype picture = rtf.indexOf(QStringLiteral("{\\pict"));
        // The picture is the event's alone, shown once.
        EXPECT_EQ(rtf.count(QStringLiteral("{\\pict")), c.position < 0 ? 0 : 1) << rtf.toStdString();
        const qsizetype entry = rtf.indexOf(opening);
        const qsizetype death = rtf.indexOf(died);
        const qsizetype wife = rtf.indexOf(spouse);
        ASSERT_GE(entry, 0) << rtf.toStdString();
        ASSERT_GT(death, entry);
        ASSERT_GT(wife, death);
        if (c.position < 0)
            continue;
        if (c.besideText) {
            // Beside or across the text from the sentence on: the picture
            // comes first, the paragraph runs on whole.
            EXPECT_LT(picture, entry);
            EXPECT_GT(picture, rtf.indexOf(QStringLiteral("Family of William Hartwell")));
            EXPECT_TRUE(ParagraphAt(rtf, entry).contains(married + QLatin1Char(' ') + died)) << rtf.toStdString();
        } else if (c.position == 0) {
            // A paragraph of its own before the sentence: the text so far
            // ends with its sentence, the picture, then the death goes on.
            EXPECT_GT(picture, entry);
            EXPECT_LT(picture, death);
            EXPECT_TRUE(ParagraphAt(rtf, entry).endsWith(married + QStringLiteral(" \n"))) << rtf.toStdString();
            EXPECT_FALSE(ParagraphAt(rtf, entry).contains(died));
            const qsizetype deathParagraph = rtf.lastIndexOf(QStringLiteral("\\par"), death);
            EXPECT_GT(deathParagraph, picture);
            EXPECT_TRUE(rtf.mid(deathParagraph, death - deathParagraph).endsWith(QStringLiteral("\\sl-273 ")))
                << rtf.mid(deathParagraph, death - deathParagraph + 40).toStdString();
        } else {
            // After the sentence: the sentence ends the paragraph, the
            // picture follows before the spouse's paragraph.
            EXPECT_GT(picture, death);
            EXPECT_LT(picture, wife);
            EXPECT_TRUE(ParagraphAt(rtf, entry).contains(married + QLatin1Char(' ') + died));
            EXPECT_TRUE(ParagraphAt(rtf, entry).endsWith(died + QStringLiteral(" \n"))) << rtf.toStdString();
        }
    }
}

TEST_F(EventPicturesTest, APictureBeforeTheFirstEventLeavesTheOpeningWhole)
{
    // The picture moved to William's birth, which his opening tells with
    // him understood as its subject.
    db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Ref] = (SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' "
                               "AND [Other] = ?) WHERE [Ref Type] = 'E'"),
                {kWilliam});
    const QString opening = QStringLiteral("1.  {\\b William Hartwell}, son of Thomas Hartwell and Eliza Brook, was born "
                                           "3\\u160\\'a0February 1877 in Ashby de la Zouch, Leicestershire, England");
    struct Case {
        int position;
        const char* reads;
        bool pictureFirst; // before the entry's paragraph, else after the birth
    };
    const Case cases[] = {
        // A paragraph of its own before the sentence would cut the opening
        // off from it: the picture stands before the whole paragraph.
        {0, "; he married 9 June 1902", true},
        // After the sentence: the birth ends, the picture, then the rest.
        {1, ". He married 9 June 1902", false},
        {2, "; he married 9 June 1902", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const QString rtf = Rtf(c.position);
        const QString plain = ReadableText(lastFiles, CGenDoc::kRtf);
        EXPECT_TRUE(plain.contains(QStringLiteral("1. William Hartwell, son of Thomas Hartwell and Eliza Brook, was born "
                                                  "3 February 1877 in Ashby de la Zouch, Leicestershire, England")
                                   + QString::fromUtf8(c.reads)))
            << plain.toStdString();
        EXPECT_EQ(ReaderFaults(plain), QStringList());
        EXPECT_EQ(rtf.count(QStringLiteral("{\\pict")), 1);
        const qsizetype picture = rtf.indexOf(QStringLiteral("{\\pict"));
        const qsizetype entry = rtf.indexOf(opening);
        ASSERT_GT(entry, 0) << rtf.toStdString();
        if (c.pictureFirst) {
            EXPECT_LT(picture, entry);
            EXPECT_GT(picture, rtf.indexOf(QStringLiteral("Family of William Hartwell")));
        } else {
            EXPECT_GT(picture, entry);
            EXPECT_TRUE(ParagraphAt(rtf, entry).endsWith(QStringLiteral("England. \n"))) << rtf.toStdString();
        }
    }
}

TEST_F(EventPicturesTest, WebPagesShowTheEventsPictureBetweenTheSentencesToo)
{
    for (const int position : {0, 1}) {
        SCOPED_TRACE(position);
        Report(ReportType::kDescendant, kWilliam, CGenDoc::kHtml, false, [position](CRepOptionsDoc& o) {
            CRepMediaSet& set = o.m_MediaSets[6];
            set.m_MediaOn = 1;
            set.m_MediaChoiceA = 1;
            set.m_MediaSelect = -1;
            set.m_MediaPosition = position;
        });
        const QString html = QString::fromUtf8(lastFiles.join());
        EXPECT_EQ(html.count(QStringLiteral("<img")), 1) << html.toStdString();
        const qsizetype picture = html.indexOf(QStringLiteral("<img"));
        const qsizetype married = html.indexOf(QStringLiteral("Margaret Fenn."));
        const qsizetype died = html.indexOf(QStringLiteral("William died there"));
        const qsizetype wife = html.indexOf(QStringLiteral(", wife of William Hartwell, was born"));
        ASSERT_GT(married, 0) << html.toStdString();
        EXPECT_GT(died, married);
        EXPECT_GT(wife, died);
        if (position == 0)
            EXPECT_TRUE(married < picture && picture < died) << html.toStdString();
        else
            EXPECT_TRUE(died < picture && picture < wife) << html.toStdString();
        EXPECT_EQ(ReaderFaults(ReadableText(lastFiles, CGenDoc::kHtml)), QStringList());
    }
}

} // namespace
