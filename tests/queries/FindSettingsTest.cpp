// The find settings: patterns from the search text, replacements with groups
// that keep the formatting, and the replacement in every note of a scope as
// one all-or-nothing change.
#include "database/OpenDocumentFixture.h"

#include "foundation/RtfTextDocument.h"
#include "platform/AppServices.h"
#include "queries/FindField.h"
#include "queries/FindScopeTree.h"
#include "queries/FindSettings.h"
#include "support/WriteFaults.h"

#include <map>
#include <memory>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TEST(FindSettings, PatternsOfTheSearchText)
{
    // The pattern gets a star at each end unless an anchor takes it away: ^ removes the leading
    // one and $ the trailing one. Without anchoring, special characters are put in brackets to
    // stand for themselves, while an anchored text keeps its star as a wildcard, as in J*n.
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
    // The group does not capture, so the groups of the search text keep their numbers for $1 and
    // $2. It also makes both word boundaries apply to the whole text when that holds alternatives.
    EXPECT_EQ(CFindSettings::RegexPatternOf(QStringLiteral("ann"), true), QStringLiteral("\\b(?:ann)\\b"));

    CFindSettings settings;
    settings.m_SearchText = QStringLiteral("^Jo$");
    settings.m_Anchored = true;
    settings.m_WholeWord = true;
    // Preparing sets m_bPrepared. The test clears the flag after each later change of a setting so
    // that both patterns are built again.
    settings.PreparePatterns();
    EXPECT_TRUE(settings.m_bPrepared);
    EXPECT_EQ(settings.m_LikePattern, QStringLiteral("Jo"));
    // The anchors are gone from the like pattern, where the missing stars express them, but stay
    // in the expression, which needs them to match.
    EXPECT_EQ(settings.m_RegexPattern, QStringLiteral("\\b(?:^Jo$)\\b"));

    // The find dialog's text stands for itself unless it is a pattern.
    EXPECT_EQ(CFindSettings::RegexPatternOf(QStringLiteral("a*b"), false, true), QStringLiteral("a\\*b"));
    // The apostrophe is escaped too; the expression still reads it as a plain apostrophe.
    EXPECT_EQ(CFindSettings::RegexPatternOf(QStringLiteral("O'Brien"), false, true), QStringLiteral("O\\'Brien"));
    settings.m_bPlainText = true;
    settings.m_bPrepared = false;
    settings.PreparePatterns();
    // Anchored is still on here, and it outranks the plain text setting: nothing is escaped.
    EXPECT_EQ(settings.m_RegexPattern, QStringLiteral("\\b(?:^Jo$)\\b")) << "a pattern stays as typed";
    // With anchoring off, ^ and $ are ordinary characters. The expression escapes them, and the
    // like pattern keeps them between its two stars.
    settings.m_Anchored = false;
    settings.m_bPrepared = false;
    settings.PreparePatterns();
    EXPECT_EQ(settings.m_RegexPattern, QStringLiteral("\\b(?:\\^Jo\\$)\\b"));
    EXPECT_EQ(settings.m_LikePattern, QStringLiteral("*^Jo$*"));
}

