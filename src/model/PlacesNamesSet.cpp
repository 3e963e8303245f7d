#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/Collation.h"
#include "foundation/Languages.h"

CPlacesNamesSet::CPlacesNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CPlacesNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Names]");
}

void CPlacesNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Place ID]"), m_PlaceID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Long(QStringLiteral("[Parent ID]"), m_ParentID);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Name Sort Date]"), m_NameSortDate);
    fx.Text(QStringLiteral("[Name Date]"), m_NameDate);
    fx.Long(QStringLiteral("[Output]"), m_Output);
    fx.Text(QStringLiteral("[Wording]"), m_Wording);
    fx.Long(QStringLiteral("[Full ID]"), m_FullID);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Full names -------------------------------------------------------------

QString CPlacesNamesSet::GetFullName(int id, int /*level*/, int /*flags*/)
{
    int current = id != 0 ? id : m_ID;
    QStringList parts;
    // The parent chain is data: a loop in it must not hang the caller.
    for (int depth = 0; current > 0 && depth < 64; ++depth) {
        const QList<QVariantList> rows =
            GetDatabase()->Query(QStringLiteral("SELECT [Name], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {current});
        if (rows.isEmpty())
            break;
        const QString name = rows.first().value(0).toString();
        if (!name.isEmpty())
            parts << name;
        current = rows.first().value(1).toInt();
    }
    return parts.join(QStringLiteral(", "));
}

namespace {

struct PlaceNameRow
{
    QString name;
    int level = 0;
    int parent = 0;
};

bool ReadPlaceNameRow(DbDatabase* database, int id, PlaceNameRow& row)
{
    if (id <= 0)
        return false;
    const QList<QVariantList> rows = database->Query(
        QStringLiteral("SELECT [Name], [Level], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {id});
    if (rows.isEmpty())
        return false;
    row.name = rows.first().value(0).toString();
    row.level = rows.first().value(1).toInt();
    row.parent = rows.first().value(2).toInt();
    return true;
}

// Parent chains are data; a loop in one must not hang a sentence.
constexpr int kMaxChain = 64;

} // namespace

QString CPlacesNamesSet::GetLevelName(int id, int level, int /*flags*/)
{
    PlaceNameRow row;
    for (int depth = 0; depth < kMaxChain && ReadPlaceNameRow(GetDatabase(), id, row); ++depth) {
        if (row.level < level)
            return QString();
        if (row.level == level) {
            if (level != 6 || row.parent == id)
                return row.name;
            const QString higherSite = GetLevelName(row.parent, 6, 0);
            return higherSite.isEmpty() ? row.name : row.name + QStringLiteral(", ") + higherSite;
        }
        if (row.parent == id)
            break;
        id = row.parent;
    }
    return QString();
}

QString CPlacesNamesSet::FormatPlacePhrase(int id, PlacePhraseContext* context, int flags, int deepestLevel)
{
    const int language = context ? context->language : 0;
    QString there;
    if ((flags & kPhraseAlwaysThere) || ((flags & kPhraseThereWhenLast) && context && context->lastPlace == id)) {
        if (context)
            context->lastPlace = id;
        return GetSentenceWord(there, SW_THERE, language);
    }
    if (context)
        context->lastPlace = id;
    QString result;
    PlaceNameRow row;
    const int start = id;
    for (int depth = 0; depth < kMaxChain && ReadPlaceNameRow(GetDatabase(), id, row); ++depth) {
        if (row.level <= deepestLevel && !row.name.isEmpty()) {
            if (result.isEmpty() && (flags & kPhrasePrepositions)) {
                QString preposition;
                GetSentenceWord(preposition, row.level == 6 ? SW_AT : SW_IN, language);
                if (!preposition.isEmpty())
                    result = preposition + QLatin1Char(' ');
            } else if (!result.isEmpty()) {
                result += QStringLiteral(", ");
            }
            result += row.name;
            if (flags & kPhraseThisNameOnly)
                break;
        }
        if (row.level <= 1 || row.parent == id)
            break;
        id = row.parent;
    }
    if (context && !result.isEmpty())
        context->shown.insert(start, result);
    return result;
}

bool CPlacesNamesSet::LookupPlaceText(const QString& text)
{
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(',')))
        parts << part.trimmed();
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty() || parts.first().isEmpty())
        return false;
    const QString wanted = parts.join(QStringLiteral(", "));
    const QList<QVariantList> rows =
        GetDatabase()->Query(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = ? ORDER BY [ID]"), {parts.first()});
    for (const QVariantList& row : rows) {
        const int id = row.value(0).toInt();
        const QString full = GetFullName(id, -1, 32);
        if (parts.size() == 1 || CompareTextIgnoringCase(full, wanted) == 0) {
            if (!IsOpen() && !OpenChecked())
                return false;
            return FindByID(id);
        }
    }
    return false;
}
