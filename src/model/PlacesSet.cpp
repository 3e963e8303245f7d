/*
 * Reads and writes the rows of [Places] and does the work that reaches into other tables: names,
 * flags, notes and references. A place row holds no name of its own, so the display texts first
 * choose a row of [Place Names] with StandardNameOf and then read it through CPlacesNamesSet.
 * AddNew fills in defaults, and Update, once a new row is saved, puts the RECENT flag on it.
 * MergePlaces moves everything to the kept row in one transaction and leaves the columns to
 * MergeFrom, which needs the set to stand on the kept row.
 */
#include "model/PlacesSet.h"

#include "model/RecentFlag.h"
#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "foundation/StringLoader.h"
#include "model/FlagWords.h"
#include "model/DataItems.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "model/ReferenceCatalogue.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlaceFlagsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordKinds.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kStrNoPlaceName = 2027;

} // namespace

CPlacesSet::CPlacesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindPlace;
}

// Defaulted here, where CPlaceFlagNamesSet is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
CPlacesSet::~CPlacesSet() = default;

QString CPlacesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Places]");
}

void CPlacesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Text(QStringLiteral("[ADM]"), m_ADM);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Place Sort Date]"), m_PlaceSortDate);
    fx.Text(QStringLiteral("[Place Date]"), m_PlaceDate);
    fx.Long(QStringLiteral("[Latitude]"), m_Latitude);
    fx.Long(QStringLiteral("[Longitude]"), m_Longitude);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// Rows whose name is null or empty do not compete. An odd [Flags] sorts first, then the lower
// sequence, then the lower ID: of names with flags and sequence (0, 1), (1, 3) and (null, 0) the
// second is chosen, and without it the third.
int CPlacesSet::StandardNameOf(DbDatabase& db, int placeId)
{
    DbStatement& stmt = db.CachedStatement(
        QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? AND COALESCE([Name], '') <> ''"
                       " ORDER BY COALESCE([Flags], 0) % 2 DESC, [Sequence], [ID] LIMIT 1"));
    stmt.BindInt64(1, placeId);
    const int id = stmt.Step() ? int(stmt.Int64(0)) : 0;
    stmt.Reset();
    return id;
}

void CPlacesSet::AddNew()
{
    CIDNameSet::AddNew();
    if (GetEditMode() != dbEditAdd)
        return;
    SetFieldLong(m_Level, 5);
    SetFieldLong(m_Type, 0);
    SetFieldLong(m_Latitude, 0);
    SetFieldLong(m_Longitude, 0);
    SetFieldText(m_PlaceDate, QString());
    SetFieldLong(m_PlaceSortDate, 0);
    SetFieldText(m_ADM, QString());
    SetFieldLong(m_Flags, 0);
}

void CPlacesSet::Update()
{
    // Taken before the base saves, because saving ends the add mode.
    const bool adding = GetEditMode() == dbEditAdd;
    CIDNameSet::Update();
    if (!adding || GetEditMode() != dbEditNone)
        return; // not a new place, or the save failed and said so
    // The flag is attached by m_ID, so the set has to move to the row just saved first.
    SetBookmarkSafe(GetLastModifiedBookmark());
    if (!m_recentFlagNames)
        m_recentFlagNames = std::make_unique<CPlaceFlagNamesSet>(GetDatabase());
    const int recent
        = m_recentFlagNames->AddDefaultFlag(QStringLiteral("RECENT"), kStrRecentFlag, kStrRecentDefinition);
    if (recent > 0)
        CPlaceFlagsSet(GetDatabase()).SetFlag(m_ID, recent, true);
}

QString CPlacesSet::GetDisplayName()
{
    return GetDisplayName(kPlaceShowWellknown);
}

QString CPlacesSet::GetDisplayName(int flags)
{
    const int standard = StandardNameOf(*GetDatabase(), m_ID);
    if (standard <= 0)
        return ResString(kStrNoPlaceName);
    CPlacesNamesSet names(GetDatabase());
    return names.GetFullName(standard, -1, flags);
}

QString CPlacesSet::GetParentNames()
{
    const int standard = StandardNameOf(*GetDatabase(), m_ID);
    CPlacesNamesSet names(GetDatabase());
    // The names set has to stand on the standard name here, since GetParentNames takes no ID,
    // unlike GetFullName.
    if (standard <= 0 || !names.OpenChecked() || !names.FindByID(standard))
        return ResString(kStrNoPlaceName);
    return names.GetParentNames();
}

namespace {

const char* const kPlaceFlagWords[] = {"Historical ", "Default ", "Wellknown "};

} // namespace

QString CPlacesSet::FormatFlagWords() const
{
    return FormatBitWords(LongOrZero(m_Flags), kPlaceFlagWords);
}

