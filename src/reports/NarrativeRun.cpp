#include "reports/NarrativeRun.h"

#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/RepSection.h"
#include "reports/ChildRelationLine.h"
#include "reports/EntryNotes.h"
#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/FamilyLinks.h"
#include "reports/GenRepDoc.h"
#include "reports/LineageEntries.h"
#include "reports/MarriageSentences.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/PersonNarrative.h"
#include "reports/RepIndividualEntry.h"
#include "reports/MediaPlacer.h"
#include "reports/ReportMediaCollector.h"
#include "reports/RunRecords.h"
#include "reportdefs/ReportTypes.h"
#include "model/EventsSet.h"
#include "model/SpousetoFamSet.h"
#include "reports/NarrativeTagFilter.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

CRepNarrativeRun::CRepNarrativeRun(CGenRepDoc& report, DbDatabase& db, const CEventTagCache& tags,
                                   CRepEntryContext& context)
    : m_report(report)
    , m_db(db)
    , m_tags(tags)
    , m_context(context)
{
}

namespace {

// The data item whose citations belong to a family.
constexpr int kFamilyDataItem = 12;
// The "reduced" style, whose tab stops line the child lines up.
constexpr int kStyleReducedList = 22;
// The field writer's clause flags of a child line.
constexpr unsigned kChildLineFlags = 0x2000084u | 0x8u;
// The counting pass over a group of children: facts recorded, no text.
constexpr unsigned kChildCountingFlags = 0x2000084u | CGenRepDoc::kFieldsSharedFacts;
// Every level of a place name.
constexpr int kAllPlaceLevels = 99;
// "The ancestors of individual %d loop back to them."
constexpr int kStrNarrativeAncestorLoop = 2928;

// The parents clause a role's content asks for (0 none, 1 names, 2 and 3
// with dates); a report without content sets names the parents.
int ParentsModeOf(const CRepOptionsDoc& options, int role)
{
    if (role < 0 || role >= options.m_ContentSets.size())
        return 1;
    return qBound(0, options.m_ContentSets.at(role).m_Mode, 3);
}

} // namespace

QList<QList<int>> CRepNarrativeRun::CollectDescendants(DbDatabase& db, int keyPerson, int generations,
                                                       bool includePrivate, int* loopPerson)
{
    if (loopPerson)
        *loopPerson = 0;
    QList<QList<int>> result;
    if (keyPerson <= 0 || generations <= 0)
        return result;
    // Each person once, by the first parent that reaches it; the value is
    // that parent (0 for the key person), so that a person met again can be
    // told from one who descends from itself.
    QHash<int, int> reachedFrom{{keyPerson, 0}};
    QList<int> current{keyPerson};
    while (!current.isEmpty() && result.size() < generations) {
        result.append(current);
        QList<int> next;
        for (const int person : std::as_const(current)) {
            for (const RepChildLink& child : ChildrenOfParent(db, person, includePrivate)) {
                const auto seen = reachedFrom.constFind(child.childId);
                if (seen == reachedFrom.cend()) {
                    reachedFrom.insert(child.childId, person);
                    next.append(child.childId);
                    continue;
                }
                // Met again: a cousin marriage brings a person in twice, but
                // one who is among the parent's own ancestors is a loop in
                // the data, which the report names and stops at.
                int guard = int(reachedFrom.size());
                for (int up = person; up > 0 && guard-- > 0; up = reachedFrom.value(up)) {
                    if (up == child.childId) {
                        if (loopPerson)
                            *loopPerson = child.childId;
                        return result;
                    }
                }
            }
        }
        current = next;
    }
    return result;
}

QList<QList<int>> CRepNarrativeRun::CollectAncestors(DbDatabase& db, int keyPerson, int generations,
                                                     bool includePrivate)
{
    QList<QList<int>> result;
    if (keyPerson <= 0 || generations <= 0)
        return result;
    QSet<int> seen{keyPerson};
    QList<int> current{keyPerson};
    while (!current.isEmpty() && result.size() < generations) {
        result.append(current);
        QList<int> next;
        for (const int person : std::as_const(current)) {
            // The parents of the person's preferred link: father, mother.
            const RepParentLink link = PreferredParentLink(db, person, includePrivate);
            for (const int parent : {link.father, link.mother}) {
                if (parent > 0 && !seen.contains(parent)) {
                    seen.insert(parent);
                    next.append(parent);
                }
            }
        }
        current = next;
    }
    return result;
}

