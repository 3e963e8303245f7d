// The content and detail pages of a report's options decide what its
// narrative tells: set on the page as a user sets it, Run from the real main
// window on the sample family, the report's text read through.
#include "ReportRunFixture.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "ui/controls/CheckComboBox.h"
#include "views/reports/RepBodyPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works the report options pages through their own controls, then checks either the saved report
// or the option sets the pages stored. The narrative tests go through ThomasText, which opens a
// descendant report, narrows it to one generation, lets the caller's function change the view,
// runs it and trims the saved text. That function usually calls OnlyEvents or ShowContentPage. The
// outline test has its own runner, since it also needs the RTF and the notes. Expected texts
// include the export's line breaks, so a change in wrapping fails them as surely as a change in
// wording.
constexpr int kContentThomas = 1;

class ContentPageRunTest : public ReportRunFixture
{
protected:
    // Finds the page by its type and makes it the sheet's active one. The checks are EXPECTs
    // because gtest's ASSERT cannot be used in a function that returns a value, so a null page can
    // reach the caller.
    template <typename T> static T* ShowContentPage(CRepOptionsView* view)
    {
        T* page = view->page<T>();
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(view->sheet()->SetActivePage(page));
        }
        return page;
    }
    // The text of a descendant report of Thomas (his own generation only)
    // with the options set by set, up to its notes.
    std::string ThomasText(const std::function<void(CRepOptionsView*)>& set)
    {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        ChoosePerson(view, kContentThomas);
        view->individualsPage()->generationsGroup()->button(1)->click();
        // First and last are both 1, which keeps the report to Thomas and his wife; their children
        // appear only as the lines cut off below.
        view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
        view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("1"));
        // Thomas's own paragraph as it reads without an entry number.
        view->options().m_NarrativeChoice[2] = 0;
        // ThomasText({}) passes an empty function, and calling that would throw. The caller's
        // changes come after the defaults above, so they can override them, and before Run, so the
        // report sees them.
        if (set)
            set(view);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        if (!window)
            return {};
        // Keeps counting across calls, so a test that runs several reports saves each under its
        // own name: content1.txt, then content2.txt.
        static int run = 0;
        QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("content%1.txt").arg(++run)));
        // The body: what stands before the first page break (the notes).
        const qsizetype notes = text.indexOf(QStringLiteral("\n\f"));
        // The + 1 keeps the line feed and drops the form feed: "England.\n\fNotes" becomes
        // "England.\n". A report without notes has no such break and stays whole.
        if (notes >= 0)
            text.truncate(notes + 1);
        // Thomas's paragraph: his children's lines follow it.
        const qsizetype children = text.indexOf(QStringLiteral("\nChildren of "));
        // Eliza's paragraph stands before this heading, so it survives the cut and belongs in the
        // expected texts.
        if (children >= 0)
            text.truncate(children + 1);
        return text.toStdString();
    }
    // The row of the content page's event list that stands for a tag.
    static int EventRow(CCheckComboBox* events, const char* code)
    {
        // Rows are looked up by code because ToggleItem takes a row number, and that depends on
        // what the list offers. A tag that is not offered gives -1, which OnlyEvents turns into a
        // failure.
        for (int i = 0; i < events->Items().Count(); ++i) {
            if (events->Items().At(i).code == QLatin1String(code))
                return i;
        }
        return -1;
    }
    // Only the given tags checked in the event list of every group at once.
    static void OnlyEvents(CRepOptionsView* view, std::initializer_list<const char*> codes)
    {
        auto* content = ShowContentPage<CRepContentPage>(view);
        ASSERT_NE(content, nullptr);
        content->control<QRadioButton>(1488)->click();
        CCheckComboBox* events = content->list(1500);
        // ToggleItem flips a row, so the list has to start with nothing checked; a tag that was
        // already checked would otherwise be switched off by the loop.
        events->SetSelection(0, QString());
        for (const char* code : codes) {
            const int row = EventRow(events, code);
            // A failure here leaves only this function, before the signal is sent; the caller
            // still goes on with its view.
            ASSERT_GE(row, 0) << code;
            events->ToggleItem(row);
        }
        // Sent by hand after the last toggle, so that whoever listens reads the complete
        // selection.
        emit events->selectionChanged();
    }
    void SetThomasBirthModifier(const QString& modifier)
    {
        db->Execute(QStringLiteral("UPDATE [Events] SET [Place Modifier] = ? WHERE [Other] = ? AND [Tag] = 'BIRT'"),
            {modifier, kContentThomas});
        // An UPDATE that matches no row still succeeds, so the count proves that the modifier
        // landed, and on one event only.
        ASSERT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM [Events] WHERE [Place Modifier] = ?"), {modifier})
                      .value(0)
                      .value(0)
                      .toInt(),
            1);
    }
};

