// The participant sentence dialog's rules on a database: the choices of an
// event's sentence, the default chain, both sides, and what OK stores.
#include "individuals/ParticipantSentenceChoices.h"

#include "WitnessFixture.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// Tests the dialog's rules without a window: the choices are loaded from an event and its tag,
// changed as a user would change them, then stored and compared with the database. Load must come
// before choosing or storing, and it returns the open record sets because Store needs the tag set
// positioned on the tag that was loaded. The selected index decides where a sentence goes: 1 is
// the tag's own sentence, variants start at 2, and -1 means a typed name that matches no item.
class ParticipantSentenceChoicesTest : public WitnessDbTest
{
protected:
    // Keeps the three record sets open together on one database, so they share a lifetime and can
    // be passed around as one object.
    struct Sets
    {
        explicit Sets(DbDatabase* db)
            : tag(db), templates(db), events(db)
        {
            tag.Open();
            templates.Open();
            events.Open();
        }
        CEventTagsSet tag;
        CEventTemplatesSet templates;
        CEventsSet events;
    };
    std::unique_ptr<Sets> Load(CParticipantSentenceChoices& choices, const QString& tagCode, bool reverse,
        const QString& edited = QString())
    {
        auto sets = std::make_unique<Sets>(db);
        EXPECT_TRUE(sets->events.FindByID(event));
        // The nearest match lets a tag on file in another language be found, which the last test
        // relies on when its tag exists in language 1031.
        EXPECT_TRUE(sets->tag.SeekTag(tagCode, kEnglish, kSeekNearest));
        choices.Load(sets->templates, sets->tag, sets->events, reverse, edited, QString());
        return sets;
    }
    // Adds a named variant for BAPM. The name also serves as the prompt, and an empty reverse text
    // stands for a variant with a forward sentence alone.
    void AddVariant(const char* name, const char* forward, const char* reverse, int language = kEnglish)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language], [Prompt], [Forward], "
                                   "[Reverse], [Sequence]) VALUES ('BAPM', ?, ?, ?, ?, ?, 1)"),
            {QString::fromLatin1(name), language, QString::fromLatin1(name), QString::fromLatin1(forward),
                QString::fromLatin1(reverse)});
    }
};

} // namespace

// With neither a variant nor a tag sentence, the built-in participation sentence is both the
// default and the text shown, and the tag's item is selected.
TEST_F(ParticipantSentenceChoicesTest, ATagWithoutSentencesDefaultsToParticipation)
{
    CParticipantSentenceChoices choices;
    auto sets = Load(choices, QStringLiteral("BAPM"), false);
    EXPECT_EQ(choices.defaultSentence, QStringLiteral("[P] participated in [E] [D+L]"));
    EXPECT_EQ(choices.sentence, QStringLiteral("[P] participated in [E] [D+L]"));
    EXPECT_EQ(choices.selected, 1);
    EXPECT_FALSE(choices.ButtonsEnabled());
    EXPECT_EQ(choices.StoreCaption(), 1906);
    // With the tag's sentence, that is the default.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Sentence] = '[P] was baptised' WHERE [ID] = ?"), {tagId});
    // A new object is loaded because the first one read the tag before its sentence was changed.
    CParticipantSentenceChoices withTag;
    auto again = Load(withTag, QStringLiteral("BAPM"), false);
    EXPECT_EQ(withTag.defaultSentence, QStringLiteral("[P] was baptised"));
}

