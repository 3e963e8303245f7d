/*
 * Converts the stored rows of a family database from one data version to the next.
 * MigrateDatabaseData walks the ordered list from MigrationSteps, where each step changes rows
 * through SQL or a record set and returns the number it counted. A step shares one transaction
 * with the stamp from WriteDataVersion, so a run begun again resumes at the step that failed. One
 * extra conversion for the oldest format comes before the list. Later steps build on the values
 * earlier ones left, so both the order and the version numbers matter.
 */
#include "database/DataMigration.h"

#include "foundation/CountStrings.h"
#include "database/TemplateDatabase.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/SourceTemplateSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <functional>

namespace {

constexpr int kStrRecordsConverted = 2266;

// Repository type of a source: a place (older data) and a place name.
constexpr int kRepositoryPlace = 54;
constexpr int kRepositoryPlaceName = 34;
// The birth name in the name-type list.
constexpr int kNameTypeBirth = 14;
// [Event Tags].[Flags] bit of a tag whose detail was its secondary label.
constexpr int kTagDetailFromLabel = 0x400;
// Languages: the old full code of English and its primary code.
constexpr int kLanguageEnglishFull = 1033;
constexpr int kLanguageEnglish = 9;

// An empty replacement sets the definition to NULL, as for the identifier types. Blanks around a
// fragment keep a German word from matching inside an English one: " die " is not found in
// "soldier".
const DefinitionCorrection kCorrections[] = {
    {"IT", "_FARN", " die ", ""},
    {"IT", "_MATN", " der ", ""},
    {"IT", "_PATN", " des ", ""},
    {"IF", "ANCI", " ist ", "Researcher is interested in the ancestors of this individual."},
    {"IF", "DESI", " ist ", "Researcher is interested in the descendants of this individual."},
    {"IF", "RECENT", " erst ", "This record has been recently modified."},
    {"IF", "MET", " diese ", "Researcher has personally met this individual."},
    {"IF", "PROB", " oder ", "Conflicting data sources or suspect information."},
    {"IF", "BDAY", "Zur E", "On reminder list for birthday cards to be sent."},
    {"IF", "HDAY", "Zur E", "On reminder list for holiday cards to be sent."},
    {"IF", "NEWS", " die ", "Wishes to receive the family newsletter."},
    {"IF", "REUNION", " das ", "Defines the contact list for next family reunion."},
    {"IF", "NREL", " ist ", "Person is an unrelated witness."},
    {"IF", "XPRB", " auf ", "Exclude this individual when running the Problems Spotter Tool."},
    {"IM", "POSE", " der ", "Subject(s) knew of the recording and held a position for the exposure"},
    {"IM", "PORT", " ist ", "Face is visible and distinctive; picture could serve as a portrait"},
    {"IM", "ART", " im ", "Elements of artistic composition in media"},
    {"IM", "OUT", " im ", "Media was recorded at least partially outside (not within an enclosing structure)"},
    {"IM", "FAV", " Favorit.", "Personal favorite"},
    {"IM", "BABY", " als ", "Shows an infant (age less than 1 year)"},
    {"IM", "CHLD", " ein ", "Shows one or more children (ages 1-12)"},
    {"IM", "YOUTH", " ein ", "Shows one or more youth (ages 13-21)"},
    {"IM", "ADULT", " oder ", "Shows one or more adults (age 21 or older)"},
    {"IM", "SENIOR", " ein ", "Shows one or more seniors (age 65 or older)"},
    {"IM", "SONG", " ein ", "Audio portion contains singing."},
    {"IM", "MUSIC", "usik.", "Audio portion contains instrumental music."},
    {"IM", "NARR", " eine ", "Audio portion contains a voice telling a story."},
    {"IM", "DLOG", " oder ", "Audio portion contains conversations between two or more voices."},
    {"IM", "RECENT", "Neue ", "Recent addition"},
};

// Repositories that named a place now name the place's name row: the first
// row flagged 1 with a name, else the first row when it has a name, else 0.
int RepositoriesBecomePlaceNames(DbDatabase& db)
{
    const QList<QVariantList> sources = db.Query(
        QStringLiteral("SELECT [ID], [Repository Ref] FROM [Sources] WHERE [Repository Type] = ?"), {kRepositoryPlace});
    // The matching sources are already in a list here, so changing their type cannot disturb the
    // search that found them.
    for (const QVariantList& source : sources) {
        const QVariant place = source.at(1);
        QVariant name = db.QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ?1 "
                                                     "AND ([Flags] & 1) <> 0 AND [Name] <> '' ORDER BY [ID] LIMIT 1"),
            {place});
        // A NULL place matches no row in either search, because SQL equality with NULL is not
        // true; such a source ends with reference 0.
        if (name.isNull()) {
            const QList<QVariantList> first = db.Query(
                QStringLiteral("SELECT [ID], [Name] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [ID] LIMIT 1"),
                {place});
            if (!first.isEmpty() && !first.first().at(1).toString().isEmpty())
                name = first.first().at(0);
        }
        db.Execute(QStringLiteral("UPDATE [Sources] SET [Repository Type] = ?, [Repository Ref] = ? WHERE [ID] = ?"),
            {kRepositoryPlaceName, name.isNull() ? QVariant(0) : name, source.at(0)});
    }
    return int(sources.size());
}