TEST(FindSettings, TheScopeTreeHasItsItemsInOrder)
{
    const QList<FindScopeItem>& items = FindScopeItems();
    // The size is asserted because the lines below take items by position and would read past the
    // end of a shorter list.
    ASSERT_EQ(items.size(), 129);
    EXPECT_EQ(items.first().bit, CFindSettings::kScopeActiveField);
    EXPECT_EQ(items.first().flags, 8);
    EXPECT_EQ(items.at(1).bit, CFindSettings::kScopeDatabase);
    // Every code of the note table is an item of the tree, and the codes of
    // the individuals' general and research name notes sit one level below
    // their sub-group.
    for (const CFindSettings::NoteScope& scope : CFindSettings::NoteScopes()) {
        SCOPED_TRACE(scope.code);
        // The codes are C strings, so they are compared by content and not by address.
        const auto found = std::find_if(items.cbegin(), items.cend(),
            [&](const FindScopeItem& item) { return qstrcmp(item.code, scope.code) == 0; });
        EXPECT_NE(found, items.cend());
    }
    int codes = 0;
    // An item counts only if its code has a first character; 100 of the 129 items do, and the
    // others carry no code.
    for (const FindScopeItem& item : items)
        codes += item.code[0] ? 1 : 0;
    EXPECT_EQ(codes, 100);
    // Semicolons enclose the codes as well as separate them. An empty list gives an empty text,
    // not a lone semicolon.
    EXPECT_EQ(FindScopeText({QStringLiteral("I2G"), QStringLiteral("I2R")}), QStringLiteral(";I2G;I2R;"));
    EXPECT_EQ(FindScopeText({}), QString());
}

namespace {

// A formatted-text field over a document of its own, as a record page's
// rich edit would show a note.
class DocumentField : public CFindField
{
public:
    // The field owns its document, so a selection in one record cannot disturb the text of
    // another.
    QTextDocument text;
    int start = 0;
    int end = 0;
    bool keep = false;
    QTextDocument* document() override { return &text; }
    int selectionStart() const override { return start; }
    int selectionEnd() const override { return end; }
    // Only the range is kept. The tests read it back through selected() to see which text the
    // search marked.
    void select(int from, int to) override
    {
        start = from;
        end = to;
    }
    void setKeepSelectionVisible(bool on) override { keep = on; }
    // Document positions serve as indexes into the plain text, which holds for short notes like
    // these.
    QString selected() const { return text.toPlainText().mid(start, end - start); }
};

// Runs the search without any window: the opener below stands in for the record pages, records
// each hit and hands back a field with the note's text for the search to select in.
class FindInDatabaseTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        // Several notes are near misses for the same text: 6 and 7 for a whole word, 4 and 5 for
        // an anchored end, 1 and 2 for a star taken literally. In 9 the formatting codes split one
        // word.
        const struct
        {
            int ref;
            const char* text;
        } notes[] = {
            {1, "grade a*b here"},
            {2, "ab and aab"},
            {3, "Smith of York"},
            {4, "Jo"},
            {5, "Johnson"},
            {6, "Ann went home"},
            {7, "Annie stayed"},
            {8, "Told by O'Brien"},
            {9, "{\\rtf1\\ansi Mary {\\b Smith}son}"},
            {10, "see [x] below"},
        };
        for (const auto& note : notes) {
            db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', ?, 'G', ?)"),
                {note.ref, QString::fromLatin1(note.text)});
        }
        // The opener shows the note of the record it is sent to.
        previous = CFindSettings::SetHitOpener([this](const CFindSettings::Hit& hit) -> CFindField* {
            opened.append(hit);
            // The map owns the field, and the search gets a plain pointer to it. Opening the same
            // record again destroys the earlier field, so that pointer is good only until then.
            auto& field = fields[hit.recordId];
            field = std::make_unique<DocumentField>();
            // The number alone finds the note because the ten notes have different numbers.
            const QString stored = value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref] = ?"), {hit.recordId}).toString();
            // Formatted notes are converted first, so that the selection counts visible characters
            // and not formatting codes.
            if (stored.startsWith(QLatin1String("{\\rtf")))
                RichTextToDocument(stored, field->text);
            else
                field->text.setPlainText(stored);
            return field.get();
        });
        // Set as for the find dialog, so that a*b or [x] is looked for literally unless a case
        // asks for anchoring.
        settings.m_bPlainText = true;
        settings.m_ScopeMask = CFindSettings::kScopeGeneralNotes;
    }
    void TearDown() override
    {
        // The opener captures this fixture, so the previous one must be put back before the
        // fixture goes away.
        CFindSettings::SetHitOpener(previous);
        OpenDocumentTest::TearDown();
    }
    // Every match, record by record, until the search says there is none.
    QStringList FindAll(const QString& text, bool anchored, bool wholeWord)
    {
        settings.m_SearchText = text;
        settings.m_Anchored = anchored;
        settings.m_WholeWord = wholeWord;
        // The settings object serves several texts in a row; without this it could go on searching
        // with the patterns of the text before.
        settings.m_bPrepared = false;
        QStringList found;
        // A batch of notes none of which matches ends one search quietly;
        // the end of the scope is said.
        const qsizetype said = messages().Messages().size();
        // A new message ends the loop, as the quiet end of a batch does not. The guard allows 30
        // searches, so a search that never reports its end fails the test instead of hanging it.
        for (int guard = 0; guard < 30 && messages().Messages().size() == said; ++guard) {
            if (!settings.FindNext())
                continue;
            // The cast holds because the opener returns nothing but DocumentField objects.
            const auto* field = static_cast<DocumentField*>(settings.currentField());
            found << QStringLiteral("%1:%2").arg(opened.constLast().recordId).arg(field->selected());
        }
        return found;
    }

    CFindSettings settings;
    CFindSettings::HitOpener previous;
    QList<CFindSettings::Hit> opened;
    std::map<int, std::unique_ptr<DocumentField>> fields;
};

} // namespace

