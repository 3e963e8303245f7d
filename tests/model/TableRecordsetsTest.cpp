// Every table recordset that the database document opens: it opens on a new
// database and binds exactly the table's columns, in order and with fitting
// member types, as SQLite's own introspection reports them.
#include "FamilyDbFixture.h"

#include "foundation/NullValues.h"
#include "model/AssociationsSet.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/ExcerptsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlaceFlagsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoCorrespondenceSet.h"
#include "model/ProjecttoResearchSet.h"
#include "model/RecordKindRegistry.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/ResultSet.h"
#include "model/SearchesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/SpousetoFamSet.h"
#include "model/SrcContentsSet.h"
#include "model/TamrixSet.h"
#include "model/WitnessesSet.h"
#include "platform/db/DbException.h"

#include <functional>

namespace {

// What one recordset must look like once constructed and opened. The kind and options are compared
// only for sets derived from CIDNameSet; in the other rows they are just fillers.
struct TableCase
{
    const char* table;
    // A factory and not an instance, because the database exists only once the test fixture is set
    // up. The caller owns the set it returns.
    std::function<std::unique_ptr<DbRecordset>(DbDatabase*)> make;
    bool idNameSet;   // derives from CIDNameSet
    int kind;         // record kind (CIDNameSet only)
    int options;      // update options from the constructor (CIDNameSet only)
};

// Hides the concrete class behind one function type, so that different recordset classes fit in
// the same vector. T needs a constructor taking a DbDatabase pointer.
template <typename T>
std::function<std::unique_ptr<DbRecordset>(DbDatabase*)> maker()
{
    return [](DbDatabase* db) { return std::make_unique<T>(db); };
}

// The 41 recordsets the document opens, in its member order (two cursors on
// [Families] and on [Sources]).
std::vector<TableCase> documentRecordsets()
{
    // The names must match the tables exactly, spaces included, because they are compared with
    // each set's default SQL and used to look up its columns. A kind of 0 marks a CIDNameSet that
    // has no record kind of its own. Adding or removing a row also means changing the count of 41
    // in the test.
    return {
        {"Individuals", maker<CIndividualsSet>(), true, kKindIndividual, 0},
        {"Individual Names", maker<CIndNamesSet>(), true, 0, 0},
        {"Identifier Types", maker<CIdentTypesSet>(), true, 0, kUpdateKeepResearcher},
        {"Families", maker<CFamSet>(), true, kKindFamily, 0},
        {"Families", maker<CFamSet>(), true, kKindFamily, 0},
        {"Events", maker<CEventsSet>(), true, kKindEvent, 0},
        {"Event Tags", maker<CEventTagsSet>(), true, kKindEventTag, 0},
        {"Event Templates", maker<CEventTemplatesSet>(), true, 0, 0},
        {"Event Roles", maker<CEventRoleSet>(), true, 0, 0},
        {"Places", maker<CPlacesSet>(), true, kKindPlace, 0},
        {"Place Names", maker<CPlacesNamesSet>(), true, 0, 0},
        {"Place Flags", maker<CPlaceFlagsSet>(), false, 0, 0},
        {"Place Flag Names", maker<CPlaceFlagNamesSet>(), true, 0, 0},
        {"Child to Family Links", maker<CChildtoFamSet>(), true, 0, 0},
        {"Spouse to Family Links", maker<CSpousetoFamSet>(), true, 0, 0},
        {"Research", maker<CResearchSet>(), true, kKindResearch, 0},
        {"Notes", maker<CNotesSet>(), true, kKindNote, 0},
        {"Sources", maker<CSourcesSet>(), true, kKindSource, 0},
        {"Sources", maker<CSourcesSet>(), true, kKindSource, 0},
        {"Source Contents", maker<CSrcContentsSet>(), true, 0, 0},
        {"Source Templates", maker<CSourceTemplateSet>(), true, 0, 0},
        {"Project Objectives", maker<CProjectSet>(), true, kKindObjective, 0},
        {"Flag Names", maker<CFlagNamesSet>(), true, 0, 0},
        {"Individual Flags", maker<CIndFlagsSet>(), false, 0, 0},
        {"Media Flags", maker<CMediaFlagsSet>(), false, 0, 0},
        {"Media Flag Names", maker<CMediaFlagNamesSet>(), true, 0, 0},
        {"Multimedia", maker<CMediaSet>(), true, kKindMedia, 0},
        {"Multimedia Link", maker<CMediaLinkSet>(), false, 0, 0},
        {"Contacts", maker<CContactsSet>(), true, 0, 0},
        {"Contact Links", maker<CContactLinksSet>(), false, 0, 0},
        {"Correspondence", maker<CCorrespondenceSet>(), true, kKindCorrespondence, 0},
        {"Searches", maker<CSearchesSet>(), true, 0, 0},
        {"Excerpts", maker<CExcerptsSet>(), false, 0, 0},
        {"Researchers", maker<CResearchersSet>(), true, kKindResearcher, 0},
        {"Lists", maker<CListsSet>(), true, kKindList, kUpdateKeepResearcher},
        {"List Links", maker<CListLinksSet>(), false, 0, 0},
        {"Witnesses", maker<CWitnessesSet>(), true, 0, 0},
        {"Citations", maker<CCitationsSet>(), true, kKindCitation, 0},
        {"Field Codes Link", maker<CFieldCodesLinkSet>(), false, 0, 0},
        {"Project to Research Links", maker<CProjecttoResearchSet>(), false, 0, 0},
        {"Project to Correspondence Links", maker<CProjecttoCorrespondenceSet>(), false, 0, 0},
    };
}

// Whether a member kind can hold a column of a declared SQLite type.
bool kindFits(DbFieldExchange::Kind kind, const QString& declared)
{
    switch (kind) {
    case DbFieldExchange::KindLong:
        // Both spellings are accepted for the same kind of member. The comparison is exact and
        // case-sensitive, so a type declared in any other way fails the check.
        return declared == QLatin1String("INTEGER") || declared == QLatin1String("LONG");
    case DbFieldExchange::KindByte:
        return declared == QLatin1String("BYTE");
    case DbFieldExchange::KindBool:
        return declared == QLatin1String("YESNO");
    case DbFieldExchange::KindDouble:
        return declared == QLatin1String("DOUBLE");
    case DbFieldExchange::KindDate:
        return declared == QLatin1String("DATETIME");
    case DbFieldExchange::KindText:
        // The prefix accepts a text column of any declared length, such as TEXT(50), but not a
        // plain TEXT.
        return declared.startsWith(QLatin1String("TEXT(")) || declared == QLatin1String("LONGTEXT");
    case DbFieldExchange::KindBinary:
        return declared == QLatin1String("LONGBLOB");
    }
    // The switch has no default, so compilers that warn about unhandled enum values can point out
    // a new kind. Until it has a case, such a kind fits nothing.
    return false;
}

class TableRecordsetsTest : public FamilyDbTest
{
protected:
    // Column names and declared types of a table, from SQLite itself.
    QList<QVariantList> columns(const QString& table)
    {
        return db->Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    }

