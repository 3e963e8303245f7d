/*
 * Turns the fields of a search filter into lists of matching ids for contacts, place names, media
 * and individuals, and reads the facts needed to show such rows. The finders share one path:
 * simple conditions go into one statement, grouped counts are loaded beforehand into hashes, and a
 * loop over the rows applies what remains. Because that loop can drop rows but does not move them,
 * the order comes from the ORDER BY of the statement. In the statements a typed ID takes the place
 * of the typed name. Parameters are bound by position, so each condition must append its text and
 * its value together. Nothing is kept between calls.
 */
#include "database/PickerFilters.h"

#include "foundation/Calendars.h"
#include "foundation/NumberCondition.h"
#include "foundation/Phonetic.h"
#include "foundation/SortDate.h"
#include "foundation/TextFolding.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/LikePattern.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// An ID typed into an ID filter; 0 when the text is no number.
int TypedId(const QString& text)
{
    // The whole trimmed text has to be a number: " 12 " gives 12, "12a" gives 0. Callers still
    // apply the condition with that 0 instead of dropping it.
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? id : 0;
}

// A typed prefix: Jet's "*" and "?" stay wildcards, LIKE's own characters
// are literal.
QString PrefixPattern(const QString& text)
{
    // The added % makes it a prefix search, so "Sm" becomes "Sm%". A statement using the pattern
    // must also carry kLikeEscapeClause, or the escaped characters would not count as literal.
    return JetPatternToLike(text) + QLatin1Char('%');
}

// The statement must return the key in its first column and the count in its second, with one row
// per key, since a repeated key would overwrite the earlier count. Keys without records are
// absent, and callers read them with value(), which gives 0; that is how a condition on zero links
// can match.
QHash<int, int> CountsBy(DbDatabase& db, const QString& sql)
{
    QHash<int, int> counts;
    for (const QVariantList& row : db.Query(sql))
        counts.insert(row.value(0).toInt(), row.value(1).toInt());
    return counts;
}

// Runs one count per flag and stops at the first one missing; an empty list passes. Table and
// column names cannot be bound as parameters, so they are placed in the text and must be constants
// of the code, while the id and the flag are bound.
bool HasEveryFlag(DbDatabase& db, const QString& table, const QString& column, int id, const QList<int>& flags)
{
    for (int flag : flags) {
        if (db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [%2] = ? AND [Flag ID] = ?").arg(table, column),
                  {id, flag})
                .toInt()
            == 0)
            return false;
    }
    return true;
}

QList<int> Ids(const QList<QVariantList>& rows)
{
    QList<int> ids;
    ids.reserve(rows.size());
    for (const QVariantList& row : rows)
        ids.append(row.value(0).toInt());
    return ids;
}

} // namespace

QList<int> FindContactGroups(DbDatabase& db, const ContactGroupFilter& filter)
{
    // The place is selected as well because its condition is tested in the loop and not in the
    // statement.
    QString sql = QStringLiteral("SELECT [ID], [Place] FROM [Contacts] WHERE [Group] <> 0");
    QVariantList params;
    if (!filter.idText.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND [ID] = ?");
        params.append(TypedId(filter.idText));
    } else if (!filter.nameText.isEmpty()) {
        // Both variants hold exactly one question mark, so the single pattern appended below fits
        // whichever column is chosen.
        sql += (filter.byAddress ? QStringLiteral(" AND [Address 1] LIKE ?") : QStringLiteral(" AND [Name] LIKE ?"))
            + QString::fromLatin1(kLikeEscapeClause);
        params.append(PrefixPattern(filter.nameText));
    }
    sql += QStringLiteral(" ORDER BY [ID]");
    const QString condition = filter.linksCount.trimmed();
    // The grouping over all links is paid for only when a condition on the count was typed.
    const QHash<int, int> links = condition.isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT [Contact Ref], count(*) FROM [Contact Links] GROUP BY [Contact Ref]"));
    QList<int> ids;
    for (const QVariantList& row : db.Query(sql, params)) {
        const int id = row.value(0).toInt();
        // A place id of 0 in the filter stands for no condition.
        if (filter.placeId != 0 && row.value(1).toInt() != filter.placeId)
            continue;
        // A group without links has no entry in the hash and is compared as 0.
        if (!condition.isEmpty() && !MatchNumberCondition(links.value(id), condition))
            continue;
        ids.append(id);
    }
    return ids;
}