// The birth's mark leads to its source in the notes: the birth is cited
// as a whole, so its mark follows its sentence.
const char* const kThomasAsItIs = "First Generation\n"
                                  "Thomas Hartwell was born 14\u00a0March 1851 in Ashby de la Zouch, \n"
                                  "Leicestershire, England;[1] he married there 18\u00a0April 1876, Eliza \n"
                                  "Brook. Thomas died there 2\u00a0November 1922.\n"
                                  // His wife's paragraph follows his, naming her as his wife.
                                  "Eliza Brook, wife of Thomas Hartwell, was born 6\u00a0June 1855 in \n"
                                  "Loughborough, Leicestershire, England. She died 19\u00a0January 1930 in \n"
                                  "Ashby de la Zouch, Leicestershire, England.\n";

TEST_F(ContentPageRunTest, TheEventsCheckedOnTheContentPageAreTheEventsTold)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> codes;
        const char* text;
    };
    // Each text also shows how the wording adapts. With the birth unchecked, the death gives the
    // place in full where the usual text says "there", and the [1] mark goes with the birth that
    // carried it. The lists of codes live only as long as this array, so a Case must not be copied
    // out to outlive it.
    const Case cases[] = {
        {"death only", {"DEAT"},
            "First Generation\n"
            "Thomas Hartwell died 2\u00a0November 1922 in Ashby de la Zouch, \n"
            "Leicestershire, England.\n"
            "Eliza Brook, wife of Thomas Hartwell, died 19\u00a0January 1930 in Ashby \n"
            "de la Zouch, Leicestershire, England.\n"},
        {"birth and marriage", {"BIRT", "MARR"},
            "First Generation\n"
            "Thomas Hartwell was born 14\u00a0March 1851 in Ashby de la Zouch, \n"
            "Leicestershire, England;[1] he married there 18\u00a0April 1876, Eliza \n"
            "Brook.\n"
            "Eliza Brook, wife of Thomas Hartwell, was born 6\u00a0June 1855 in \n"
            "Loughborough, Leicestershire, England.\n"},
        {"every event the usual way", {"BIRT", "MARR", "DEAT"}, kThomasAsItIs},
    };
    // The untouched page comes first as the baseline. The last case checks the three tags by hand
    // and must give the same text, which shows what the default amounts to.
    EXPECT_EQ(ThomasText({}), std::string(kThomasAsItIs));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThomasText([&](CRepOptionsView* view) { OnlyEvents(view, c.codes); }), std::string(c.text));
    }
}

TEST_F(ContentPageRunTest, ThePageStoresCheckedEventsAsListedTags)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    OnlyEvents(view, {"DEAT", "BURI"});
    // The controls' state reaches the options only through StorePages, so the sets read below
    // would not be settled before it.
    ASSERT_TRUE(view->StorePages());
    // Every set must hold the same choice, because OnlyEvents clicks the button that stands for
    // all groups.
    for (const CRepContentSet& set : view->options().m_ContentSets) {
        EXPECT_EQ(set.m_EventBits, 0x200);
        // Both tags share the one bit above; only this list tells which they are. DEAT was toggled
        // first yet BURI is stored first, so the list does not follow the order of the clicks.
        EXPECT_EQ(set.m_EventList.toStdString(), ";BURI;DEAT;");
    }
    // Shown again as stored: the two tags checked, nothing else.
    auto* content = view->page<CRepContentPage>();
    // Picks a single group after the choice for all, so the list is read back from that group's
    // stored set.
    content->control<QRadioButton>(1875)->click();
    CCheckComboBox* events = content->list(1500);
    EXPECT_EQ(events->GetCheckedMask(), 0x200);
    EXPECT_EQ(events->GetCheckedText().toStdString(), ";BURI;DEAT;");
}