void CRepNarrativeRun::NumberEntries(DbDatabase& db, const QList<CRepIndividual*>& list, int reportType, int numbering,
                                     bool includePrivate)
{
    if (list.isEmpty())
        return;
    QHash<int, CRepIndividual*> byId;
    for (CRepIndividual* entry : list)
        byId.insert(entry->id, entry);
    if (reportType == ReportType::kAncestor || reportType == ReportType::kPedigree) {
        // Each ancestor by the place in the line: the father of the person
        // numbered n is 2n, the mother 2n + 1. A person whose parents are in
        // the report continues the line: a child line naming that person
        // gives the number of the person's own entry.
        const bool byPlace = numbering == 3 || numbering == 6;
        QSet<int> numbered{list.first()->id};
        if (byPlace) {
            list.first()->number = CBigInt128(1);
            list.first()->label = QStringLiteral("1");
        }
        for (CRepIndividual* child : list) {
            const RepParentLink link = PreferredParentLink(db, child->id, includePrivate);
            if (link.linkId <= 0)
                continue;
            for (int side = 0; side < 2; ++side) {
                CRepIndividual* parent = byId.value(side == 0 ? link.father : link.mother);
                // Each ancestor once, by the first line that reaches it.
                if (!parent || numbered.contains(parent->id))
                    continue;
                numbered.insert(parent->id);
                child->flags |= CRepIndividual::kOwnEntryFurther;
                if (byPlace) {
                    parent->number = (child->number << 1) + CBigInt128(side);
                    parent->label = parent->number.ToString(10);
                }
            }
        }
        if (byPlace) {
            for (CRepIndividual* entry : list)
                entry->FormatNumbering();
        }
        return;
    }
    if ((reportType != ReportType::kDescendant && reportType != ReportType::kOutline)
        || (numbering != 3 && numbering != 6))
        return;
    // A descendant's number is built from the number of the parent it was
    // reached through and its place among that parent's children.
    list.first()->label = QStringLiteral("1");
    QSet<int> placed{list.first()->id};
    for (CRepIndividual* parent : list) {
        int ordinal = 0;
        for (const RepChildLink& link : ChildrenOfParent(db, parent->id, includePrivate)) {
            ++ordinal;
            CRepIndividual* child = byId.value(link.childId);
            if (!child || placed.contains(child->id))
                continue;
            placed.insert(child->id);
            child->parent = parent;
            child->childNumber = ordinal;
            child->FormatChildLabel();
        }
    }
}

CRepNarrativeRun::Result CRepNarrativeRun::GenerateDescendants(int keyPerson, int generations)
{
    return Generate(keyPerson, generations, false);
}

CRepNarrativeRun::Result CRepNarrativeRun::GenerateAncestors(int keyPerson, int generations)
{
    return Generate(keyPerson, generations, true);
}