namespace {

// Per place, the records that refer to any of its names: events and
// sources by place, sources kept at a repository place, contacts by local
// site and by place, searches by repository and place research targets.
QHash<int, int> PlaceUses(DbDatabase& db)
{
    // UNION ALL keeps repeated references, so each one counts: a place with two names, one used by
    // three events and the other by one source, gets 4. A contact naming the same place as local
    // site and as place adds 2. References point at name rows; the join turns them into places.
    return CountsBy(db, QStringLiteral(
        "SELECT n.[Place ID], count(*) FROM [Place Names] n JOIN ("
        " SELECT [Place] AS ref FROM [Events] WHERE [Place] > 0"
        " UNION ALL SELECT [Place] FROM [Sources] WHERE [Place] > 0"
        " UNION ALL SELECT [Repository Ref] FROM [Sources] WHERE [Repository Type] = 34 AND [Repository Ref] > 0"
        " UNION ALL SELECT [Local Site] FROM [Contacts] WHERE [Local Site] > 0"
        " UNION ALL SELECT [Place] FROM [Contacts] WHERE [Place] > 0"
        " UNION ALL SELECT [Repository ID] FROM [Searches] WHERE [Repository ID] > 0"
        " UNION ALL SELECT [Main ID] FROM [Research] WHERE [Type] IN (1, 257) AND [Main ID] > 0"
        ") r ON r.ref = n.[ID] GROUP BY n.[Place ID]"));
}

} // namespace

QString PlaceFullName(DbDatabase& db, int nameId)
{
    QStringList parts;
    QSet<int> seen;
    // A damaged chain of parents must not loop.
    for (int id = nameId; id > 0 && !seen.contains(id);) {
        seen.insert(id);
        const QVariantList row
            = db.Query(QStringLiteral("SELECT [Name], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {id}).value(0);
        // A parent id without a row ends the chain but keeps the parts gathered so far. An unknown
        // starting id gives an empty text.
        if (row.isEmpty())
            break;
        parts.append(row.value(0).toString());
        id = row.value(1).toInt();
    }
    return parts.join(QStringLiteral(", "));
}

// Returns ids of name rows, not of places, so a place with several matching names appears several
// times. The counts and flags tested in the loop belong to the place and are therefore the same
// for all its names.
QList<int> FindPlaceNames(DbDatabase& db, const PlaceNameFilter& filter)
{
    // "WHERE 1" is always true and lets each condition below start with AND, whichever of them are
    // present.
    QString sql = QStringLiteral("SELECT n.[ID], n.[Place ID], n.[Level], n.[Parent ID], p.[Type], n.[Change Date]"
                                 " FROM [Place Names] n LEFT JOIN [Places] p ON p.[ID] = n.[Place ID] WHERE 1");
    QVariantList params;
    // Only the part before the first comma can be compared with the name column. For "Paris, Fr"
    // the statement looks for "Paris%", and the loop later checks the rest against the full name.
    const QString head = filter.nameText.section(QLatin1Char(','), 0, 0).trimmed();
    const bool wholeText = filter.nameText.contains(QLatin1Char(','));
    if (!filter.idText.trimmed().isEmpty()) {
        // This compares the place, not the name row, so one typed ID can bring back all names of
        // that place.
        sql += QStringLiteral(" AND n.[Place ID] = ?");
        params.append(TypedId(filter.idText));
    } else if (!head.isEmpty()) {
        sql += QStringLiteral(" AND n.[Name] LIKE ?") + QString::fromLatin1(kLikeEscapeClause);
        params.append(PrefixPattern(head));
    }
    // The lowest bit of the flags decides: 1 asks for odd values, 2 for even ones, and other
    // choices add no condition. A missing value counts as 0, hence even.
    if (filter.standardNames == 1)
        sql += QStringLiteral(" AND COALESCE(n.[Flags], 0) % 2 = 1");
    else if (filter.standardNames == 2)
        sql += QStringLiteral(" AND COALESCE(n.[Flags], 0) % 2 = 0");
    // This range is applied on every search and includes both ends, so the caller has to fill in
    // both bounds. A missing level counts as 0.
    sql += QStringLiteral(" AND COALESCE(n.[Level], 0) BETWEEN ? AND ?");
    params << filter.lowestLevel << filter.highestLevel;
    if (filter.parentId != 0) {
        sql += QStringLiteral(" AND n.[Parent ID] = ?");
        params.append(filter.parentId);
    }
    if (filter.level > 0) {
        sql += QStringLiteral(" AND n.[Level] = ?");
        params.append(filter.level);
    }
    // The choice is one higher than the stored type so that 0 can mean no condition: choice 1 asks
    // for type 0. Names whose place row is missing have no type here and drop out.
    if (filter.placeType > 0) {
        sql += QStringLiteral(" AND p.[Type] = ?");
        params.append(filter.placeType - 1);
    }
    sql += filter.sortByName ? QStringLiteral(" ORDER BY n.[Name]") : QStringLiteral(" ORDER BY n.[Place ID]");
    // DESC must be added before the name id, so it turns only the main column round. Rows that tie
    // there stay in ascending order of name id.
    if (filter.descending)
        sql += QStringLiteral(" DESC");
    sql += QStringLiteral(", n.[ID]");

    const QString namesCondition = filter.namesCount.trimmed();
    const QString subCondition = filter.subPlacesCount.trimmed();
    const QHash<int, int> names = namesCondition.isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT [Place ID], count(*) FROM [Place Names] GROUP BY [Place ID]"));
    // Counts child places and not child names: a sub-place with two names below the same parent
    // counts once. Children below any name of the parent place are added to that place.
    const QHash<int, int> subPlaces = subCondition.isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT parent.[Place ID], count(DISTINCT child.[Place ID]) FROM [Place Names] child"
                                      " JOIN [Place Names] parent ON parent.[ID] = child.[Parent ID]"
                                      " GROUP BY parent.[Place ID]"));
    const QString usesCondition = filter.usesCount.trimmed();
    const QHash<int, int> uses = usesCondition.isEmpty() ? QHash<int, int>() : PlaceUses(db);
    QList<int> ids;
    for (const QVariantList& row : db.Query(sql, params)) {
        const int nameId = row.value(0).toInt();
        const int placeId = row.value(1).toInt();
        if (!usesCondition.isEmpty() && !MatchNumberCondition(uses.value(placeId), usesCondition))
            continue;
        // A name without a change date cannot match a typed date and is dropped. The stored number
        // is turned into a sort date first because the comparison works on sort dates.
        if (filter.changedDate != 0) {
            const QVariant changed = row.value(5);
            if (changed.isNull())
                continue;
            const int sortDate = SortDateFromDateTime(DbDateTime(changed.toDouble()).ToDateTime());
            if (!DateRangesOverlap(sortDate, QString(), filter.changedDate, filter.changedText))
                continue;
        }
        if (!namesCondition.isEmpty() && !MatchNumberCondition(names.value(placeId), namesCondition))
            continue;
        if (!subCondition.isEmpty() && !MatchNumberCondition(subPlaces.value(placeId), subCondition))
            continue;
        // Climbs from the parent of the row, so a place name does not lie within itself. With name
        // 7 below 3 and 3 below 1, a search within 1 looks at 3, then at 1, and accepts. The set
        // of seen ids ends a chain that loops, and a parent without a row reads as 0, which ends
        // it too.
        if (filter.withinId > 0) {
            bool within = false;
            QSet<int> seen;
            for (int parent = row.value(3).toInt(); parent > 0 && !seen.contains(parent);) {
                if (parent == filter.withinId) {
                    within = true;
                    break;
                }
                seen.insert(parent);
                parent = db.QueryValue(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {parent}).toInt();
            }
            if (!within)
                continue;
        }
        if (!filter.flags.isEmpty()
            && !HasEveryFlag(db, QStringLiteral("Place Flags"), QStringLiteral("Place ID"), placeId, filter.flags))
            continue;
        // The statement compared only the first part. "Paris, Fr" now keeps "Paris, France" and
        // drops "Paris, Texas". The test stands last because it runs one query for each level of
        // the name.
        if (wholeText && !PlaceFullName(db, nameId).startsWith(filter.nameText.trimmed(), Qt::CaseInsensitive))
            continue;
        ids.append(nameId);
    }
    return ids;
}

