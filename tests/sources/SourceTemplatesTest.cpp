// Source templates and the citation entry point: the Global Template, the
// record resolution with its fallback, own texts of a source, the usage
// bits of a save, copies, merges and deletes; and the citation button's
// state by level.
#include "SourcesFixture.h"

#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "sources/CitationButtonState.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

// These tests follow a citation from its record through its source and template to the finished
// text, and then check how templates are saved, copied, merged and deleted. The fixture keeps one
// open template set and one open citation set on the shared db, and formatCitation moves the
// citation set to the record before the template set formats it. The tests mix calls on these sets
// with direct SQL, which is used to read results or to create states that the sets' own methods
// would not leave. The last test covers the picture and tooltip of the citation button.
class SourceTemplatesTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, because both sets are opened on the db it provides.
        SourcesTest::SetUp();
        templates = std::make_unique<CSourceTemplateSet>(db);
        templates->Open();
        citations = std::make_unique<CCitationsSet>(db);
        citations->Open();
    }

    // Puts the shared citation set on the given record and formats it. In these tests style 1 is
    // the full footnote, 2 the short one and 3 the bibliography entry.
    QString formatCitation(int citation, unsigned style)
    {
        citations->FindByID(citation);
        return templates->FormatCitation(style, citations.get(), QString(), nullptr, nullptr, QString());
    }

    // The sets are held by pointer because they can only be made once the db is ready, which is in
    // SetUp and not when the fixture is constructed.
    std::unique_ptr<CSourceTemplateSet> templates;
    std::unique_ptr<CCitationsSet> citations;
};

TEST_F(SourceTemplatesTest, FirstCitationMakesTheGlobalTemplateThatWrapsIt)
{
    // The part in angle brackets belongs to its field: the comma and the citation detail appear
    // together, as ", p. 7" in the texts below.
    const int tpl = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE]<, [CD]>"),
        QStringLiteral("[SOURCE SHORT TITLE]<, [CD]>"), QStringLiteral("[SOURCE TITLE]."));
    const int source = addSource([&](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Annals of the Parish: 1600-1700");
        s.m_Type = tpl;
        s.m_Level = 1;
    });
    const int citation = addCitation(source, QStringLiteral("p. 7"), QStringLiteral("Cited in"));
    CNotesSet notes(db);
    notes.SetNoteText(QStringLiteral("S"), source, QStringLiteral("G"), QStringLiteral("A rare copy"), QString(), 0);
    notes.SetNoteText(QStringLiteral("T"), citation, QStringLiteral("G"), QStringLiteral("Compare the register."), QString(), 0);
    // No Global Template exists before the first citation is formatted. The same query gives 1
    // after the first call and still 1 after the third, so it is made once and then found again.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Source Templates] WHERE [Name] = 'Global Template'")).toInt(), 0);
    // Lead text, the template's text, the source's note, the annotation.
    EXPECT_EQ(formatCitation(citation, 1),
        QStringLiteral("Cited in Annals of the Parish: 1600-1700, p. 7. A rare copy Compare the register."));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Source Templates] WHERE [Name] = 'Global Template'")).toInt(), 1);
    // The short form cuts the title before its colon, giving "Annals of the Parish", and leaves
    // out the source's note. The lead text and the annotation stay.
    EXPECT_EQ(formatCitation(citation, 2), QStringLiteral("Cited in Annals of the Parish, p. 7 Compare the register."));
    // The bibliography describes the source and not the single citation, so lead text, detail,
    // note and annotation are all absent.
    EXPECT_EQ(formatCitation(citation, 3), QStringLiteral("Annals of the Parish: 1600-1700."));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Source Templates] WHERE [Name] = 'Global Template'")).toInt(), 1);
}

TEST_F(SourceTemplatesTest, MissingSourceOrTemplateGivesTheLeadTextAndNote)
{
    const int tpl = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE]"));
    const int source = addSource([&](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Annals");
        s.m_Type = tpl;
    });
    const int citation = addCitation(source, QString(), QStringLiteral("Cited in"));
    CNotesSet notes(db);
    notes.SetNoteText(QStringLiteral("T"), citation, QStringLiteral("G"), QStringLiteral("See the copy."), QString(), 0);
    // The row is removed by SQL because DeleteRecord would give the source another template or
    // none. This way the source keeps a template ID that leads nowhere.
    db->Execute(QStringLiteral("DELETE FROM [Source Templates] WHERE [ID] = ?"), {tpl});
    EXPECT_EQ(formatCitation(citation, 1), QStringLiteral("Cited in See the copy."));
    // Now the citation's source is missing as well. The text must stay the same: what the citation
    // itself holds is still printed, with nothing in between.
    db->Execute(QStringLiteral("DELETE FROM [Sources]"));
    EXPECT_EQ(formatCitation(citation, 1), QStringLiteral("Cited in See the copy."));
}