// Old double-bracket marks of notes become the escaped braces.
int NotesGetEscapedBraces(DbDatabase& db)
{
    // The triple bracket goes first so that a single bracket closing inside the mark survives:
    // "[[a [b]]]" becomes "[[a [b]\}" and then "\{a [b]\}". Replacing ']]' first would give
    // "[b\}]" instead. Notes without an opening '[[' are left alone, even if they contain ']]'.
    return db.Execute(QStringLiteral(
        "UPDATE [Notes] SET [Note] = replace(replace(replace([Note], ']]]', ']\\}'), '[[', '\\{'), ']]', '\\}') "
        "WHERE instr([Note], '[[') > 0"));
}

// A database without identifier types gets those of the template.
int IdentifierTypesFromTemplate(DbDatabase& db)
{
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM [Identifier Types]")).toInt() > 0)
        return 0;
    if (!OpenTemplateDatabase())
        return 0;
    int copied = 0;
    if (DbDatabase* source = TemplateDatabase()) {
        // The column list comes from the template, so each of its columns must exist under the
        // same name in the database being migrated, or the insert fails. The same list builds the
        // SELECT below, which keeps values and marks in step.
        const QList<DbFieldInfo> fields = source->GetFields(QStringLiteral("Identifier Types"));
        QStringList columns;
        QStringList marks;
        for (const DbFieldInfo& f : fields) {
            columns << DbQuoteName(f.name);
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("INSERT INTO [Identifier Types] (%1) VALUES (%2)")
                                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        for (const QVariantList& row : source->Query(
                 QStringLiteral("SELECT %1 FROM [Identifier Types] ORDER BY rowid").arg(columns.join(QStringLiteral(", ")))))
            copied += db.Execute(insert, row);
    }
    CloseTemplateDatabase();
    return copied;
}

// Names without a type are birth names.
int UntypedNamesBecomeBirthNames(DbDatabase& db)
{
    CIndNamesSet names(&db);
    names.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Individual Names] WHERE [Type] = 0 ORDER BY [ID]"));
    int changed = 0;
    // Asks the saves below to keep the change stamps, since a conversion is not an edit of the
    // record.
    names.m_UpdateOptions |= kUpdateKeepStamps;
    for (; !names.IsEOF(); names.MoveNext()) {
        names.ChangeNameType(kNameTypeBirth, CIndNamesSet::kNamePrimary);
        ++changed;
    }
    names.Close();
    return changed;
}

// Renumbers the tags' [Secondary] values: 6 and 8 become 0 with their label moved to [Detail], and
// 7 becomes 6. Only a former 6 also gets the flag bit. The 6s must be emptied before the 7s move
// down, or former 7s would be converted as 6s.
int EventTagSecondaryValues(DbDatabase& db)
{
    // Counted before the updates, which overwrite the values this condition looks for.
    const int rows = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Secondary] >= 6")).toInt();
    // SQL works out every right-hand side from the row as it was, so [Detail] receives the label
    // although the same statement clears it.
    db.Execute(QStringLiteral("UPDATE [Event Tags] SET [Detail] = [Secondary Label], [Secondary Label] = NULL, "
                              "[Flags] = [Flags] | ?, [Secondary] = 0 WHERE [Secondary] = 6"),
        {kTagDetailFromLabel});
    db.Execute(QStringLiteral("UPDATE [Event Tags] SET [Secondary] = 6 WHERE [Secondary] = 7"));
    db.Execute(QStringLiteral("UPDATE [Event Tags] SET [Detail] = [Secondary Label], [Secondary Label] = NULL, "
                              "[Secondary] = 0 WHERE [Secondary] = 8"));
    return rows;
}