namespace {

// The columns a media search compares, by field choice.
const char* const kMediaFieldColumns[] = {"[Name]", "[File Name]", "[Title]", "", "[Description]", "[Location]"};

// The media linked to records of one type (every record when ref < 1).
QString DirectLinks(const QString& type, int ref)
{
    // The values are written into the text because LinkedMedia joins several such parts into one
    // statement that it runs without parameters. The type is a constant letter there and the
    // reference a number.
    return QStringLiteral("SELECT [Multimedia Ref] FROM [Multimedia Link] WHERE [Ref Type] = '%1'%2")
        .arg(type, ref >= 1 ? QStringLiteral(" AND [Ref] = %1").arg(ref) : QString());
}

// The media linked to the families of which the individual is a parent.
QString FamilyLinks(int individual)
{
    // Below 1 both the join and the condition are left out, so the media of all families qualify.
    // Otherwise the same number is put in for father and mother.
    return QStringLiteral("SELECT l.[Multimedia Ref] FROM [Multimedia Link] l%1 WHERE l.[Ref Type] = 'F'%2")
        .arg(individual >= 1 ? QStringLiteral(" JOIN [Families] f ON f.[ID] = l.[Ref]") : QString(),
             individual >= 1 ? QStringLiteral(" AND (f.[Father] = %1 OR f.[Mother] = %1)").arg(individual) : QString());
}

// The media linked to the events in which the individual takes part.
QString EventLinks(int individual)
{
    // Works like FamilyLinks, with three columns of the event in which the individual can stand.
    return QStringLiteral("SELECT l.[Multimedia Ref] FROM [Multimedia Link] l%1 WHERE l.[Ref Type] = 'E'%2")
        .arg(individual >= 1 ? QStringLiteral(" JOIN [Events] e ON e.[ID] = l.[Ref]") : QString(),
             individual >= 1
                 ? QStringLiteral(" AND (e.[Primary] = %1 OR e.[Spouse] = %1 OR e.[Other] = %1)").arg(individual)
                 : QString());
}

// The ids of the media the linked-record condition admits.
QSet<int> LinkedMedia(DbDatabase& db, int kind, int id)
{
    QStringList parts;
    switch (kind) {
    // Kind 1 is the sum of kinds 2, 3 and 4: media linked to the person, to the person's families
    // and to the person's events.
    case 1: parts << DirectLinks(QStringLiteral("I"), id) << FamilyLinks(id) << EventLinks(id); break;
    case 2: parts << DirectLinks(QStringLiteral("I"), id); break;
    case 3: parts << FamilyLinks(id); break;
    case 4: parts << EventLinks(id); break;
    case 5: parts << DirectLinks(QStringLiteral("F"), id); break;
    case 6: parts << DirectLinks(QStringLiteral("E"), id); break;
    case 7: parts << DirectLinks(QStringLiteral("P"), id); break;
    case 8: parts << DirectLinks(QStringLiteral("S"), id); break;
    case 9: parts << DirectLinks(QStringLiteral("R"), id); break;
    // An unknown kind leaves no parts and so an empty set. FindMedia then finds nothing for it,
    // instead of ignoring the condition.
    default: break;
    }
    QSet<int> ids;
    if (!parts.isEmpty()) {
        // UNION drops repeats, so a picture linked both to a person and to one of the person's
        // events comes back once.
        for (const QVariantList& row : db.Query(parts.join(QStringLiteral(" UNION "))))
            ids.insert(row.value(0).toInt());
    }
    return ids;
}

// The caption note against a typed text: compared with case; a trailing
// "*" is dropped, a leading "*" lets the rest stand anywhere.
bool NoteMatches(const QString& note, QString typed)
{
    // The trailing star has to go first: "*son*" becomes "*son" and then a search for "son"
    // anywhere, while "son*" becomes a plain prefix test.
    if (typed.endsWith(QLatin1Char('*')))
        typed.chop(1);
    if (typed.startsWith(QLatin1Char('*')))
        return note.contains(typed.mid(1));
    return note.startsWith(typed);
}

} // namespace