TEST_F(SourceTemplatesTest, OwnFootnoteTextOnlyInFootnotes)
{
    const int tpl = addTemplate(QStringLiteral("Register"), 3, QStringLiteral("[DOC TITLE], template"),
        QStringLiteral("[DOC TITLE], short"), QStringLiteral("[DOC TITLE], bibliography"));
    const int source = addSource([&](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Register");
        s.m_Type = tpl;
        s.m_Level = 3;
        // The source's own text takes effect together with the flag on the next line. Its field
        // codes are filled in just like a template's, so [DOC TITLE] becomes "Register".
        s.m_CitationText = QStringLiteral("[DOC TITLE], own");
        s.m_Flags = CSourcesSet::kOwnFootnote;
    });
    const int citation = addCitation(source);
    EXPECT_EQ(formatCitation(citation, 1), QStringLiteral("Register, own."));
    // The own text stands in for the footnote only; the short form and the bibliography still come
    // from the template.
    EXPECT_EQ(formatCitation(citation, 2), QStringLiteral("Register, short."));
    EXPECT_EQ(formatCitation(citation, 3), QStringLiteral("Register, bibliography."));
}

TEST_F(SourceTemplatesTest, SaveRecomputesUsageBitsAndKeepsItsOwn)
{
    const int tpl = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE] [PUBLISHER]"),
        QStringLiteral("[SOURCE AUTHOR]"), QStringLiteral("[REPOSITORY] [DOC TITLE]"));
    // The save works out the bits other than the editable flag from the field codes in the three
    // texts, read at the template's level.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Source Templates] WHERE [ID] = ?"), {tpl}).toInt(),
        CSourceTemplateSet::kFlagEditable | 0x10 | 0x200 | 0x40 | 0x1000);
    ASSERT_TRUE(templates->FindByID(tpl));
    templates->Edit();
    // Hidden and editable are settings and must survive the save. The usage bits handed in are not
    // taken over: 0x8000 disappears, and 0x1000 comes back although it was not passed.
    templates->m_Flags = CSourceTemplateSet::kFlagHidden | CSourceTemplateSet::kFlagEditable | 0x10 | 0x8000;
    // Changing the level changes which field codes count, so the bits 0x200 and 0x40 from the
    // first save have to go.
    templates->m_Level = 3;
    templates->m_Secondary.clear();
    templates->Update();
    // At level 3 the document's fields count: [DOC TITLE] only.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Source Templates] WHERE [ID] = ?"), {tpl}).toInt(),
        CSourceTemplateSet::kFlagHidden | CSourceTemplateSet::kFlagEditable | 0x10 | 0x1000);
    // An emptied text is stored as NULL and not as an empty string.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Secondary] FROM [Source Templates] WHERE [ID] = ?"), {tpl}).isNull());
}

TEST_F(SourceTemplatesTest, ShortNamesCopiesAndMerges)
{
    // The short name ends before the first comma, semicolon, opening parenthesis or angle bracket,
    // and the space before it is dropped. A parenthesis at the very start does not cut, since
    // nothing would be left of "(Draft) note".
    const struct {
        const char* name;
        const char* expected;
    } names[] = {{"Census, federal", "Census"}, {"Book (authored)", "Book"}, {"(Draft) note", "(Draft) note"},
        {"Deed; land", "Deed"}, {"Plain", "Plain"}, {"Letter <private>", "Letter"}};
    for (const auto& n : names) {
        // The name is only set on the member and never saved; ShortTemplateName reads it from
        // there.
        templates->m_Name = QString::fromUtf8(n.name);
        EXPECT_EQ(templates->ShortTemplateName(), QString::fromUtf8(n.expected)) << n.name;
    }
    const int tpl = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE]"));
    // A second set holds the original, because the first one is moved to the new record while the
    // copy is written.
    CSourceTemplateSet other(db);
    other.Open();
    ASSERT_TRUE(other.FindByID(tpl));
    const int copy = templates->CopyTemplate(other, true);
    ASSERT_GT(copy, tpl);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Source Templates] WHERE [ID] = ?"), {copy}).toString(),
        QStringLiteral("Book (copy)"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Primary] FROM [Source Templates] WHERE [ID] = ?"), {copy}).toString(),
        QStringLiteral("[SOURCE TITLE]"));
    const int empty = addTemplate(QStringLiteral("Empty"), 0, QString());
    ASSERT_TRUE(templates->FindByID(empty));
    // The current record of templates receives the data and its ID is returned. The other set
    // still stands on "Book", and the merge fills only what is empty: level 0 becomes 1 and the
    // missing text is taken over, while the name "Empty" stays.
    EXPECT_EQ(templates->MergeTemplate(other), empty);
    const QList<QVariantList> merged =
        db->Query(QStringLiteral("SELECT [Name], [Level], [Primary] FROM [Source Templates] WHERE [ID] = ?"), {empty});
    EXPECT_EQ(merged.first().at(0).toString(), QStringLiteral("Empty"));
    EXPECT_EQ(merged.first().at(1).toInt(), 1);
    EXPECT_EQ(merged.first().at(2).toString(), QStringLiteral("[SOURCE TITLE]"));
}