void CPlacesSet::ParseFlagWords(const QString& text)
{
    SetFieldLong(m_Flags, ParseBitWords(text, kPlaceFlagWords));
}

// Zero or null counts as lacking. A kept type of 0 takes a type of 3 from the other place, while a
// kept 2 stays 2. Of the three named flags, a bit set on either side ends up set.
void CPlacesSet::MergeFrom(const CPlacesSet& other)
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return;
    if (LongOrZero(m_Type) == 0)
        SetFieldLong(m_Type, LongOrZero(other.m_Type));
    SetFieldLong(m_Flags, LongOrZero(m_Flags) | (LongOrZero(other.m_Flags) & (kPlaceHistorical | kPlaceDefault | kPlaceWellknown)));
    if (LongOrZero(m_Latitude) == 0)
        SetFieldLong(m_Latitude, LongOrZero(other.m_Latitude));
    if (LongOrZero(m_Longitude) == 0)
        SetFieldLong(m_Longitude, LongOrZero(other.m_Longitude));
    // The text and its sort value move as a pair, decided by the sort value, so that they go on
    // describing the same date.
    if (LongOrZero(m_PlaceSortDate) == 0) {
        SetFieldText(m_PlaceDate, other.m_PlaceDate);
        SetFieldLong(m_PlaceSortDate, LongOrZero(other.m_PlaceSortDate));
    }
    Update();
}

namespace {
// The kind's label in the question before a deletion.
constexpr int kStrPlaceLabel = 570;
} // namespace

int CPlacesSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {kStrPlaceLabel, kTypePlace});
}

int CPlacesSet::MergePlaces(int keptId, int mergedId)
{
    DbDatabase* db = GetDatabase();
    if (!db || keptId <= 0 || mergedId <= 0 || keptId == mergedId)
        return 0;
    if (!IsOpen())
        Open();
    // The merged place is looked up first so that the set ends on the kept one.
    if (!CanUpdate() || !FindByID(mergedId) || !FindByID(keptId))
        return 0;
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        count += CPlaceFlagsSet(db).ReplacePlace(mergedId, keptId);
        count += CNotesSet(db).ReplaceRef(QStringLiteral("P"), mergedId, keptId);
        // The merged names follow the kept place's names in their order.
        const int base = db->QueryValue(QStringLiteral("SELECT COALESCE(max([Sequence]), 0) FROM [Place Names] "
                                                       "WHERE [Place ID] = ?"), {keptId}).toInt();
        const QList<QVariantList> names = db->Query(
            QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"), {mergedId});
        // If the kept place's highest sequence is 4, three merged names get 5, 6 and 7. Clearing
        // the lowest flag bit keeps StandardNameOf from preferring a merged name to the kept
        // place's own.
        for (qsizetype i = 0; i < names.size(); ++i)
            count += db->Execute(QStringLiteral("UPDATE [Place Names] SET [Place ID] = ?, [Sequence] = ?, "
                                                "[Flags] = COALESCE([Flags], 0) & ~1 WHERE [ID] = ?"),
                {keptId, base + 1 + int(i), names.at(i).value(0)});
        count += RepointReferences(*db, QStringLiteral("Places"), keptId, mergedId);
        CPlacesSet merged(db);
        merged.Open();
        if (!merged.FindByID(mergedId) || !FindByID(keptId))
            return false;
        MergeFrom(merged);
        // MergeFrom returns nothing, so an edit mode still open is the sign that its save failed;
        // returning false undoes the steps above.
        if (GetEditMode() != dbEditNone)
            return false;
        merged.Delete();
        count += 2;
        return true;
    });
    if (!done)
        return 0;
    // The document hears of the removal only after the transaction has succeeded.
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->SetRecordMark(mergedId, kTypePlace, CRecordsetOwner::kMarkRemove);
    return count;
}

int CPlacesSet::GetItemSurety(int item, int citation)
{
    // Only two items get past this test, so below it anything other than kItemPlaceRecord means
    // the R note.
    if (!IsOpen() || IsEOF() || IsBOF() || (item != kItemPlaceRecord && item != kItemPlaceRecordLast))
        return 0;
    CNotesSet notes(GetDatabase());
    return notes.GetCitationMarkerSurety(
        QStringLiteral("P"), m_ID, item == kItemPlaceRecord ? QStringLiteral("G") : QStringLiteral("R"), citation);
}

bool CPlacesSet::SetItemSurety(int item, int citation, int value)
{
    if (!IsOpen() || IsEOF() || IsBOF() || (item != kItemPlaceRecord && item != kItemPlaceRecordLast))
        return false;
    CNotesSet notes(GetDatabase());
    return notes.SetCitationMarkerSuffix(
        QStringLiteral("P"), m_ID, item == kItemPlaceRecord ? QStringLiteral("G") : QStringLiteral("R"), citation, value);
}