QList<int> FindMedia(DbDatabase& db, const MediaFilter& filter)
{
    QString sql = QStringLiteral("SELECT [ID], [File Name], [Media Type] FROM [Multimedia] WHERE 1");
    QVariantList params;
    // The choice is used as an index into kMediaFieldColumns, so it is forced into 0 to 5. Field 3
    // is the caption note, which has no column there; each use below must treat it apart.
    const int field = qBound(0, filter.field, 5);
    if (!filter.idText.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND [ID] = ?");
        params.append(TypedId(filter.idText));
    } else if (!filter.nameText.isEmpty() && field != 3) {
        // The name is compared whole, the other columns by their first 100 characters.
        sql += (field == 0 ? QStringLiteral(" AND [Name] LIKE ?")
                           : QStringLiteral(" AND substr(%1, 1, 100) LIKE ?").arg(QLatin1String(kMediaFieldColumns[field])))
            + QString::fromLatin1(kLikeEscapeClause);
        params.append(PrefixPattern(filter.nameText));
    }
    const struct
    {
        int value;
        const char* column;
    } choices[] = {{filter.mediaType, "[Media Type]"}, {filter.setting, "[Setting]"}, {filter.subject, "[Subject]"}};
    // A negative choice means no condition, while 0 is a real value that also matches rows where
    // the column is missing.
    for (const auto& choice : choices) {
        if (choice.value >= 0) {
            sql += QStringLiteral(" AND COALESCE(%1, 0) = ?").arg(QLatin1String(choice.column));
            params.append(choice.value);
        }
    }
    const QString direction = filter.descending ? QStringLiteral(" DESC") : QString();
    switch (filter.sortColumn) {
    case 1: sql += QStringLiteral(" ORDER BY [Media Type]%1, [ID]%1").arg(direction); break;
    case 2: sql += QStringLiteral(" ORDER BY [Change Date]%1, [ID]%1").arg(direction); break;
    case 3:
        // Sorting by the searched field is impossible for the caption note, whose column text is
        // empty and would break the statement. It falls through to the order by ID.
        if (field != 3) {
            sql += QStringLiteral(" ORDER BY %1%2, [ID]%2").arg(QLatin1String(kMediaFieldColumns[field]), direction);
            break;
        }
        [[fallthrough]];
    default: sql += QStringLiteral(" ORDER BY [ID]") + direction; break;
    }
    const QString condition = filter.linksCount.trimmed();
    const QHash<int, int> links = condition.isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT [Multimedia Ref], count(*) FROM [Multimedia Link] GROUP BY [Multimedia Ref]"));
    const QSet<int> linked = filter.linkedKind > 0 ? LinkedMedia(db, filter.linkedKind, filter.linkedId) : QSet<int>();
    // The caption is tested in the loop, and not at all when an ID was typed, in keeping with the
    // statement, where the ID replaces the text.
    const bool byNote = field == 3 && !filter.nameText.isEmpty() && filter.idText.trimmed().isEmpty();
    QList<int> ids;
    for (const QVariantList& row : db.Query(sql, params)) {
        const int id = row.value(0).toInt();
        if (!condition.isEmpty() && !MatchNumberCondition(links.value(id), condition))
            continue;
        if (filter.linkedKind > 0 && !linked.contains(id))
            continue;
        // Keeps media whose file is not there. An empty file name passes at once, a path that
        // leads to a folder counts as missing, and media of type 4 that have a file name are left
        // out without a look at the disk.
        if (filter.missingFiles) {
            const QString fileName = row.value(1).toString();
            if (!fileName.isEmpty()) {
                if (row.value(2).toInt() == 4)
                    continue;
                // The resolver is optional; without one the stored name is used as the path.
                const QFileInfo file(filter.resolvePath ? filter.resolvePath(fileName) : fileName);
                if (file.exists() && !file.isDir())
                    continue;
            }
        }
        if (byNote) {
            // Several caption notes of one item are read in ID order and joined into one text, so
            // a prefix search is tested against the start of the earliest note.
            QStringList parts;
            for (const QVariantList& note : db.Query(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'M'"
                                                                     " AND [Ref] = ? AND [Note Type] = 'C' ORDER BY [ID]"),
                     {id}))
                parts << note.value(0).toString();
            if (!NoteMatches(parts.join(QStringLiteral("\\line ")), filter.nameText))
                continue;
        }
        if (!filter.flags.isEmpty()
            && !HasEveryFlag(db, QStringLiteral("Media Flags"), QStringLiteral("Media ID"), id, filter.flags))
            continue;
        ids.append(id);
    }
    return ids;
}