    // Compares the set's bindings with the schema position by position. It returns void because
    // the ASSERT macros require it; a failed one leaves only this helper and the calling test goes
    // on.
    void expectBindsExactly(DbRecordset& set, const QString& table)
    {
        DbFieldExchange fx;
        // The exchange object only collects the set's bindings here, each with its column, kind
        // and member address, so no row is needed and an empty table will do.
        set.DoFieldExchange(fx);
        const QList<QVariantList> info = columns(table);
        // A misspelt table name gives an empty list, which must fail here instead of agreeing with
        // a set that binds nothing.
        ASSERT_FALSE(info.isEmpty()) << table.toStdString();
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(fx.Bindings().size(), size_t(info.size())) << table.toStdString();
        for (int i = 0; i < info.size(); ++i) {
            const DbFieldExchange::Binding& b = fx.Bindings()[size_t(i)];
            const QString name = info[i][0].toString();
            EXPECT_EQ(b.column, name) << table.toStdString() << " #" << i; // bound by name without brackets
            EXPECT_TRUE(kindFits(b.kind, info[i][1].toString()))
                << table.toStdString() << "." << name.toStdString() << " " << info[i][1].toString().toStdString();
        }
        // Each column has its own member.
        std::vector<void*> members;
        for (const DbFieldExchange::Binding& b : fx.Bindings()) {
            // Two columns bound to the same member would pass the name and type checks above, yet
            // one would overwrite the other on reading. Each address is compared with those
            // already seen.
            EXPECT_EQ(std::count(members.begin(), members.end(), b.member), 0) << b.column.toStdString();
            members.push_back(b.member);
        }
    }
};

// Runs every case through construction, opening and the column check. The sets derived from
// CIDNameSet are also checked for what their constructor set.
TEST_F(TableRecordsetsTest, EveryDocumentRecordsetOpensAndBindsExactlyItsTable)
{
    const std::vector<TableCase> cases = documentRecordsets();
    // Without the fixed count, a row dropped from the table would silently leave its recordset
    // untested.
    ASSERT_EQ(cases.size(), 41u);
    std::vector<std::unique_ptr<DbRecordset>> open;
    for (const TableCase& c : cases) {
        const QString table = QString::fromUtf8(c.table);
        // Adds the table name to any failure in this round, including those reported from inside
        // expectBindsExactly.
        SCOPED_TRACE(c.table);
        std::unique_ptr<DbRecordset> set = c.make(db);
        EXPECT_EQ(set->GetDefaultSQL(), QLatin1Char('[') + table + QLatin1Char(']'));
        // The cast yields null for a set not derived from CIDNameSet, so it both checks the
        // expected base class and chooses how the set is opened.
        auto* idSet = dynamic_cast<CIDNameSet*>(set.get());
        EXPECT_EQ(idSet != nullptr, c.idNameSet);
        if (idSet) {
            EXPECT_EQ(idSet->m_RecordKind, c.kind);
            EXPECT_EQ(idSet->m_UpdateOptions, c.options);
            EXPECT_EQ(idSet->GetTableName(), table);
            // This way of opening reports failure through its return value, whereas the plain
            // Open() in the other branch throws.
            ASSERT_TRUE(idSet->OpenChecked());
        } else {
            ASSERT_NO_THROW(set->Open());
        }
        EXPECT_TRUE(set->IsOpen());
        EXPECT_EQ(set->GetType(), int(dbOpenTable));
        EXPECT_EQ(set->GetFieldCount(), columns(table).size());
        EXPECT_TRUE(set->IsEOF());
        expectBindsExactly(*set, table);
        // The move leaves the local pointer null, so this has to stay the last use of the set in
        // the loop.
        open.push_back(std::move(set)); // all 41 stay open on one connection
    }
    // Checked after the loop, so that a message raised by any of the sets fails the test even if
    // the set opened.
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(TableRecordsetsTest, TheSettingsRecordsetBindsTheTwentyEightSettingsColumns)
{
    CTamrixSet set(db);
    ASSERT_NO_THROW(set.Open());
    EXPECT_EQ(set.GetFieldCount(), 28);
    expectBindsExactly(set, QStringLiteral("Tamrix"));

    // Members assigned between AddNew() and Update() make up the new row. Only three are set here,
    // which leaves the others to show their defaults further down.
    set.AddNew();
    set.m_DataVersion = QStringLiteral("20060601");
    set.m_ResearcherID = 4;
    set.m_Marks = QByteArray(2048, '\x5a');
    set.Update();
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(), QStringLiteral("20060601"));
    // For a blob, SQLite's length() counts bytes, so this shows that the whole block was stored.
    // Reading with plain SQL keeps the check independent of the recordset that wrote it.
    EXPECT_EQ(value(QStringLiteral("SELECT length([Marks]) FROM [Tamrix]")).toInt(), 2048);
    // A new settings row carries its defaults: zero ids and its creation time.
    set.MoveFirst();
    // Nothing assigned this member, so the value read back from the stored row is the default.
    EXPECT_EQ(set.m_HomeIndividual, 0);
    EXPECT_FALSE(set.m_CreationDate.IsNull());
}

TEST_F(TableRecordsetsTest, ANullLongColumnReadsAsThePseudoNull)
{
    // Pins the number that stands for NULL in integer members. Changing the constant stops the
    // build here instead of quietly changing how NULL columns read.
    static_assert(NO_VALUE == 0x4A4D4120);
    CCitationsSet citations(db);
    ASSERT_TRUE(citations.OpenChecked());
    citations.AddNew();
    // The only member assigned, so [Name Ref] and [Ind Ref2] show what an untouched column holds
    // after the insert.
    citations.m_SourceRef = 5;
    citations.Update();
    citations.MoveFirst();
    ASSERT_FALSE(citations.IsEOF());
    EXPECT_EQ(citations.m_NameRef, NO_VALUE);   // "Name Ref" has no default
    EXPECT_EQ(citations.m_IndRef2, 0);          // "Ind Ref2" defaults to 0
    // The database itself must hold NULL: the pseudo-null exists only in the member and is
    // translated on the way in and out.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Name Ref] FROM [Citations]")).isNull());

    // And the pseudo-null written back stores NULL again.
    citations.Edit();
    // The column held 0 from its default. A default applies only to an insert that omits the
    // column, so the update can store NULL over it.
    citations.m_IndRef2 = NO_VALUE;
    citations.Update();
    EXPECT_TRUE(value(QStringLiteral("SELECT [Ind Ref2] FROM [Citations]")).isNull());
}

// Opens the set first on its own table, which fails, and then on a self-join, which works; the
// failed open must leave the object usable for the second.
TEST_F(TableRecordsetsTest, AssociationsAreOnlyADynasetOnAQuery)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Ann /Lee/'), (2, 'Ann /Lee/'), "
                               "(3, 'Bob /Ray/')"));
    CAssociationsSet pairs(db);
    // With empty SQL the set falls back on its default table, and that is what throws.
    EXPECT_THROW(pairs.Open(dbOpenTable, QString()), DbException); // no database holds [Associations]
    // The condition a.[ID] < b.[ID] keeps a person from being paired with themselves and lists
    // each pair once: of the two Anns only (1, 2) remains, not (2, 1), and Bob matches nobody.
    pairs.Open(dbOpenTable, QStringLiteral("SELECT a.[ID] AS [Ref1], b.[ID] AS [Ref2] FROM [Individuals] AS a "
                                           "INNER JOIN [Individuals] AS b ON a.[Name] = b.[Name] AND a.[ID] < b.[ID]"));
    // A table-type open was requested, but a join cannot be opened as a table, so the set must
    // have settled on another type.
    EXPECT_NE(pairs.GetType(), int(dbOpenTable));
    ASSERT_FALSE(pairs.IsEOF());
    EXPECT_EQ(pairs.m_Ref1, 1);
    EXPECT_EQ(pairs.m_Ref2, 2);
    pairs.MoveNext();
    EXPECT_TRUE(pairs.IsEOF());
}

