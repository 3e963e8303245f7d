// The character set of an export: characters the chosen set cannot hold are
// counted before the file is put in place, the user chooses UTF-8, the
// replacements or no file, and the end message says what was replaced.
#include "gedcom/GEDCOMExportSupport.h"

#include "foundation/StringLoader.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordingProgressView.h"

#include <QDir>

#include <memory>

namespace {

// Names written as the table gives them; the count is how many of their
// characters ANSEL has no code for (ANSEL holds Latin letters with their
// diacritics, Ł, Ø, Æ and a few signs, but no other script, no curly
// quotes and no dashes).
struct Row
{
    const char16_t* name;
    int outsideAnsel;
};
const Row kRows[] = {
    {u"Иван /Петров/", 10},
    {u"Anne \u201CNan\u201D /O\u2019Neill/", 3},
    {u"Mary /Smith\u2013Jones/", 1},
    {u"Tom \u2014 /Field/", 1},
    {u"\u738B /\u5C0F\u660E/", 3},
    {u"\u0394\u03B7\u03BC\u03AE\u03C4\u03C1\u03B9\u03BF\u03C2 /Papas/", 9},
    {u"Oak \U0001F333 /Tree/", 1},
    // Latin letters with diacritics fit: they are no loss.
    {u"Łukasz /Wałęsa/", 0},
    {u"Zoë /Ångström/", 0},
};

class GedcomExportCharsetTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        int id = 0;
        for (const Row& row : kRows) {
            ++id;
            const QString name = QString::fromUtf16(row.name);
            Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (?, 'M')"), {id});
            Sql(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Surname], [Principal]) "
                               "VALUES (?, ?, ?, ?, 1)"),
                {id, id, name, name.section(u'/', 1, 1)});
            lost += row.outsideAnsel;
        }
        SelectEveryone();
        options.m_nCharSet = kExportAnsel;
    }
    // The texts of the messages shown, in order.
    QStringList Texts()
    {
        QStringList texts;
        for (const MessageRequest& request : services.messages().Messages())
            texts << request.text;
        return texts;
    }
    int lost = 0;
};

} // namespace

TEST_F(GedcomExportCharsetTest, UTF8ChosenKeepsEveryCharacter)
{
    ASSERT_EQ(lost, 28);
    services.messages().Script(std::initializer_list<int>{IDYES, IDOK});
    ASSERT_TRUE(Export());
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
    // The question names the count and the set, before the file exists.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("28 characters of this export cannot be written in ANSEL")))
        << texts[0].toStdString();
    EXPECT_FALSE(texts[1].contains(QStringLiteral("written as"))) << texts[1].toStdString();
    EXPECT_EQ(options.m_nCharSet, kExportUtf8);
    const QByteArray bytes = Bytes();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 CHAR UTF-8")));
    for (const Row& row : kRows)
        EXPECT_TRUE(lines.contains(QStringLiteral("1 NAME ") + QString::fromUtf16(row.name)))
            << QString::fromUtf16(row.name).toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(u'?'));
    EXPECT_TRUE(CheckGedcom55(bytes).isEmpty()) << CheckGedcom55(bytes).join(u'\n').toStdString();
    EXPECT_EQ(written, int(std::size(kRows)));
}

TEST_F(GedcomExportCharsetTest, GoingOnWritesTheReplacementsAndSaysHowMany)
{
    services.messages().Script(std::initializer_list<int>{IDNO, IDOK});
    CGEDCOMDoc gedcom;
    doc.FamilyGraph().ClearGraphBuilt();
    ASSERT_TRUE(gedcom.ExportGEDCOM(options));
    EXPECT_EQ(gedcom.GetCharactersReplaced(), 28);
    EXPECT_EQ(options.m_nCharSet, kExportAnsel);
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("9 individual records were written.")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("28 characters that ANSEL cannot hold were written as \"?\".")))
        << texts[1].toStdString();
    // The ANSEL file: the Latin letters whole, the rest as "?".
    const QByteArray bytes = Bytes();
    EXPECT_TRUE(bytes.contains("1 CHAR ANSEL\r\n"));
    EXPECT_TRUE(bytes.contains("1 NAME ???? /?????" "?/\r\n")); // split: "??/" would read as a trigraph
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