namespace {

// A bound of 0 is open, and two open bounds let everything through. Once one bound is set, an
// unknown value (0) fails: from 10 to 0 accepts 12 but refuses 9 and 0.
bool InWindow(int value, int from, int to)
{
    if (from == 0 && to == 0)
        return true;
    if (value == 0)
        return false;
    return (from == 0 || value >= from) && (to == 0 || value <= to);
}

// A person's date (no date: 0) against a typed date's window.
bool OverlapsTyped(int value, int typedDate, const QString& typedText)
{
    if (typedDate == 0)
        return true;
    // The unknown date is refused before the comparison, so 0 is not treated as a date.
    return value != 0 && DateRangesOverlap(value, QString(), typedDate, typedText);
}

// No box ticked means no condition. Otherwise the first letter decides regardless of case, and an
// empty text or a letter other than F, M or O belongs to the unknown ones.
bool SexPasses(const IndividualFilter& filter, const QString& sex)
{
    if (!(filter.female || filter.male || filter.unknown || filter.other))
        return true;
    const QChar first = sex.isEmpty() ? QChar() : sex.at(0).toUpper();
    if (first == QLatin1Char('F'))
        return filter.female;
    if (first == QLatin1Char('M'))
        return filter.male;
    if (first == QLatin1Char('O'))
        return filter.other;
    return filter.unknown;
}

} // namespace

