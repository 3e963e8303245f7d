// The citation formatter: templates with records, the Global Template's
// second pass, value rules, authors, placeholders and the clean-up rounds,
// as whole output texts in rich text and in HTML.
#include "SourcesFixture.h"

#include "model/ContactsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/ResearchersSet.h"
#include "sources/CitationFormatter.h"

namespace {

// The [...] marks the spot where the finished template text goes in; the rest of the wrapper is
// laid around it. A field with "?" is written only if the template has not used it already, so a
// template with its own [LEAD TEXT] gives "Quoted in" once. A <...> group drops out whole when its
// field is empty, which is why a citation without an excerpt leaves no stray space.
const QString kGlobalFootnote =
    QStringLiteral("<[?LEAD TEXT] ><[?EXCERPT] >[...]<. [?DOC NOTES]|. [?SOURCE NOTES]>< [?ANNOTATION]>");
// Chosen for style 2. It has no notes group, so a short form cannot pick up document or source
// notes from the wrapper.
const QString kGlobalShort = QStringLiteral("<[?LEAD TEXT] ><[?EXCERPT] >[...]< [?ANNOTATION]>");

} // namespace

// Sets up a small set of sources that differ in one or two facts, one citation and one formatter,
// and sends nearly all tests through format(). That helper positions the two shared record sets,
// hands them to the formatter and returns the whole output text. The formatter lives as long as
// one test, so what it remembers between calls carries over within a test but not to the next.
class CitationFormatterTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        SourcesTest::SetUp();
        // The fullest source, but it has no publication place: the case on publication facts
        // expects "n.pl." for the place next to the real publisher and the year 1850 taken from
        // the sort date.
        book = addSource([](CSourcesSet& s) {
            s.m_Title = QStringLiteral("History of the Town: With Genealogies");
            s.m_Author = QStringLiteral("John Smith");
            s.m_Publisher = QStringLiteral("Quill Press");
            s.m_SortDate = 185000002; // 1850, a plain date: no date text
        });
        // Title only. Templates that ask for an author, publisher, date or locater meet an empty
        // field here.
        bare = addSource([](CSourcesSet& s) { s.m_Title = QStringLiteral("Parish Register"); });
        // Has the same title as bare, so the two locater cases differ in nothing but the locater.
        boxed = addSource([](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Parish Register");
            s.m_Locater = QStringLiteral("box 5");
        });
        // The title ends in its own punctuation mark, which makes a comma after the closing quote
        // superfluous.
        exclaimed = addSource([](CSourcesSet& s) { s.m_Title = QStringLiteral("Help!"); });
        // The long parenthesis stays in style 1 and goes in style 2, where the surname must then
        // come out as Smith and not as the dates.
        lifeDates = addSource([](CSourcesSet& s) {
            s.m_Title = QStringLiteral("History of the Town: With Genealogies");
            s.m_Author = QStringLiteral("John Smith (1800-1870)");
        });
        // The counterpart to lifeDates: "(Jr)" is short enough to stay, and as the last word it is
        // what style 2 prints for the author.
        shortParen = addSource([](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Annals");
            s.m_Author = QStringLiteral("John Smith (Jr)");
        });
        unknown = addSource([](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Annals");
            s.m_Author = QStringLiteral("Unknown");
        });
        // The citation belongs to book, yet the tests combine it with other sources too, because
        // the records are handed to the formatter separately.
        cited = addCitation(book, QStringLiteral("p. 5"), QStringLiteral("Quoted in"));
        // Sources added later in a test are still expected to be found through this open set; the
        // place and author type tests rely on that.
        sources = std::make_unique<CSourcesSet>(db);
        sources->Open();
        citations = std::make_unique<CCitationsSet>(db);
        citations->Open();
        // The order is publisher, date, place. With bare, "([PUB PLACE]: [PUBLISHER], [PUB DATE])"
        // therefore gives "(n.pl.: n.p., n.d.)".
        formatter.SetFallbackTexts(QStringLiteral("n.p."), QStringLiteral("n.d."), QStringLiteral("n.pl."));
    }

    // Formats with the source in the higher source's role ('S') or the
    // document's ('D'), with or without the citation.
    QString format(unsigned flags, const QString& text, const QString& wrapper, int sourceId, char role,
        bool withCitation, const QString& detail = QString())
    {
        // Without a citation the member stays unset, which makes the call a preview: citation
        // fields such as [CD] are then printed by name.
        CitationRecords records;
        if (withCitation) {
            // The lookup is repeated on every call because the set is shared and its row may have
            // changed; the flags test updates the row by SQL between calls and expects the new
            // value here.
            citations->FindByID(cited);
            records.citation = citations.get();
        }
        // An id of 0 leaves both roles unset, as the punctuation test needs for its plain texts.
        if (sourceId > 0) {
            // The conditional yields the member itself, so the assignment goes to document for 'D'
            // and to source for any other letter.
            sources->FindByID(sourceId);
            (role == 'D' ? records.document : records.source) = sources.get();
        }
        QString out;
        formatter.Format(out, flags, text, wrapper, detail, records);
        return out;
    }