TEST_F(ContentPageRunTest, APlaceModifierIsToldWhileItsDetailSwitchIsOn)
{
    SetThomasBirthModifier(QStringLiteral("the parish of"));
    // Nothing is set on the pages here, so this also shows that the switch is on by default. The
    // added words move the line breaks of the whole paragraph.
    EXPECT_EQ(ThomasText({}),
        std::string("First Generation\n"
                    "Thomas Hartwell was born 14\u00a0March 1851 in the parish of Ashby de la \n"
                    "Zouch, Leicestershire, England;[1] he married there 18\u00a0April 1876, \n"
                    "Eliza Brook. Thomas died there 2\u00a0November 1922.\n"
                    "Eliza Brook, wife of Thomas Hartwell, was born 6\u00a0June 1855 in \n"
                    "Loughborough, Leicestershire, England. She died 19\u00a0January 1930 in \n"
                    "Ashby de la Zouch, Leicestershire, England.\n"));
    const std::string off = ThomasText([](CRepOptionsView* view) {
        auto* details = ShowContentPage<CRepDetailPage>(view);
        ASSERT_NE(details, nullptr);
        auto* modifiers = details->control<QCheckBox>(2391);
        // A click flips the box, so it must be on beforehand or the click would switch the
        // modifier on instead of off.
        ASSERT_TRUE(modifiers->isChecked());
        modifiers->click();
    });
    // The modifier is still in the database, so getting the plain text back is the work of the
    // switch alone.
    EXPECT_EQ(off, std::string(kThomasAsItIs));
}

// The sources of events, asked for on the content page, are cited in the
// entries of an outline: each birth's citation becomes a note of the report.
TEST_F(ContentPageRunTest, OutlineEntriesCiteTheirSourcesWhenAsked)
{
    // Narrows the report as ThomasText does but keeps the whole text, because the notes at its end
    // are part of what is checked. The two switches are separate, so each can be tried alone.
    const auto outline = [this](bool sources, bool everyEvent = false) {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kOutline);
        EXPECT_NE(view, nullptr);
        if (!view)
            return std::string();
        ChoosePerson(view, kContentThomas);
        view->individualsPage()->generationsGroup()->button(1)->click();
        view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
        view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("1"));
        if (sources) {
            auto* content = ShowContentPage<CRepContentPage>(view);
            content->control<QRadioButton>(1488)->click();
            // The click turns the box on only because a newly opened report has it off; the run
            // without sources below confirms that default.
            content->control<QCheckBox>(1888)->click();
        }
        if (everyEvent) {
            auto* content = ShowContentPage<CRepContentPage>(view);
            content->control<QRadioButton>(1488)->click();
            CCheckComboBox* events = content->list(1500);
            // Clears the usual events first, so that the first row, which stands for every event,
            // is the only one checked.
            events->SetSelection(0, QString());
            events->ToggleItem(0);
            emit events->selectionChanged();
        }
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        if (!window)
            return std::string();
        static int run = 0;
        // Raised once per run, so the RTF and the text of one report share a number: outline1.rtf
        // and outline1.txt.
        ++run;
        const QString rtf = QString::fromUtf8(SavedAs(window, QStringLiteral("outline%1.rtf").arg(run)));
        // The note's mark follows the birth's date, where its sources are.
        const qsizetype birth = rtf.indexOf(QStringLiteral("1851"));
        // Takes only what lies between the birth's year and the next "Ashby", so a mark placed
        // after the place would not count. With sources on, that "Ashby" may already be the one in
        // the note's own text, which still comes after the mark.
        const QString afterBirth = rtf.mid(birth, rtf.indexOf(QStringLiteral("Ashby"), birth) - birth);
        // Checks both directions: the mark must be there when sources were asked for and absent
        // when they were not.
        EXPECT_EQ(afterBirth.contains(QStringLiteral("\\chftn{\\footnote")), sources) << afterBirth.toStdString();
        return QString::fromUtf8(SavedAs(window, QStringLiteral("outline%1.txt").arg(run))).toStdString();
    };
    const std::string entries = "1. Thomas Hartwell; Birth: 14\u00a0March 1851, Ashby de la Zouch, \n"
                                "Leicestershire, England; Death: 2\u00a0November 1922, Ashby de la Zouch, \n"
                                "Leicestershire, England; Marriage: 18\u00a0April 1876, Ashby de la Zouch, \n"
                                "Leicestershire, England\n"
                                "+ Eliza Brook; Birth: 6\u00a0June 1855, Loughborough, Leicestershire, \n"
                                "England; Death: 19\u00a0January 1930, Ashby de la Zouch, Leicestershire, \n"
                                "England\n";
    EXPECT_EQ(outline(false), entries);
    std::string marked = entries;
    // The five characters "1851," become "1851[1],". The year occurs once in the entries, so the
    // rest of the text must match the run without sources exactly.
    marked.replace(marked.find("1851,"), 5, "1851[1],");
    EXPECT_EQ(outline(true), marked
                  + "\fNotes\n"
                    "1.\tChurch of St Helen, Parish registers of St Helen, Ashby de la \n"
                    "Zouch, 1850-1890, Baptisms, 1851.\n");
    // Every event checked: the entries take every event of the person's,
    // in the order of the database's event tags.
    // Her marriage too, which the spouse's usual list leaves out.
    EXPECT_EQ(outline(false, true),
        "1. Thomas Hartwell; Birth: 14\u00a0March 1851, Ashby de la Zouch, \n"
        "Leicestershire, England; Death: 2\u00a0November 1922, Ashby de la Zouch, \n"
        "Leicestershire, England; Marriage: 18\u00a0April 1876, Ashby de la Zouch, \n"
        "Leicestershire, England\n"
        "+ Eliza Brook; Birth: 6\u00a0June 1855, Loughborough, Leicestershire, \n"
        "England; Death: 19\u00a0January 1930, Ashby de la Zouch, Leicestershire, \n"
        "England; Marriage: 18\u00a0April 1876, Ashby de la Zouch, Leicestershire, \n"
        "England\n");
}