// Works in two stages: the typed ID, the typed name or the whole table yields candidates in their
// final order, then the other conditions are tested person by person. A name row of 0 in a result
// tells that no name was searched.
QList<IndividualMatch> FindIndividuals(DbDatabase& db, const IndividualFilter& filter)
{
    // Candidates in order: (individual, name row).
    QList<IndividualMatch> candidates;
    const QString name = filter.nameText.trimmed();
    if (!filter.idText.trimmed().isEmpty()) {
        const int id = TypedId(filter.idText);
        // An ID that does not exist gives no candidate and hence an empty result.
        if (db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = ?"), {id}).toInt() > 0)
            candidates.append({id, 0});
    } else if (!name.isEmpty()) {
        // "Smith, Jo" splits into surname and given names at the first comma; further commas stay
        // in the given names. "Smith" and "Smith," both leave the given part empty.
        QString surname = name.section(QLatin1Char(','), 0, 0).trimmed();
        QString given = name.contains(QLatin1Char(',')) ? name.section(QLatin1Char(','), 1).trimmed() : QString();
        const QString surnameColumn = filter.ignoreDiacritics ? QStringLiteral("[Search Surname]") : QStringLiteral("[Surname]");
        const QString givenColumn = filter.ignoreDiacritics ? QStringLiteral("[Search Name]") : QStringLiteral("[Name]");
        // The typed text must be folded in the same step as the search columns are chosen, or
        // accented input would be compared with unaccented text.
        if (filter.ignoreDiacritics) {
            surname = FoldAccents(surname);
            given = FoldAccents(given);
        }
        const QString escape = QString::fromLatin1(kLikeEscapeClause);
        QString sql = QStringLiteral("SELECT [Ind ID], [ID], COALESCE([Principal], 0) FROM [Individual Names] WHERE ");
        QVariantList params;
        // One word may be either kind of name, so it is tried as the start of both, which needs
        // the same pattern bound twice.
        if (given.isEmpty()) {
            sql += QStringLiteral("(%1 LIKE ?%3 OR %2 LIKE ?%3)").arg(surnameColumn, givenColumn, escape);
            params << PrefixPattern(surname) << PrefixPattern(surname);
        } else {
            // After a comma the surname is taken as complete: "Smith, Jo" finds John Smith but not
            // John Smithson.
            sql += QStringLiteral("(%1 = ? AND %2 LIKE ?%3)").arg(surnameColumn, givenColumn, escape);
            params << surname << PrefixPattern(given);
        }
        // A text such as ", Jo" has no surname to build a phonetic key from, so the term is left
        // out.
        if (filter.soundsLike && !surname.isEmpty()) {
            sql += QStringLiteral(" OR [Phonetic Surname] = ?");
            params << QString(PhoneticKey(surname));
        }
        sql += QStringLiteral(" ORDER BY [Surname], [Name], [Ind ID], [ID]");
        // Each individual once: its principal name when that matched, else
        // the first matching name.
        QHash<int, qsizetype> seen;
        for (const QVariantList& row : db.Query(sql, params)) {
            const IndividualMatch match{row.value(0).toInt(), row.value(1).toInt()};
            const bool principal = row.value(2).toInt() != 0;
            const auto it = seen.constFind(match.individual);
            // The hash holds the position in the candidate list and not the match, so that a
            // principal name found later can replace the entry where it stands. The person thus
            // keeps the place given by the first matching name.
            if (it == seen.constEnd()) {
                seen.insert(match.individual, candidates.size());
                candidates.append(match);
            } else if (principal) {
                candidates[it.value()] = match;
            }
        }
    } else {
        for (int id : Ids(db.Query(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] > 0 ORDER BY [ID]"))))
            candidates.append({id, 0});
    }

    // These three counts are loaded only for conditions that were typed, once for all candidates.
    // A person missing from them is compared as 0.
    const QHash<int, int> parentFamilies = filter.parentFamilies.trimmed().isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT [Child Ref], count(*) FROM [Child to Family Links] GROUP BY [Child Ref]"));
    const QHash<int, int> spouseFamilies = filter.spouseFamilies.trimmed().isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT [Spouse Ref], count(*) FROM [Spouse to Family Links] GROUP BY [Spouse Ref]"));
    // Adds up the child links over all families of the person: two children in one and three in
    // another give 5.
    const QHash<int, int> children = filter.children.trimmed().isEmpty()
        ? QHash<int, int>()
        : CountsBy(db, QStringLiteral("SELECT s.[Spouse Ref], count(c.[ID]) FROM [Spouse to Family Links] s"
                                      " JOIN [Child to Family Links] c ON c.[Family Ref] = s.[Family Ref]"
                                      " GROUP BY s.[Spouse Ref]"));
    QSet<int> partners;
    if (filter.partnersOf != 0) {
        // Joins the family links with themselves: whoever shares a family with the given person,
        // except that person, is a partner.
        for (const QVariantList& row : db.Query(
                 QStringLiteral("SELECT o.[Spouse Ref] FROM [Spouse to Family Links] s JOIN [Spouse to Family Links] o"
                                " ON o.[Family Ref] = s.[Family Ref] AND o.[Spouse Ref] <> s.[Spouse Ref] WHERE s.[Spouse Ref] = ?"),
                 {filter.partnersOf}))
            partners.insert(row.value(0).toInt());
    }
    QList<IndividualMatch> result;
    for (const IndividualMatch& match : std::as_const(candidates)) {
        const QVariantList person = db.Query(
            QStringLiteral("SELECT COALESCE([From Date], 0), COALESCE([To Date], 0), [Sex] FROM [Individuals] WHERE [ID] = ?"),
            {match.individual}).value(0);
        // A name row can point at an individual who has no row; such a candidate is dropped here.
        if (person.isEmpty())
            continue;
        // [From Date] is tested as the birth and [To Date] as the death, each against a window of
        // numbers and against a typed date. Both tests must pass.
        if (!InWindow(person.value(0).toInt(), filter.birthFrom, filter.birthTo)
            || !InWindow(person.value(1).toInt(), filter.deathFrom, filter.deathTo)
            || !OverlapsTyped(person.value(0).toInt(), filter.birthDate, filter.birthText)
            || !OverlapsTyped(person.value(1).toInt(), filter.deathDate, filter.deathText)
            || !SexPasses(filter, person.value(2).toString()))
            continue;
        if (filter.partnersOf != 0 && !partners.contains(match.individual))
            continue;
        if (!filter.parentFamilies.trimmed().isEmpty()
            && !MatchNumberCondition(parentFamilies.value(match.individual), filter.parentFamilies.trimmed()))
            continue;
        if (!filter.spouseFamilies.trimmed().isEmpty()
            && !MatchNumberCondition(spouseFamilies.value(match.individual), filter.spouseFamilies.trimmed()))
            continue;
        if (!filter.children.trimmed().isEmpty()
            && !MatchNumberCondition(children.value(match.individual), filter.children.trimmed()))
            continue;
        // Stands last because it runs up to one query per flag for each person who is left.
        if (!filter.flags.isEmpty()
            && !HasEveryFlag(db, QStringLiteral("Individual Flags"), QStringLiteral("Ind ID"), match.individual, filter.flags))
            continue;
        result.append(match);
    }
    return result;
}

// The statement must hold %1 where the list of question marks belongs. 950 ids are read in runs of
// 400, 400 and 150, and no ids run no query. Rows do not follow the order of the ids, and an ORDER
// BY would sort only within a run, which is why the callers here put the rows into a hash.
QList<QVariantList> QueryForIds(DbDatabase& db, const QString& sql, const QList<int>& ids)
{
    // SQLite binds at most a few hundred parameters safely on every build.
    constexpr qsizetype kChunk = 400;
    QList<QVariantList> rows;
    for (qsizetype start = 0; start < ids.size(); start += kChunk) {
        const qsizetype count = qMin(kChunk, ids.size() - start);
        QVariantList params;
        params.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            params.append(ids[start + i]);
        // The loop guarantees at least one id in each run, so the first mark stands alone and the
        // rest follow with commas: three ids give "?,?,?".
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(",?").repeated(count - 1);
        rows += db.Query(sql.arg(marks), params);
    }
    return rows;
}

// Name rows that no longer exist are absent from the result, so a lookup with value() gives 0 for
// them.
QHash<int, int> PersonsOfNameRows(DbDatabase& db, const QList<int>& nameRows)
{
    QHash<int, int> persons;
    for (const QVariantList& row :
         QueryForIds(db, QStringLiteral("SELECT [ID], [Ind ID] FROM [Individual Names] WHERE [ID] IN (%1)"), nameRows))
        persons.insert(row.value(0).toInt(), row.value(1).toInt());
    return persons;
}

QList<int> AllIndividuals(DbDatabase& db, IndividualOrder order, bool descending)
{
    // The ID ends each order so that people with equal names have a fixed sequence.
    QString columns = order == IndividualOrder::ById ? QStringLiteral("[ID]")
        : order == IndividualOrder::ByGivenNames     ? QStringLiteral("[Name], [ID]")
                                                     : QStringLiteral("[Surname], [Name], [ID]");
    // Each closing bracket gets its own DESC, since SQL applies the word to one column only:
    // "[Name], [ID]" becomes "[Name] DESC, [ID] DESC".
    if (descending)
        columns.replace(QStringLiteral("]"), QStringLiteral("] DESC"));
    QList<int> ids;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] > 0 ORDER BY ") + columns))
        ids.append(row.value(0).toInt());
    return ids;
}

QHash<int, IndividualRowFacts> ReadIndividualRows(DbDatabase& db, const QList<int>& ids, bool byNameRow)
{
    // Both statements return the same eight columns in the same order, so one loop reads either; a
    // change to one must be made in the other. The first column is the key of the result: the name
    // row or the individual, as asked. Read by individual, the name counts as principal with type
    // 0. Read by name row, a missing individual leaves both dates at 0.
    const QString sql = byNameRow
        ? QStringLiteral("SELECT n.[ID], n.[Ind ID], n.[Name], n.[Surname], COALESCE(n.[Principal], 0), n.[Type],"
                         " COALESCE(i.[From Date], 0), COALESCE(i.[To Date], 0)"
                         " FROM [Individual Names] n LEFT JOIN [Individuals] i ON i.[ID] = n.[Ind ID] WHERE n.[ID] IN (%1)")
        : QStringLiteral("SELECT [ID], [ID], [Name], [Surname], 1, 0, COALESCE([From Date], 0), COALESCE([To Date], 0)"
                         " FROM [Individuals] WHERE [ID] IN (%1)");
    QHash<int, IndividualRowFacts> facts;
    for (const QVariantList& row : QueryForIds(db, sql, ids)) {
        IndividualRowFacts fact;
        fact.individual = row.value(1).toInt();
        fact.name = row.value(2).toString();
        fact.surname = row.value(3).toString();
        fact.principal = row.value(4).toInt() != 0;
        fact.nameType = row.value(5).toInt();
        fact.born = row.value(6).toInt();
        fact.died = row.value(7).toInt();
        facts.insert(row.value(0).toInt(), fact);
    }
    return facts;
}

MediaRowFacts ReadMediaRow(DbDatabase& db, int mediaId, int field)
{
    // The caption note is not a column: the caller reads it from the notes.
    static const char* const kFieldColumns[] = {"[Name]", "[File Name]", "[Title]", "''", "[Description]", "[Location]"};
    // For field 3 an empty literal fills the third column, which keeps the statement valid. The
    // column is chosen from a fixed table by an index forced into range, as a column name cannot
    // be bound.
    const QVariantList row
        = db.Query(QStringLiteral("SELECT COALESCE([Media Type], 0), [Change Date], %1 FROM [Multimedia] WHERE [ID] = ?")
                       .arg(QLatin1String(kFieldColumns[qBound(0, field, 5)])),
                   {mediaId})
              .value(0);
    MediaRowFacts facts;
    // An unknown id returns the untouched facts; the caller has to look at found before using the
    // rest.
    if (row.isEmpty())
        return facts;
    facts.found = true;
    facts.type = row.value(0).toInt();
    facts.changeDate = row.value(1);
    facts.field = row.value(2).toString();
    return facts;
}

PreviewFile MediaFileOf(DbDatabase& db, int mediaId)
{
    const QVariantList row
        = db.Query(QStringLiteral("SELECT [Media Type], [File Name] FROM [Multimedia] WHERE [ID] = ?"), {mediaId}).value(0);
    // Without a row both lookups yield empty values, so an unknown id gives type 0 and an empty
    // file name.
    return {row.value(0).toInt(), row.value(1).toString()};
}

PreviewFile PrimaryMediaFileOf(DbDatabase& db, const QString& letter, int id)
{
    // The letter is the record type stored with the link, as in DirectLinks. No order is given, so
    // with several primary links the database decides which one is returned.
    const QVariantList row = db.Query(QStringLiteral("SELECT m.[Media Type], m.[File Name] FROM [Multimedia Link] AS l "
                                                     "JOIN [Multimedia] AS m ON m.[ID] = l.[Multimedia Ref] "
                                                     "WHERE l.[Ref Type] = ? AND l.[Ref] = ? AND l.[Primary] <> 0 LIMIT 1"),
                                      {letter, id})
                                 .value(0);
    return {row.value(0).toInt(), row.value(1).toString()};
}

// One condition set is enough. A sort date of 0 and an empty text count as unset, but a typed date
// text counts even when its sort date is 0.
bool NarrowsList(const IndividualPickFilter& filter)
{
    return filter.birthSortDate || !filter.birthText.isEmpty() || filter.deathSortDate || !filter.deathText.isEmpty()
        || !filter.parentFamilies.isEmpty() || !filter.children.isEmpty() || !filter.spouseFamilies.isEmpty()
        || filter.male || filter.female || filter.unknown || filter.other || !filter.flagIds.isEmpty();
}

// The level and type choices use -1 for no choice, so 0 counts as a real condition.
bool NarrowsList(const PlacePickFilter& filter)
{
    return filter.withinId > 0 || filter.changedSortDate || !filter.usesCount.isEmpty() || !filter.namesCount.isEmpty()
        || !filter.subPlacesCount.isEmpty() || filter.levelChoice != -1 || filter.typeChoice != -1
        || !filter.flagIds.isEmpty();
}

// Here too -1 means no choice for setting, subject and type, while a linked kind narrows only
// above 0, the same test FindMedia makes.
bool NarrowsList(const MediaPickFilter& filter)
{
    return filter.setting != -1 || filter.subject != -1 || filter.mediaType != -1 || filter.linkedKind > 0
        || !filter.linksCount.isEmpty() || filter.missingFiles || !filter.flagIds.isEmpty();
}