public: // the case table names the sources
    int book = 0;
    int bare = 0;
    int boxed = 0;
    int exclaimed = 0;
    int lifeDates = 0;
    int shortParen = 0;
    int unknown = 0;
    int cited = 0;

protected:
    std::unique_ptr<CSourcesSet> sources;
    std::unique_ptr<CCitationsSet> citations;
    // Remembers the last author in dash mode, so the order of format() calls within a test
    // matters.
    CCitationFormatter formatter;
};

// One row is run twice, once as rich text and once as HTML.
struct FormatCase
{
    const char* what;
    // The low three bits hold the style: 1 footnote, 2 short form, 3 bibliography. Flags such as
    // kNoLayout are added above them.
    unsigned style;
    const char* text;
    bool wrapped;      // with the Global Template's text of the style
    // A pointer to member, because the table is built before any fixture exists; the id is read
    // from the running test after SetUp has filled it.
    int CitationFormatterTest::*source;
    char role;
    bool withCitation;
    const char* detail;
    const char* rtf;
    const char* html;  // null: as rtf
};

constexpr unsigned kHtml = CCitationFormatter::kHtmlOutput;

// Expected texts include the final tidying: a first letter raised to a capital and a closing full
// stop. The stop is left off where one already stands before the last parenthesis: "n.d.)" stays
// as it is, while "1850)" becomes "1850).". With bare, the empty author also leaves ", " at the
// start, which must vanish. In rich text a space ends a control word, so "\b0" followed by two
// spaces holds one real space; before a comma or full stop no such space is needed.
const FormatCase kCases[] = {
    {"global footnote wraps lead text and detail", 1, "[SOURCE AUTHOR], [ITAL][SOURCE TITLE][ITAL0]<, [CD]>", true,
        &CitationFormatterTest::book, 'S', true, "p. 5",
        "Quoted in John Smith, \\i History of the Town: With Genealogies\\i0, p. 5.",
        "Quoted in John Smith, <i>History of the Town: With Genealogies</i>, p. 5."},
    {"global short form, surname only and short title", 2, "[SOURCE AUTHOR], [SOURCE SHORT TITLE]<, [CD]>", true,
        &CitationFormatterTest::book, 'S', true, "p. 5", "Quoted in Smith, History of the Town, p. 5.", nullptr},
    {"lead text written by the template is not repeated", 1, "[LEAD TEXT] [SOURCE TITLE]", true,
        &CitationFormatterTest::book, 'S', true, "", "Quoted in History of the Town: With Genealogies.", nullptr},
    {"no publication facts: the preference texts", 1,
        "[SOURCE AUTHOR], <[SOURCE TITLE]>< ([PUB PLACE]: [PUBLISHER], [PUB DATE])>", false,
        &CitationFormatterTest::bare, 'S', true, "", "Parish Register (n.pl.: n.p., n.d.)", nullptr},
    {"publication facts of the source", 1,
        "[SOURCE AUTHOR], <[SOURCE TITLE]>< ([PUB PLACE]: [PUBLISHER], [PUB DATE])>", false,
        &CitationFormatterTest::book, 'S', true, "",
        "John Smith, History of the Town: With Genealogies (n.pl.: Quill Press, 1850).", nullptr},
    {"empty locater group disappears", 1, "[DOC TITLE]<, [DOC LOCATER]>", false, &CitationFormatterTest::bare, 'D',
        true, "", "Parish Register.", nullptr},
    {"locater group kept", 1, "[DOC TITLE]<, [DOC LOCATER]>", false, &CitationFormatterTest::boxed, 'D', true, "",
        "Parish Register, box 5.", nullptr},
    {"closing quote and comma swap", 1, "\"[SOURCE TITLE]\", [CD]", false, &CitationFormatterTest::bare, 'S', true,
        "p. 5", "\u201CParish Register,\u201D p. 5.", nullptr},
    {"comma after an exclamation mark dropped", 1, "\"[SOURCE TITLE]\", [CD]", false,
        &CitationFormatterTest::exclaimed, 'S', true, "p. 5", "\u201CHelp!\u201D p. 5.", nullptr},
    {"doubled comma dropped", 1, "[SOURCE TITLE],, [CD]", false, &CitationFormatterTest::bare, 'S', true, "p. 5",
        "Parish Register, p. 5.", nullptr},
    {"a preview keeps citation fields as written", 1, "[SOURCE TITLE] <[CD]>", false, &CitationFormatterTest::bare,
        'S', false, "", "Parish Register <[CD]>.", nullptr},
    {"a preview keeps the whole group", 1, "[SOURCE TITLE]<, [CD] more>", false, &CitationFormatterTest::bare, 'S',
        false, "", "Parish Register<, [CD]>.", nullptr},
    {"author's long parenthesis kept in footnotes", 1, "[SOURCE AUTHOR], [SOURCE SHORT TITLE]", false,
        &CitationFormatterTest::lifeDates, 'S', true, "", "John Smith (1800-1870), History of the Town.", nullptr},
    {"author's long parenthesis dropped elsewhere", 2, "[SOURCE AUTHOR], [SOURCE SHORT TITLE]", false,
        &CitationFormatterTest::lifeDates, 'S', true, "", "Smith, History of the Town.", nullptr},
    {"a short parenthesis stays", 2, "[SOURCE AUTHOR], [SOURCE TITLE]", false, &CitationFormatterTest::shortParen,
        'S', true, "", "(Jr), Annals.", nullptr},
    {"bibliography: surname first", 3, "[SOURCE AUTHOR]. [SOURCE TITLE].", false, &CitationFormatterTest::book, 'S',
        true, "", "Smith, John. History of the Town: With Genealogies.", nullptr},
    {"format fields", 1, "[BOLD][SOURCE TITLE][BOLD0] [UNDL]x[UNDL0]", false, &CitationFormatterTest::bare, 'S', true,
        "", "\\b Parish Register\\b0  \\ul x\\ul0.", "<b>Parish Register</b> <u>x</u>."},
    {"no-layout mode drops formats and breaks", 1 | CCitationFormatter::kNoLayout, "[ITAL][SOURCE TITLE][ITAL0][CR]x",
        false, &CitationFormatterTest::bare, 'S', true, "", "Parish Registerx.", nullptr},
    {"a line break is written at once", 1, "[SOURCE TITLE][CR]x", false, &CitationFormatterTest::bare, 'S', true, "",
        "Parish Register\\line x.", nullptr},
    {"unknown field names are text", 1, "[SOURCE TITLE] [NOSUCH]", false, &CitationFormatterTest::bare, 'S', true, "",
        "Parish Register [NOSUCH].", nullptr},
    {"a field suppressed with ! writes nothing", 1, "[!SOURCE TITLE]<[SOURCE TITLE]|none>", false,
        &CitationFormatterTest::bare, 'S', true, "", "None.", nullptr},
    {"a test writes nothing but chooses", 1, "<[(SOURCE TITLE)]titled|untitled>", false, &CitationFormatterTest::bare,
        'S', true, "", "Titled.", nullptr},
    {"an open group is reported", 1, "[SOURCE TITLE] <x", false, &CitationFormatterTest::bare, 'S', true, "",
        "Parish Register x **MISSING: > **.", nullptr},
    {"a surplus closer is reported", 1, "[SOURCE TITLE]> x", false, &CitationFormatterTest::bare, 'S', true, "",
        "Parish Register**UNEXPECTED: > **.", nullptr},
};

