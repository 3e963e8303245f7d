#include "reports/NarrativeRun.h"

#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/GenRepDoc.h"
#include "reports/MarriageSentences.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/PersonNarrative.h"
#include "reports/RepIndividualEntry.h"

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

// The people generation by generation from the key person, each once: the
// next generation is every positive id the query (bound to one person of
// the current generation) gives in any of its columns, in order.
QList<QList<int>> CollectGenerations(DbDatabase& db, int keyPerson, int generations, const QString& nextOf)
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
            for (const QVariantList& row : db.Query(nextOf, {person})) {
                for (const QVariant& value : row) {
                    const int id = value.toInt();
                    if (id > 0 && !seen.contains(id)) {
                        seen.insert(id);
                        next.append(id);
                    }
                }
            }
        }
        current = next;
    }
    return result;
}

} // namespace

QList<QList<int>> CRepNarrativeRun::CollectDescendants(DbDatabase& db, int keyPerson, int generations)
{
    return CollectGenerations(db, keyPerson, generations,
        QStringLiteral("SELECT c.[Child Ref] FROM [Families] AS f JOIN [Child to Family Links] AS c "
                       "ON c.[Family Ref] = f.[ID] WHERE f.[Father] = ?1 OR f.[Mother] = ?1 "
                       "ORDER BY f.[ID], c.[ID]"));
}

QList<QList<int>> CRepNarrativeRun::CollectAncestors(DbDatabase& db, int keyPerson, int generations)
{
    // The parents of the child's first family link: father, mother.
    return CollectGenerations(db, keyPerson, generations,
        QStringLiteral("SELECT f.[Father], f.[Mother] FROM [Child to Family Links] AS c JOIN [Families] AS f "
                       "ON f.[ID] = c.[Family Ref] WHERE c.[Child Ref] = ? ORDER BY c.[ID] LIMIT 1"));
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
    const QList<QList<int>> lines = ancestors ? CollectAncestors(m_db, keyPerson, generations)
                                              : CollectDescendants(m_db, keyPerson, generations);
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
    for (const QVariantList& row : m_db.Query(
             QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                            "ORDER BY [ID]"),
             {id})) {
        const int spouseId = row.at(0).toInt() == id ? row.at(1).toInt() : row.at(0).toInt();
        if (CRepIndividual* spouse = spouseId > 0 ? entryOf(spouseId, CRepIndividual::kRoleSpouse) : nullptr)
            person->spouses.append(CRepSpouseLink{spouse, 0, 0});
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
    CRepEventSentences sentences(m_report, m_db, *options, m_tags, phrases);
    sentences.individual = [&entryOf](int individual) { return entryOf(individual, CRepIndividual::kRoleChild); };
    CMarriageWriter marriages(m_report, m_db, *options, m_tags, phrases);
    marriages.writeTagEvents = [&sentences](const QString& tag, int index, CNarrativeRefs* tracker,
                                            int relKind, unsigned flags) {
        return sentences.WriteTagEvents(tag, index, tracker, relKind, flags);
    };
    marriages.citations = citations;
    CRepPersonItems personItems(m_report, m_db, m_tags);
    personItems.citations = citations;
    CRepPersonNarrative narrative(m_report, m_db, sentences, marriages, personItems);
    narrative.eventOrder = eventOrder;
    narrative.items = items;
    narrative.eventBits = options->m_ContentSets.isEmpty() ? 0x1 : options->m_ContentSets.at(0).m_EventBits;
    narrative.includePrivate = phrases.Settings().includePrivate;

    m_report.BeginParagraph(false);
    narrative.WritePersonNarrative(row, &refs, 0);
    QString text = m_report.GetParagraphText() + m_report.GetParagraphEnd();
    if (resolveMarkup)
        m_report.ApplyMarkupCodes(text);
    m_report.SetParagraphText(text);
    m_report.FlushText(true, false);
    return true;
}
