// The copiers of a transfer for the tables outside the people core: lookup
// tables, flags, places, contacts, sources, citations, media,
// correspondence, research, project objectives and lists.
#include "database/DatabaseTransfer.h"

#include "database/ExportOptionsDoc.h"
#include "database/ImportOptionsDoc.h"
#include "database/TamrixDoc.h"
#include "database/TransferTable.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/FirstRow.h"
#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "platform/db/DbDatabase.h"

namespace {

const QString kID = QStringLiteral("ID");
const QString kResearcher = QStringLiteral("Researcher");
const QString kLanguage = QStringLiteral("Language");
const QString kTag = QStringLiteral("Tag");
const QString kName = QStringLiteral("Name");
const QString kDefinition = QStringLiteral("Definition");

// Empty means null or empty text, the same test Fill makes on a source value; a number 0 is not
// empty.
bool IsEmptyValue(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

} // namespace

// Rows of one code and language: found in the target by tag and language,
// or added; rows of every language of one code share a number, which the
// map translates.
void CDatabaseTransfer::CopyDefinitionRows(const QString& name, const QString& numberColumn, IdMap& map,
    bool exportSwitch, bool importSwitch, int messageId)
{
    // Cleared before the early return, so a copier that is switched off leaves no ids of an
    // earlier transfer for the copiers that translate through this map.
    map.clear();
    if (m_bCancelled || !(IsExport() ? exportSwitch : importSwitch))
        return;
    StartCopier(messageId);
    CTransferTable table = Table(name);
    DbDatabase& target = *m_Target.GetDatabase();
    // Run anew for each new code, so it sees the rows added before: with 12 as the highest number,
    // the next two codes get 13 and 14.
    const QString nextNumber = QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(Bracket(numberColumn), Bracket(name));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        if (!InLanguage(row.Int(kLanguage)))
            return true;
        const int sourceNumber = row.Int(numberColumn);
        const int found = table.FindTarget({kTag, kLanguage}, {row.Value(kTag), row.Value(kLanguage)});
        int targetNumber = 0;
        if (found > 0) {
            targetNumber = target.QueryValue(QStringLiteral("SELECT %1 FROM %2 WHERE [ID] = ?").arg(Bracket(numberColumn), Bracket(name)), {found}).toInt();
            // A definition the target lacks is taken from the source.
            if (!IsEmptyValue(row.Value(kDefinition)))
                target.Execute(QStringLiteral("UPDATE %1 SET [Definition] = ? WHERE [ID] = ? AND ([Definition] IS NULL OR [Definition] = '')").arg(Bracket(name)),
                    {row.Value(kDefinition), found});
        } else {
            // Three places are asked for the number of a new row: what this run gave the same
            // source number, what the target has for the tag in another language, and last the
            // next free number. Example: number 7 comes in two languages and the target's highest
            // is 12; the first row gets 13 and enters 7 as 13, the second reads 13 from the map.
            targetNumber = map.value(sourceNumber, 0);
            if (targetNumber <= 0) {
                // Another language of the code may be there already.
                targetNumber = table.FindTarget({kTag}, {row.Value(kTag)}, numberColumn);
                if (targetNumber <= 0)
                    targetNumber = target.QueryValue(nextNumber).toInt();
            }
            row.Set(numberColumn, targetNumber);
            row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
            table.Insert(row, false);
            Count(table.Name());
        }
        if (sourceNumber != 0)
            map.insert(sourceNumber, targetNumber);
        return true;
    });
}

void CDatabaseTransfer::CopyIdentifierTypes()
{
    // Both switches are worked out before the call, whichever way the transfer goes, so each
    // options pointer is tested before it is read.
    CopyDefinitionRows(QStringLiteral("Identifier Types"), QStringLiteral("Type ID"), m_IdentTypeMap,
        m_pExport && m_pExport->m_bIdentifierTypes, m_pImport && m_pImport->m_bIdentifierTypes, 729);
}

void CDatabaseTransfer::CopyFlagNames()
{
    CopyDefinitionRows(QStringLiteral("Flag Names"), QStringLiteral("Flag ID"), m_IndFlagMap,
        m_pExport && m_pExport->m_bFlagNames, m_pImport && m_pImport->m_bFlagNames, 2010);
}

void CDatabaseTransfer::CopyPlaceFlagNames()
{
    CopyDefinitionRows(QStringLiteral("Place Flag Names"), QStringLiteral("Flag ID"), m_PlaceFlagMap,
        m_pExport && m_pExport->m_bPlaceFlagNames, m_pImport && m_pImport->m_bPlaceFlagNames, 2011);
}