// Marks events as estimated when their date has an E between a leading bar and a later one, or is
// the old text 'TM EST'. C++ does not fix the order in which the operands of + run; the stored
// result is the same in any order, and only the count can differ.
int EstimatedDates(DbDatabase& db)
{
    return db.Execute(QStringLiteral("UPDATE [Events] SET [Estimate] = 1 WHERE [Date] GLOB '|*E*|*'"))
        + db.Execute(QStringLiteral("UPDATE [Events] SET [Estimate] = 1, [Date] = '|E|' WHERE [Date] = 'TM EST'"))
        + db.Execute(QStringLiteral("UPDATE [Events] SET [Estimate] = 0 WHERE [Estimate] IS NULL"));
}

int ListFlagsCleared(DbDatabase& db)
{
    return db.Execute(QStringLiteral("UPDATE [Lists] SET [Flags] = 0"));
}

int LanguageCodes(DbDatabase& db)
{
    int changed = 0;
    for (const char* table : {"Event Tags", "Event Templates", "Event Roles"})
        changed += db.Execute(QStringLiteral("UPDATE %1 SET [Language] = ? WHERE [Language] = ?")
                                  .arg(DbQuoteName(QString::fromLatin1(table))),
            {kLanguageEnglish, kLanguageEnglishFull});
    return changed;
}

// Gives each row its own [ID] as its type or flag number. The three flag tables get the full
// English code 1033, not the 9 that LanguageCodes writes to the event tables.
int FlagAndTypeIds(DbDatabase& db)
{
    int changed = db.Execute(QStringLiteral("UPDATE [Identifier Types] SET [Type ID] = [ID]"));
    for (const char* table : {"Flag Names", "Media Flag Names", "Place Flag Names"})
        changed += db.Execute(QStringLiteral("UPDATE %1 SET [Flag ID] = [ID], [Language] = ?")
                                  .arg(DbQuoteName(QString::fromLatin1(table))),
            {kLanguageEnglishFull});
    return changed;
}

// Turns [Estimate] from a yes/no mark into a copy of the old sort date, then clears dates that
// held only the estimate mark and converts those with flags. The result counts writes, so one
// event can be counted more than once.
int EstimateColumnAndDateFlags(DbDatabase& db)
{
    // Must run before the statements below change [Sort Date], or the copy would hold the new
    // values.
    int changed = db.Execute(QStringLiteral("UPDATE [Events] SET [Estimate] = [Sort Date]"));
    changed += db.Execute(QStringLiteral(
        "UPDATE [Events] SET [Sort Date] = 0, [Date] = NULL WHERE [Date] = 'TM EST' OR [Date] = '|E|'"));
    const QList<QVariantList> rows =
        db.Query(QStringLiteral("SELECT [ID], [Sort Date], [Date] FROM [Events] WHERE [Date] GLOB '|*[EMD]*|*'"));
    for (const QVariantList& row : rows) {
        QString text = row.at(2).toString();
        // The sort date is worked out from the text as stored, before UpgradeDateText rewrites it.
        const int sortDate = GetFlaggedSortDate(row.at(1).toInt(), text, false);
        UpgradeDateText(text);
        db.Execute(QStringLiteral("UPDATE [Events] SET [Sort Date] = ?, [Date] = ? WHERE [ID] = ?"),
            {sortDate, text.isEmpty() ? QVariant() : QVariant(text), row.at(0)});
        ++changed;
    }
    return changed;
}