TEST_F(FindInDatabaseTest, EachTextFindsTheNotesThatHoldItAndSelectsTheMatch)
{
    // The anchors apply to the visible text: son$ finds note 9 although its stored form ends in a
    // brace, and ^Smith does not, since that note begins with Mary. The whole word ann finds Ann
    // but not Annie, and ab is found twice within note 2.
    const struct
    {
        const char* text;
        bool anchored;
        bool wholeWord;
        QStringList found;
    } cases[] = {
        {"a*b", false, false, {QStringLiteral("1:a*b")}},
        {"[x]", false, false, {QStringLiteral("10:[x]")}},
        {"^Smith", true, false, {QStringLiteral("3:Smith")}},
        {"son$", true, false, {QStringLiteral("5:son"), QStringLiteral("9:son")}},
        {"^Jo$", true, false, {QStringLiteral("4:Jo")}},
        {"ann", false, true, {QStringLiteral("6:Ann")}},
        {"O'Brien", false, false, {QStringLiteral("8:O'Brien")}},
        {"O'Brien$", true, false, {QStringLiteral("8:O'Brien")}},
        {"Smith", false, false, {QStringLiteral("3:Smith"), QStringLiteral("9:Smith")}},
        {"ab", false, false, {QStringLiteral("2:ab"), QStringLiteral("2:ab")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The list is compared whole, so a surplus match, a missing one or a wrong order fails the
        // case.
        EXPECT_EQ(FindAll(QString::fromLatin1(c.text), c.anchored, c.wholeWord), c.found);
        EXPECT_TRUE(messages().LastText().contains(QStringLiteral("was not found"))) << "the end is said";
    }
}

TEST_F(FindInDatabaseTest, HitsOpenTheRecordPageOfTheNote)
{
    // Note 4 is Jo itself and note 5 begins with it, one match in each, so two records are opened.
    EXPECT_EQ(FindAll(QStringLiteral("Jo"), false, false).size(), 2);
    ASSERT_EQ(opened.size(), 2);
    // The opener learns where to go from the hit alone, so view, page, record and control must all
    // be filled in.
    EXPECT_EQ(opened.at(0).viewKind, 0);
    EXPECT_EQ(opened.at(0).page, 8);
    EXPECT_EQ(opened.at(0).recordId, 4);
    EXPECT_EQ(opened.at(0).control, 1573);
    // A search without a text, or after the end, finds nothing more.
    EXPECT_FALSE(settings.FindNext());
}

TEST_F(FindInDatabaseTest, LeadTextsAndSearchTextsAreReadFromTheirOwnRows)
{
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Lead Text]) VALUES (7, 'Smith parish register')"));
    // The two searches belong to the same research record, and each holds the name in a different
    // column.
    db->Execute(QStringLiteral("INSERT INTO [Searches] ([ID], [Research ID], [Description], [Findings])"
                               " VALUES (3, 9, 'Look for Smith', 'Nothing'), (4, 9, 'Other', 'Smith found')"));
    // This note holds the text too, but must give no hit: a lead text is read from the citation's
    // own row.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('T', 8, 'L', 'Smith')"));
    settings.m_ScopeMask = CFindSettings::kScopeDatabase;
    settings.m_SearchText = QStringLiteral("Smith");
    settings.PreparePatterns();
    // Six searches are more than the three matches, so the surplus ones show that nothing is
    // reported twice.
    for (int search = 0; search < 6; ++search)
        settings.FindNext();
    // Only the hits are compared, not the selections, because the opener reads the note table and
    // does not show the text of a citation or a search.
    QList<QList<int>> seen;
    for (const CFindSettings::Hit& hit : std::as_const(opened))
        seen.append({hit.viewKind, hit.recordId, hit.subItem, hit.control});
    // For a search the record is its research, 9, and the sub-item is the search itself, 3 or 4.
    // The control tells the description from the findings. A citation has no sub-item, hence -1.
    EXPECT_EQ(seen, (QList<QList<int>>{{43, 7, -1, 1594}, {59, 9, 3, 1941}, {59, 9, 4, 1942}}));
}