void CDatabaseTransfer::CopyMediaFlagNames()
{
    CopyDefinitionRows(QStringLiteral("Media Flag Names"), QStringLiteral("Flag ID"), m_MediaFlagMap,
        m_pExport && m_pExport->m_bMediaFlagNames, m_pImport && m_pImport->m_bMediaFlagNames, 2012);
}

void CDatabaseTransfer::CopyPlaceFlags()
{
    // An import needs two switches, the flags and the places themselves; an export asks for the
    // flags alone. m_PlaceMap and m_PlaceFlagMap must be filled by CopyPlaces and
    // CopyPlaceFlagNames first.
    if (m_bCancelled || (IsExport() ? !m_pExport->m_bFlags : !(m_pImport->m_bFlagAssignments && m_pImport->m_bPlaces)))
        return;
    CopyObjectFlags(QStringLiteral("Place Flags"), QStringLiteral("Place ID"), m_PlaceMap, m_PlaceFlagMap, 696);
}

void CDatabaseTransfer::CopyMediaFlags()
{
    if (m_bCancelled || (IsExport() ? !m_pExport->m_bFlags : !(m_pImport->m_bFlagAssignments && m_pImport->m_bMedia)))
        return;
    CopyObjectFlags(QStringLiteral("Media Flags"), QStringLiteral("Media ID"), m_MediaMap, m_MediaFlagMap, 697);
}

void CDatabaseTransfer::CopySourceTemplates()
{
    // This map outlives the copier: CopyEventTags translates default templates through it and
    // CopySources the source types, so templates go first.
    m_SourceTemplateMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bSourceTemplates : m_pImport->m_bSourceTemplates))
        return;
    StartCopier(41749);
    const bool replace = DuplicateMode(true) == CImportOptionsDoc::kDuplicateReplace;
    CTransferTable table = Table(QStringLiteral("Source Templates"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        // A template without a name is not looked up, since it has nothing to be recognised by,
        // and is added as a new row.
        int target = IsEmptyValue(row.Value(kName)) ? 0 : table.FindTarget({kName}, {row.Value(kName)});
        if (target > 0) {
            // With replace the source's values overwrite the target's; without it they fill the
            // columns the target has empty. The name is the key and is left as it is.
            table.Fill(target, row, replace, {kName});
        } else {
            target = int(table.Insert(row, false));
            Count(table.Name());
        }
        m_SourceTemplateMap.insert(row.Int(kID), target);
        return true;
    });
}

void CDatabaseTransfer::CopyEventTags()
{
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bEventTags : m_pImport->m_bEventTags))
        return;
    StartCopier(41748);
    const bool replace = DuplicateMode(false) == CImportOptionsDoc::kDuplicateReplace;
    // Tags, templates and roles: each found by its key and exact language,
    // replaced or merged, else added.
    struct Kind
    {
        QString table;
        QStringList key;
    };
    // The key columns serve twice: FindTarget searches by them, and Fill leaves them out of its
    // updates. A template is known by its name as well as its tag, so one tag can have several.
    const Kind kinds[] = {
        {QStringLiteral("Event Tags"), {kTag, kLanguage}},
        {QStringLiteral("Event Templates"), {kTag, kName, kLanguage}},
        {QStringLiteral("Event Roles"), {kTag, QStringLiteral("Role"), kLanguage}},
    };
    for (const Kind& kind : kinds) {
        CTransferTable table = Table(kind.table);
        const bool more = table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
            if (!NextRow())
                return false;
            if (!InLanguage(row.Int(kLanguage)))
                return true;
            // Name is part of this table's key, so a template without one could not be matched and
            // is left out.
            if (kind.table == QLatin1String("Event Templates") && IsEmptyValue(row.Value(kName)))
                return true;
            row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
            const QString templateColumn = QStringLiteral("Default Source Template");
            if (row.Has(templateColumn))
                row.Set(templateColumn, Map(m_SourceTemplateMap, row.Int(templateColumn)));
            QVariantList key;
            for (const QString& column : kind.key)
                key.append(row.Value(column));
            const int target = table.FindTarget(kind.key, key);
            if (target > 0) {
                table.Fill(target, row, replace, kind.key);
            } else {
                table.Insert(row, false);
                Count(table.Name());
            }
            return true;
        });
        if (!more)
            return;
    }
    m_Target.SetEventTagsStale();
}

