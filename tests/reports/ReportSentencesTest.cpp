// The sentences of a narrative as a reader reads them in every output:
// events with neither date nor place still close their sentence, before a
// marriage and inside a spouse's clause.
#include "ReportReaderFixture.h"

#include "support/RtfChecks.h"
#include "support/SamplePeople.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using ReportSentencesTest = ReportReaderTest;

TEST_F(ReportSentencesTest, EventsWithoutDateOrPlaceCloseTheirSentence)
{
    // Walt, a son of Thomas and Eliza, born 1877, died at a date and place
    // unknown; his wife Mary Cole, born in 1877, too; their marriage in 1900.
    const int walt = AddPerson(QStringLiteral("Walt /Hartwell/"), "M", 187703152);
    AddLink(walt, 1, 0);
    const int mary = AddPerson(QStringLiteral("Mary /Cole/"), "F", 187700002);
    const int family = AddFamily(walt, mary);
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 2)"),
                {walt, family});
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 2)"),
                {mary, family});
    for (const int person : {walt, mary})
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                   "VALUES ('DEAT', ?, 0, '', 0)"),
                    {person});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date], [Date], [Place]) "
                               "VALUES ('MARR', ?, ?, 190006092, '', 0)"),
                {walt, mary});
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kDescendant, kThomas, out.format, false);
        // (Events without a date are told first.)
        EXPECT_TRUE(text.contains(QStringLiteral("Walt Hartwell, son of Thomas Hartwell and Eliza Brook, died. He was "
                                                 "born 15 March 1877; he married 9 June 1900, Mary Cole. Mary Cole, "
                                                 "wife of Walt Hartwell, died. She was born in 1877. 3. Ann Hartwell")))
            << out.name << "\n" << text.toStdString();
        EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
    }
}

// The sample family's descendant and ancestor narratives as RTF, read
// whole: every sentence closed, no code, the groups balanced. With
// TAMRIX_REPORT_OUT set the files are kept in that folder, to be opened in
// a word processor.
TEST_F(ReportSentencesTest, SampleFamilyNarrativesInRtfReadClosed)
{
    struct Case {
        int type, key;
        const char* file;
        const char* entry;
    };
    const Case cases[] = {
        {ReportType::kDescendant, kThomas, "descendants-of-thomas.rtf",
         "2. Ann Hartwell, daughter of Thomas Hartwell and Eliza Brook, was born 21 July 1879 in Ashby de la Zouch, "
         "Leicestershire, England; she married there 2 September 1900, Joseph Carver."},
        {ReportType::kAncestor, kPeter, "ancestors-of-peter.rtf",
         "1. Peter Hartwell, son of Arthur Hartwell and Dorothy Lane, was born on 7 January 1931 in Leicester, "
         "Leicestershire, England."},
    };
    const QString keep = qEnvironmentVariable("TAMRIX_REPORT_OUT");
    for (const Case& c : cases) {
        const QString text = Report(c.type, c.key, CGenDoc::kRtf, false);
        ASSERT_EQ(lastFiles.size(), 1) << c.file;
        EXPECT_TRUE(RtfGroupsBalanced(lastFiles.first())) << c.file;
        EXPECT_EQ(ReaderFaults(text), QStringList()) << c.file;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.entry))) << c.file << "\n" << text.toStdString();
        if (!keep.isEmpty()) {
            QFile file(QDir(keep).filePath(QString::fromLatin1(c.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lastFiles.first());
        }
    }
}