int AgencyBecomesPlaceAndEnglishDefinitions(DbDatabase& db)
{
    db.Execute(QStringLiteral("UPDATE [Events] SET [Agency] = 0 WHERE [Agency] IS NULL"));
    // The agency number replaces whatever [Place] held, but only for events that have one. The
    // statement before turned NULL agencies into 0 without counting them.
    int changed =
        db.Execute(QStringLiteral("UPDATE [Events] SET [Place] = [Agency], [Agency] = 0 WHERE [Agency] > 0"));
    changed += db.Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'IT'"));
    for (const DefinitionCorrection& c : kCorrections) {
        const QString code = QString::fromLatin1(c.table);
        // A table code other than IT or IF falls through to the media flag names, so a new code in
        // kCorrections needs its own branch here.
        const QString table = code == QLatin1String("IT") ? QStringLiteral("[Identifier Types]")
            : code == QLatin1String("IF")                  ? QStringLiteral("[Flag Names]")
                                                           : QStringLiteral("[Media Flag Names]");
        // Identifier types lose a German definition; flag definitions that
        // are German or empty get the English text.
        const QString condition = code == QLatin1String("IT")
            ? QStringLiteral("instr([Definition], ?3) > 0")
            : QStringLiteral("(ifnull([Definition], '') = '' OR instr([Definition], ?3) > 0)");
        const QString english = QString::fromUtf8(c.english);
        // Both codes are tried because FlagAndTypeIds leaves the flag tables at 1033, while other
        // rows may carry the primary code 9.
        for (int language : {kLanguageEnglish, kLanguageEnglishFull}) {
            // The parameters are numbered because the condition text uses ?3 as well; the values
            // must stay in the order tag, language, fragment, replacement. A NULL identifier
            // definition is passed over, since instr of NULL is NULL.
            changed += db.Execute(QStringLiteral("UPDATE %1 SET [Definition] = ?4 WHERE [Tag] = ?1 AND [Language] = ?2 "
                                                 "AND %2")
                                      .arg(table, condition),
                {QString::fromLatin1(c.tag), language, QString::fromUtf8(c.germanFragment),
                    english.isEmpty() ? QVariant() : QVariant(english)});
        }
    }
    return changed;
}

// Saves every name again so that its derived columns are made anew, then rebuilds the search names
// of the individuals. The names come first and their set is closed before the individuals open.
// Three names and two individuals count as 5.
int DerivedNameColumns(DbDatabase& db)
{
    int changed = 0;
    {
        CIndNamesSet names(&db);
        names.Open();
        names.m_UpdateOptions |= kUpdateKeepStamps;
        for (; !names.IsEOF(); names.MoveNext()) {
            names.Edit();
            names.UpdateWithOptions(0);
            ++changed;
        }
        names.Close();
    }
    CIndividualsSet individuals(&db);
    individuals.Open();
    changed += int(individuals.GetRecordCount());
    // An empty table has no current record to start from, so the rebuild is skipped.
    if (!individuals.IsEOF())
        individuals.RebuildSearchNames();
    individuals.Close();
    return changed;
}

// Copies each non-empty caption to a note of type 'C' that refers to its media row, then clears
// the column. The copy must come first, as the second statement removes the only source of the
// text.
int CaptionsBecomeNotes(DbDatabase& db)
{
    const int changed = db.Execute(QStringLiteral(
        "INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) "
        "SELECT 'M', [ID], 'C', [Caption] FROM [Multimedia] WHERE ifnull([Caption], '') <> '' ORDER BY [ID]"));
    // Also turns empty captions into NULL; these made no note and are not in the count.
    db.Execute(QStringLiteral("UPDATE [Multimedia] SET [Caption] = NULL WHERE [Caption] IS NOT NULL"));
    return changed;
}

struct MigrationStep
{
    int version; // the step runs for data below this version and brings the data to it
    std::function<int(DbDatabase&)> run;
};

// Entries must stay in ascending version order: once a step has run, the data version equals its
// number, and a lower one placed after it would be skipped. Data at 20040731, for example, starts
// with the step for 20040810. A new step goes at the end with a higher number.
const QList<MigrationStep>& MigrationSteps()
{
    static const QList<MigrationStep> steps = {
        {20040000, RepositoriesBecomePlaceNames},
        {20040510,
            [](DbDatabase& db) {
                return NotesGetEscapedBraces(db) + IdentifierTypesFromTemplate(db) + UntypedNamesBecomeBirthNames(db);
            }},
        {20040731, EventTagSecondaryValues},
        {20040810, EstimatedDates},
        {20040820, ListFlagsCleared},
        {20050603, LanguageCodes},
        {20050904, FlagAndTypeIds},
        {20051028, EstimateColumnAndDateFlags},
        {20060101, AgencyBecomesPlaceAndEnglishDefinitions},
        {20060524, DerivedNameColumns},
        // The built-in source templates, found by key, come with the upgrade
        // as with a new database.
        {20060601,
            [](DbDatabase& db) {
                const int converted = CaptionsBecomeNotes(db);
                // The templates added are not part of the returned count, which covers the
                // converted captions.
                CSourceTemplateSet::AddBuiltInTemplates(&db);
                return converted;
            }},
    };
    return steps;
}

} // namespace