CRepNarrativeRun::Result CRepNarrativeRun::Generate(int keyPerson, int generations, bool ancestors)
{
    m_error.clear();
    m_written.clear();
    CRepOptionsDoc* options = m_report.Options();
    if (!options) {
        m_error = QStringLiteral("The report has no options.");
        return Result::Failed;
    }
    CIndividualsSet people(&m_db);
    people.Open();
    if (keyPerson <= 0 || !people.FindByID(keyPerson)) {
        m_error = QStringLiteral("The key person (%1) is not in the database.").arg(keyPerson);
        return Result::Failed;
    }
    const bool includePrivate = m_context.settings.includePrivate;
    int loopPerson = 0;
    const QList<QList<int>> lines = ancestors ? CollectAncestors(m_db, keyPerson, generations, includePrivate)
                                              : CollectDescendants(m_db, keyPerson, generations, includePrivate,
                                                                   &loopPerson);
    if (loopPerson > 0) {
        // The data loops: the report would never end, so it does not start.
        m_error = FormatMessage(ResString(kStrNarrativeAncestorLoop), loopPerson);
        ErrorBox(QStringLiteral("%s"), m_error);
        return Result::Failed;
    }
    int total = 0;
    for (const QList<int>& generation : lines)
        total += int(generation.size());

    // The entries live as long as the run; one per person.
    std::vector<std::unique_ptr<CRepIndividual>> entries;
    QHash<int, CRepIndividual*> byId;
    const auto entryOf = [&](int id, int role) -> CRepIndividual* {
        if (CRepIndividual* known = byId.value(id))
            return known;
        if (!people.FindByID(id))
            return nullptr;
        auto entry = std::make_unique<CRepIndividual>(&m_context, role);
        entry->id = id;
        entry->FormatName(&people);
        entries.push_back(std::move(entry));
        byId.insert(id, entries.back().get());
        return entries.back().get();
    };

    int done = 0;
    for (int g = 0; g < lines.size(); ++g) {
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = CRepSection::kGeneration;
        section->m_Generation = g + 1;
        section->m_KeyId = keyPerson;
        section->m_GenerationText = QStringLiteral("Generation %1").arg(g + 1);
        m_report.SetCurrentSection(m_report.AddReportSection(std::move(section)));
        int number = 0;
        for (const int id : lines.at(g)) {
            if (progress && !progress(done, total))
                return Result::Cancelled;
            CRepIndividual* person = entryOf(id, CRepIndividual::kRoleMain);
            if (!person)
                continue;
            person->generation = g + 1;
            person->numberInGeneration = ++number;
            WritePerson(*person, entryOf);
            m_written.append(id);
            ++done;
        }
    }
    if (progress && !progress(done, total))
        return Result::Cancelled;
    return Result::Written;
}