// The set has no table of its own to check against; its members are filled from whatever query
// supplies a name, an id and a surname, selected here in that order.
TEST_F(TableRecordsetsTest, ResultRowsReadNameIdAndSurnameFromTheirQuery)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (7, 'Ann /Lee/', 'LEE')"));
    CResultSet rows(db);
    EXPECT_EQ(rows.m_RecordKind, int(kKindResultRow));
    rows.Open(kDbOpenDefault, QStringLiteral("SELECT [Name], [ID], [Surname] FROM [Individuals]"));
    // The default open type was passed in, and the set resolves it to a snapshot.
    EXPECT_EQ(rows.GetType(), int(dbOpenSnapshot));
    ASSERT_FALSE(rows.IsEOF());
    EXPECT_EQ(rows.m_ID, 7);
    EXPECT_EQ(rows.GetDisplayName(), QStringLiteral("Ann /Lee/"));
    EXPECT_EQ(rows.GetSurname(), QStringLiteral("LEE"));
    EXPECT_TRUE(rows.FindByID(7));
    // Only person 7 is in the result, so a search for another id must report failure.
    EXPECT_FALSE(rows.FindByID(8));
}

// The letters are stored in the database as reference types, as in the 'N' or 'A' of other tests'
// rows, so the numbers and letters are spelled out here instead of being taken from the constants.
TEST(RecordKinds, LettersAndKindsMapBothWays)
{
    const struct
    {
        int kind;
        char letter;
    } table[] = {{6, 'I'}, {7, 'F'}, {8, 'P'}, {9, 'T'}, {10, 'S'}, {11, 'M'}, {12, 'Z'}, {13, 'R'}, {14, 'K'},
        {15, 'J'}, {16, 'O'}, {17, 'E'}, {18, 'Y'}, {110, 'L'}};
    // Checking both directions for each row catches a letter that is mapped one way only, or that
    // two kinds share.
    for (const auto& row : table) {
        EXPECT_EQ(RecordKindLetter(row.kind), QLatin1Char(row.letter)) << row.kind;
        EXPECT_EQ(RecordKindFromLetter(QLatin1Char(row.letter)), row.kind) << row.letter;
    }
    // Kinds 5 and 19 lie just outside the run from 6 to 18, and 0 means no kind. All three must
    // give the null character.
    EXPECT_TRUE(RecordKindLetter(0).isNull());
    EXPECT_TRUE(RecordKindLetter(19).isNull());
    EXPECT_TRUE(RecordKindLetter(5).isNull());
    EXPECT_EQ(RecordKindFromLetter(QLatin1Char('X')), 0);
    // Letters are matched by case: 'I' is kind 6, but 'i' gives 0, the same answer as for an
    // unknown letter.
    EXPECT_EQ(RecordKindFromLetter(QLatin1Char('i')), 0);
}

} // namespace
