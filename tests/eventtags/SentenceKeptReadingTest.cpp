// A text the formatter scans again is read from what the thread kept of it
// (its periods applied, its codes taken apart): the sentences must be the
// ones a fresh read writes, whatever was scanned before, whatever event the
// article of "[ET]" agrees with, and however many texts went by.
#include "SentenceFixture.h"

#include "eventtags/SentenceCodeTable.h"

#include <functional>
#include <vector>

TEST_F(SentenceDbTest, KeptReadingsWriteWhatAFreshReadWrites)
{
    enum Event { Birth, Marriage, Baptism };
    struct Row
    {
        Event event;
        const char* sentence;
        std::function<void(SentenceDbTest&)> change;
    };
    const auto nothing = [](SentenceDbTest&) {};
    const auto noDate = [](SentenceDbTest& t) { t.context.datePhrase.clear(); };
    const auto description = [](SentenceDbTest& t) { t.context.description = QStringLiteral("held in the chapel"); };
    const Row rows[] = {
        {Birth, "[P] was born[D+L].", nothing},
        {Birth, "[P] was born[D+L].", noDate},
        {Marriage, "<[PP] [1E] was [T]|[P] participated in [E]>", nothing},
        {Marriage, "<[PP] [1E] was [T]|[P] participated in [E]>", description},
        {Birth, "[P] was born[!D]; again[D]", nothing},
        {Birth, "[P] was born[D!]; again[D]", nothing},
        {Birth, "[P] was born[D+L][?L]", nothing},
        {Birth, "[P] was born< [(D)]in the spring>", nothing},
        {Birth, "[P] was born< [(D)]in the spring>", noDate},
        {Marriage, "<[Pf] wed|[Pm] married>", nothing},
        {Birth, "[P][COMMENT:1234567890123456789012]", nothing},
        {Birth, "[P] [COMMENT:12345678901234567890123]", nothing},
        {Birth, "[P] [P12345678901] and [P12345678901]", nothing},
        {Birth, "[P] read [see the note] and [Smith] [", nothing},
        {Baptism, "[W3] signed after [W2] and [W1]; [WWR]", nothing},
        {Baptism, "<[W':godparent] stood|nobody stood>", nothing},
        {Birth, "[BOLD][P][BOLD0] [<]x[>] [sic] [TMRq]", nothing},
        {Birth, "[P] wrote 3\\.5... and more.", nothing},
        {Birth, "[P]<[C] <x|y>|, done> <was born", nothing},
        {Birth, "[P]> was born", nothing},
        {Birth, "[P] was born[D+L2] [6L] [0L]", nothing},
    };
    const int eventIds[] = {birth, marriage, baptism};
    const auto run = [&](const Row& row) {
        prepare(eventIds[row.event], row.event == Marriage ? john : anne);
        row.change(*this);
        return format(QString::fromUtf8(row.sentence));
    };

    std::vector<QString> fresh;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sentence);
        CSentenceFormatter::ForgetKeptTemplates();
        fresh.push_back(run(row));
        EXPECT_FALSE(fresh.back().isEmpty());
        // The second and third scans read what the first kept.
        EXPECT_EQ(run(row), fresh.back());
        EXPECT_EQ(CSentenceFormatter::KeptTemplateCount(), 1);
        EXPECT_EQ(run(row), fresh.back());
    }
    // All kept together, in the other order.
    for (size_t i = std::size(rows); i-- > 0;) {
        SCOPED_TRACE(rows[i].sentence);
        EXPECT_EQ(run(rows[i]), fresh[i]);
    }
    EXPECT_EQ(fresh[0], QStringLiteral("Anne Smith was born on 14\u00A0March 1851 in Leeds, Yorkshire, England[TMRf]"));
    EXPECT_EQ(fresh[12], QStringLiteral("Anne Smith **UNKNOWN CODE: [P12345678901] **1] and **UNKNOWN CODE: "
                                        "[P12345678901] **1]"));
    EXPECT_EQ(fresh[17], QStringLiteral("Anne Smith wrote 3[TMRb]5[TMRe] and more[TMRf]"));
}

