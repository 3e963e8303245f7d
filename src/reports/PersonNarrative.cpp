#include "reports/PersonNarrative.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "reports/EventSentences.h"
#include "reports/GenRepDoc.h"
#include "reports/MarriageSentences.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"
#include "reports/RunRecords.h"
#include "reports/WitnessedEvents.h"

namespace {

constexpr int kNarrativeStop = 0;
// The citations of a person's principal name, as the citation reader
// takes them for that code.
constexpr int kPrincipalNameCitations = 72;
// The role's event bits that put the person's dates after the name.
constexpr int kOpeningFullDates = 0x80;
constexpr int kOpeningYears = 0x100;

} // namespace

CRepPersonNarrative::CRepPersonNarrative(CGenRepDoc& report, DbDatabase& db, CRepEventSentences& sentences,
                                         CMarriageWriter& marriages, CRepPersonItems& items)
    : m_report(report)
    , m_db(db)
    , m_sentences(sentences)
    , m_marriages(marriages)
    , m_items(items)
{
}

QString CRepPersonNarrative::FormatParentsClause(int personIndex, CNarrativeRefs* refs, bool markParents)
{
    if ((cancelled && cancelled()) || parentsMode == 0 || !refs || personIndex < 0 || personIndex >= refs->persons.size())
        return QString();
    if (refs->persons.at(personIndex).toldFlags & kToldParents)
        return QString();
    const QString clause = m_sentences.FormatParentage(personIndex, refs, parentsMode);
    if (markParents)
        refs->persons[personIndex].toldFlags |= kToldParents;
    return clause;
}

QString CRepPersonNarrative::OpeningDates(int personId) const
{
    const int form = (eventBits & kOpeningFullDates) ? CIndividualsSet::kNameLifeDates
        : (eventBits & kOpeningYears)                ? CIndividualsSet::kNameYearRange
                                                      : 0;
    if (form == 0 || personId <= 0)
        return QString();
    CIndividualsSet people(&m_db);
    people.Open();
    return people.FindByID(personId) ? m_report.EscapeText(people.FormatLifeDates(form, 0)) : QString();
}

QString CRepPersonNarrative::RoleClause(int personIndex, CNarrativeRefs* refs, int role)
{
    if (role != 1 && role != 2)
        return QString();
    const int partner = refs->persons.at(personIndex).partner;
    if (partner < 0 || partner >= refs->persons.size() || partner == personIndex)
        return QString();
    // "husband", "wife", or "partner" for a couple not married.
    const QString word = refs->GetPartnerWord(personIndex, 0, refs->language).toLower();
    const QString partnerName =
        refs->GetReference(partner, CNarrativeRefs::kNoPronoun | CNarrativeRefs::kLookOnly, 1, -1, CNarrativeRefs::kObject);
    if (word.isEmpty() || partnerName.isEmpty())
        return QString();
    QString of;
    GetSentenceWord(of, SW_OF, refs->language);
    QString text = word + QLatin1Char(' ') + of + QLatin1Char(' ') + partnerName + QStringLiteral("[TMR*]");
    // The couple's sources, the first time their family is named.
    if (familyId > 0 && citations && citedFamilies && !citedFamilies->contains(familyId)) {
        const QString cited = citations(kItemFamily, familyId);
        if (!cited.isEmpty()) {
            citedFamilies->insert(familyId);
            text += cited;
        }
    }
    return text;
}