bool CRepNarrativeRun::WritePerson(CRepIndividual& entry, const EntryLookup& entryOf)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options)
        return false;
    CRepIndividual* person = &entry;
    const int id = entry.id;
    person->spouses.clear();
    // The family of each spouse, in the order of the spouses.
    QList<int> spouseFamilies;
    for (const CRepRunRecords::PartnerFamily& family :
         CRepRunRecords::PersonFamilies(m_context.runRecords.get(), m_db, id)) {
        const int spouseId = family.father == id ? family.mother : family.father;
        if (CRepIndividual* spouse = spouseId > 0 ? entryOf(spouseId, CRepIndividual::kRoleSpouse) : nullptr) {
            // The family's flags tell a couple not married, whose partner
            // word is "partner".
            person->spouses.append(CRepSpouseLink{spouse, 0, family.flags});
            spouseFamilies.append(family.id);
        }
    }

    // One tracker per person: each narrative names its people anew.
    CNarrativeRefs refs;
    refs.language = m_context.language;
    refs.report = &m_report;
    const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
    refs.MarkPerson(CNarrativeRefs::kFocus, person, -1);
    CRepEventPhrases phrases(m_report, m_db, CEventPhraseSettings::FromOptions(*options, 0));
    phrases.tracker = &refs;
    phrases.citations = citations;
    phrases.suretyLabels = m_report.m_suretyLabels;
    phrases.runRecords = m_context.runRecords.get();
    phrases.keptTexts = m_context.phraseTexts.get();
    CRepEventSentences sentences(m_report, m_db, *options, m_tags, phrases);
    sentences.individual = [&entryOf](int individual) { return entryOf(individual, CRepIndividual::kRoleChild); };
    sentences.citedParentLinks = &m_citedParentLinks;
    sentences.runRecords = m_context.runRecords.get();
    CMarriageWriter marriages(m_report, m_db, *options, m_tags, phrases);
    marriages.runRecords = m_context.runRecords.get();
    marriages.writeTagEvents = [&sentences](const QString& tag, int index, CNarrativeRefs* tracker,
                                            int relKind, unsigned flags) {
        return sentences.WriteTagEvents(tag, index, tracker, relKind, flags);
    };
    marriages.citations = citations;
    CRepPersonItems personItems(m_report, m_db, m_tags);
    personItems.citations = citations;
    personItems.language = m_context.language;
    CRepPersonNarrative narrative(m_report, m_db, sentences, marriages, personItems);
    narrative.eventOrder = eventOrder;
    narrative.items = ItemsOfRole(*options, 0);
    narrative.eventBits = options->m_ContentSets.isEmpty() ? 0x1 : options->m_ContentSets.at(0).m_EventBits;
    narrative.parentsMode = ParentsModeOf(*options, 0);
    narrative.citations = citations;
    narrative.citedFamilies = &m_citedFamilies;
    narrative.includePrivate = phrases.Settings().includePrivate;
    narrative.paragraphAfterBasicEvents = !ReportKindHas(options->m_ReportType, ReportKindFlag::kFamilySheet);

    m_report.BeginParagraph(false);
    // The entry opens in the body style, as its relation lines do, with its
    // number in the report's numbering system.
    QString opening = m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
    m_inChildLines = false;
    opening += m_report.EscapeText(person->FormatEntryNumber(false));
    m_report.SetParagraphText(m_report.GetParagraphText() + opening);
    narrative.WritePersonNarrative(row, &refs, 0);
    // The person's notes as the content's note choices select them: in the
    // sentence as a note, or after it under their label.
    CRepEntryNotes notes(m_report, m_db, *options);
    notes.runRecords = m_context.runRecords.get();
    // Field codes in a note speak of the person the note belongs to.
    notes.expandFieldCodes = [&](const QString& note, int, int) { return sentences.ExpandNoteCodes(note, row, &refs); };
    notes.WriteNotesOf(id, kNoteOfIndividual, 0, &refs);
    EndParagraph();
    const int type = options->m_ReportType;
    // An individual report tells the person alone.
    if (type != ReportType::kIndividual) {
        SpouseWriters writers{narrative, sentences, phrases};
        WriteSpouses(*person, row, spouseFamilies, refs, writers);
        if (m_report.m_cancelled)
            return true;
        refs.MarkPerson(CNarrativeRefs::kFocus, person, -1);
    }
    if (listChildren && (type == ReportType::kAncestor || type == ReportType::kDescendant))
        WriteChildren(*person, entryOf, refs);
    if (m_report.m_cancelled)
        return true;
    // The pictures of each of the person's families close the entry.
    if (type != ReportType::kIndividual) {
        for (int i = 0; i < person->spouses.size() && i < spouseFamilies.size(); ++i) {
            if (CRepIndividual* spouse = person->spouses.at(i).spouse)
                PlacePictures(person->id, *spouse, spouseFamilies.at(i), kMediaOfFamily);
        }
    }
    return true;
}

namespace {

// The kind of content a spouse is told with: the preferred spouse's (the
// first spouse's when none is preferred) and the further spouses'.
constexpr int kChosenSpouseContent = 1;
constexpr int kFurtherSpouseContent = 2;

} // namespace

void CRepNarrativeRun::PlacePictures(int headId, CRepIndividual& owner, int familyId, int kind)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options || kind < 0 || kind >= options->m_MediaSets.size() || options->m_MediaSets.at(kind).m_MediaOn == 0)
        return;
    CRepMediaPlacer* placer = m_report.EntryMediaPlacer();
    CRepMediaCollector* collector = m_report.EntryMediaCollector();
    if (!placer || !collector)
        return;
    collector->headPersonId = headId;
    collector->currentSection = m_report.CurrentSection();
    const qsizetype before = collector->placements.size();
    collector->CollectMedia({owner.id, familyId, &owner}, 0, kind);
    const int position = options->m_MediaSets.at(kind).m_MediaPosition;
    placer->nextPlacement = int(before);
    // Pictures of the section's places wait for the section's end.
    if (!CMediaPlacement::IsSectionPlace(position) && placer->HasMediaPlacement(&owner, 0, kind, position)) {
        // The pictures stand between the paragraphs, where the writer is.
        m_report.FlushText(true, false);
        placer->PlaceMedia(&owner, 0, kind, position);
    }
    placer->nextPlacement = int(collector->placements.size());
}