// Walks the names and not the places: a place is copied when the first of its names is met, and
// its other names then find it in m_PlaceMap. Two maps are filled along the way, m_PlaceMap for
// places and m_PlaceNameMap for names, and a copier that uses them must pick the one its column
// refers to. Contacts, sources and research translate through them, so this comes before those.
void CDatabaseTransfer::CopyPlaces()
{
    m_PlaceMap.clear();
    m_PlaceNameMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bPlaces : m_pImport->m_bPlaces))
        return;
    StartCopier(464);
    CTransferTable places = Table(QStringLiteral("Places"));
    CTransferTable names = Table(QStringLiteral("Place Names"));
    const QString placeColumn = QStringLiteral("Place ID");
    const QString parentColumn = QStringLiteral("Parent ID");
    const QString levelColumn = QStringLiteral("Level");
    // A place the target holds takes the source's values where it has none.
    const auto fillPlace = [&](int sourcePlace, int targetPlace) {
        CTransferRow place = places.FindSource(sourcePlace);
        if (!place.Has(kID))
            return;
        place.Set(kResearcher, Map(m_ResearcherMap, place.Int(kResearcher)));
        places.Fill(targetPlace, place, false, {});
    };
    // Parents come before their children.
    names.ForEach(QStringLiteral("ORDER BY [Level], [Parent ID], [Name], [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int level = row.Int(levelColumn);
        // The level decides, not the stored parent: level 1 gets 0. A deeper name looks its parent
        // up in the map, as the sort by level has read that one before. Example: a level 2 name
        // under name 4, which became 90, is searched and stored with parent 90.
        const int parent = level > 1 ? Map(m_PlaceNameMap, row.Int(parentColumn)) : 0;
        const int sourcePlace = row.Int(placeColumn);
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        // The translated parent is part of the match, so two places of one name under different
        // parents stay apart.
        const int found = names.FindTarget({parentColumn, levelColumn, kName}, {parent, level, row.Value(kName)});
        if (found > 0) {
            m_PlaceNameMap.insert(row.Int(kID), found);
            // Place ID, Parent ID and Full ID still hold source numbers here and would point to
            // the wrong rows of the target if they were filled in. Level and name are equal by the
            // match.
            names.Fill(found, row, false, {placeColumn, parentColumn, levelColumn, kName, QStringLiteral("Full ID")});
            const int targetPlace = m_Target.GetDatabase()->QueryValue(
                QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {found}).toInt();
            if (!m_PlaceMap.contains(sourcePlace))
                m_PlaceMap.insert(sourcePlace, targetPlace);
            fillPlace(sourcePlace, targetPlace);
            return true;
        }
        // Above 0 when another name of this place came earlier: the new name then joins that place
        // instead of bringing a second copy of it.
        int targetPlace = m_PlaceMap.value(sourcePlace, 0);
        if (targetPlace > 0) {
            fillPlace(sourcePlace, targetPlace);
        } else {
            CTransferRow place = places.FindSource(sourcePlace);
            if (place.Has(kID)) {
                place.Set(kResearcher, Map(m_ResearcherMap, place.Int(kResearcher)));
                targetPlace = int(places.Insert(place, false));
                m_PlaceMap.insert(sourcePlace, targetPlace);
                Count(places.Name());
            }
        }
        if (targetPlace <= 0)
            return true; // a name of no place stays behind
        row.Set(placeColumn, targetPlace);
        row.Set(parentColumn, parent);
        const int newId = int(names.Insert(row, false));
        m_PlaceNameMap.insert(row.Int(kID), newId);
        // Full ID refers to another place name, which may not have been read yet. The row is
        // stored with the source's number and noted, and RemapFixups gets the list after the loop,
        // when m_PlaceNameMap is complete. Names found in the target are not noted, since their
        // Full ID was left alone.
        if (row.Int(QStringLiteral("Full ID")) > 0)
            m_FixupList.append(newId);
        Count(names.Name());
        return true;
    });
    RemapFixups(names.Name(), QStringLiteral("Full ID"), m_FixupList, m_PlaceNameMap);
}

