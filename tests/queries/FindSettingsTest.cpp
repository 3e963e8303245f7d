// The find settings: patterns from the search text, replacements with groups
// that keep the formatting, and the replacement in every note of a scope as
// one all-or-nothing change.
#include "database/OpenDocumentFixture.h"

#include "foundation/RtfTextDocument.h"
#include "platform/AppServices.h"
#include "queries/FindSettings.h"
#include "support/WriteFaults.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TEST(FindSettings, PatternsOfTheSearchText)
{
    struct Case
    {
        const char* text;
        bool anchored;
        const char* like;
    } cases[] = {
        {"a*b", false, "*a[*]b*"},
        {"[x]", false, "*[[]x[]]*"},
        {"?!#-", false, "*[?][!][#][-]*"},
        {"Smith", false, "*Smith*"},
        {"^Smith", true, "Smith*"},
        {"son$", true, "*son"},
        {"^Jo$", true, "Jo"},
        {"J*n", true, "*J*n*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CFindSettings::LikePatternOf(QString::fromLatin1(c.text), c.anchored), QString::fromLatin1(c.like));
    }
    EXPECT_EQ(CFindSettings::RegexPatternOf(QStringLiteral("ann"), false), QStringLiteral("ann"));
    EXPECT_EQ(CFindSettings::RegexPatternOf(QStringLiteral("ann"), true), QStringLiteral("\\b(?:ann)\\b"));

    CFindSettings settings;
    settings.m_SearchText = QStringLiteral("^Jo$");
    settings.m_Anchored = true;
    settings.m_WholeWord = true;
    settings.PreparePatterns();
    EXPECT_TRUE(settings.m_bPrepared);
    EXPECT_EQ(settings.m_LikePattern, QStringLiteral("Jo"));
    EXPECT_EQ(settings.m_RegexPattern, QStringLiteral("\\b(?:^Jo$)\\b"));
}

TEST(FindSettings, ReplacementsExpandGroups)
{
    const QRegularExpression expression(QStringLiteral("(\\w+)son (\\w)"));
    const QRegularExpressionMatch match = expression.match(QStringLiteral("Johnson J"));
    ASSERT_TRUE(match.hasMatch());
    struct Case
    {
        const char* replacement;
        const char* expanded;
    } cases[] = {
        {"$1sen", "Johnsen"}, {"$2.$1", "J.John"}, {"$0!", "Johnson J!"}, {"$$1", "$1"},
        {"$3", "$3"}, {"cost $", "cost $"}, {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFindSettings::ExpandReplacement(match, QString::fromLatin1(c.replacement)),
            QString::fromLatin1(c.expanded)) << c.replacement;
}

TEST(FindSettings, ReplacingInARichTextKeepsItsFormatting)
{
    const QString stored = QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 The {\\b Johnson} farm and {\\i Hanson} mill; Johnsonville.\\par}");
    QString changed;
    const QRegularExpression expression(QStringLiteral("\\b(?:(\\w+)son)\\b"));
    EXPECT_EQ(CFindSettings::ReplaceInStoredText(stored, expression, QStringLiteral("$1sen"), changed), 2);
    QTextDocument document;
    RichTextToDocument(changed, document);
    EXPECT_EQ(document.toPlainText().trimmed(), QStringLiteral("The Johnsen farm and Hansen mill; Johnsonville."));
    const auto formatAt = [&document](int position) {
        QTextCursor cursor(&document);
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    const QString plain = document.toPlainText();
    EXPECT_TRUE(formatAt(int(plain.indexOf(QStringLiteral("Johnsen")))).font().bold());
    EXPECT_TRUE(formatAt(int(plain.indexOf(QStringLiteral("Johnsen"))) + 6).font().bold());
    EXPECT_FALSE(formatAt(int(plain.indexOf(QStringLiteral("farm")))).font().bold());
    EXPECT_TRUE(formatAt(int(plain.indexOf(QStringLiteral("Hansen")))).font().italic());
    EXPECT_FALSE(formatAt(int(plain.indexOf(QStringLiteral("Johnsonville")))).font().bold());

    // A plain text stays plain; no match leaves it as it was.
    EXPECT_EQ(CFindSettings::ReplaceInStoredText(QStringLiteral("Hanson, Hanson"), expression, QStringLiteral("X"),
                  changed),
        2);
    EXPECT_EQ(changed, QStringLiteral("X, X"));
    EXPECT_EQ(CFindSettings::ReplaceInStoredText(QStringLiteral("nothing"), expression, QStringLiteral("X"), changed), 0);
    EXPECT_EQ(changed, QStringLiteral("nothing"));
}

namespace {

class ReplaceInNotesTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // General notes of individuals, families and sources; a research
        // note; a citation's note outside the notes scopes.
        const struct
        {
            const char* refType;
            int ref;
            const char* noteType;
            const char* text;
        } notes[] = {
            {"N", 1, "G", "Born at Hanson farm."},
            {"N", 2, "G", "{\\rtf1\\ansi Worked for {\\b Hanson} and Hanson.\\par}"},
            {"F", 3, "G", "Married near Hanson mill."},
            {"N", 4, "R", "Ask about Hanson."},
            {"S", 5, "G", "No match here."},
            {"T", 6, "L", "Hanson parish."},
        };
        for (const auto& note : notes) {
            db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES (?, ?, ?, ?)"),
                {QString::fromLatin1(note.refType), note.ref, QString::fromLatin1(note.noteType),
                    QString::fromLatin1(note.text)});
        }
        AppServices::setActiveDatabase(doc.get());
        settings.m_SearchText = QStringLiteral("Han(son)");
        settings.m_ReplaceText = QStringLiteral("Hall$1");
        settings.m_ScopeMask = CFindSettings::kScopeGeneralNotes;
    }
    QString note(int ref)
    {
        return value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref] = ?"), {ref}).toString();
    }

    CFindSettings settings;
};

} // namespace