// The article before "[ET]" agrees with each event's own type word, though
// the template's reading is kept.
TEST_F(SentenceDbTest, KeptReadingTakesTheArticleOfEachEventsType)
{
    const int occupation = addDatedEvent(QStringLiteral("OCCU"), john, 0, 0, QString(), 0);
    struct Case
    {
        const char* type;
        const char* sentence;
        const char* expected;
    };
    const Case cases[] = {
        {"apprentice", "[P] became a [ET].", "John Smith became an apprentice[TMRf]"},
        {"carpenter", "[P] became a [ET].", "John Smith became a carpenter[TMRf]"},
        {"Engineer", "[P] became a [ET].", "John Smith became an engineer[TMRf]"},
        {"carpenter", "[P] became an [ET].", "John Smith became a carpenter[TMRf]"},
        {"apprentice", "[P] became an [ET].", "John Smith became an apprentice[TMRf]"},
        {"", "[P] became a [ET].", "John Smith became a [TMRf]"},
        {"weaver", "[P] became a [ET].", "John Smith became a weaver[TMRf]"},
    };
    CSentenceFormatter::ForgetKeptTemplates();
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            prepare(occupation, john);
            events->m_Type = QString::fromUtf8(c.type);
            EXPECT_EQ(format(QString::fromUtf8(c.sentence)), QString::fromUtf8(c.expected));
        }
    }
}

// The kept texts are bounded: past the bound they are dropped and read
// afresh, and every sentence stays as it was.
TEST_F(SentenceDbTest, KeptTextsStayBoundedAndRight)
{
    CSentenceFormatter::ForgetKeptTemplates();
    prepare(birth, anne);
    const int texts = 2100;
    for (int k = 0; k < texts; ++k) {
        const QString expected = QStringLiteral("Anne Smith was born, text %1").arg(k);
        if (k % 97 == 0 || k >= 2040)
            EXPECT_EQ(format(QStringLiteral("[P] was born, text %1").arg(k)), expected);
        else
            format(QStringLiteral("[P] was born, text %1").arg(k));
        EXPECT_LE(CSentenceFormatter::KeptTemplateCount(), 2048);
    }
    EXPECT_EQ(format(QStringLiteral("[P] was born, text 0")), QStringLiteral("Anne Smith was born, text 0"));
    EXPECT_GE(CSentenceFormatter::KeptTemplateCount(), 1);
}

// Names of codes in any case find the same entry as the plain comparison
// without case; names with letters beyond ASCII too (their Unicode case
// folding may equal an ASCII name).
TEST(SentenceCodeNames, EveryNameInAnyCaseFindsTheFirstEntryOfThatName)
{
    const auto plain = [](QStringView name) -> const SentenceCodeEntry* {
        if (name.isEmpty())
            return nullptr;
        for (const SentenceCodeEntry& entry : SentenceCodeTable) {
            if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
                return &entry;
        }
        return nullptr;
    };
    QStringList names;
    for (const SentenceCodeEntry& entry : SentenceCodeTable) {
        const QString name = QString::fromUtf16(entry.name);
        names << name << name.toLower() << name.toUpper();
        if (name.size() > 1)
            names << name.left(1).toLower() + name.mid(1).toUpper() << name + QLatin1Char('X') << name.chopped(1);
    }
    names << QStringLiteral("COMMENTS") << QStringLiteral("COMMENTARY") << QStringLiteral("sMiTh") << QStringLiteral("@")
          << QStringLiteral("{") << QString::fromUtf16(u"\u017F") << QString::fromUtf16(u"\u017Fid")
          << QString::fromUtf16(u"\u017FIC") << QString::fromUtf16(u"\u212A") << QString::fromUtf16(u"\u00E9t")
          << QString::fromUtf16(u"TMR\u0192");
    for (const QString& name : std::as_const(names))
        EXPECT_EQ(FindSentenceCode(name), plain(name)) << qPrintable(name);
    // The neighbours of a few names, as the table orders them.
    EXPECT_EQ(FindSentenceCode(u"in")->code, kCodeN);
    EXPECT_EQ(FindSentenceCode(u"In"), &SentenceCodeTable[25]);
    EXPECT_EQ(FindSentenceCode(u"n"), &SentenceCodeTable[28]);
    EXPECT_EQ(FindSentenceCode(u"Sic")->code, kCodeSic);
    EXPECT_EQ(FindSentenceCode(u"comment")->code, kCodeCOMMENT);
    EXPECT_EQ(FindSentenceCode(u"commentx"), nullptr);
    EXPECT_EQ(FindSentenceCode(QString::fromUtf16(u"\u017Fid")), plain(QString::fromUtf16(u"\u017Fid")));
}