TEST(FindSettings, ReplacementsExpandGroups)
{
    // The first group takes as much as it can and gives back son, so for Johnson J it holds John
    // and the second group holds J.
    const QRegularExpression expression(QStringLiteral("(\\w+)son (\\w)"));
    const QRegularExpressionMatch match = expression.match(QStringLiteral("Johnson J"));
    ASSERT_TRUE(match.hasMatch());
    // $0 is the whole match and a doubled dollar stands for one, so $$1 gives the text $1. A
    // number without a group and a dollar at the end stay as typed.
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
    // Johnsonville does not match, as no word ends after its son. That leaves Johnson and Hanson,
    // two replacements.
    const QRegularExpression expression(QStringLiteral("\\b(?:(\\w+)son)\\b"));
    EXPECT_EQ(CFindSettings::ReplaceInStoredText(stored, expression, QStringLiteral("$1sen"), changed), 2);
    QTextDocument document;
    RichTextToDocument(changed, document);
    EXPECT_EQ(document.toPlainText().trimmed(), QStringLiteral("The Johnsen farm and Hansen mill; Johnsonville."));
    // A cursor reports the format of the character before it, so the position is moved on by one
    // to ask about the character at the index.
    const auto formatAt = [&document](int position) {
        QTextCursor cursor(&document);
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    const QString plain = document.toPlainText();
    EXPECT_TRUE(formatAt(int(plain.indexOf(QStringLiteral("Johnsen")))).font().bold());
    // The seventh and last letter is bold too: the text typed in the replacement takes the format
    // as well as the part that came from the group.
    EXPECT_TRUE(formatAt(int(plain.indexOf(QStringLiteral("Johnsen"))) + 6).font().bold());
    // The bold must end with the replaced word and not run on into the text behind it.
    EXPECT_FALSE(formatAt(int(plain.indexOf(QStringLiteral("farm")))).font().bold());
    EXPECT_TRUE(formatAt(int(plain.indexOf(QStringLiteral("Hansen")))).font().italic());
    EXPECT_FALSE(formatAt(int(plain.indexOf(QStringLiteral("Johnsonville")))).font().bold());

    // A plain text stays plain; no match leaves it as it was.
    EXPECT_EQ(CFindSettings::ReplaceInStoredText(QStringLiteral("Hanson, Hanson"), expression, QStringLiteral("X"),
                  changed),
        2);
    EXPECT_EQ(changed, QStringLiteral("X, X"));
    EXPECT_EQ(CFindSettings::ReplaceInStoredText(QStringLiteral("nothing"), expression, QStringLiteral("X"), changed), 0);
    // The variable still held X, X from the call before, so this also shows that a call without a
    // match sets the output.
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
        // The search text is an expression here: Han(son) with Hall$1 turns Hanson into Hallson,
        // the group putting son back.
        settings.m_SearchText = QStringLiteral("Han(son)");
        settings.m_ReplaceText = QStringLiteral("Hall$1");
        settings.m_ScopeMask = CFindSettings::kScopeGeneralNotes;
    }
    // Finds a note by its number alone, which works because the six notes have different numbers
    // whatever they belong to.
    QString note(int ref)
    {
        return value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref] = ?"), {ref}).toString();
    }

    CFindSettings settings;
};

} // namespace