// The forward and reverse texts differ throughout, so reading or writing the wrong side gives a
// visible mismatch.
TEST_F(ParticipantSentenceChoicesTest, TheReverseSideReadsAndWritesOnlyReverseSentences)
{
    AddVariant("PRIVATE", "[P] was baptised at home", "[P] baptised a child at home");
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Sentence] = 'forward', [Reverse] = 'reverse' WHERE [ID] = ?"),
        {tagId});
    CParticipantSentenceChoices choices;
    auto sets = Load(choices, QStringLiteral("BAPM"), true);
    EXPECT_EQ(choices.items[1].sentence, QStringLiteral("reverse"));
    const int variant = choices.FindText(QStringLiteral("PRIVATE"));
    // An index below 2 would mean the variant was not found or was confused with the fixed items
    // before it.
    ASSERT_GE(variant, 2);
    EXPECT_EQ(choices.items[variant].sentence, QStringLiteral("[P] baptised a child at home"));
    choices.Choose(variant);
    EXPECT_EQ(choices.sentence, QStringLiteral("[P] baptised a child at home"));

    // A new variant typed in the combo: its forward sentence stays empty.
    choices.selected = -1;
    choices.sentence = QStringLiteral("[P] stood by [O]");
    // The last argument confirms the new variant. The name typed as Sponsor is stored in capitals,
    // which is why the query below looks for SPONSOR.
    ASSERT_TRUE(choices.Store(db, sets->tag, kEnglish, QStringLiteral("Sponsor"), true));
    const QVariantList row = Row(QStringLiteral("SELECT [Forward], [Reverse], [Language] FROM [Event Templates] "
                                                "WHERE [Name] = 'SPONSOR'"));
    ASSERT_EQ(row.size(), 3);
    // Either null or an empty text counts as no forward sentence.
    EXPECT_TRUE(row[0].isNull() || row[0].toString().isEmpty());
    EXPECT_EQ(row[1].toString(), QStringLiteral("[P] stood by [O]"));
    EXPECT_EQ(choices.variantName, QStringLiteral("SPONSOR"));
    // Storing a variant on the reverse side must leave the tag's own forward sentence alone.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sentence] FROM [Event Tags] WHERE [ID] = ?"), {tagId}).toString(),
        QStringLiteral("forward"));
}

TEST_F(ParticipantSentenceChoicesTest, ANewVariantNotConfirmedWritesNothing)
{
    CParticipantSentenceChoices choices;
    auto sets = Load(choices, QStringLiteral("BAPM"), false);
    choices.selected = -1;
    choices.sentence = QStringLiteral("[P] was sprinkled");
    // Comparing a dump of the whole database catches a stray write in any table, not just in the
    // templates.
    const QStringList before = SortedDump(*db);
    EXPECT_FALSE(choices.Store(db, sets->tag, kEnglish, QStringLiteral("Sprinkling"), false));
    EXPECT_EQ(SortedDump(*db), before);
    // The selection stays at -1, so the typed sentence is still treated as new and can be stored
    // on a later attempt.
    EXPECT_EQ(choices.selected, -1);
    // The typed name finds a variant by its beginning when the combo is left.
    AddVariant("PRIVATE", "[P] at home", "");
    CParticipantSentenceChoices other;
    auto again = Load(other, QStringLiteral("BAPM"), false);
    other.selected = -1;
    // Leaving the combo ignores case and accepts a beginning: "priv" selects PRIVATE and replaces
    // the sentence with that variant's text.
    other.SettleTyped(QStringLiteral("priv"));
    EXPECT_EQ(other.selected, other.FindText(QStringLiteral("PRIVATE")));
    EXPECT_EQ(other.sentence, QStringLiteral("[P] at home"));
}

TEST_F(ParticipantSentenceChoicesTest, ChoosingTheTagsSentenceClearsTheVariantAndAnotherLanguageIsCopied)
{
    // Moving the tag's row to language 1031 leaves the English dialog working from a German row,
    // so storing must not overwrite it.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Language] = 1031, [Sentence] = '[P] wurde getauft' WHERE [ID] = ?"),
        {tagId});
    db->Execute(QStringLiteral("UPDATE [Events] SET [Type] = 'PRIVATE' WHERE [ID] = ?"), {event});
    // Choices and record sets are built inside the lambda so that a run after a failed write
    // starts from what is on file, not from state left by the failed attempt.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CParticipantSentenceChoices choices;
        auto sets = Load(choices, QStringLiteral("BAPM"), false);
        // Item 1 is the tag's own sentence, so the event must end up with no variant name although
        // its type was PRIVATE.
        choices.Choose(1);
        choices.sentence = QStringLiteral("[P] was baptised");
        choices.StoreOnVariant(QString());
        return choices.Store(db, sets->tag, kEnglish, QString(), false) && choices.variantName.isEmpty();
    }, QStringLiteral("participant sentence OK"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Sentence] FROM [Event Tags] WHERE [ID] = ?"), {tagId}).toString(),
        QStringLiteral("[P] wurde getauft"));
    // The English sentence has to be found in a row of its own, with language 1033, beside the
    // unchanged German one.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sentence] FROM [Event Tags] WHERE [Tag] = 'BAPM' AND [Language] = 1033"))
                  .toString(),
        QStringLiteral("[P] was baptised"));
}