TEST_F(GedcomExportCharsetTest, StoppingLeavesTheEarlierFile)
{
    QFile earlier(options.m_strOutputPath);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    const QByteArray earlierExport("0 HEAD\r\n1 NOTE earlier\r\n0 TRLR\r\n");
    earlier.write(earlierExport);
    earlier.close();
    services.messages().Script(std::initializer_list<int>{IDYES, IDCANCEL});
    EXPECT_FALSE(Export());
    EXPECT_EQ(Bytes(), earlierExport);
    // Only the replace question and the character-set question: no end
    // message, no work file left beside it.
    EXPECT_EQ(Texts().size(), 2);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".out.ged*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GedcomExportCharsetTest, NothingToReplaceAsksNothing)
{
    Sql(QStringLiteral("DELETE FROM [Individual Names] WHERE [ID] <= 7"));
    services.messages().Script(IDOK);
    ASSERT_TRUE(Export());
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_FALSE(Texts()[0].contains(QStringLiteral("written as")));
    EXPECT_EQ(options.m_nCharSet, kExportAnsel);
    EXPECT_TRUE(Bytes().contains("1 CHAR ANSEL\r\n"));
}

TEST_F(GedcomExportCharsetTest, TheQuestionComesBeforeAnythingIsWrittenAndTheFileIsWrittenOnce)
{
    // A message service that notes, at each message, whether the export
    // had begun: a work file beside the target, the progress window shown.
    struct NotingService : ScriptedMessageService
    {
        QString folder;
        RecordingProgressView* view = nullptr;
        QStringList seen;
        int Show(const MessageRequest& request) override
        {
            const QStringList work =
                QDir(folder).entryList({QStringLiteral(".out.ged*")}, QDir::Files | QDir::Hidden);
            seen << QStringLiteral("%1 work files, %2 shows").arg(work.size()).arg(view->ShowCount());
            return ScriptedMessageService::Show(request);
        }
    };
    auto noting = std::make_unique<NotingService>();
    NotingService* asked = noting.get();
    asked->folder = dir.path();
    asked->view = &services.progressView();
    asked->Script(std::initializer_list<int>{IDYES, IDOK});
    services.progressView().Clear();
    std::unique_ptr<MessageService> previous = AppServices::installMessageService(std::move(noting));
    const bool done = Export();
    const QStringList seen = asked->seen;
    const QList<MessageRequest> messages = asked->Messages();
    AppServices::installMessageService(std::move(previous));
    ASSERT_TRUE(done);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("28 characters of this export"))) << messages[0].text.toStdString();
    EXPECT_EQ(seen[0], QStringLiteral("0 work files, 0 shows"));
    // One pass over the individuals: the file was written once, in UTF-8.
    EXPECT_EQ(services.progressView().Messages().count(ResString(kMsgExportIndividuals)), 1)
        << services.progressView().Messages().join(u'|').toStdString();
    EXPECT_TRUE(Lines().contains(QStringLiteral("1 CHAR UTF-8")));
    EXPECT_TRUE(Lines().contains(QStringLiteral("1 NAME ") + QString::fromUtf16(kRows[0].name)));
}

TEST_F(GedcomExportCharsetTest, RichTextAndEveryTextTableAreCountedOnce)
{
    // A note in rich text whose escapes stand for Cyrillic letters, an event
    // text and a source title: each character ANSEL lacks counts once, and
    // the surname kept beside the name does not count again.
    Sql(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) "
                       "VALUES (1, 'I', 1, 'G', '{\\rtf1 \\u1048?\\u1074? note}')"));
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title]) VALUES (1, 'Register', ?)"), {QStringLiteral("Book \u2014 one")});
    services.messages().Script(std::initializer_list<int>{IDNO, IDOK});
    CGEDCOMDoc gedcom;
    doc.FamilyGraph().ClearGraphBuilt();
    ASSERT_TRUE(gedcom.ExportGEDCOM(options));
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("31 characters of this export"))) << texts[0].toStdString();
    // What the file lost, as written.
    EXPECT_EQ(gedcom.GetCharactersReplaced(), 31);
}