void CDatabaseTransfer::CopyLinkTable(const QString& name, const std::function<bool(CTransferRow&)>& translate,
    const QString& tail)
{
    // Two kinds of false meet here. From NextRow it ends the reading; from translate it drops this
    // one row and goes on. Translate changes the row in place, so what it set is what Insert
    // writes. No search for an equal row is made.
    CTransferTable table = Table(name);
    table.ForEach(tail, {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        if (!translate(row))
            return true;
        table.Insert(row, false);
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::CopyContacts()
{
    m_ContactMap.clear();
    // An import has no switch for contacts here and follows the one for individuals; an export has
    // a mode, which CopyContactLinks reads again to choose among the links.
    if (m_bCancelled || (IsExport() ? m_pExport->m_nContactsMode == CExportOptionsDoc::kContactsNone : !m_pImport->m_bIndividuals))
        return;
    StartCopier(523);
    CTransferTable contacts = Table(QStringLiteral("Contacts"));
    contacts.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        // Place and Local Site hold ids of place names, not of places, hence this map.
        row.Set(QStringLiteral("Place"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Place"))));
        row.Set(QStringLiteral("Local Site"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Local Site"))));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        m_ContactMap.insert(row.Int(kID), int(contacts.Insert(row, false)));
        Count(contacts.Name());
        return true;
    });
    CopyContactLinks(false);
}

void CDatabaseTransfer::CopyEventContactLinks()
{
    // Without copied contacts or events no link could be translated, so the table is not read
    // again.
    if (m_ContactMap.isEmpty() || m_EventMap.isEmpty())
        return;
    CopyContactLinks(true);
}

// The links of the copied contacts: those of events (copied after the
// contacts) or all others.
void CDatabaseTransfer::CopyContactLinks(bool eventLinks)
{
    if (m_bCancelled)
        return;
    const int mode = IsExport() ? m_pExport->m_nContactsMode : CExportOptionsDoc::kContactsAll;
    // Modes 3 to 6 choose the home, work, school and other addresses; a
    // link's [Address Type] keeps 0 none, 1 home, 2 school, 3 work.
    static const int kAddressTypeOfMode[] = {1, 3, 2, 0};
    CopyLinkTable(QStringLiteral("Contact Links"), [&](CTransferRow& row) {
        const QChar letter = FirstLetter(row.Text(QStringLiteral("Ref Type")));
        // The first pass and the event pass read the same table; this test gives each link to
        // exactly one of them, so none is added twice.
        if ((letter == QLatin1Char('E')) != eventLinks)
            return false;
        const IdMap* map = letter == QLatin1Char('E') ? &m_EventMap
            : letter == QLatin1Char('I')               ? &m_IndividualMap
            : letter == QLatin1Char('P')               ? &m_PlaceMap
            : letter == QLatin1Char('R')               ? &m_ResearcherMap
                                                       : nullptr;
        if (!map)
            return false;
        // The mode narrows the links of individuals and researchers; those of places and events
        // pass whatever the mode. Example: mode 4 reads entry 1 of the table, which is 3, so a
        // link with address type 1 is dropped and one with 3 is kept.
        if (letter == QLatin1Char('I') || letter == QLatin1Char('R')) {
            if (mode == CExportOptionsDoc::kContactsPreferred && !row.Int(QStringLiteral("Preferred")))
                return false;
            if (mode >= 3 && mode <= 6 && row.Int(QStringLiteral("Address Type")) != kAddressTypeOfMode[mode - 3])
                return false;
        }
        // Both ends have to be in the target; a link to a record left out is dropped and not
        // stored half translated.
        const int ref = Map(*map, row.Int(QStringLiteral("Ref")));
        const int contact = Map(m_ContactMap, row.Int(QStringLiteral("Contact Ref")));
        if (ref <= 0 || contact <= 0)
            return false;
        row.Set(QStringLiteral("Ref"), ref);
        row.Set(QStringLiteral("Contact Ref"), contact);
        return true;
    });
}

// The translation a citation gets, or false when it stays behind: its
// source and the data item it cites must both be in the target.
bool CDatabaseTransfer::TranslateCitation(CTransferRow& row, bool forMarking)
{
    const int code = row.Int(QStringLiteral("Data Item Code"));
    // The maps are lent by address for the call below. They have to be filled by then, or
    // citations of copied records would be taken for ones that stay behind; CopyMedia therefore
    // comes before CopyCitations.
    CCitationsSet::DataItemMaps maps;
    maps.individuals = &m_IndividualMap;
    maps.names = &m_NameMap;
    maps.childLinks = &m_ChildLinkMap;
    maps.families = &m_FamilyMap;
    maps.events = &m_EventMap;
    maps.witnesses = &m_WitnessMap;
    maps.media = &m_MediaMap;
    maps.placeNames = &m_PlaceNameMap;
    maps.places = &m_PlaceMap;
    // While sources are being marked the media are not copied yet; the
    // media follow their individuals, so the mark holds.
    const int item = (forMarking && code == kItemMedia)
        ? 1
        : CCitationsSet::MapDataItemRef(code, row.Int(QStringLiteral("Data Item Ref")), maps);
    if (item <= 0)
        return false;
    // Returns before the row is changed: MarkCitedSources reads Source Ref afterwards as an id of
    // the source database, and m_SourceMap has no new ids to offer yet.
    if (forMarking)
        return true;
    const int source = Map(m_SourceMap, row.Int(QStringLiteral("Source Ref")));
    if (source <= 0)
        return false;
    row.Set(QStringLiteral("Data Item Ref"), item);
    row.Set(QStringLiteral("Source Ref"), source);
    // For codes 34 to 38 the Ind Ref columns hold places. Example: with code 36 an Ind Ref of 12
    // goes through m_PlaceMap, with code 39 through MapIndividual. The Name Ref columns go through
    // m_NameMap in either case.
    const bool placeItem = code >= 34 && code <= 38;
    for (const char* column : {"Ind Ref", "Ind Ref2", "Ind Ref3"}) {
        const QString name = QString::fromLatin1(column);
        const int id = row.Int(name);
        row.Set(name, placeItem ? Map(m_PlaceMap, id) : MapIndividual(id));
    }
    for (const char* column : {"Name Ref", "Name Ref2", "Name Ref3"})
        row.Set(QString::fromLatin1(column), Map(m_NameMap, row.Int(QString::fromLatin1(column))));
    row.Set(QStringLiteral("Event Ref"), Map(m_EventMap, row.Int(QStringLiteral("Event Ref"))));
    row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
    return true;
}

// Runs before CopySources and leaves in m_SourceMap the ids that copier may take, each with the
// value 0 as a mark. Individuals, names, families, events and places must be copied already, as a
// citation counts only when its item goes along.
void CDatabaseTransfer::MarkCitedSources()
{
    m_SourceMap.clear();
    if (m_bCancelled || !IsExport() || !m_pExport->m_bOnlyCitedSources || !m_pExport->m_bSources)
        return;
    StartCopier(2693);
    CTransferTable citations = Table(QStringLiteral("Citations"));
    DbDatabase& source = *m_pSource->GetDatabase();
    citations.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        // With citations left out nothing is marked, and CopySources then finds an empty map and
        // copies no source.
        if (!m_pExport->m_bCitations || !TranslateCitation(row, true))
            return true;
        const int cited = row.Int(QStringLiteral("Source Ref"));
        if (cited <= 0)
            return true;
        m_SourceMap.insert(cited, 0);
        // Its parent source goes with it (one level).
        const int parent = source.QueryValue(QStringLiteral("SELECT [Source Ref] FROM [Sources] WHERE [ID] = ?"), {cited}).toInt();
        // Example: 30 is cited, its parent is 12 and the parent of 12 is 3; 30 and 12 are marked,
        // 3 is not unless another citation brings it in.
        if (parent > 0)
            m_SourceMap.insert(parent, 0);
        return true;
    });
}

void CDatabaseTransfer::CopySources()
{
    const bool onlyMarked = IsExport() && m_pExport->m_bOnlyCitedSources;
    // In the marked case the map holds what MarkCitedSources found and must survive; otherwise it
    // may hold ids of an earlier run.
    if (!onlyMarked)
        m_SourceMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bSources : m_pImport->m_bSources))
        return;
    if (onlyMarked && m_SourceMap.isEmpty())
        return;
    StartCopier(466);
    const IdMap marked = m_SourceMap;
    CTransferTable table = Table(QStringLiteral("Sources"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int sourceId = row.Int(kID);
        if (onlyMarked && !marked.contains(sourceId))
            return true;
        row.Set(QStringLiteral("Place"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Place"))));
        // Repository Ref is taken as a place name for type 34; with another type it is stored
        // unchanged.
        if (row.Int(QStringLiteral("Repository Type")) == 34)
            row.Set(QStringLiteral("Repository Ref"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Repository Ref"))));
        const int type = row.Int(QStringLiteral("Type"));
        // Asks contains and does not use Map, so a type that is no copied template keeps its
        // number: with 40 mapped to 85, type 40 becomes 85, and type 2, if not in the map, stays
        // 2.
        if (m_SourceTemplateMap.contains(type))
            row.Set(QStringLiteral("Type"), m_SourceTemplateMap.value(type));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        const int newId = int(table.Insert(row, false));
        m_SourceMap.insert(sourceId, newId);
        if (row.Int(QStringLiteral("Source Ref")) > 0)
            m_FixupList.append(newId);
        Count(table.Name());
        return true;
    });
    // Marked sources that were not found stay unmapped.
    m_SourceMap.removeIf([](const IdMap::iterator it) { return it.value() <= 0; });
    RemapFixups(table.Name(), QStringLiteral("Source Ref"), m_FixupList, m_SourceMap);
}

void CDatabaseTransfer::CopySourceContents()
{
    // CopySources must have run: its map decides which contents come along, and an empty one means
    // there is nothing to attach them to.
    if (m_bCancelled || m_SourceMap.isEmpty() || !(IsExport() ? m_pExport->m_bSources : m_pImport->m_bSources))
        return;
    StartCopier(41768);
    CopyLinkTable(QStringLiteral("Source Contents"), [&](CTransferRow& row) {
        const int source = Map(m_SourceMap, row.Int(QStringLiteral("Source Ref")));
        if (source <= 0)
            return false;
        row.Set(QStringLiteral("Source Ref"), source);
        row.Set(QStringLiteral("Jurisdiction"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Jurisdiction"))));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        return true;
    }, QStringLiteral("ORDER BY [ID]"));
}

// Needs the maps of sources and cited items, media among them, and fills m_CitationMap for the
// excerpts below and for CopyLists.
void CDatabaseTransfer::CopyCitations()
{
    m_CitationMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bCitations : m_pImport->m_bCitations))
        return;
    StartCopier(465);
    CTransferTable table = Table(QStringLiteral("Citations"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        if (!TranslateCitation(row, false))
            return true;
        m_CitationMap.insert(row.Int(kID), int(table.Insert(row, false)));
        Count(table.Name());
        return true;
    });
    // A reading that was stopped falls through to here like a finished one, so the cancel flag is
    // asked before the next table starts.
    if (m_bCancelled)
        return;
    CopyLinkTable(QStringLiteral("Excerpts"), [&](CTransferRow& row) {
        const int citation = Map(m_CitationMap, row.Int(QStringLiteral("Citation Ref")));
        if (citation <= 0)
            return false;
        row.Set(QStringLiteral("Citation Ref"), citation);
        const QChar letter = FirstLetter(row.Text(QStringLiteral("Ref Type")));
        // Ref is treated as a source id just for this letter; with another letter it stays as
        // read.
        if (letter == QLatin1Char('S')) {
            const int source = Map(m_SourceMap, row.Int(QStringLiteral("Ref")));
            if (source <= 0)
                return false;
            row.Set(QStringLiteral("Ref"), source);
        }
        return true;
    });
}

// Copies the media records first and their links second, since a link needs both ends translated.
// Links with letter S go through m_SourceMap, so sources come before media, and CopyCitations in
// turn needs m_MediaMap.
void CDatabaseTransfer::CopyMedia()
{
    m_MediaMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bMedia : m_pImport->m_bMedia))
        return;
    StartCopier(467);
    const QString fileColumn = QStringLiteral("File Name");
    CTransferTable table = Table(QStringLiteral("Multimedia"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        // The same picture is brought in once: matched by name and file,
        // or by file alone when it has no name.
        int target = IsEmptyValue(row.Value(kName))
            ? (IsEmptyValue(row.Value(fileColumn)) ? 0 : table.FindTarget({fileColumn}, {row.Value(fileColumn)}))
            : table.FindTarget({kName, fileColumn}, {row.Value(kName), row.Value(fileColumn)});
        if (target <= 0) {
            row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
            target = int(table.Insert(row, false));
            Count(table.Name());
        }
        m_MediaMap.insert(row.Int(kID), target);
        return true;
    });
    if (m_bCancelled)
        return;
    CTransferTable links = Table(QStringLiteral("Multimedia Link"));
    const QString mediaColumn = QStringLiteral("Multimedia Ref");
    links.ForEach(QString(), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const QChar letter = FirstLetter(row.Text(QStringLiteral("Ref Type")));
        const IdMap* map = letter == QLatin1Char('E') ? &m_EventMap
            : letter == QLatin1Char('F')               ? &m_FamilyMap
            : letter == QLatin1Char('I')               ? &m_IndividualMap
            : letter == QLatin1Char('P')               ? &m_PlaceMap
            : letter == QLatin1Char('S')               ? &m_SourceMap
                                                       : nullptr;
        if (!map)
            return true;
        const int ref = Map(*map, row.Int(QStringLiteral("Ref")));
        const int media = Map(m_MediaMap, row.Int(mediaColumn));
        // A matched picture may be linked to the same record already, so the translated link is
        // looked up first. The type text is compared in full, not by its first letter.
        if (ref <= 0 || media <= 0
            || links.TargetHas({QStringLiteral("Ref Type"), QStringLiteral("Ref"), mediaColumn}, {row.Value(QStringLiteral("Ref Type")), ref, media}))
            return true;
        row.Set(QStringLiteral("Ref"), ref);
        row.Set(mediaColumn, media);
        links.Insert(row, false);
        Count(links.Name());
        return true;
    });
}

void CDatabaseTransfer::CopyCorrespondence()
{
    m_CorrespondenceMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bCorrespondence : m_pImport->m_bCorrespondence))
        return;
    StartCopier(690);
    CTransferTable table = Table(QStringLiteral("Correspondence"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int type = row.Int(QStringLiteral("Correspondent Type"));
        // The type picks the map: 0 means an individual, 54 a place, and the remaining types a
        // researcher.
        const IdMap& map = type == 0 ? m_IndividualMap : type == 54 ? m_PlaceMap : m_ResearcherMap;
        row.Set(QStringLiteral("Correspondent"), Map(map, row.Int(QStringLiteral("Correspondent"))));
        row.Set(QStringLiteral("Corresponding Researcher"), Map(m_ResearcherMap, row.Int(QStringLiteral("Corresponding Researcher"))));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        m_CorrespondenceMap.insert(row.Int(kID), int(table.Insert(row, false)));
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::CopyResearch()
{
    m_ResearchMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bResearch : m_pImport->m_bResearch))
        return;
    StartCopier(470);
    CTransferTable table = Table(QStringLiteral("Research"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int type = row.Int(QStringLiteral("Type"));
        const IdMap* mainMap = nullptr;
        // The low byte of the type tells the main record, and the whole number tells the sub
        // record below. Example: 258 is 256 + 2, so Main ID is a place and Sub ID a place name;
        // 768 has low byte 0, so Main ID is an individual and Sub ID an event.
        switch (type & 255) {
        case 0: mainMap = &m_IndividualMap; break;
        case 1: mainMap = &m_FamilyMap; break;
        case 2: mainMap = &m_PlaceMap; break;
        case 3: mainMap = &m_SourceMap; break;
        default: break;
        }
        const int mainSource = row.Int(QStringLiteral("Main ID"));
        // A Main ID of 0 refers to no record and does not hold the row back; one above 0 has to be
        // in the target.
        if (mainMap && mainSource > 0) {
            const int main = Map(*mainMap, mainSource);
            if (main <= 0)
                return true; // research about a record that stays behind
            row.Set(QStringLiteral("Main ID"), main);
        }
        const IdMap* subMap = type == 256 ? &m_NameMap : type == 258 ? &m_PlaceNameMap
            : type == 512                  ? &m_FamilyMap
            : type == 768                  ? &m_EventMap
                                           : nullptr;
        if (subMap)
            row.Set(QStringLiteral("Sub ID"), Map(*subMap, row.Int(QStringLiteral("Sub ID"))));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        m_ResearchMap.insert(row.Int(kID), int(table.Insert(row, false)));
        Count(table.Name());
        return true;
    });
    if (m_bCancelled)
        return;
    CopyLinkTable(QStringLiteral("Searches"), [&](CTransferRow& row) {
        const int research = Map(m_ResearchMap, row.Int(QStringLiteral("Research ID")));
        if (research <= 0)
            return false;
        row.Set(QStringLiteral("Research ID"), research);
        // Source and repository are translated but not required; a search is kept as long as its
        // research is.
        row.Set(QStringLiteral("Source ID"), Map(m_SourceMap, row.Int(QStringLiteral("Source ID"))));
        row.Set(QStringLiteral("Repository ID"), Map(m_PlaceNameMap, row.Int(QStringLiteral("Repository ID"))));
        row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
        return true;
    }, QStringLiteral("ORDER BY [ID]"));
}

void CDatabaseTransfer::CopyProjectObjectives()
{
    m_ProjectMap.clear();
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bProjectObjectives : m_pImport->m_bProjectObjectives))
        return;
    StartCopier(471);
    const QString parentColumn = QStringLiteral("Parent ID");
    CTransferTable table = Table(QStringLiteral("Project Objectives"));
    table.ForEach(QStringLiteral("ORDER BY [Parent ID], [Sequence], [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int sourceParent = row.Int(parentColumn);
        const int parent = sourceParent > 0 ? Map(m_ProjectMap, sourceParent) : 0;
        int target = table.FindTarget({kName, parentColumn}, {row.Value(kName), parent});
        if (target <= 0) {
            row.Set(kResearcher, Map(m_ResearcherMap, row.Int(kResearcher)));
            // A parent not copied yet is set once the table is through.
            row.Set(parentColumn, parent > 0 ? parent : sourceParent);
            target = int(table.Insert(row, false));
            // Sorting by Parent ID does not put each parent first. Example: 5 lies under 8 and 8
            // under 10, so the row of 5 is read before that of 8; it is stored with the source's 8
            // and noted, and RemapFixups gets m_ProjectMap when 8 is in it.
            if (sourceParent > 0 && parent <= 0)
                m_FixupList.append(target);
            Count(table.Name());
        }
        m_ProjectMap.insert(row.Int(kID), target);
        return true;
    });
    RemapFixups(table.Name(), parentColumn, m_FixupList, m_ProjectMap);
}