TEST_F(CitationFormatterTest, ExamplesAsWholeTexts)
{
    for (const FormatCase& c : kCases) {
        // A null wrapper means no second pass. The mask removes the flags, so that a style with
        // kNoLayout added still counts as its plain style.
        const QString wrapper = !c.wrapped ? QString() : (c.style & 7) == 2 ? kGlobalShort : kGlobalFootnote;
        const QString text = QString::fromUtf8(c.text);
        const int id = this->*c.source;
        EXPECT_EQ(format(c.style, text, wrapper, id, c.role, c.withCitation, QString::fromUtf8(c.detail)),
            QString::fromUtf8(c.rtf))
            << c.what;
        // The same row with the HTML flag. A null html must be replaced by rtf here, since
        // converting a null pointer would give an empty expected text.
        EXPECT_EQ(format(c.style | kHtml, text, wrapper, id, c.role, c.withCitation, QString::fromUtf8(c.detail)),
            QString::fromUtf8(c.html ? c.html : c.rtf))
            << c.what << " (HTML)";
    }
}

TEST_F(CitationFormatterTest, BibliographyDashFromTheSecondEntryOfOneAuthor)
{
    const QString text = QStringLiteral("[SOURCE AUTHOR]. [SOURCE TITLE].");
    // Style 3 with the dash flag; the calls below build on one another and must keep their order.
    const unsigned dash = 3 | CCitationFormatter::kBibliographyDash;
    EXPECT_EQ(format(dash, text, QString(), book, 'S', true), QStringLiteral("Smith, John. History of the Town: With Genealogies."));
    EXPECT_EQ(format(dash, text, QString(), book, 'S', true),
        QStringLiteral("\u2014\u2014\u2014. History of the Town: With Genealogies."));
    // A third entry shows that printing the dash does not disturb the remembered author.
    EXPECT_EQ(format(dash, text, QString(), book, 'S', true),
        QStringLiteral("\u2014\u2014\u2014. History of the Town: With Genealogies."));
    // Another author ends the run; without dash mode there is none.
    EXPECT_EQ(format(dash, text, QString(), bare, 'S', true), QStringLiteral("Parish Register."));
    // Smith is written out again because the entry without an author came between.
    EXPECT_EQ(format(dash, text, QString(), book, 'S', true), QStringLiteral("Smith, John. History of the Town: With Genealogies."));
    // The call before left Smith remembered, so a dash would appear here if plain style 3 looked
    // at that memory.
    EXPECT_EQ(format(3, text, QString(), book, 'S', true), QStringLiteral("Smith, John. History of the Town: With Genealogies."));
    // "Unknown" is printed but never remembered.
    EXPECT_EQ(format(dash, text, QString(), unknown, 'S', true), QStringLiteral("Unknown. Annals."));
    // Had the first call stored "Unknown", this one would print the dash.
    EXPECT_EQ(format(dash, text, QString(), unknown, 'S', true), QStringLiteral("Unknown. Annals."));
}