bool CRepPersonNarrative::WritePersonNarrative(int personIndex, CNarrativeRefs* refs, int role)
{
    if ((cancelled && cancelled()) || !refs || personIndex < 0 || personIndex >= refs->persons.size())
        return false;
    CRepIndividual* entry = refs->persons.at(personIndex).person;
    const int id = refs->persons.at(personIndex).id;
    const int sex = entry ? entry->sex : refs->persons.at(personIndex).sex;
    const QString before = m_report.GetParagraphText();

    // The first full name of the person in the narrative is the entry's
    // own mention: emphasised as such, with the person's dates after it.
    refs->persons[personIndex].openingPending = true;
    refs->persons[personIndex].openingSuffix = OpeningDates(id);
    // The entry's own opening cites the sources of the person's principal
    // name, once, with the name.
    if (role <= 0 && citations && id > 0) {
        // The comma or stop after the name goes before the note's mark.
        if (const QString cited = citations(kPrincipalNameCitations, id); !cited.isEmpty())
            refs->persons[personIndex].openingSuffix += QStringLiteral("[TMR*]") + cited;
    }
    refs->persons[personIndex].openingKind = role <= 0 ? CRepIndividual::kRoleMain
        : role <= 2                                    ? CRepIndividual::kRoleSpouse
                                                       : CRepIndividual::kRoleChild;
    // The opening with the spouse's relation to the partner and the
    // parents: "Mary Cole (1877 - 1950), wife of Walt Hartwell, daughter
    // of ...," and the first event follows with the person understood as
    // its subject. When the first thing told names its subject itself (a
    // marriage, a witnessed event) or nothing is told, the opening becomes
    // a sentence of its own: "Mary Cole was the wife of Walt Hartwell and
    // the daughter of ...".
    bool pendingSubject = false;
    bool parentsInOpening = false;
    qsizetype openingAt = -1;
    QString standAlone;
    {
        // Naming the partner and the parents leaves the tracker inside a
        // sentence; what stood before decides the stop.
        const int wasInSentence = refs->inSentence;
        QStringList clauses;
        if (const QString relation = RoleClause(personIndex, refs, role); !relation.isEmpty())
            clauses << relation;
        if (const QString parents = FormatParentsClause(personIndex, refs, true); !parents.isEmpty()) {
            clauses << parents;
            parentsInOpening = true;
        }
        refs->inSentence = wasInSentence;
        if (!clauses.isEmpty()) {
            QString text = before;
            if (refs->inSentence)
                refs->AppendPunctuation(text, kNarrativeStop, QString(), sex);
            openingAt = text.size();
            const QString name =
                refs->GetReference(personIndex, CNarrativeRefs::kNoPronoun, 1, -1, CNarrativeRefs::kSubject);
            QString andWord;
            GetSentenceWord(andWord, SW_AND, refs->language);
            standAlone =
                name + QStringLiteral(" was the ") + clauses.join(QLatin1Char(' ') + andWord + QStringLiteral(" the "));
            // The stop mark after the name is where the comma goes.
            // (A name with its sources has its stop mark before them.)
            text += name;
            if (!name.contains(QStringLiteral("[TMR*]")))
                text += QStringLiteral("[TMR*]");
            for (const QString& clause : std::as_const(clauses))
                text += QStringLiteral("[TMR,] ") + clause;
            text += QStringLiteral("[TMR,] ");
            refs->inSentence = 1;
            refs->conjunctionUsed = 1;
            m_report.SetParagraphText(text);
            pendingSubject = true;
        }
    }
    const auto openAlone = [&]() {
        if (!pendingSubject)
            return;
        QString text = m_report.GetParagraphText().left(openingAt) + standAlone;
        refs->conjunctionUsed = 0;
        refs->inSentence = 1;
        refs->AppendPunctuation(text, kNarrativeStop, QString(), sex);
        m_report.SetParagraphText(text);
        pendingSubject = false;
    };
    // The person's own birth, death and burial are the person's vital
    // facts, told here.
    const auto basicFlag = [](const QString& tag) {
        return tag == QLatin1String("BIRT") || tag == QLatin1String("DEAT") || tag == QLatin1String("BURI")
            ? unsigned(kSentenceBasicEvent)
            : 0u;
    };
    const auto tell = [&](CEventsSet& event) {
        const bool told = m_sentences.FormatEventSentence(
            event, personIndex, refs, role,
            (pendingSubject ? unsigned(kSentenceClauseMember) : 0u) | basicFlag(event.m_Tag));
        if (told)
            pendingSubject = false;
        return told;
    };
    const auto tellTag = [&](const char* tag) {
        const QString name = QString::fromLatin1(tag);
        const bool told = m_sentences.WriteTagEvents(
            name, personIndex, refs, role, (pendingSubject ? unsigned(kSentenceClauseMember) : 0u) | basicFlag(name));
        if (told)
            pendingSubject = false;
        return told;
    };
    const auto marriages = [&]() {
        // The marriage sentence names its subject itself.
        if (entry && !entry->spouses.isEmpty() && !(refs->persons.at(personIndex).toldFlags & kToldMarriages))
            openAlone();
        return m_marriages.WriteMarriages(personIndex, refs, role, 0);
    };

    bool basicsTold = false;
    if (eventOrder == 1) {
        basicsTold |= tellTag("BIRT");
        basicsTold |= marriages();
        basicsTold |= tellTag("DEAT");
        basicsTold |= tellTag("BURI");
    } else if (eventOrder != 2) {
        basicsTold |= tellTag("BIRT");
        basicsTold |= tellTag("DEAT");
        basicsTold |= tellTag("BURI");
        basicsTold |= marriages();
    }
    // The first further event after the basic ones begins a new paragraph
    // of the entry; the switch is dropped once they are told.
    m_report.m_pendingParagraphEnd = basicsTold && paragraphAfterBasicEvents && role >= 0 && role <= 2 ? 1 : 0;
    CPersonEventsWriter writer;
    writer.eventBits = eventBits;
    writer.includePrivate = includePrivate;
    writer.relKind = role;
    writer.isTold = [refs, personIndex](int eventId, const QString&) {
        return refs->persons.at(personIndex).toldEventIds.contains(eventId);
    };
    writer.writeOwn = [&](CEventsSet& event) {
        if (event.m_Tag == QLatin1String("MARR"))
            return marriages();
        const bool own = event.m_Tag == QLatin1String("BIRT") ? event.m_Other == id : event.m_Primary == id;
        return own && tell(event);
    };
    writer.writeWitnessed = [&](const CRepWitnessedEvent& witnessed) {
        openAlone();
        return m_sentences.FormatWitnessSentence(personIndex, witnessed, refs, role, 0);
    };
    writer.closeSentence = [&]() {
        QString text = m_report.GetParagraphText();
        refs->AppendPunctuation(text, kNarrativeStop, QString(), sex);
        m_report.SetParagraphText(text);
    };
    if (entry)
        writer.Write(m_db, entry, id, 1, 0);
    m_report.m_pendingParagraphEnd = 0;
    if (pendingSubject && !parentsInOpening) {
        // Nothing told but the spouse's relation, which the partner's
        // marriage sentence has said: no paragraph of that alone.
        m_report.SetParagraphText(m_report.GetParagraphText().left(openingAt));
        pendingSubject = false;
    } else if (pendingSubject) {
        openAlone();
    } else {
        writer.closeSentence();
    }

    // A person the narrative never named in full keeps no pending mention.
    refs->persons[personIndex].openingPending = false;
    refs->persons[personIndex].openingSuffix.clear();

    m_items.WriteIdentifiers(id, items);
    CRepRunRecords* runRecords = entry && entry->Context() ? entry->Context()->runRecords.get() : nullptr;
    const int birthSortDate = CRepRunRecords::BirthSortDate(runRecords, m_db, id);
    m_items.WriteAttributeItems(id, birthSortDate, items);
    m_items.WriteContactItems(id, items);
    return m_report.GetParagraphText() != before;
}