TEST_F(SourceTemplatesTest, DeleteReassignsSourcesFromTheirTitles)
{
    // The built-in templates have to exist first, since they are what the sources are given in
    // place of the deleted one.
    ASSERT_EQ(CSourceTemplateSet::AddBuiltInTemplates(db), 4);
    const int tpl = addTemplate(QStringLiteral("Old"), 1, QStringLiteral("[SOURCE TITLE]"));
    const int bible = addSource([&](CSourcesSet& s) {
        s.m_Name = QStringLiteral("A");
        s.m_Title = QStringLiteral("Family Bible");
        s.m_Type = tpl;
    });
    // The title "Annals" names no special kind, and with an author the source gets the authored
    // template. The first source gets the Bible template from its title.
    const int book = addSource([&](CSourcesSet& s) {
        s.m_Name = QStringLiteral("B");
        s.m_Title = QStringLiteral("Annals");
        s.m_Author = QStringLiteral("Smith");
        s.m_Type = tpl;
    });
    // This source has no template. It must keep type 0 and is not counted in the "2 sources" of
    // the messages.
    const int other = addSource([&](CSourcesSet& s) { s.m_Name = QStringLiteral("C"); });
    // One answer for the question and one for the report; both texts give the number of sources
    // concerned.
    messages().Script({IDOK, IDOK});
    EXPECT_EQ(templates->DeleteRecord(tpl, 1), 1);
    ASSERT_EQ(messages().Messages().size(), 2);
    EXPECT_TRUE(messages().Messages().at(0).text.contains(QLatin1String("2 sources")));
    EXPECT_TRUE(messages().Messages().at(1).text.contains(QLatin1String("2 sources given another template")));
    const auto typeOf = [&](int id) {
        return value(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [ID] = ?"), {id}).toInt();
    };
    EXPECT_EQ(typeOf(bible), CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Bible));
    EXPECT_EQ(typeOf(book), CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Authored));
    EXPECT_EQ(typeOf(other), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Source Templates] WHERE [ID] = ?"), {tpl}).toInt(), 0);
    // Deleting the built-in template a source would get back leaves it none.
    const int bibleTemplate = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Bible);
    // The title "Family Bible" points to the very template being deleted. The source must end with
    // type 0, because taking it again would leave a reference to a missing row.
    EXPECT_EQ(templates->DeleteRecord(bibleTemplate, 0), 1);
    EXPECT_EQ(typeOf(bible), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SourceTemplatesTest, DeleteIsAllOrNothingAtEveryWrite)
{
    ASSERT_EQ(CSourceTemplateSet::AddBuiltInTemplates(db), 4);
    const int tpl = addTemplate(QStringLiteral("Old"), 1, QStringLiteral("[SOURCE TITLE]"));
    for (const char* title : {"Family Bible", "An interview", "Annals"})
        addSource([&](CSourcesSet& s) {
            s.m_Title = QString::fromUtf8(title);
            s.m_Type = tpl;
        });
    // The function reports success only when exactly one template was deleted, so a run that
    // failed is told apart from one that went through.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return templates->DeleteRecord(tpl, 0) == 1; });
    // Three sources get another template and one template row is deleted, which makes at least
    // four writes.
    EXPECT_GE(writes, 4);
}

TEST_F(SourceTemplatesTest, CitationButtonStateByLevel)
{
    // Each row gives a level with its picture and tooltip numbers. Levels outside the known range,
    // here 9 and -1, look like level 0. Level 6 has a picture of its own and tooltip 0.
    const struct {
        int level;
        int picture;
        int tooltip;
    } levels[] = {{0, 486, 2880}, {1, 237, 2881}, {2, 238, 2881}, {3, 239, 2881}, {4, 240, 2881}, {5, 236, 2881},
        {6, 490, 0}, {9, 486, 2880}, {-1, 486, 2880}};
    for (const auto& l : levels) {
        const CitationButtonState state = CitationButtonStateOfLevel(l.level);
        EXPECT_EQ(state.picture, l.picture) << l.level;
        EXPECT_EQ(state.tooltip, l.tooltip) << l.level;
        EXPECT_FALSE(state.icon.isEmpty());
    }
    // A person whose own item is cited at level 4.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex], [Surety]) VALUES (1, 'A /B/', 'M', 4)"));
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Source Ref]) "
                               "VALUES (1, 0, 1, 0, 0)"));
    CIndividualsSet person(db);
    person.Open();
    ASSERT_TRUE(person.FindByID(1));
    EXPECT_EQ(GetCitationButtonState(&person, 0, QStringLiteral("A B")).picture, 240);
    // An empty item has nothing to cite, whatever is stored.
    EXPECT_EQ(GetCitationButtonState(&person, 0, QString()).level, 6);
    // A negative code with text: not cited.
    const CitationButtonState negative = GetCitationButtonState(&person, -1, QStringLiteral("x"));
    EXPECT_EQ(negative.picture, 486);
    EXPECT_EQ(negative.tooltip, 2880);
}