TEST_F(CitationFormatterTest, PunctuationCleanUp)
{
    // The texts contain no fields, so every difference comes from the clean-up. A full stop or
    // comma moves inside a closing quote, while a semicolon stays outside: "Smith",,; x becomes
    // “Smith”; x. Of several separators in a row one survives, as in "Smith ;; :, Jones", which
    // gives "Smith: Jones." Straight quotes turn into opening and closing ones by turns, so a
    // third quote counts as opening.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {";: , Smith", "Smith."},
        {"() Smith", "Smith."},
        {"( ) Smith", "Smith."},
        {"Smith , Jones", "Smith, Jones."},
        {"Smith (, 1850)", "Smith ( 1850)."},
        {"Smith, (1850)", "Smith (1850)."},
        {"Smith,) x", "Smith) x."},
        {"Smith,.", "Smith."},
        {"Smith ; Jones", "Smith; Jones."},
        {"Smith (; 1850)", "Smith ( 1850)."},
        {"Smith;) x", "Smith) x."},
        {"Smith ::x", "Smith::x."},
        {"Smith (:x)", "Smith (x)."},
        {"Smith:) x", "Smith) x."},
        {"\"Smith\". x", "\u201CSmith.\u201D X."},
        {"\"Smith?\". x", "\u201CSmith?\u201D X."},
        // Separators and closing quotes one after another, each looked at
        // after the one before was tidied.
        {"Smith,, ,Jones", "Smith,Jones."},
        {"Smith ;; :, Jones", "Smith: Jones."},
        {",;:Smith", "Smith."},
        {"\"Smith\",, \"Jones\".. x", "\u201CSmith,\u201D \u201CJones.\u201D X."},
        {"\"Smith!\",. x\"", "\u201CSmith!\u201D X.\u201C"},
        {"\"Smith\",,; x", "\u201CSmith\u201D; x."},
        {"Smith \"Jones\"", "Smith \u201CJones.\u201D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(1, QString::fromUtf8(c.text), QString(), 0, 'S', true), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(CitationFormatterTest, UsageMaskByLevel)
{
    const QString text = QStringLiteral("[DOC TITLE] [SOURCE AUTHOR] <[PUBLISHER]> [REPOSITORY] [CD]");
    // The same text gives 0x1240 here and 0x1010 when the second argument is 3; only 0x1000 is
    // common to both.
    EXPECT_EQ(formatter.ScanUsage(1, 1, text), 0x40 | 0x200 | 0x1000);
    EXPECT_EQ(formatter.ScanUsage(1, 3, text), 0x10 | 0x1000);
    // Both alternatives of the group are counted. The scan receives no records, so it cannot know
    // which one would be printed.
    EXPECT_EQ(formatter.ScanUsage(1, 1, QStringLiteral("<[SOURCE TITLE]|[SOURCE QUALIFIER]>")), 0x10 | 0x80);
    EXPECT_EQ(formatter.ScanUsage(1, 1, QString()), 0);
}

// EXCERPT is the citation's excerpts joined and quoted; the citation's
// no-excerpt flag leaves it out.
TEST_F(CitationFormatterTest, ExcerptFieldQuotesTheCitationsExcerpts)
{
    // AddExcerptText takes no citation id, so the set must stand on the right citation first.
    ASSERT_TRUE(citations->FindByID(cited));
    citations->AddExcerptText(QStringLiteral("Born in the old mill."), 0);
    const QString text = QStringLiteral("<[EXCERPT] >[SOURCE TITLE]");
    EXPECT_EQ(format(1, text, QString(), bare, 'S', true),
        QStringLiteral("\u201CBorn in the old mill.\u201D Parish Register."));
    // In a preview the excerpt field is printed by name inside its group, even though the citation
    // does have an excerpt.
    EXPECT_EQ(format(1, text, QString(), bare, 'S', false), QStringLiteral("<[EXCERPT]>Parish Register."));
}

// A researcher or individual repository shows the mailing label of its
// preferred contact: the name, the address, the parts each field asks for.
TEST_F(CitationFormatterTest, APersonRepositoryShowsItsMailingLabel)
{
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (7, 'Mary Brown')"));
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1], [Zip/Postal Code], [E-Mail]) VALUES "
                               "(3, '12 Mill Lane', 'LE65', 'mary@example.org')"));
    // Links researcher 7 to contact 3. The two ids differ, so mixing up the two reference columns
    // would not find the address.
    db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Preferred]) VALUES ('R', 7, 3, 1)"));
    CResearchersSet researchers(db);
    researchers.Open();
    ASSERT_TRUE(researchers.FindByID(7));
    CContactsSet contacts(db);
    contacts.Open();
    // Calls the formatter directly, because format() has no way to pass a repository. No source or
    // citation is set.
    const auto repository = [&](const char* field) {
        CitationRecords records;
        records.repository = &researchers;
        records.repositoryType = 60;
        // The set is open but not positioned on contact 3; the formatter has to reach it through
        // the link.
        records.contacts = &contacts;
        QString out;
        formatter.Format(out, 1, QString::fromUtf8(field), QString(), QString(), records);
        return out;
    };
    EXPECT_EQ(repository("[REPOSITORY]"), QStringLiteral("Mary Brown."));
    EXPECT_EQ(repository("[REPOSITORY PLACE]"), QStringLiteral("Held by Mary Brown (12 Mill Lane; LE65)."));
    EXPECT_EQ(repository("[REPOSITORY ADDRESS]"), QStringLiteral("12 Mill Lane; LE65."));
    EXPECT_EQ(repository("[REPOSITORY EMAIL]"), QStringLiteral("Mary@example.org.")) << "a sentence starts with a capital";
    // The contact has no web address, so the group falls back on its second alternative.
    EXPECT_EQ(repository("<[REPOSITORY URL]|none>"), QStringLiteral("None."));
}