CPersonItemSettings CRepNarrativeRun::ItemsOfRole(const CRepOptionsDoc& options, int role) const
{
    // Items the caller chose stand for every role; else the role's content.
    if (items.identifierFlags != 0 || items.attributeFlags != 0 || items.contactFlags != 0)
        return items;
    return PersonItemSettingsOf(options, role);
}

bool CRepNarrativeRun::SpouseHasOwnEntry(const CRepIndividual& spouse)
{
    // Entries only mentioned carry the left-out bit with the no-entry bit;
    // a person of the report's list that this section leaves out carries
    // the no-entry bit alone and is told with the partner.
    return (spouse.flags & (CRepIndividual::kNoOwnEntry | CRepIndividual::kLivingLeftOut)) == 0;
}

void CRepNarrativeRun::WriteSpouses(CRepIndividual& person, int row, const QList<int>& families, CNarrativeRefs& refs,
    SpouseWriters& writers)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options || person.spouses.isEmpty())
        return;
    // The spouse of the family the person marks as preferred is told with
    // the chosen spouse's content; without one, the first spouse.
    int chosen = 0;
    if (const int preferred = m_db.QueryValue(
            QStringLiteral("SELECT [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND "
                           "([Flags] & ?) <> 0 ORDER BY [ID] LIMIT 1"),
            {person.id, int(CSpousetoFamSet::kPreferredFamily)}).toInt();
        preferred > 0 && families.contains(preferred))
        chosen = int(families.indexOf(preferred));
    const int savedBits = writers.narrative.eventBits;
    const int savedParentsMode = writers.narrative.parentsMode;
    const CPersonItemSettings savedItems = writers.narrative.items;
    for (int i = 0; i < person.spouses.size(); ++i) {
        CRepIndividual* spouse = person.spouses.at(i).spouse;
        if (!spouse)
            continue;
        const int kind = i == chosen ? kChosenSpouseContent : kFurtherSpouseContent;
        const int eventBits = kind < options->m_ContentSets.size() ? options->m_ContentSets.at(kind).m_EventBits : 0x1;
        // The tracker's place memory does not carry into a new paragraph.
        refs.lastPlaceId = 0;
        refs.lastPlacePreposition.clear();
        refs.inSentence = 0;
        refs.lastPunctuation = 0;
        const int spouseRow = refs.MarkPerson(CNarrativeRefs::kPartner, spouse, row);
        // A living spouse the report leaves out, and a spouse told in an
        // entry of their own, get no paragraph here.
        const bool leftOut = spouse->living != 0 && m_context.settings.livingMode == 0;
        if (!leftOut && !SpouseHasOwnEntry(*spouse)) {
            NarrativePerson& told = refs.persons[spouseRow];
            // The paragraph names the spouse in full; the marriage to the
            // person was told in the person's own paragraph.
            told.nextForm = 1;
            told.lastForm = 0;
            told.toldFlags |= kToldMarriages;
            refs.MarkPerson(CNarrativeRefs::kFocus, spouse, -1);
            writers.narrative.eventBits = eventBits;
            writers.narrative.parentsMode = ParentsModeOf(*options, kind);
            writers.narrative.items = ItemsOfRole(*options, kind);
            writers.narrative.familyId = i < families.size() ? families.at(i) : 0;
            m_report.BeginParagraph(false);
            const QString opening = m_report.GetParagraphText() + m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
            m_report.SetParagraphText(opening);
            const bool toldOf = writers.narrative.WritePersonNarrative(spouseRow, &refs, kind);
            CRepEntryNotes notes(m_report, m_db, *options);
            notes.runRecords = m_context.runRecords.get();
            notes.expandFieldCodes = [&](const QString& note, int, int) {
                return writers.sentences.ExpandNoteCodes(note, spouseRow, &refs);
            };
            if (notes.WriteNotesOf(spouse->id, kNoteOfIndividual, kind, &refs) || toldOf) {
                EndParagraph();
                // The spouse's own pictures follow the spouse's paragraph.
                PlacePictures(person.id, *spouse, 0, kind);
            } else {
                // Nothing told of the spouse leaves no empty paragraph.
                m_report.BeginParagraph(false);
            }
            writers.narrative.eventBits = savedBits;
            writers.narrative.parentsMode = savedParentsMode;
            writers.narrative.items = savedItems;
            writers.narrative.familyId = 0;
            refs.MarkPerson(CNarrativeRefs::kFocus, &person, -1);
        }
        if (m_report.m_cancelled || AppServices::pumpMessagesWhenDue() != 0) {
            m_report.m_cancelled = 1;
            return;
        }
        WriteCoupleEvents(person, row, spouse, refs, kind, writers);
        if (m_report.m_cancelled)
            return;
    }
}