void CDatabaseTransfer::CopyProjectResearchLinks()
{
    if (m_bCancelled || m_ProjectMap.isEmpty() || m_ResearchMap.isEmpty())
        return;
    CopyLinkTable(QStringLiteral("Project to Research Links"), [&](CTransferRow& row) {
        const int project = Map(m_ProjectMap, row.Int(QStringLiteral("Project Ref")));
        const int research = Map(m_ResearchMap, row.Int(QStringLiteral("Research Ref")));
        row.Set(QStringLiteral("Project Ref"), project);
        row.Set(QStringLiteral("Research Ref"), research);
        // The row may hold useless ids by now, which does no harm, as CopyLinkTable discards a row
        // when this gives false.
        return project > 0 && research > 0;
    }, QStringLiteral("ORDER BY [ID]"));
}

// Works like CopyProjectResearchLinks, with m_CorrespondenceMap in place of the research map, so
// CopyCorrespondence must run first.
void CDatabaseTransfer::CopyProjectCorrespondenceLinks()
{
    if (m_bCancelled || m_ProjectMap.isEmpty() || m_CorrespondenceMap.isEmpty())
        return;
    CopyLinkTable(QStringLiteral("Project to Correspondence Links"), [&](CTransferRow& row) {
        const int project = Map(m_ProjectMap, row.Int(QStringLiteral("Project Ref")));
        const int letter = Map(m_CorrespondenceMap, row.Int(QStringLiteral("Correspondence Ref")));
        row.Set(QStringLiteral("Project Ref"), project);
        row.Set(QStringLiteral("Correspondence Ref"), letter);
        return project > 0 && letter > 0;
    }, QStringLiteral("ORDER BY [ID]"));
}

