/*
 * Turns typed text into record ids, and ids back into text, using the database of the given
 * document. One resolver is installed at a time; the default, made on first use, is
 * CDbLinkResolver. Type codes pick the route: individuals and places have branches of their own,
 * other kinds go through what the record-kind registry holds for the code. Resolve is where new
 * records may be made, while OpenRecord hands over to the opener set by SetRecordOpener.
 */
#include "ui/controls/LinkResolver.h"

#include "database/TamrixDoc.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/KindRecordsets.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordLookups.h"
#include "model/SourceTemplateSet.h"
#include "places/PlaceLookups.h"
#include "places/PlaceText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/LikePattern.h"
#include "ui/controls/LinkFlags.h"

using namespace LinkFlags;

namespace {

std::unique_ptr<CLinkResolver>& Installed()
{
    static std::unique_ptr<CLinkResolver> resolver = std::make_unique<CDbLinkResolver>();
    return resolver;
}

// The table recordset of a main-set type (individuals and places resolve
// through their name tables).
std::unique_ptr<CIDNameSet> MakeMainSet(int typeCode, DbDatabase* db)
{
    // A code the registry does not know gives no set, and that holds for source templates too.
    const RecordKindInfo* row = FindKindOfLinkCode(typeCode);
    if (!row)
        return {};
    if (row->kind != kKindNone)
        return NewRecordsetOfKind(db, row->kind);
    // Source templates are no record kind of their own.
    if (typeCode == kCodeSourceTemplates)
        return std::make_unique<CSourceTemplateSet>(db);
    return {};
}

DbDatabase* DatabaseOf(CTamrixDoc* doc)
{
    return doc ? doc->GetDatabase() : nullptr;
}

QString IndividualName(DbDatabase* db, int id)
{
    CIndividualsSet individuals(db);
    if (!individuals.OpenChecked() || !individuals.FindByID(id))
        return {};
    return individuals.GetDisplayName();
}

// Positions names on the stored place name whose whole text is the typed
// text. A name may hold commas itself (a place kept as the one name "Derby,
// Derbyshire, England"), which a reading part by part misses, so the whole
// text is compared before anything is parsed or made.
bool FindPlaceByWholeText(CPlacesNamesSet& names, const QString& text)
{
    // A trailing blank asks for the text itself, not for a completion.
    QString exact = text.trimmed() + QLatin1Char(' ');
    return names.LookupPlaceText(exact, 0, kSiteLevel, 1, 0, QString(), 0) > 0;
}

RecordOpener& InstalledOpener()
{
    static RecordOpener opener;
    return opener;
}

} // namespace

void SetRecordOpener(RecordOpener opener)
{
    InstalledOpener() = std::move(opener);
}

CLinkResolver& GetLinkResolver()
{
    return *Installed();
}

// The caller owns the returned resolver and can pass it back later to restore it; null puts a new
// default in place. A reference taken earlier from GetLinkResolver points at the returned object
// and dies with it.
std::unique_ptr<CLinkResolver> InstallLinkResolver(std::unique_ptr<CLinkResolver> resolver)
{
    std::unique_ptr<CLinkResolver> previous = std::move(Installed());
    Installed() = resolver ? std::move(resolver) : std::make_unique<CDbLinkResolver>();
    return previous;
}

QString CDbLinkResolver::TableOf(int typeCode)
{
    const RecordKindInfo* row = FindKindOfLinkCode(typeCode);
    return row ? QString::fromLatin1(row->table) : QString();
}

// The id is of the kind the code names: a row of the names table for kCodePlaceNames, the place
// itself for kCodePlaces. Without a database or a positive id the text is empty.
QString CDbLinkResolver::DisplayText(CTamrixDoc* doc, int typeCode, int id)
{
    DbDatabase* db = DatabaseOf(doc);
    if (!db || id <= 0)
        return {};
    switch (typeCode) {
    case kCodeIndividuals: return IndividualName(db, id);
    case kCodePlaceNames: {
        CPlacesNamesSet names(db);
        return names.OpenChecked() ? names.GetFullName(id, 0, 32) : QString();
    }
    case kCodePlaces: {
        CPlacesSet places(db);
        if (!places.OpenChecked() || !places.FindByID(id))
            return {};
        return places.GetDisplayName();
    }
    default: {
        const QString table = TableOf(typeCode);
        if (table.isEmpty())
            return {};
        return RecordName(*db, table, id);
    }
    }
}

