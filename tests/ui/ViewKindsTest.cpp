/*
 * Checks the table that describes the program's window kinds and the lookups built on it: by kind,
 * by template, by placement slot, by menu command and by history name. Most tests compare rows of
 * expected values with what the lookups return, and several go both ways, so that a code turned
 * into a row or a command leads back to where it started. The table is shared and read in place,
 * which lets a test compare addresses to prove that two lookups reach the same row. The submenu
 * test alone replaces shared state, and puts it back.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "foundation/StringLoader.h"
#include "model/RecordKindRegistry.h"
#include "ui/KindMenu.h"
#include "ui/ViewKinds.h"

TEST(ViewKinds, RegistersThirtyOneTemplatesWithDistinctCodes)
{
    const QList<ViewKindInfo>& table = ViewKindTable();
    ASSERT_EQ(table.size(), 31);
    QSet<int> kinds;
    QSet<int> templates;
    for (int i = 0; i < table.size(); ++i) {
        // The order column counts from one and must follow the row's position, so a row put in the
        // middle shifts the numbers after it.
        EXPECT_EQ(table[i].order, i + 1);
        kinds.insert(table[i].kind);
        templates.insert(table[i].templateId);
    }
    // A set drops duplicates, so a repeated code would make it smaller than the table.
    EXPECT_EQ(kinds.size(), 31);
    EXPECT_EQ(templates.size(), 31);
    // The database window comes first: a family database file finds it.
    EXPECT_EQ(table.first().kind, 71);
    EXPECT_EQ(table.first().frame, ViewFrame::DataChild);
}

TEST(ViewKinds, FindsKindsAndTheirTemplates)
{
    struct Case
    {
        int kind;
        int templateId;
        ViewDocument document;
    };
    // Kind 0 is a real window kind, so a zero must not be taken for "not found"; a missing kind
    // gives a null pointer instead.
    const Case cases[] = {
        {0, 129, ViewDocument::Database}, {50, 139, ViewDocument::Database}, {55, 133, ViewDocument::Preferences},
        {41, 132, ViewDocument::ChartOptions}, {57, 140, ViewDocument::ReportOptions},
        {58, 131, ViewDocument::ReportDocument}, {61, 144, ViewDocument::ReportDocument},
        {64, 156, ViewDocument::ReportDocument}, {69, 158, ViewDocument::WebDocument},
        {70, 159, ViewDocument::WebDocument}, {67, 154, ViewDocument::ImportOptions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ViewKindInfo* info = FindViewKind(c.kind);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->templateId, c.templateId);
        EXPECT_EQ(info->document, c.document);
        // Compares addresses: both lookups must lead to the same row, not merely to equal values.
        EXPECT_EQ(FindViewTemplate(c.templateId), info);
    }
    for (int none : {42, 53, 72, -1, 1, 39})
        EXPECT_EQ(FindViewKind(none), nullptr) << none;
    EXPECT_EQ(FindViewTemplate(128), nullptr);
}

TEST(ViewKinds, GivesPlacementSlotsAndDefaultSizes)
{
    // Pairs of template id and slot. Templates 152 and 153 share slot 17, and -1 stands for a
    // window without a slot as well as for an unknown template.
    const int slotCases[][2] = {{129, 0}, {146, 1}, {142, 2}, {135, 4}, {139, 9}, {152, 17}, {153, 17}, {160, 22},
        {155, 23}, {134, -1}, {144, -1}, {154, -1}, {0, -1}};
    for (const auto& s : slotCases)
        EXPECT_EQ(GetWindowRectIndex(s[0]), s[1]) << s[0];
    // The argument is a slot, not a template. Slots 0, 9, 10, 13 and 16 have sizes of their own;
    // slot 1 and the missing slot -1 show the common size.
    EXPECT_EQ(DefaultClientSize(0), QSize(626, 463));
    EXPECT_EQ(DefaultClientSize(9), QSize(500, 363));
    EXPECT_EQ(DefaultClientSize(10), QSize(726, 363));
    EXPECT_EQ(DefaultClientSize(16), QSize(726, 363));
    EXPECT_EQ(DefaultClientSize(13), QSize(626, 479));
    EXPECT_EQ(DefaultClientSize(1), QSize(626, 363));
    EXPECT_EQ(DefaultClientSize(-1), QSize(626, 363));
}

TEST(ViewKinds, DecodesTemplateMenuCommands)
{
    struct Case
    {
        int command;
        int index;
        int type;
        int kind;
    };
    // Each type owns a block of 20 commands. The chart command 32945 lies in the third block,
    // which starts at 32940, so it is type 3 with index 5. Report blocks do not follow the order
    // of their types: 33085 is type 19 with index 5, from the block at 33080. The last row holds a
    // gap between blocks and the numbers just outside both ends.
    const Case cases[] = {
        {32900, 0, 1, 41}, {32919, 19, 1, 41}, {32920, 0, 2, 41}, {32945, 5, 3, 41}, {32965, 5, 4, 41}, {32999, 19, 5, 41},
        {33000, 0, 1, 57}, {34005, 5, 2, 57}, {33085, 5, 19, 57}, {42199, 19, 17, 57},
        {33040, -1, 0, 0}, {32899, -1, 0, 0}, {42200, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const TemplateCommand decoded = DecodeTemplateCommand(c.command);
        EXPECT_EQ(decoded.index, c.index);
        EXPECT_EQ(decoded.type, c.type);
        EXPECT_EQ(decoded.kind, c.kind);
        // Rejected commands are recognised by the index of -1, because their kind of 0 is also a
        // real kind; they have no way back to test.
        if (c.index >= 0) {
            EXPECT_EQ(TemplateCommandId(c.kind, c.type, c.index), c.command);
        }
    }
    EXPECT_EQ(TemplateCommandId(57, 18, 0), 0); // there is no report type 18
    // Indexes run from 0 to 19. An index of 20 would give 32920, the first command of the next
    // type, so it is refused with 0.
    EXPECT_EQ(TemplateCommandId(41, 1, 20), 0);
}

// The template submenus the chart and report kinds hand over: each kind's
// name (also its files' prefix), the command of its default entry and
// whether it lists the shared files, as the menus had them before.
TEST(ViewKinds, TheKindsTemplateSubmenusAreTheMenusOfBefore)
{
    // The position in this list matters as well as the content: the lookup by command further down
    // returns it as the submenu's number.
    const QList<TemplateSubmenu> expected = {
        {true, "Ancestor", 32900, true}, {true, "Descendant", 32920, true}, {true, "Related", 32940, true},
        {true, "Convergent", 32960, true}, {true, "Everyone", 32980, true},
        {false, "Ancestor", 33000, true}, {false, "Pedigree", 34000, true}, {false, "Descendant", 33020, true},
        {false, "Outline", 34020, true}, {false, "Family", 33110, true}, {false, "Individual", 33060, true},
        {false, "Calendar", 34050, false}, {false, "Individuals", 42000, false}, {false, "Places", 42020, false},
        {false, "Sources", 42040, false}, {false, "Media", 42060, false}, {false, "Researchers", 42080, false},
        {false, "Correspondence", 42100, false}, {false, "Research", 42120, false}, {false, "Projects", 42140, false},
        {false, "Lists", 42160, false}, {false, "Events", 42180, false}, {false, "Citations", 33080, false},
    };
    const QList<TemplateSubmenu> submenus = KindTemplateSubmenus();
    ASSERT_EQ(submenus.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected.at(i).name);
        EXPECT_EQ(submenus.at(i).chart, expected.at(i).chart);
        // Compares the characters; the two names are separate literals and their addresses may
        // differ.
        EXPECT_STREQ(submenus.at(i).name, expected.at(i).name);
        EXPECT_EQ(submenus.at(i).firstCommandId, expected.at(i).firstCommandId);
        EXPECT_EQ(submenus.at(i).shared, expected.at(i).shared);
    }

    // Handed over, each default entry finds its submenu again.
    const QList<TemplateSubmenu> before = TemplateSubmenus();
    // Replaces the list the whole program shares, which is why the former one was kept above and
    // is put back at the end of the test.
    InstallKindTemplateSubmenus();
    // The citations are the last of the 23 entries, hence 22 when counted from zero.
    EXPECT_EQ(TemplateSubmenuOfCommand(33080), 22);
    EXPECT_EQ(TemplateSubmenuOfCommand(32920), 1);
    EXPECT_EQ(TemplateSubmenuOfCommand(32921), -1) << "a file's entry is no submenu's default";
    SetTemplateSubmenus(before);
}

TEST(ViewKinds, EveryKindHasOneRowWithDistinctSlotsAndNamedStrings)
{
    QSet<int> seenSlots;
    for (const ViewKindInfo& info : ViewKindTable()) {
        SCOPED_TRACE(info.kind);
        EXPECT_EQ(FindViewKind(info.kind), &info);
        EXPECT_EQ(FindViewTemplate(info.templateId), &info);
        // The GEDCOM import windows of both kinds share the import's slot;
        // every other remembered window has a slot of its own.
        if (info.rectSlot >= 0 && info.kind != kViewGedcomImportOptions) {
            EXPECT_FALSE(seenSlots.contains(info.rectSlot)) << info.rectSlot;
            seenSlots.insert(info.rectSlot);
            EXPECT_LT(info.rectSlot, kWindowRectSlots);
        }
        // A record kind's window says what its row says; no other column
        // repeats it.
        if (const RecordKindInfo* row = FindKindOfView(info.kind)) {
            // For a record kind these columns must stay zero, and the lookups take caption and
            // badge from the record kind's row instead. Filling them in here would create a second
            // place to keep up to date.
            EXPECT_EQ(info.captionId, 0);
            EXPECT_EQ(info.badge.letter, 0);
            EXPECT_EQ(ViewCaptionId(info.kind), row->captionId);
            EXPECT_EQ(ViewBadge(info.kind).letter, row->badge.letter);
        }
        for (int id : {ViewCaptionId(info.kind), ViewHistoryNameId(info.kind)}) {
            // An id of 0 means the window has no such string, so there is nothing to load.
            if (id) {
                EXPECT_FALSE(ResString(id).isEmpty()) << id;
            }
        }
        // A history name must lead back to one window kind; if two kinds shared a name, one of
        // them would fail here.
        if (const int name = ViewHistoryNameId(info.kind)) {
            EXPECT_EQ(ViewKindOfHistoryName(name), info.kind) << name;
        }
        // An options window is never reopened from the layout and always
        // has a caption of its own.
        if (info.optionsWindow) {
            EXPECT_NE(info.captionId, 0);
            EXPECT_TRUE(IsOptionsWindow(info.kind));
        }
    }
    // Together with the check for repeats above, this fixes the number of slots in use; a new
    // remembered window has to raise it.
    EXPECT_EQ(seenSlots.size(), 22);
}

TEST(ViewKinds, WindowsOfNoRecordKindSayTheirOwnWords)
{
    struct Case
    {
        int kind;
        int caption;
        char badge;
        int history;
        bool options;
    };
    // The columns are kind, caption, badge letter, history name and whether it is an options
    // window; a 0 means there is none. Caption and history name may differ, as with 567 and 666
    // for the export options. The last row shows that asking about no window gives zeros.
    const Case cases[] = {
        {kViewChartOptions, 401, 0, 401, true},
        {kViewReportOptions, 417, 0, 417, true},
        {kViewExportOptions, 567, 0, 666, true},
        {kViewImportOptions, 41751, 0, 667, true},
        {kViewGedcomImportOptions, 0, 0, 0, false},
        {kViewPreferences, 400, 'O', 400, false},
        {kViewDatabaseSetup, 475, 'D', 0, false},
        {kViewChart, 0, 'G', 0, false},
        {kViewReport, 0, 'R', 0, false},
        {kViewReportSecond, 0, 0, 0, false},
        {kViewQuery, 0, 'Q', 0, false},
        {kViewDatabaseBrowser, 496, 'B', 540, false},
        {kViewPlaces, 464, 'P', 570, false},
        {kViewIndividuals, 462, 'I', 483, false},
        {kViewNone, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ViewCaptionId(c.kind), c.caption);
        EXPECT_EQ(ViewBadge(c.kind).letter, c.badge);
        EXPECT_EQ(ViewHistoryNameId(c.kind), c.history);
        EXPECT_EQ(IsOptionsWindow(c.kind), c.options);
    }
    EXPECT_EQ(ViewKindOfHistoryName(12345), kViewNone);
    // Several windows have 0 as their history name, so a search for 0 must not stop at the first
    // of them.
    EXPECT_EQ(ViewKindOfHistoryName(0), kViewNone);
}