// Comes after the copiers whose maps it reads, down to correspondence and contacts, since a list
// link can point to many kinds of record. It reads through record sets and not through
// CTransferTable, in two passes: the lists by name, then their links.
void CDatabaseTransfer::CopyLists()
{
    if (m_bCancelled || !(IsExport() ? m_pExport->m_bLists : m_pImport->m_bLists))
        return;
    StartCopier(496);
    DbDatabase* source = m_pSource->GetDatabase();
    DbDatabase* target = m_Target.GetDatabase();
    // Lists are matched by name; the list set copies the others with their
    // change date.
    IdMap listMap;
    CListsSet fromLists(source);
    CListsSet toLists(target);
    if (!fromLists.OpenChecked() || !fromLists.SetIndex(kName, true) || !toLists.OpenChecked()
        || !toLists.SetIndex(kName, true))
        return;
    for (MoveToFirstRow(fromLists); !fromLists.IsEOF(); fromLists.MoveNext()) {
        if (!NextRow())
            return;
        int list = 0;
        // A list without a name is not searched for and is copied as a new one.
        if (!fromLists.m_Name.isEmpty() && toLists.Seek(QStringLiteral("="), {fromLists.m_Name}))
            list = toLists.m_ID;
        if (list <= 0) {
            list = toLists.CopyList(fromLists);
            if (list > 0)
                Count(QStringLiteral("Lists"));
        }
        // Found and copied lists are both entered, so links are also added to a list the target
        // had before. A list whose copy failed gets no entry, and its links are passed over.
        if (list > 0)
            listMap.insert(fromLists.m_ID, list);
    }
    const auto mapOf = [&](QChar letter) -> const IdMap* {
        switch (letter.unicode()) {
        case 'C': return &m_ChildLinkMap;
        case 'E': return &m_EventMap;
        case 'F': return &m_FamilyMap;
        case 'I': return &m_IndividualMap;
        case 'J': return &m_ProjectMap;
        case 'K': return &m_ResearchMap;
        case 'M': return &m_MediaMap;
        case 'N': return &m_NameMap;
        case 'P': return &m_PlaceMap;
        case 'R': return &m_ResearcherMap;
        case 'S': return &m_SourceMap;
        case 'T': return &m_CitationMap;
        case 'X': return &m_ContactMap;
        case 'Z': return &m_CorrespondenceMap;
        default: return nullptr; // 'O' (notes) and others stay behind
        }
    };
    CListLinksSet fromLinks(source);
    CListLinksSet toLinks(target);
    fromLinks.Open();
    fromLinks.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    toLinks.Open();
    toLinks.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    for (MoveToFirstRow(fromLinks); !fromLinks.IsEOF(); fromLinks.MoveNext()) {
        if (!NextRow())
            return;
        const int list = Map(listMap, fromLinks.m_ListRef);
        const QChar letter = FirstLetter(fromLinks.m_RefType);
        const IdMap* map = mapOf(letter);
        // The pointer has to be tested before it is dereferenced below, as letters without a map
        // give null.
        if (list <= 0 || !map)
            continue;
        const int ref = Map(*map, fromLinks.m_Ref);
        if (ref <= 0)
            continue;
        // The second reference is translated for individuals; for other letters it is carried over
        // as it stands.
        const int ref2 = letter == QLatin1Char('I') ? Map(m_IndividualMap, fromLinks.m_Ref2) : int(fromLinks.m_Ref2);
        // The search leaves Ref2 out, so two links that differ just there count as one, and the
        // first is kept.
        if (toLinks.Seek(QStringLiteral("="), {list, fromLinks.m_RefType, ref}))
            continue;
        if (toLinks.CopyLink(fromLinks, ref, list, ref2))
            Count(QStringLiteral("List Links"));
    }
}