// The array has no end marker, so a caller that walks it needs count; a null count is allowed. The
// rows are static and must not be freed.
const DefinitionCorrection* DefinitionCorrections(int* count)
{
    if (count)
        *count = int(std::size(kCorrections));
    return kCorrections;
}

// Opens no transaction of its own: the migration calls it inside the step's transaction, so that
// changes and stamp are committed or rolled back together.
void WriteDataVersion(DbDatabase& db, const QString& version)
{
    // Without a WHERE clause the update reaches any row there is; a result of 0 therefore means an
    // empty table, and the row is inserted.
    if (db.Execute(QStringLiteral("UPDATE [Tamrix] SET [Data Version] = ?"), {version}) == 0)
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES (?)"), {version});
}

namespace {

// The oldest format the program converts, and the format its conversion
// gives: place levels above the county's and most place types were
// numbered one to three lower.
constexpr int kOldestConvertedVersion = 20020607;
constexpr int kOldestConvertedTo = 20030101;

// Traced through the statements, type 11 becomes 14, 8 becomes 11, 9 becomes 12, 7 becomes 9, 5
// becomes 6 and 6 becomes 7, while 10 stays. Moving 7 before 8 and 9 would carry it on from 9 to
// 12. A place whose level and type both change is counted twice.
int RenumberOldestPlaceLevelsAndTypes(DbDatabase& db)
{
    // In this order: each statement moves numbers out of the range the
    // next one reads.
    static const char* const kStatements[] = {
        "UPDATE [Places] SET [Level] = [Level] + 1 WHERE [Level] > 3",
        "UPDATE [Place Names] SET [Level] = [Level] + 1 WHERE [Level] > 3",
        "UPDATE [Places] SET [Type] = [Type] + 3 WHERE [Type] >= 11",
        "UPDATE [Places] SET [Type] = [Type] + 3 WHERE [Type] = 8 OR [Type] = 9",
        "UPDATE [Places] SET [Type] = [Type] + 2 WHERE [Type] = 7",
        "UPDATE [Places] SET [Type] = [Type] + 1 WHERE [Type] = 5 OR [Type] = 6",
    };
    int changed = 0;
    for (const char* statement : kStatements)
        changed += db.Execute(QString::fromLatin1(statement));
    return changed;
}

} // namespace

// Failure shows only as an exception; the return value is true whenever the function returns. If a
// step throws, report stays untouched, even though earlier steps are already committed.
bool MigrateDatabaseData(DbDatabase& db, int dataVersion, QString& report)
{
    int changed = 0;
    // Tests for this one version exactly; other data below the first step goes straight to the
    // list.
    if (dataVersion == kOldestConvertedVersion) {
        db.BeginTrans();
        try {
            changed += RenumberOldestPlaceLevelsAndTypes(db);
            WriteDataVersion(db, QString::number(kOldestConvertedTo));
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
        // The new version is still below the first step's 20040000, so the whole list runs next.
        dataVersion = kOldestConvertedTo;
    }
    for (const MigrationStep& step : MigrationSteps()) {
        if (dataVersion >= step.version)
            continue;
        db.BeginTrans();
        try {
            changed += step.run(db);
            WriteDataVersion(db, QString::number(step.version));
            db.CommitTrans();
        } catch (...) {
            // The rollback undoes the step's rows and its stamp together before the error goes on
            // to the caller.
            db.Rollback();
            throw;
        }
        dataVersion = step.version;
    }
    // With nothing counted, report gets neither a separator nor a text.
    if (changed > 0) {
        if (!report.isEmpty())
            report += QStringLiteral("; ");
        report += FormatText(ResCountString(kStrRecordsConverted, {changed}), changed);
    }
    return true;
}