// A witness list that fails names its witnesses in full next time, once:
// after that they are referred to as anyone told already.
TEST_F(SentenceDbTest, WitnessesOfAFailedListAreNamedInFullOnce)
{
    prepare(baptism, anne);
    EXPECT_EQ(format(QStringLiteral("<[W':godparent] stood|nobody stood>; [W2] came, [W2] stayed")),
              QStringLiteral("Nobody stood; Paul Green came, he stayed"));
    // Outside a group the failed list's naming stays for the next reference.
    EXPECT_EQ(format(QStringLiteral("[WW'] stood; [W2] came, [W2] stayed")),
              QStringLiteral(" Stood; Paul Green came, he stayed"));
}

// The words of a kept text keep where they end and whether they are among
// the known words (after which a person is named by the given name, not a
// pronoun): a text read again tells its persons as the first reading did.
TEST_F(SentenceDbTest, KeptWordsTellThePersonAfterThemAsAFreshReadDoes)
{
    struct Case
    {
        const char* sentence;
        const char* expected;
    };
    const Case cases[] = {
        {"[P] was born, [P] lived", "Anne Smith was born, she lived"},
        {"[P] was born and [P] lived", "Anne Smith was born and Anne lived"},
        {"[P] was born AND [P] lived", "Anne Smith was born AND Anne lived"},
        {"[P] was born andrew [P] lived", "Anne Smith was born andrew she lived"},
        {"[P] was born as [P] lived", "Anne Smith was born as Anne lived"},
        // A skipped stretch ends inside a word: its rest is a word of its own.
        {"[P] was born \\{x\\}and [P] lived", "Anne Smith was born and Anne lived"},
        {"[P] was born <and [P]|or> lived", "Anne Smith was born and Anne lived"},
    };
    prepare(birth, anne);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        CSentenceFormatter::ForgetKeptTemplates();
        const QString text = QString::fromUtf8(c.sentence);
        for (int reading = 0; reading < 3; ++reading)
            EXPECT_EQ(format(text), QString::fromUtf8(c.expected));
    }
}

// The same text passed again is found without being hashed; what it says
// now is what is read: a text changed in place since, a text over a buffer
// whose characters changed, and more texts than are remembered.
TEST_F(SentenceDbTest, ATextPassedAgainIsReadAsItIsNow)
{
    prepare(birth, anne);
    CSentenceFormatter::ForgetKeptTemplates();
    QString text = QStringLiteral("[P] was born[D+L].");
    const QString born = QStringLiteral("Anne Smith was born on 14\u00A0March 1851 in Leeds, Yorkshire, England[TMRf]");
    EXPECT_EQ(format(text), born);
    EXPECT_EQ(format(text), born);
    text.replace(QStringLiteral("born"), QStringLiteral("baptised"));
    EXPECT_EQ(format(text), QStringLiteral("Anne Smith was baptised on 14\u00A0March 1851 in Leeds, Yorkshire, England[TMRf]"));

    // Raw characters owned by the caller, changed under the same address.
    QChar buffer[] = {u'[', u'P', u']', u' ', u'l', u'i', u'v', u'e', u'd'};
    const qsizetype size = qsizetype(std::size(buffer));
    EXPECT_EQ(format(QString::fromRawData(buffer, size)), QStringLiteral("Anne Smith lived"));
    EXPECT_EQ(format(QString::fromRawData(buffer, size)), QStringLiteral("Anne Smith lived"));
    buffer[4] = u'L';
    buffer[5] = u'o';
    buffer[6] = u'v';
    buffer[7] = u'e';
    buffer[8] = u'd';
    EXPECT_EQ(format(QString::fromRawData(buffer, size)), QStringLiteral("Anne Smith Loved"));

    // Twelve texts in turn, each passed as the same text every round.
    std::vector<QString> texts;
    for (int k = 0; k < 12; ++k)
        texts.push_back(QStringLiteral("[P] was born, text %1.").arg(k));
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(format(texts[size_t(k)]), QStringLiteral("Anne Smith was born, text %1[TMRf]").arg(k));
    }
}