// Answers 1 with the record in id, 0 when nothing was resolved, and -1 when the individual search
// or the place parser gave a negative number. Use id only after a 1.
int CDbLinkResolver::Resolve(CTamrixDoc* doc, int typeCode, unsigned linkFlags, const QString& text,
                             const QString& prompt, int& id)
{
    id = 0;
    DbDatabase* db = DatabaseOf(doc);
    if (!db)
        return 0;
    // Either flag rules out new records, and each branch below honours this one value.
    const bool mayCreate = !(linkFlags & (kNoCreate | kMustExist));
    switch (typeCode) {
    case kCodeIndividuals: {
        CIndividualsSet individuals(db);
        CIndNamesSet names(db);
        if (!individuals.OpenChecked() || !names.OpenChecked())
            return 0;
        int options = 0;
        if (!mayCreate)
            options |= CIndNamesSet::kFindNeverAdd;
        const int found = names.FindIndividual(text, -1, -1, -1, prompt, &individuals, QString(), options);
        if (found < 0)
            return -1;
        id = found;
        return found > 0 ? 1 : 0;
    }
    case kCodePlaceNames:
    case kCodePlaces: {
        CPlacesNamesSet names(db);
        if (!names.OpenChecked() || text.isEmpty())
            return 0;
        // Whichever lookup succeeds leaves names on the found row, from which the id is read: the
        // place for kCodePlaces, the name otherwise.
        if (FindPlaceByWholeText(names, text) || names.LookupPlaceText(text)) {
            id = typeCode == kCodePlaces ? names.m_PlaceID : names.m_ID;
            return 1;
        }
        if (!mayCreate)
            return 0;
        // A place not on file is made from the typed parts (asking first
        // where the preferences want new places confirmed).
        const int made = CPlaceTextParser(*db).ParsePlaceText(text, 0, 6, 1, -1, QString());
        if (made < 0)
            return -1;
        // The parser worked apart from names, so names must move to the new row before m_PlaceID
        // or m_ID is read.
        if (made == 0 || !names.FindByID(made))
            return 0;
        id = typeCode == kCodePlaces ? names.m_PlaceID : names.m_ID;
        return 1;
    }
    default: {
        std::unique_ptr<CIDNameSet> set = MakeMainSet(typeCode, db);
        if (!set || !set->OpenChecked() || text.isEmpty())
            return 0;
        id = set->FindByName(text, !mayCreate);
        // Adding comes only after a search that found nothing, so an existing name is reused and
        // not entered twice.
        if (id == 0 && mayCreate)
            id = set->FindOrAddByName(text, 0);
        return id > 0 ? 1 : 0;
    }
    }
}

LinkCompletion CDbLinkResolver::Complete(CTamrixDoc* doc, int typeCode, unsigned /*linkFlags*/,
                                         const QString& prefix)
{
    DbDatabase* db = DatabaseOf(doc);
    if (!db || prefix.isEmpty())
        return {};
    LinkCompletion completion;
    if (typeCode == kCodeIndividuals) {
        completion.id = FirstIndividualNamed(*db, prefix).id;
        if (completion.id <= 0)
            return {};
        completion.text = IndividualName(db, completion.id);
    } else if (typeCode == kCodePlaceNames || typeCode == kCodePlaces) {
        const PlaceNameMatch match = FirstPlaceNamed(*db, prefix);
        if (match.nameId <= 0)
            return {};
        // The id must suit the type code, since DisplayText reads it as a place or as a name by
        // that same code.
        completion.id = typeCode == kCodePlaces ? match.placeId : match.nameId;
        completion.text = DisplayText(doc, typeCode, completion.id);
    } else {
        const QString table = TableOf(typeCode);
        if (table.isEmpty())
            return {};
        const NameMatch match = FirstRecordNamed(*db, table, prefix);
        if (match.id <= 0)
            return {};
        completion.id = match.id;
        completion.text = match.name;
    }
    // A completion extends what was typed, so the text must begin with it: "Der" can grow into
    // "Derby" but not into "Little Derby". An empty display text fails here too, because the
    // prefix is not empty.
    if (!completion.text.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    return completion;
}

bool CDbLinkResolver::OpenRecord(CTamrixDoc* doc, int typeCode, int id)
{
    const RecordOpener& open = InstalledOpener();
    DbDatabase* db = DatabaseOf(doc);
    // LinkTypeCode gives -1 for no link type and 255 for an unknown one; neither may reach the
    // opener.
    if (!open || !db || id <= 0 || typeCode < 0 || typeCode == kCodeUnknown)
        return false;
    // A name is opened as the place it belongs to, so id and code change together; otherwise the
    // opener would get the id of a name where it expects a place.
    if (typeCode == kCodePlaceNames) {
        id = PlaceOfName(*db, id);
        typeCode = kCodePlaces;
        if (id <= 0)
            return false;
    }
    return open(doc, typeCode, id);
}