// Thomas's occupation and residence as attributes with their texts, and two
// flags of his, as a user of the database had them.
void GiveThomasAttributesAndFlags(CTamrixDoc* database, DbDatabase* db)
{
    // Defines the two tags before any event uses them. Their codes, OCCU and RESI, are what the
    // details list offers and what the tests look up.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Flags], [Sentence], "
                               "[Detail]) VALUES ('OCCU', 9, 'Occupation', 3, 1024, '[P] worked [D+L]', 'Occupation'), "
                               "('RESI', 9, 'Residence', 3, 1024, '[P] lived [D+L]', 'Residence')"));
    // ?1 stands in both rows but is bound once, so the single parameter gives both events to
    // Thomas.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Text]) VALUES "
                               "('OCCU', ?1, 0, 'Coal miner'), ('RESI', ?1, 0, 'Ashby Road')"),
        {kContentThomas});
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES "
                               "(101, 'VETERAN', 9, 'Veteran'), (102, 'EMIGRANT', 9, 'Emigrant')"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?1, 101), (?1, 102)"),
        {kContentThomas});
    // The tag and flag names are held in caches, which must be loaded again to take in rows added
    // by plain SQL. It is done with and without the output flag, so that both kinds of lookup know
    // the new names.
    for (const int output : {0, int(kCacheOutput)}) {
        ASSERT_TRUE(database->Lookups().LoadEventTags(0, kCacheBestLanguage | output));
        ASSERT_TRUE(database->Lookups().LoadFlagNames(0, kCacheBestLanguage | output));
    }
}

// The details list of the content page: which rows it offers, by code.
QStringList ContentDetailCodes(CCheckComboBox* details)
{
    // Codes are collected in row order, so the index of a code in the result is the row number
    // that ToggleItem needs; a code not offered gives -1.
    QStringList codes;
    for (int i = 0; i < details->Items().Count(); ++i)
        codes << details->Items().At(i).code;
    return codes;
}