// Each of the citation's own texts is left out by its own flag only: the
// flags of the other two leave it in.
TEST_F(CitationFormatterTest, EachCitationTextIsLeftOutByItsOwnFlagOnly)
{
    ASSERT_TRUE(citations->FindByID(cited));
    citations->AddExcerptText(QStringLiteral("Born in the old mill."), 0);
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('T', ?, 'G', ?)"),
        {cited, QStringLiteral("Seen at the county archive")});
    struct Field
    {
        const char* text;
        int flag;
        const char* shown;
    };
    // The alternative "none" makes an omitted text visible as "None." instead of as an empty
    // result.
    const Field fields[] = {
        {"<[EXCERPT]|none>", 0x2, "\u201CBorn in the old mill.\u201D"},
        {"<[ANNOTATION]|none>", 0x4, "Seen at the county archive."},
        {"<[LEAD TEXT]|none>", 0x8, "Quoted in."},
    };
    // No flag, each flag alone, then all three. With 0x2, for example, the excerpt must give
    // "None." while annotation and lead text still appear.
    for (const int flags : {0, 0x2, 0x4, 0x8, 0x2 | 0x4 | 0x8}) {
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Flags] = ? WHERE [ID] = ?"), {flags, cited});
        for (const Field& field : fields) {
            SCOPED_TRACE(flags);
            SCOPED_TRACE(field.text);
            const QString expected = (flags & field.flag) ? QStringLiteral("None.") : QString::fromUtf8(field.shown);
            EXPECT_EQ(format(1, QString::fromUtf8(field.text), QString(), bare, 'S', true), expected);
        }
    }
}