TEST_F(ReplaceInNotesTest, ReplacesEveryMatchInTheNotesOfTheScopeOnly)
{
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), 4);
    EXPECT_EQ(note(1), QStringLiteral("Born at Hallson farm."));
    EXPECT_EQ(note(3), QStringLiteral("Married near Hallson mill."));
    EXPECT_EQ(note(4), QStringLiteral("Ask about Hanson.")); // research notes were not chosen
    EXPECT_EQ(note(5), QStringLiteral("No match here."));
    EXPECT_EQ(note(6), QStringLiteral("Hanson parish."));
    QTextDocument rich;
    RichTextToDocument(note(2), rich);
    EXPECT_EQ(rich.toPlainText().trimmed(), QStringLiteral("Worked for Hallson and Hallson."));
    QTextCursor cursor(&rich);
    cursor.setPosition(12);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    cursor.setPosition(int(rich.toPlainText().lastIndexOf(QStringLiteral("Hallson"))) + 1);
    EXPECT_FALSE(cursor.charFormat().font().bold());
    // The rows changed carry a change stamp.
    EXPECT_FALSE(value(QStringLiteral("SELECT [Change Date] FROM [Notes] WHERE [Ref] = 1")).isNull());
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("4 replacements were made in 3 notes")))
        << messages().LastText().toStdString();

    // The database item selects the citations' and research targets' notes.
    settings.m_ScopeMask = CFindSettings::kScopeDatabase;
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), 1);
    EXPECT_EQ(note(6), QStringLiteral("Hallson parish."));
    EXPECT_EQ(note(4), QStringLiteral("Ask about Hanson."));
}

TEST_F(ReplaceInNotesTest, AFailedWriteAtAnyRowLeavesEveryNoteAsItWas)
{
    ExpectAllOrNothingAtEveryWrite(*db, [this] { return settings.ReplaceAllInNotes(doc.get()) >= 0; },
        QStringLiteral("replace in notes"));
}

TEST_F(ReplaceInNotesTest, ACancelLeavesEveryNoteAsItWas)
{
    const QStringList before = SortedDump(*db);
    AppServices::cancelAfterPumps(2);
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), -1);
    AppServices::cancelAfterPumps(-1);
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("cancelled")));
}

TEST_F(ReplaceInNotesTest, AnInvalidPatternIsReportedWithItsOffsetAndChangesNothing)
{
    const QStringList before = SortedDump(*db);
    settings.m_SearchText = QStringLiteral("Han(son");
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), -1);
    EXPECT_EQ(SortedDump(*db), before);
    ASSERT_FALSE(messages().Messages().isEmpty());
    const QString shown = messages().LastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Han(son"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("at character 8"))) << shown.toStdString();
}