void CRepNarrativeRun::WriteCoupleEvents(CRepIndividual& person, int row, CRepIndividual* spouse,
    CNarrativeRefs& refs, int kind, SpouseWriters& writers)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options || !spouse || spouse->id <= 0)
        return;
    // The couple's events other than the marriage, which the marriage
    // sentence told: those of the two as partners, and those of their
    // family; each once.
    QList<int> eventIds;
    for (const QVariantList& r : m_db.Query(
             QStringLiteral("SELECT [ID], [Tag] FROM [Events] WHERE (([Primary] = ?1 AND [Spouse] = ?2) OR "
                            "([Primary] = ?2 AND [Spouse] = ?1)) ORDER BY [Sort Date], [ID]"),
             {person.id, spouse->id})) {
        if (r.at(1).toString().compare(QLatin1String("MARR"), Qt::CaseInsensitive) != 0)
            eventIds.append(r.at(0).toInt());
    }
    const int spouseRow = refs.MarkPerson(CNarrativeRefs::kPartner, spouse, row);
    // Most couples have no events but their marriage: no set is opened for
    // them.
    if (eventIds.isEmpty())
        return;
    CEventsSet events(&m_db);
    events.Open();
    bool opened = false;
    for (const int eventId : std::as_const(eventIds)) {
        // Told already in either partner's paragraph.
        if (refs.persons.at(row).toldEventIds.contains(eventId)
            || refs.persons.at(spouseRow).toldEventIds.contains(eventId) || !events.FindByID(eventId))
            continue;
        // A tag whose subject stands in [Other] (a birth) names the couple
        // as parents, not as partners.
        const int tagIndex = m_tags.Find(events.m_Tag);
        if (tagIndex < 0 || m_tags.entries.at(tagIndex).secondary == 1)
            continue;
        if (kind < options->m_ContentSets.size()) {
            const CRepContentSet& content = options->m_ContentSets.at(kind);
            if (!IsTagIncluded(&m_tags.entries.at(tagIndex), unsigned(content.m_EventBits), content.m_EventList, kind,
                    options->m_ReportType))
                continue;
        }
        if (!opened) {
            refs.inSentence = 0;
            refs.lastPunctuation = 0;
            // A paragraph of its own names the person again (by the short
            // name): a pronoun could be taken for the spouse told before.
            refs.persons[row].nextForm = 3;
            m_report.BeginParagraph(false);
            m_report.SetParagraphText(m_report.GetParagraphText() + m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0));
            opened = true;
        }
        writers.sentences.FormatEventSentence(events, row, &refs, kind, 0);
    }
    if (!opened)
        return;
    QString text = m_report.GetParagraphText();
    refs.AppendPunctuation(text, 0, QString(), person.sex);
    text += m_report.GetParagraphEnd();
    if (resolveMarkup)
        m_report.ApplyMarkupCodes(text);
    m_report.SetParagraphText(text);
    m_report.FlushText(true, false);
}

void CRepNarrativeRun::EndParagraph()
{
    // A paragraph that an event's pictures closed with the last sentence
    // is not written again empty.
    if (m_report.GetParagraphText() == m_report.ParagraphOpening()) {
        m_report.BeginParagraph(false);
        return;
    }
    QString text = m_report.GetParagraphText() + m_report.GetParagraphEnd();
    if (resolveMarkup)
        m_report.ApplyMarkupCodes(text);
    m_report.SetParagraphText(text);
    m_report.FlushText(true, false);
}

