/*
 * Answers small questions about records with one SELECT each. Ids and typed text travel as bound
 * parameters, while a table name passed in goes into the SQL through DbQuoteName. The two prefix
 * searches build their pattern with PrefixPattern. The id lookups rely on an empty QVariant
 * converting to 0.
 */
#include "model/RecordLookups.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbSchema.h"
#include "platform/db/LikePattern.h"

namespace {

// The wildcard is appended after escaping, or it would be escaped too: typed "50%" finds names
// that begin with those three characters.
QString PrefixPattern(const QString& prefix)
{
    return EscapeLikeLiteral(prefix) + QLatin1Char('%');
}

} // namespace

QString RecordName(DbDatabase& db, const QString& table, int id)
{
    return db.QueryValue(QStringLiteral("SELECT [Name] FROM %1 WHERE [ID] = ?").arg(DbQuoteName(table)), {id}).toString();
}

NameMatch FirstRecordNamed(DbDatabase& db, const QString& table, const QString& prefix)
{
    // An empty prefix would give the pattern "%", which matches every name that is not NULL.
    if (prefix.isEmpty())
        return {};
    const QVariantList row = db.Query(QStringLiteral("SELECT [ID], [Name] FROM %1 WHERE [Name] LIKE ?%2"
                                                     " ORDER BY [Name], [ID] LIMIT 1")
                                          .arg(DbQuoteName(table), QLatin1String(kLikeEscapeClause)),
                                      {PrefixPattern(prefix)})
                                 .value(0);
    return row.isEmpty() ? NameMatch{} : NameMatch{row.value(0).toInt(), row.value(1).toString()};
}

NameMatch FirstIndividualNamed(DbDatabase& db, const QString& prefix)
{
    if (prefix.isEmpty())
        return {};
    // A person with several names can match by any of them, so the name returned need not be the
    // principal one.
    const QVariantList row = db.Query(QStringLiteral("SELECT [Ind ID], [Name] FROM [Individual Names] WHERE [Name] LIKE ?%1"
                                                     " ORDER BY [Name], [Ind ID] LIMIT 1")
                                          .arg(QLatin1String(kLikeEscapeClause)),
                                      {PrefixPattern(prefix)})
                                 .value(0);
    return row.isEmpty() ? NameMatch{} : NameMatch{row.value(0).toInt(), row.value(1).toString()};
}

bool HasIndividuals(DbDatabase& db)
{
    return db.QueryValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM [Individuals] WHERE [ID] > 0)")).toInt() != 0;
}

int FirstIndividual(DbDatabase& db)
{
    // min over no rows gives NULL, which toInt turns into 0.
    return db.QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals] WHERE [ID] > 0")).toInt();
}

int PrincipalNameRow(DbDatabase& db, int individualId)
{
    // The higher [Principal] wins before [Sequence] counts: a row with 1 and sequence 2 beats one
    // with 0 and sequence 1. [ID] settles ties, so the answer is stable.
    return db
        .QueryValue(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"
                                   " ORDER BY [Principal] DESC, [Sequence], [ID] LIMIT 1"),
                    {individualId})
        .toInt();
}

int FirstResearchTarget(DbDatabase& db, int type, int mainId, int subId)
{
    return db
        .QueryValue(QStringLiteral("SELECT [ID] FROM [Research] WHERE [Type] = ? AND [Main ID] = ? AND [Sub ID] = ?"
                                   " ORDER BY [ID] LIMIT 1"),
                    {type, mainId, subId})
        .toInt();
}