// The document's place fields each give the name of their own level.
TEST_F(CitationFormatterTest, EachPlaceLevelFieldGivesItsOwnLevel)
{
    int parent = 0;
    int leaf = 0;
    const char* const names[] = {"England", "Yorkshire", "West Riding", "Leeds Parish", "Leeds", "St Mary's"};
    for (int level = 1; level <= 6; ++level) {
        db->Execute(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (?)"), {level});
        // Must be read before the next insert, which replaces the last row id.
        const int place = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name], [Sequence])"
                                   " VALUES (?, ?, ?, ?, 1)"),
            {place, level, parent, QString::fromUtf8(names[level - 1])});
        // The chain runs through the ids of the name rows, not of the places: Yorkshire's parent
        // is England's name row. After the loop leaf holds St Mary's, the lowest level.
        parent = leaf = int(db->GetLastInsertRowId());
    }
    // The source refers to the lowest name only, so a field such as [DOC COUNTRY] must climb five
    // parents to reach England.
    const int document = addSource([leaf](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Register");
        s.m_Place = leaf;
    });
    CPlacesNamesSet places(db);
    places.Open();
    const auto field = [&](const char* text) {
        CitationRecords records;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // text.
        EXPECT_TRUE(sources->FindByID(document));
        records.document = sources.get();
        records.places = &places;
        QString out;
        formatter.Format(out, 1, QString::fromUtf8(text), QString(), QString(), records);
        return out;
    };
    // Six different names, one for each level from 1 to 6, so a field that stops one level too
    // early or too late shows the wrong name.
    const std::pair<const char*, const char*> cases[] = {
        {"[DOC COUNTRY]", "England."}, {"[DOC STATE]", "Yorkshire."}, {"[DOC COUNTY]", "West Riding."},
        {"[DOC TOWNSHIP]", "Leeds Parish."}, {"[DOC CITY]", "Leeds."}, {"[DOC LOCAL SITE]", "St Mary's."},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(field(text), QString::fromUtf8(expected)) << text;
}

// Author types 0 (none) and 1 (as written) add no word; the others name
// the author's part.
TEST_F(CitationFormatterTest, OnlyRealAuthorTypesAreWritten)
{
    // Type 8 lies beyond the last word tested and must give nothing, like 0 and 1.
    const std::pair<int, const char*> cases[] = {
        {0, "None."}, {1, "None."}, {2, "Editor."}, {3, "Compiler."}, {7, "Indexer."}, {8, "None."},
    };
    for (const auto& [type, expected] : cases) {
        // A new source for each type, alike in title and author, so that the type alone decides
        // the outcome.
        const int source = addSource([type](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Annals");
            s.m_Author = QStringLiteral("John Smith");
            s.m_AuthorType = type;
        });
        EXPECT_EQ(format(1, QStringLiteral("<[SOURCE AUTHOR TYPE]|none>"), QString(), source, 'S', true),
            QString::fromUtf8(expected))
            << type;
    }
}