namespace {

// A parent as the relation line names it.
RelationLineParent NarrativeLineParent(const CRepIndividual* entry, bool unmarried)
{
    RelationLineParent parent;
    if (!entry)
        return parent;
    parent.id = entry->id;
    parent.sex = entry->sex;
    parent.living = entry->living != 0;
    parent.unmarried = unmarried;
    parent.plainName = entry->plainName;
    parent.surname = entry->surname;
    QString given = entry->plainName;
    if (!entry->surname.isEmpty() && given.endsWith(entry->surname))
        given.chop(entry->surname.size());
    given = given.trimmed();
    parent.givenName = given.section(QLatin1Char(' '), 0, 0);
    parent.indexReference = entry->FormatIndexEntry();
    return parent;
}

struct NarrativeFamilyRow {
    int id = 0;
    int spouse = 0;
    bool principalIsFather = true;
    bool unmarried = false;
};

} // namespace

void CRepNarrativeRun::WriteChildren(CRepIndividual& person, const EntryLookup& entryOf, CNarrativeRefs& refs)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options)
        return;
    const int id = person.id;
    QList<NarrativeFamilyRow> families;
    for (const QVariantList& row : m_db.Query(
             QStringLiteral("SELECT [ID], [Father], [Mother], [Flags] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                            "ORDER BY [ID]"),
             {id})) {
        NarrativeFamilyRow family;
        family.id = row.at(0).toInt();
        family.principalIsFather = row.at(1).toInt() == id;
        family.spouse = family.principalIsFather ? row.at(2).toInt() : row.at(1).toInt();
        family.unmarried = (row.at(3).toInt() & 0x1) != 0;
        families.append(family);
    }
    const int type = options->m_ReportType;
    const int numbering = m_context.settings.numberingScheme;
    CChildRelationLine relationLine(m_report);
    relationLine.language = m_context.language;
    relationLine.contentLevel = m_context.settings.livingMode;
    const int firstClause = options->m_NarrativeChoice[5];
    relationLine.clauseFlags = firstClause == 1 ? 0x1u : firstClause == 0 ? 0x100u : 0u;
    relationLine.citedFamilies = m_citedFamilies;
    CPlacesNamesSet places(&m_db);
    relationLine.placePhrase = [this, &places](int placeId) {
        return m_report.EscapeText(places.FormatPlacePhrase(placeId, nullptr, 0, kAllPlaceLevels));
    };
    if (citations)
        relationLine.familyCitations = [this](int family) { return citations(kFamilyDataItem, family); };
    for (int f = 0; f < families.size(); ++f) {
        const NarrativeFamilyRow& family = families.at(f);
        // In an ancestor report the couple's children stand after the
        // first of the two entries; the other parent's entry does not
        // repeat them.
        if (type == ReportType::kAncestor && m_listedFamilies.contains(family.id))
            continue;
        m_listedFamilies.insert(family.id);
        CRepIndividual* spouse = family.spouse > 0 ? entryOf(family.spouse, CRepIndividual::kRoleSpouse) : nullptr;
        QList<CLineageEntries::Child> links;
        QList<int> childIds;
        for (const RepChildLink& link : ChildrenInBirthOrder(m_db, family.id, m_context.settings.includePrivate)) {
            childIds.append(link.childId);
            links.append(CLineageEntries::Child{family.id, link.flags & 0xFF, false});
        }
        for (const CLineageEntries::Group& group : CLineageEntries::ChildGroups(links, family.id)) {
            RelationLineGroup lineGroup;
            // The counting pass: the births, deaths and marriages of the
            // group's children, reduced to the facts most of them share.
            refs.toldEvents.clear();
            for (const int index : group.children) {
                CRepIndividual* child = entryOf(childIds.at(index), CRepIndividual::kRoleChild);
                if (!child)
                    continue;
                const int row = refs.MarkPerson(CNarrativeRefs::kEventOther, child, -1);
                const bool noOwnEntry = (child->flags & CRepIndividual::kNoOwnEntry) != 0;
                m_report.WritePersonFields(row, refs, CLineageEntries::ChildKind(type, child->numberValue, noOwnEntry),
                    kChildCountingFlags);
            }
            refs.PruneToldEvents(int(group.children.size()));
            for (const ToldEvent& told : std::as_const(refs.toldEvents))
                lineGroup.sharedFacts.append(
                    RelationLineFact{told.placeId, told.tag, (told.marks & CNarrativeRefs::kPlaceDiffers) != 0});
            refs.toldEvents.clear();
            lineGroup.childCount = int(group.children.size());
            lineGroup.spouseOrdinal = f + 1;
            lineGroup.spouseCount = int(families.size());
            lineGroup.relation = group.relation;
            lineGroup.familyId = family.id;
            lineGroup.principalIsFather = family.principalIsFather;
            m_report.BeginParagraph(false);
            // The line stands in the body style, also after the child lines
            // of an earlier group.
            QString text = m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
            text += relationLine.FormatRelationLine(
                NarrativeLineParent(&person, false), NarrativeLineParent(spouse, family.unmarried), lineGroup);
            // The line is a paragraph of its own: its closing break would
            // leave an empty line before the children.
            const QString lineBreak = m_report.GetLineBreak(1);
            if (!lineBreak.isEmpty() && text.endsWith(lineBreak))
                text.chop(lineBreak.size());
            m_report.ApplyMarkupCodes(text);
            m_report.SetParagraphText(m_report.GetParagraphText() + text + m_report.GetParagraphEnd());
            m_report.FlushText(true, false);
            m_inChildLines = false;

            for (const int index : group.children) {
                CRepIndividual* child = entryOf(childIds.at(index), CRepIndividual::kRoleChild);
                if (!child)
                    continue;
                const bool noOwnEntry = (child->flags & CRepIndividual::kNoOwnEntry) != 0;
                const int kind = CLineageEntries::ChildKind(type, child->numberValue, noOwnEntry);
                const QString mark = child->GetContinuationMark();
                const QString number = m_report.EscapeText(child->FormatEntryNumber(true));
                // The ordinal is the child's place among all the family's
                // children, whatever their relation.
                const QString roman = CLineageEntries::RomanChildNumber(index + 1, numbering);
                const int row = refs.MarkPerson(CNarrativeRefs::kEventOther, child, -1);
                // The child's pictures come before the child's line.
                PlacePictures(person.id, *child, 0, kind);
                // The child's number stands in its own column, not before the name.
                const QString label = child->label;
                child->label.clear();
                m_report.BeginParagraph(false);
                m_inChildLines = true;
                if (m_report.Format().WritesWebPages()) {
                    // The row's cells carry their own font: no paragraph
                    // is left before the table.
                    m_report.WritePersonFields(row, refs, kind, kChildLineFlags);
                    QString fields = m_report.GetParagraphText();
                    m_report.ApplyMarkupCodes(fields);
                    m_report.SetParagraphText(QString());
                    child->label = label;
                    CLineageEntries::WriteHtmlChildLine(m_report, mark, number, roman, fields);
                } else {
                    // Every child line carries the style: a paragraph starts
                    // from the defaults.
                    const QString style = m_report.SwitchStyle(kStyleReducedList, 0);
                    m_report.SetParagraphText(
                        m_report.GetParagraphText() + style + CLineageEntries::ChildLineStart(mark, number, roman));
                    m_report.WritePersonFields(row, refs, kind, kChildLineFlags);
                    child->label = label;
                    QString line = m_report.GetParagraphText() + m_report.GetParagraphEnd();
                    m_report.ApplyMarkupCodes(line);
                    m_report.SetParagraphText(line);
                    m_report.FlushText(true, false);
                }
                // Cancel is asked after every child: the entry stays as far
                // as it was written.
                if (m_report.m_cancelled || AppServices::pumpMessagesWhenDue() != 0) {
                    m_report.m_cancelled = 1;
                    return;
                }
            }
        }
    }
    m_citedFamilies = relationLine.citedFamilies;
}