TEST_F(ReplaceInNotesTest, ReplacesEveryMatchInTheNotesOfTheScopeOnly)
{
    // One match in note 1, two in note 2 and one in note 3 make 4. Note 5 is in the scope but has
    // no match.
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
    // "Worked for " has 11 characters, so position 12 lies just behind the first letter of the
    // bold name and gives its format.
    cursor.setPosition(12);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    // The second name was plain before and must stay so, although the same text next to it is
    // bold.
    cursor.setPosition(int(rich.toPlainText().lastIndexOf(QStringLiteral("Hallson"))) + 1);
    EXPECT_FALSE(cursor.charFormat().font().bold());
    // The rows changed carry a change stamp.
    EXPECT_FALSE(value(QStringLiteral("SELECT [Change Date] FROM [Notes] WHERE [Ref] = 1")).isNull());
    // Matches and notes are counted apart, as note 2 alone had two matches.
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("4 replacements were made in 3 notes")))
        << messages().LastText().toStdString();

    // The database item selects the citations' and research targets' notes.
    settings.m_ScopeMask = CFindSettings::kScopeDatabase;
    // Just the citation's note is left to change; the research note, type R, is outside this scope
    // as well.
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), 1);
    EXPECT_EQ(note(6), QStringLiteral("Hallson parish."));
    EXPECT_EQ(note(4), QStringLiteral("Ask about Hanson."));
}

TEST_F(ReplaceInNotesTest, AFailedWriteAtAnyRowLeavesEveryNoteAsItWas)
{
    // A failed run returns a negative number, so a run that replaced nothing would still count as
    // success.
    ExpectAllOrNothingAtEveryWrite(*db, [this] { return settings.ReplaceAllInNotes(doc.get()) >= 0; },
        QStringLiteral("replace in notes"));
}

TEST_F(ReplaceInNotesTest, ACancelLeavesEveryNoteAsItWas)
{
    // The whole database is compared, so a stray change in any other table would show too.
    const QStringList before = SortedDump(*db);
    // The cancel is set to come after two pumps, once the run is under way, so that work already
    // done has to be taken back.
    AppServices::cancelAfterPumps(2);
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), -1);
    // Switches the cancel off again so that it does not reach later work.
    AppServices::cancelAfterPumps(-1);
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("cancelled")));
}

TEST_F(ReplaceInNotesTest, AnInvalidPatternIsReportedWithItsOffsetAndChangesNothing)
{
    const QStringList before = SortedDump(*db);
    // The bracket is left open, so the expression cannot be compiled and the run must stop before
    // it writes.
    settings.m_SearchText = QStringLiteral("Han(son");
    EXPECT_EQ(settings.ReplaceAllInNotes(doc.get()), -1);
    EXPECT_EQ(SortedDump(*db), before);
    // Asserted first, as the text of the last message means nothing when there was none.
    ASSERT_FALSE(messages().Messages().isEmpty());
    const QString shown = messages().LastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Han(son"))) << shown.toStdString();
    // The text has seven characters and the missing bracket is noticed at its end, offset 7
    // counted from zero. The message counts from one and says 8.
    EXPECT_TRUE(shown.contains(QStringLiteral("at character 8"))) << shown.toStdString();
}
