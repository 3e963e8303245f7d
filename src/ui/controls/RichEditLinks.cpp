/*
 * Works out which database record a short selected text names, words the menu command for it and
 * finds the record to open. ResolveRichEditLink tries individuals first, then places, and
 * otherwise marks the text as something that could be added; its result is what
 * RichEditLinkMenuText and ChooseRichEditLinkTarget take. Only the last of these may ask the user
 * or store new records. The two field-code functions at the end work on plain text alone.
 */
#include "ui/controls/RichEditLinks.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "places/PlaceParts.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "ui/controls/LinkFlags.h"

#include <QStringList>

namespace {

constexpr int kStrGoToIndividual = 1863;
constexpr int kStrGoToPlace = 1926;
constexpr int kStrAddIndividual = 1927;
constexpr int kStrAddPlace = 1928;
constexpr int kMaxCodeScan = 50;

// The string's one "%s" replaced by the text.
QString FormatWith(int stringId, const QString& text)
{
    QString format = ResString(stringId);
    const qsizetype at = format.indexOf(QStringLiteral("%s"));
    return at < 0 ? format : format.replace(at, 2, text);
}

// The search starts at index 1, so a leading comma does not make the text a place: ",Offaly" gives
// false, "Tullamore, Offaly" true.
bool HasCommaAfterFirst(const QString& text)
{
    return text.indexOf(QLatin1Char(','), 1) > 0;
}

QString IndividualName(DbDatabase* db, int id)
{
    CIndividualsSet people(db);
    if (!people.OpenChecked() || !people.FindByID(id))
        return {};
    return people.GetDisplayName();
}

// The name lookup: the individual of the first name found, and whether a
// further name of another individual matches too.
bool LookUpIndividual(DbDatabase* db, const QString& text, RichEditLink& link)
{
    CIndNamesSet names(db);
    if (!names.OpenChecked())
        return false;
    const int first = names.LookupName(text, 0, 0, 0, CIndNamesSet::kLookupNames, -1);
    if (first == 0) {
        CIndNamesSet::ResetLookup();
        return false;
    }
    // The id is copied now, because LookupNext moves the set on to another name.
    const int person = names.m_IndID;
    bool several = false;
    // One person can have several matching names, so the loop runs on until a name belongs to
    // somebody else or the matches end.
    while (!several && names.LookupNext() != 0)
        several = names.m_IndID != person;
    // The lookup state is static, not part of this set, so it is reset on the way out here as well
    // as after a failed lookup.
    CIndNamesSet::ResetLookup();
    link.kind = several ? RichEditLink::kSeveral : RichEditLink::kIndividual;
    link.id = person;
    return true;
}

// An id or a name the individuals' own typed-text lookup knows.
bool ResolveIndividualText(DbDatabase* db, const QString& text, RichEditLink& link)
{
    CIndividualsSet people(db);
    if (!people.OpenChecked())
        return false;
    const int found = people.FindByTypedText(text, false, true, false);
    if (found == 0)
        return false;
    // A negative answer means several matches, and the first of them supplies the id; a positive
    // answer is the id itself.
    link.kind = found < 0 ? RichEditLink::kSeveral : RichEditLink::kIndividual;
    link.id = found < 0 ? people.GetFirstTypedMatch() : found;
    return true;
}

bool LookUpPlace(DbDatabase* db, const QString& text, RichEditLink& link)
{
    CPlacesNamesSet names(db);
    if (!names.OpenChecked() || !names.LookupPlaceText(text))
        return false;
    const int placeId = names.m_PlaceID;
    CPlacesSet places(db);
    if (!places.OpenChecked() || !places.FindByID(placeId))
        return false;
    link.kind = RichEditLink::kPlace;
    link.id = placeId;
    // The place as the found name gives it, with its higher levels.
    link.name = names.GetFullName(names.m_ID, 0, 32);
    if (link.name.isEmpty())
        link.name = places.GetDisplayName();
    return true;
}

// A typed place, highest level last ("Tullamore, Offaly, Ireland"), stored
// level by level; the [Places] record of its lowest name, 0 when not stored.
int AddTypedPlace(DbDatabase* db, const QString& text)
{
    QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    // Parts that held only blanks are empty after trimming and go too, so "Offaly, , Ireland"
    // gives two names.
    parts.removeAll(QString());
    if (parts.isEmpty())
        return 0;
    CPlaceParts place;
    int level = CPlaceParts::kLevel1;
    // Names are taken from the end: "Tullamore, Offaly, Ireland" puts Ireland at kLevel1, Offaly
    // at the next level and Tullamore at the one after.
    while (!parts.isEmpty() && level <= CPlaceParts::kLevel5)
        place.SetPart(level++, parts.takeLast());
    // What is left (the lowest names) are the local sites, lowest first.
    if (!parts.isEmpty())
        place.SetPart(CPlaceParts::kSites, parts.join(QStringLiteral(", ")));
    const int nameId = place.Store(*db, CPlaceParts::AskBeforeAdding());
    // Without a stored name there is no place to look up, and 0 tells the caller so.
    if (nameId == 0)
        return 0;
    return db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {nameId}).toInt();
}

} // namespace

