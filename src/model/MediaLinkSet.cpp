/*
 * Keeps the table that ties media to other records and turns those ties into lists of media. A
 * link is identified by the letter of the record's type, the record's ID and the media ID; the
 * primary mark is extra. Deletes, moves and marks run as SQL straight on the database, so they do
 * not refresh the row this recordset stands on. The list openers share one query and differ in
 * their WHERE clause.
 */
#include "model/MediaLinkSet.h"

#include "foundation/StringLoader.h"
#include "model/MediaSet.h"
#include "model/RecordKinds.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

// The letters that link media, with the string ids of their labels, in the
// order labels are looked up.
struct LinkLabel {
    char letter;
    int stringId;
};
constexpr LinkLabel kLinkLabels[] = {{'I', 483}, {'F', 41639}, {'E', 41648}, {'P', 570}, {'S', 538}, {'R', 547}};

// The WHERE clauses test columns of the link table, so media without a link, which the LEFT JOIN
// alone would return with nulls, drop out.
constexpr char kMediaOfRecords[] = "SELECT Multimedia.* FROM Multimedia "
                                   "LEFT JOIN [Multimedia Link] ON Multimedia.ID = [Multimedia Link].[Multimedia Ref] ";

// The where text follows the join directly, so it has to bring its own WHERE; params fill its
// placeholders. Nothing groups the rows: a media linked to two matching records comes out twice.
std::unique_ptr<CMediaSet> OpenMediaList(DbDatabase* db, const QString& where, const QVariantList& params)
{
    auto media = std::make_unique<CMediaSet>(db);
    media->Open(dbOpenDynaset, QLatin1String(kMediaOfRecords) + where + QStringLiteral(" ORDER BY Multimedia.ID"), params);
    media->m_RecordKind = kKindMedia;
    return media;
}

} // namespace

CMediaLinkSet::CMediaLinkSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CMediaLinkSet::GetDefaultSQL() const
{
    return QStringLiteral("[Multimedia Link]");
}

void CMediaLinkSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Long(QStringLiteral("[Multimedia Ref]"), m_MultimediaRef);
    fx.Bool(QStringLiteral("[Primary]"), m_Primary);
}

// ---- Links of a record ----------------------------------------------------

int CMediaLinkSet::DeleteLinks(const QString& refType, int ref, int media)
{
    if (media < 1)
        return GetDatabase()->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ?"),
            {refType, ref});
    return GetDatabase()->Execute(
        QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ? AND [Multimedia Ref] = ?"),
        {refType, ref, media});
}

// With links to media 4 and 9 and no mark, the link to 4 is updated, because the rows come in
// media ID order. A mark already on 9 ends the loop and nothing is written.
bool CMediaLinkSet::EnsurePrimary(const QString& refType, int ref)
{
    DbDatabase* db = GetDatabase();
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Multimedia Ref], [Primary] FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ? "
                       "ORDER BY [Multimedia Ref]"),
        {refType, ref});
    if (rows.isEmpty())
        return false;
    for (const QVariantList& row : rows) {
        if (row.value(1).toInt() != 0)
            return true;
    }
    db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Primary] = 1 WHERE [Ref Type] = ? AND [Ref] = ? AND "
                               "[Multimedia Ref] = ?"),
        {refType, ref, rows.first().value(0)});
    return true;
}

int CMediaLinkSet::ReplaceRef(const QString& refType, int oldRef, int newRef)
{
    DbDatabase* db = GetDatabase();
    // Links that both records have go first, or the UPDATE would tie the new record to the same
    // media twice. With record 5 linked to media 7 and 9 and record 8 to 9, moving 5 to 8 deletes
    // 5-9 and turns 5-7 into 8-7.
    db->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = ?1 AND [Ref] = ?2 AND [Multimedia Ref] IN "
                               "(SELECT [Multimedia Ref] FROM [Multimedia Link] WHERE [Ref Type] = ?1 AND [Ref] = ?3)"),
        {refType, oldRef, newRef});
    // The count covers the moved links, not those deleted above: 1 in that example.
    return db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
        {newRef, refType, oldRef});
}

// ---- Copies, labels and lists -------------------------------------------------

bool CMediaLinkSet::CopyLink(const CMediaLinkSet& source, int ref, int media)
{
    DbDatabase* db = GetDatabase();
    try {
        // The row goes in unmarked, and IGNORE skips it when it would break a unique key. A source
        // that is not primary therefore never clears the mark of an existing link.
        db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES (?, ?, ?, 0)"),
            {source.m_RefType, ref, media});
        if (source.m_Primary)
            db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Primary] = 1 WHERE [Ref Type] = ? AND [Ref] = ? "
                                       "AND [Multimedia Ref] = ?"),
                {source.m_RefType, ref, media});
    } catch (const DbException& error) {
        ShowOrPassOn(db, error);
        return false;
    }
    return true;
}

int CMediaLinkSet::GetRefTypeLabelId() const
{
    for (const LinkLabel& label : kLinkLabels) {
        if (m_RefType == QLatin1Char(label.letter))
            return label.stringId;
    }
    return 0;
}

// The text has to equal what ResString gives, letter case included. If two entries had the same
// label, the earlier one in kLinkLabels would win.
QString CMediaLinkSet::RefTypeFromLabel(const QString& label)
{
    for (const LinkLabel& entry : kLinkLabels) {
        if (ResString(entry.stringId) == label)
            return QString(QLatin1Char(entry.letter));
    }
    return QStringLiteral("U");
}

std::unique_ptr<CMediaSet> CMediaLinkSet::OpenMediaOfRecord(const QString& refType, int ref)
{
    if (ref > 0)
        return OpenMediaList(GetDatabase(), QStringLiteral("WHERE [Multimedia Link].[Ref Type] = ? AND [Multimedia Link].Ref = ?"),
            {refType, ref});
    return OpenMediaList(GetDatabase(), QStringLiteral("WHERE [Multimedia Link].[Ref Type] = ?"), {refType});
}

// Both parents are tested with ?1, so the one parameter serves twice. The IN subquery only tests
// membership and adds no rows of its own to the join.
std::unique_ptr<CMediaSet> CMediaLinkSet::OpenMediaOfFamilies(int individualId)
{
    return OpenMediaList(GetDatabase(),
        QStringLiteral("WHERE [Multimedia Link].[Ref Type] = 'F' AND [Multimedia Link].Ref IN "
                       "(SELECT ID FROM Families WHERE Families.Father = ?1 OR Families.Mother = ?1)"),
        {individualId});
}

std::unique_ptr<CMediaSet> CMediaLinkSet::OpenMediaOfEvents(int individualId)
{
    return OpenMediaList(GetDatabase(),
        QStringLiteral("WHERE [Multimedia Link].[Ref Type] = 'E' AND [Multimedia Link].Ref IN "
                       "(SELECT ID FROM Events WHERE Events.[Primary] = ?1 OR Events.Spouse = ?1 OR Events.Other = ?1)"),
        {individualId});
}