// With the preferences asking for it, a child's line shows the christening
// in place of a missing birth, and the burial in place of a missing death.
TEST_F(ReportSentencesTest, ChristeningAndBurialStandInForAMissingBirthAndDeath)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) "
                               "VALUES ('CHR', 9, 'Christening', '[P] was christened [D+L]')"));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    // William's birth and death are unknown; his christening and burial
    // are recorded.
    db->Execute(QStringLiteral("DELETE FROM [Events] WHERE [Tag] IN ('BIRT', 'DEAT') AND (([Tag] = 'BIRT' AND "
                               "[Other] = ?1) OR ([Tag] = 'DEAT' AND [Primary] = ?1))"),
                {kWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                               "VALUES ('CHR', ?, 187703042, '', 1)"),
                {kWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                               "VALUES ('BURI', ?, 195009012, '', 3)"),
                {kWilliam});
    for (const bool christening : {false, true}) {
        options.Christening = christening ? 1 : 0;
        for (const Output& out : kOutputs) {
            const QString text = Report(ReportType::kDescendant, kThomas, out.format, false);
            // The report's name choices put children's names on their
            // lines in capitals: letters a web page shows as capitals.
            const QString william =
                out.format == CGenDoc::kHtml ? QStringLiteral("WILLIAM HARTWELL") : QStringLiteral("William Hartwell");
            EXPECT_EQ(text.contains(QStringLiteral("i. ") + william + QStringLiteral("; Christening: 4 March 1877, "
                                                   "Ashby de la Zouch, Leicestershire, England; Burial: 1 September 1950")),
                      christening)
                << out.name << "\n" << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("i. ") + william + QStringLiteral("; Burial: 1 September 1950")),
                      !christening)
                << out.name << "\n" << text.toStdString();
        }
    }
    // The pedigree chart shows birth, marriage and death only: the burial
    // stands for the death only when asked.
    options.Christening = 1;
    for (const bool burial : {false, true}) {
        options.Burial = burial ? 1 : 0;
        const QString text = Report(ReportType::kPedigree, kArthur, CGenDoc::kText, false);
        EXPECT_TRUE(text.contains(QStringLiteral("Christening: 4 March 1877, Ashby"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Burial: 1 September 1950, Leicester")), burial) << text.toStdString();
    }
}

// Sentences whose first choice fails ("worked as [T]" without a text) fall
// back to the next with their subject: understood after the opening's
// parents, a pronoun in a sentence of its own. A tag the file has no
// definition for is told in words, and an event that gives no words
// leaves the sentence before it to be closed, not run on into the next
// entry.
TEST_F(ReportSentencesTest, FallbackSentencesKeepTheirSubject)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence]) "
                               "VALUES ('OCCU', 9, 'Occupation', '<[P] worked as [T]|[P] worked> [D+L]')"));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    const auto event = [&](int person, const char* tag, int sortDate, const char* text, const char* sentence) {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place], [Text], "
                                   "[Sentence]) VALUES (?, ?, ?, '', 0, ?, ?)"),
                    {QString::fromLatin1(tag), person, sortDate, QString::fromLatin1(text),
                     QString::fromLatin1(sentence)});
    };
    // Zed, undated: an occupation without its text, then an event of a tag
    // no one defined.
    const int zed = AddPerson(QStringLiteral("Zed /Hartwell/"), "M", 0);
    AddLink(zed, 1, 0);
    event(zed, "OCCU", 0, "", "");
    event(zed, "ZZUNTOLD", 189000002, "", "");
    // Walt, born 1877: a farmer in 1890, working in 1895.
    const int walt = AddPerson(QStringLiteral("Walt /Hartwell/"), "M", 187703152);
    AddLink(walt, 1, 0);
    event(walt, "OCCU", 189000002, "farmer", "");
    event(walt, "OCCU", 189500002, "", "");
    // Yan, born 1880: an event whose own sentence needs a text it lacks.
    const int yan = AddPerson(QStringLiteral("Yan /Hartwell/"), "M", 188000002);
    AddLink(yan, 1, 0);
    event(yan, "OCCU", 189000002, "", "<[P] was christened [T]>");
    // Yan married Mary Cole, daughter of John Cole and Ann Bell, in 1905;
    // an event of 1910 gives no words before Mary's entry follows in
    // the same paragraph.
    const int mary = AddPerson(QStringLiteral("Mary /Cole/"), "F", 188200002);
    AddLink(mary, AddFamily(AddPerson(QStringLiteral("John /Cole/"), "M", 0), AddPerson(QStringLiteral("Ann /Bell/"), "F", 0)), 0);
    const int family = AddFamily(yan, mary);
    for (const int spouse : {yan, mary})
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) "
                                   "VALUES (?, ?, 2)"),
                    {spouse, family});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date], [Date], [Place]) "
                               "VALUES ('MARR', ?, ?, 190506092, '', 0)"),
                {yan, mary});
    event(yan, "OCCU", 191000002, "", "<Occupation: [T]>");
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kDescendant, kThomas, out.format, false);
        for (const char* entry : {
                 "1. Zed Hartwell, son of Thomas Hartwell and Eliza Brook, worked. He had an event zzuntold in 1890. "
                 "2. William Hartwell, son of",
                 "3. Walt Hartwell, son of Thomas Hartwell and Eliza Brook, was born 15 March 1877. He worked as "
                 "farmer in 1890. He worked in 1895. 4. Ann Hartwell, daughter of",
                 "5. Yan Hartwell, son of Thomas Hartwell and Eliza Brook, was born in 1880; he married 9 June 1905, "
                 "Mary Cole. Mary Cole, wife of Yan Hartwell, daughter of John Cole and Ann Bell, was born in 1882. 6. Henry Hartwell, son of",
             })
            EXPECT_TRUE(text.contains(QString::fromLatin1(entry))) << out.name << ": " << entry << "\n"
                                                                   << text.toStdString();
        EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
    }
}

} // namespace