RichEditLink ResolveRichEditLink(CTamrixDoc* doc, const QString& selected)
{
    RichEditLink link;
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    // An empty or overlong selection keeps the kind kNone, for which the menu text is empty.
    if (!db || selected.isEmpty() || selected.size() > kMaxLinkTextLength)
        return link;
    try {
        // The order decides ties: a text that fits both a person and a place is taken as the
        // person. The second lookup runs only when the name lookup finds nothing.
        if (LookUpIndividual(db, selected, link) || ResolveIndividualText(db, selected, link)) {
            link.name = IndividualName(db, link.id);
            return link;
        }
        if (LookUpPlace(db, selected, link))
            return link;
    } catch (const DbException&) {
        // A lookup may have filled part of the link before it threw, so the link starts afresh and
        // the text counts as one that names nothing.
        link = RichEditLink();
    }
    link.kind = HasCommaAfterFirst(selected) ? RichEditLink::kNewPlace : RichEditLink::kNewIndividual;
    link.id = 0;
    return link;
}

QString RichEditLinkMenuText(const RichEditLink& link, const QString& selected)
{
    switch (link.kind) {
    case RichEditLink::kIndividual: return FormatWith(kStrGoToIndividual, link.name);
    case RichEditLink::kSeveral: return FormatWith(kStrGoToIndividual, selected);
    case RichEditLink::kPlace: return FormatWith(kStrGoToPlace, link.name);
    case RichEditLink::kNewIndividual: return FormatWith(kStrAddIndividual, selected);
    case RichEditLink::kNewPlace: return FormatWith(kStrAddPlace, selected);
    case RichEditLink::kNone: break;
    }
    return {};
}

RichEditLinkTarget ChooseRichEditLinkTarget(CTamrixDoc* doc, const RichEditLink& link, const QString& selected)
{
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return {};
    using namespace LinkFlags;
    switch (link.kind) {
    case RichEditLink::kIndividual: return {kCodeIndividuals, link.id};
    case RichEditLink::kPlace: return {kCodePlaces, link.id};
    case RichEditLink::kSeveral:
    case RichEditLink::kNewIndividual: {
        CIndividualsSet people(db);
        CIndNamesSet names(db);
        if (!people.OpenChecked() || !names.OpenChecked())
            return {};
        // Several: the user chooses; nothing: the lookup may add the person.
        const int options = link.kind == RichEditLink::kSeveral ? CIndNamesSet::kFindAlwaysPick : 0;
        // Given kFindAlwaysPick the user picks among the matches. A negative answer is turned into
        // 0 below, the value for no record.
        const int id = names.FindIndividual(selected, -1, -1, -1, QString(), &people, QString(), options);
        return {kCodeIndividuals, std::max(id, 0)};
    }
    case RichEditLink::kNewPlace: return {kCodePlaces, AddTypedPlace(db, selected)};
    case RichEditLink::kNone: break;
    }
    return {};
}

// Scans left for the opening bracket, then right for the closing one. In "ab[S1]cd" with start 4,
// the left scan stops at 2 and the right scan at 5, giving the bounds 2 and 6. The two outputs are
// written only when the result is true.
bool FindEnclosingFieldCode(const QString& text, int start, int end, int& codeStart, int& codeEnd)
{
    const int size = int(text.size());
    if (size == 0 || start < 0 || start >= size)
        return false;
    if (start == end && text.at(start) == QLatin1Char('['))
        return false; // the caret before a code is not inside it
    int open = -1;
    for (int i = start; i >= 0; --i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('[')) {
            open = i;
            break;
        }
        // A closing bracket to the left means that code ended before the start. One exactly at the
        // start still belongs to the code around it.
        if (ch == QLatin1Char(']') && i < start)
            return false;
    }
    if (open < 0)
        return false;
    for (int i = start; i < size && i <= start + kMaxCodeScan; ++i) {
        const QChar ch = text.at(i);
        // A second opening bracket before any closing one means the first was never closed, so
        // this is no code.
        if (ch == QLatin1Char('[') && i > open)
            return false;
        if (ch == QLatin1Char(']')) {
            codeStart = open;
            codeEnd = i + 1;
            return true;
        }
    }
    return false;
}

bool IsProtectedFieldCode(const QString& code)
{
    // The size is tested first, because at() needs a valid index. "[S1]" is protected, "[S]" and
    // "[X1]" are not.
    return code.size() >= 3 && code.at(1) == QLatin1Char('S') && code.at(2).isDigit();
}