TEST_F(ContentPageRunTest, TheDetailsListOffersTheDatabasesAttributesAndFlagsAndTheRunTellsThoseChecked)
{
    GiveThomasAttributesAndFlags(database, db);
    struct Case {
        const char* what;
        std::initializer_list<const char*> checked; // codes of the rows checked
        std::initializer_list<const char*> told;
        std::initializer_list<const char*> notTold;
    };
    // A flag's code is its tag after a percent sign, which keeps it apart from event tags. ":
    // Veteran" also checks the punctuation that leads into the flags, and "Veteran, Emigrant" that
    // two flags are told as one list.
    const Case cases[] = {
        {"nothing checked", {}, {}, {"Coal miner", "Ashby Road", "Veteran", "Emigrant"}},
        {"the occupation alone", {"OCCU"}, {"Coal miner"}, {"Ashby Road", "Veteran", "Emigrant"}},
        {"both attributes", {"OCCU", "RESI"}, {"Coal miner", "Ashby Road"}, {"Veteran", "Emigrant"}},
        {"one flag", {"%VETERAN"}, {": Veteran"}, {"Coal miner", "Ashby Road", "Emigrant"}},
        {"the residence and every flag", {"RESI", "%VETERAN", "%EMIGRANT"}, {"Ashby Road", "Veteran, Emigrant"},
            {"Coal miner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = ThomasText([&](CRepOptionsView* view) {
            // Has to come first: it shows the content page and picks the button for all groups, so
            // the details checked below apply to husband and wife alike. It also keeps the other
            // events out of the text.
            OnlyEvents(view, {"BIRT"});
            auto* content = view->page<CRepContentPage>();
            CCheckComboBox* details = content->list(1204);
            const QStringList codes = ContentDetailCodes(details);
            // No clearing is needed here, unlike in the event list: the details start unchecked,
            // which the first case confirms.
            for (const char* code : c.checked) {
                const int row = int(codes.indexOf(QLatin1String(code)));
                // Leaves only the lambda, so the report still runs; the message lists the codes
                // that were offered.
                ASSERT_GE(row, 0) << code << " is not offered: " << codes.join(u' ').toStdString();
                details->ToggleItem(row);
            }
            emit details->selectionChanged();
        });
        for (const char* value : c.told)
            EXPECT_NE(text.find(value), std::string::npos) << value << " missing from\n" << text;
        // The search covers both paragraphs, so a detail told under Eliza would fail as well.
        for (const char* value : c.notTold)
            EXPECT_EQ(text.find(value), std::string::npos) << value << " told in\n" << text;
        // The birth is still the one event told.
        EXPECT_NE(text.find("was born 14\u00a0March 1851"), std::string::npos) << text;
    }
}

TEST_F(ContentPageRunTest, TheDetailsListStoresItsChecksAsCodesAndShowsThemAgain)
{
    GiveThomasAttributesAndFlags(database, db);
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    auto* content = ShowContentPage<CRepContentPage>(view);
    ASSERT_NE(content, nullptr);
    CCheckComboBox* details = content->list(1204);
    const QStringList codes = ContentDetailCodes(details);
    // The attributes of the database are there; a tag that is no
    // attribute is not; each flag of the database by its tag.
    EXPECT_TRUE(codes.contains(QStringLiteral("OCCU"))) << codes.join(u' ').toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("RESI")));
    EXPECT_FALSE(codes.contains(QStringLiteral("BIRT")));
    EXPECT_TRUE(codes.contains(QStringLiteral("%VETERAN")));
    EXPECT_TRUE(codes.contains(QStringLiteral("%EMIGRANT")));
    // One group alone this time, so that the sets can be compared: this group's must change and
    // the next one's must not.
    content->control<QRadioButton>(1875)->click();
    details->ToggleItem(int(codes.indexOf(QStringLiteral("RESI"))));
    details->ToggleItem(int(codes.indexOf(QStringLiteral("%EMIGRANT"))));
    emit details->selectionChanged();
    ASSERT_TRUE(view->StorePages());
    const QList<CRepContentSet>& sets = view->options().m_ContentSets;
    EXPECT_EQ(sets.at(0).m_GroupBits, 8 | 512);
    // The list names just the two rows checked. %VETERAN was offered too and must not slip in.
    EXPECT_EQ(sets.at(0).m_GroupList.toStdString(), ";RESI;%EMIGRANT;");
    // The other groups keep theirs.
    EXPECT_EQ(sets.at(1).m_GroupBits, 0);
    EXPECT_TRUE(sets.at(1).m_GroupList.isEmpty());
    // Shown again as stored.
    content->control<QRadioButton>(1878)->click();
    // Coming back from another group makes the page fill the list from the stored set; without the
    // detour the checks would still be the ones just clicked.
    content->control<QRadioButton>(1875)->click();
    EXPECT_EQ(details->GetCheckedMask(), 8 | 512);
    EXPECT_EQ(details->GetCheckedText().toStdString(), ";RESI;%EMIGRANT;");
}

} // namespace
