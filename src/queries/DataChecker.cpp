/*
 * Tests individuals for implausible data and writes the first problem of each one to a list in the
 * database. Run works in one transaction: it empties the list, has Load read the tables into
 * memory and passes the individuals that are not excluded through CheckLoaded in surname order.
 * CheckLoaded runs three groups of tests and stops at the first message; the first group also
 * fills a Walk with the dates that the other two need. The tests share the loaded data in m_data,
 * so Load must come before CheckLoaded, and the data is dropped when the answer is complete.
 */
#include "queries/DataChecker.h"

#include "foundation/CountStrings.h"
#include "database/TamrixDoc.h"
#include "foundation/Calendars.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/FlagNamesSet.h"
#include "model/ListLinksSet.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QSet>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kStrExcludeFlag = 615;
constexpr int kStrCheckCaption = 2328;
constexpr int kStrCheckMessage = 2329;
constexpr int kStrNothingFound = 2330;
constexpr int kStrLeftOut = 2331;
constexpr int kStrLivedTooLong = 2573;
constexpr int kStrMarriedTooYoung = 2574;
constexpr int kStrEventsBeforeBirth = 2575;
constexpr int kStrLateEventsBeforeDeath = 2576;
constexpr int kStrEventsAfterDeath = 2577;
constexpr int kStrTooManyMarriages = 2578;
constexpr int kStrParentTooYoung = 2579;
constexpr int kStrParentTooOld = 2580;
constexpr int kStrTooManyChildren = 2581;
constexpr int kStrLateBurial = 2582;
constexpr unsigned kProgressText = 16;

// Event classes: below 7 the events of a life; 8 those that follow a death.
constexpr int kLastLifeClass = 6;
constexpr int kAfterDeathClass = 8;

// The relation value 0 in a child link's flags; with another value the parent's age is not tested.
constexpr int kRelationBirth = 0;

// Gives whole years; the months and days left over are dropped. A marriage 13 years and 11 months
// after the birth gives 13 and so fails a minimum age of 14.
int YearsBetween(int first, int second)
{
    int years = 0;
    int months = 0;
    int days = 0;
    DateDifference(first, second, years, months, days);
    return years;
}

} // namespace

// What the walk over a person's events found that later tests need.
struct CDataChecker::Walk {
    // The sort date of the person's own birth event, or the person's From Date when that event is
    // absent or undated; 0 when neither is known.
    int birthReference = 0;
    // The first dated death of the person, while the burial date below is the last dated burial; 0
    // means none.
    int deathDate = 0;
    int burialDate = 0;
};

struct CDataChecker::Event {
    QString tag;
    int primary = 0;
    // In a birth event this is the individual who was born, which tells a person's own birth from
    // those of the person's children.
    int other = 0;
    int sortDate = 0;
};

struct CDataChecker::Person {
    int fromDate = 0;
    int toDate = 0;
    std::vector<int> events;   // indexes into Data::events, in the check's order
    std::vector<int> families; // as a spouse, in link order
};

struct CDataChecker::Family {
    int father = 0;
    int mother = 0;
    struct Child {
        int id;
        // The low four bits hold the relation to the father, the next four the relation to the
        // mother.
        int flags;
    };
    std::vector<Child> children;
};

struct CDataChecker::Data {
    std::vector<int> order; // individuals in surname order
    QHash<int, Person> people;
    // Each event is stored once, and its participants refer to it by index. An index stays valid
    // while the vector grows, which a pointer would not.
    std::vector<Event> events;
    QHash<int, Family> families;
    QSet<int> excluded;
    int excludeFlag = 0;
};

CDataChecker::CDataChecker(CTamrixDoc& document)
    : m_document(document)
{
}

CDataChecker::~CDataChecker() = default;

// ---- Reading the database ------------------------------------------------------

void CDataChecker::Load()
{
    // A fresh Data is made even without a database, so CheckLoaded can rely on m_data and simply
    // finds nobody. The tag classes are forgotten too and are looked up again after each load.
    m_data = std::make_unique<Data>();
    m_tagClasses.clear();
    DbDatabase* db = m_document.GetDatabase();
    if (!db)
        return;
    Data& data = *m_data;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT [ID], [From Date], [To Date] FROM [Individuals] WHERE [ID] > 0 ORDER BY [Surname], [Name], [ID]"))) {
        const int id = row.value(0).toInt();
        data.order.push_back(id);
        Person& person = data.people[id];
        person.fromDate = row.value(1).toInt();
        person.toDate = row.value(2).toInt();
    }
    // The events of each person in the order of the person's event list.
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT [Tag], [Primary], [Spouse], [Other], [Sort Date] FROM [Events] "
             "ORDER BY [Estimate], [Sequence], [Sort Date], [Date], [ID]"))) {
        Event event;
        event.tag = row.value(0).toString();
        // Trailing spaces would make the comparisons with "BIRT", "DEAT" and the other tags fail.
        while (event.tag.endsWith(QLatin1Char(' ')))
            event.tag.chop(1);
        event.primary = row.value(1).toInt();
        event.other = row.value(3).toInt();
        event.sortDate = row.value(4).toInt();
        const int index = int(data.events.size());
        data.events.push_back(event);
        const int participants[] = {event.primary, row.value(2).toInt(), event.other};
        for (int i = 0; i < 3; ++i) {
            const int id = participants[i];
            // An individual who appears in several roles gets the event once, so that it is not
            // counted twice. With primary 5, spouse 7 and other 5, the event goes to 5 and 7 only.
            if (id <= 0 || (i > 0 && id == participants[0]) || (i > 1 && id == participants[1]))
                continue;
            const auto person = data.people.find(id);
            if (person != data.people.end())
                person->events.push_back(index);
        }
    }
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT [Spouse Ref], [Family Ref] FROM [Spouse to Family Links] ORDER BY [Spouse Ref], rowid"))) {
        const auto person = data.people.find(row.value(0).toInt());
        if (person != data.people.end())
            person->families.push_back(row.value(1).toInt());
    }
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families]"))) {
        Family& family = data.families[row.value(0).toInt()];
        family.father = row.value(1).toInt();
        family.mother = row.value(2).toInt();
    }
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT [Family Ref], [Child Ref], [Flags] FROM [Child to Family Links] ORDER BY [Family Ref], rowid"))) {
        const int familyId = row.value(0).toInt();
        // A link to a family that has no row still counts as a child.
        data.families[familyId].children.push_back({row.value(1).toInt(), row.value(2).toInt()});
    }
}

// Looks the tag up in the language of the options and remembers the answer, including 0 for a tag
// that was not found. The table is thus searched once per tag and load, not once per event.
int CDataChecker::TagClass(const QString& tag)
{
    const auto known = m_tagClasses.constFind(tag);
    if (known != m_tagClasses.cend())
        return known.value();
    int tagClass = 0;
    CEventTagsSet tags(m_document.GetDatabase());
    tags.Open();
    if (tags.SeekTag(tag, GetOptionsDoc().Language, kSeekNearest))
        tagClass = tags.m_Class;
    m_tagClasses.insert(tag, tagClass);
    return tagClass;
}

// ---- The tests ---------------------------------------------------------------

QString CDataChecker::CheckIndividual(int individualId)
{
    // Outside a run the database is read for this one question.
    if (m_data)
        return CheckLoaded(individualId).value_or(QString());
    // The data is dropped again after the answer, so the next question sees the current state of
    // the database. The exclusion flag plays no part here: an individual left out of a run can
    // still be asked about.
    Load();
    const std::optional<QString> problem = CheckLoaded(individualId);
    m_data.reset();
    return problem.value_or(QString());
}

// Gives no problem for an id that was not loaded. The order of the calls matters: it decides which
// message is the first, and CheckLifeAndEvents fills the walk only when it returns without a
// problem, so the later tests must not run after one.
std::optional<QString> CDataChecker::CheckLoaded(int individualId)
{
    const auto person = m_data->people.constFind(individualId);
    if (person == m_data->people.cend())
        return std::nullopt;
    Walk walk;
    std::optional<QString> problem = CheckLifeAndEvents(individualId, person.value(), walk);
    if (!problem)
        problem = CheckChildren(individualId, person.value(), walk);
    if (!problem)
        problem = CheckBurial(walk.deathDate, walk.burialDate);
    return problem;
}

// Goes through the person's events once, in list order, and collects counts and dates. The
// lifespan test comes before the walk and the marriage age is tested during it; the tests of order
// and number follow, since they need the complete counts.
std::optional<QString> CDataChecker::CheckLifeAndEvents(int id, const Person& person, Walk& walk)
{
    if (On(kMaxAge) && person.fromDate != 0 && person.toDate != 0) {
        const int years = YearsBetween(person.fromDate, person.toDate);
        if (years > m_options[kMaxAge])
            return FormatMessage(ResString(kStrLivedTooLong), m_options[kMaxAge], years);
    }
    // This entry is a switch, so 0 turns it off, while On treats 0 as a valid limit for the other
    // options.
    const bool eventOrder = m_options[kEventOrder] > 0;
    // Until the walk meets a dated birth event, the From Date stands in for the birth, so
    // marriages listed earlier are measured from it.
    int birthReference = person.fromDate;
    int datedSeen = 0;
    int beforeBirth = 0;
    bool birthSeen = false;
    int birthDate = 0;
    bool deathSeen = false;
    int deathDate = 0;
    int afterDeath = 0;
    int lateEvents = 0;
    int lateBeforeDeath = 0;
    int burialDate = 0;
    int marriages = 0;
    for (int index : person.events) {
        const Event& event = m_data->events[size_t(index)];
        // The person's own death and burial: someone else's, where the
        // person is a witness or a relative, says nothing about this life.
        const bool principal = event.primary == id;
        if (event.tag == QLatin1String("BIRT") && event.other == id && !birthSeen) {
            birthSeen = true;
            // Only the position in the list counts, not a comparison of dates. With two dated
            // events ahead of the birth, datedSeen is 2 here and two events are reported; later
            // events no longer change the number.
            beforeBirth = datedSeen;
            if (event.sortDate != 0) {
                birthDate = event.sortDate;
                birthReference = event.sortDate;
            }
        } else if (event.sortDate != 0) {
            ++datedSeen;
        }
        if (event.tag == QLatin1String("DEAT") && principal) {
            // The late events are taken at the first death, whereas the count of events after
            // death starts again at each one. With the list DEAT, RESI, DEAT, the middle event is
            // therefore not reported in either direction.
            if (!deathSeen)
                lateBeforeDeath = lateEvents;
            deathSeen = true;
            afterDeath = 0; // only the events after the last death count
            // Keeps the first death that has a date; an undated one leaves the place open for a
            // later one.
            if (deathDate == 0)
                deathDate = event.sortDate;
        }
        if (event.tag == QLatin1String("BURI") && principal && event.sortDate != 0)
            burialDate = event.sortDate;
        if (event.tag.isEmpty())
            continue;
        if (event.tag == QLatin1String("MARR")) {
            // Undated marriages count towards the maximum number too; only the age test needs a
            // date.
            ++marriages;
            if (On(kMinMarriageAge) && birthReference != 0 && event.sortDate != 0) {
                const int years = YearsBetween(birthReference, event.sortDate);
                if (years < m_options[kMinMarriageAge])
                    return FormatMessage(ResString(kStrMarriedTooYoung), m_options[kMinMarriageAge], years);
            }
        }
        if (eventOrder && event.tag != QLatin1String("DEAT") && event.sortDate != 0) {
            const int tagClass = TagClass(event.tag);
            // Class 0 stands for an unknown tag and is ignored. Class 7 falls between the two
            // limits and counts neither as an event of a life nor as one that follows a death.
            if (tagClass > 0) {
                if (deathSeen) {
                    if (tagClass <= kLastLifeClass)
                        ++afterDeath;
                } else if (tagClass == kAfterDeathClass) {
                    ++lateEvents;
                }
            }
        }
    }
    if (eventOrder) {
        // An order problem is reported only if the birth or death it refers to has a date; an
        // undated one proves nothing about the order.
        if (beforeBirth > 0 && birthDate != 0)
            return FormatMessage(ResCountString(kStrEventsBeforeBirth, {beforeBirth}), beforeBirth);
        if (lateBeforeDeath > 0 && deathDate != 0)
            return FormatMessage(ResCountString(kStrLateEventsBeforeDeath, {lateBeforeDeath}), lateBeforeDeath);
        if (afterDeath > 0 && deathDate != 0)
            return FormatMessage(ResCountString(kStrEventsAfterDeath, {afterDeath}), afterDeath);
    }
    if (On(kMaxMarriages) && m_options[kMaxMarriages] < marriages)
        return FormatMessage(ResString(kStrTooManyMarriages), m_options[kMaxMarriages], marriages);
    // Reached only when no test has failed, so the dates handed on are those of the complete walk.
    walk.birthReference = birthReference;
    walk.deathDate = deathDate;
    walk.burialDate = burialDate;
    return std::nullopt;
}

// Counts the children of all families in which the person is a spouse and tests the person's age
// at each birth on the way. An age problem therefore returns before the number of children is
// judged.
std::optional<QString> CDataChecker::CheckChildren(int id, const Person& person, const Walk& walk)
{
    if (On(kMaxChildren) || On(kMaxParentAge) || On(kMinParentAge)) {
        int children = 0;
        for (int familyId : person.families) {
            const auto family = m_data->families.constFind(familyId);
            if (family == m_data->families.cend())
                continue;
            // A spouse who is not the family's father is treated as the mother, which selects the
            // half of the flags read below.
            const bool father = family->father == id;
            for (const Family::Child& child : family->children) {
                ++children;
                // Without a birth date for parent or child there is no age to test, but the child
                // has already been counted.
                if (person.fromDate == 0)
                    continue;
                const auto childPerson = m_data->people.constFind(child.id);
                if (childPerson == m_data->people.cend() || childPerson->fromDate == 0)
                    continue;
                // With flags 0x20 the father's part is 0, a child by birth, and the mother's part
                // is 2, so only the father's age is tested.
                const int relation = father ? (child.flags & 0x0F) : ((child.flags & 0xF0) >> 4);
                if (relation != kRelationBirth)
                    continue; // an adopted or fostered child counts only in the number
                const int years = YearsBetween(walk.birthReference, childPerson->fromDate);
                if (On(kMinParentAge) && years < m_options[kMinParentAge])
                    return FormatMessage(ResString(kStrParentTooYoung), m_options[kMinParentAge], years);
                if (On(kMaxParentAge) && years > m_options[kMaxParentAge])
                    return FormatMessage(ResString(kStrParentTooOld), m_options[kMaxParentAge], years);
            }
        }
        if (On(kMaxChildren) && m_options[kMaxChildren] < children)
            return FormatMessage(ResString(kStrTooManyChildren), m_options[kMaxChildren], children);
    }
    return std::nullopt;
}

// The distance is taken without its sign, so a burial dated 40 days before the death exceeds a
// limit of 30 just as one 40 days after it does. An interval equal to the limit passes.
std::optional<QString> CDataChecker::CheckBurial(int deathDate, int burialDate)
{
    if (!On(kBurialDays) || deathDate == 0 || burialDate == 0)
        return std::nullopt;
    // The exact number of days: a month counts as many days as it has.
    const int days = std::abs(SortDateToDayNumber(burialDate) - SortDateToDayNumber(deathDate));
    if (days > m_options[kBurialDays])
        return FormatMessage(ResString(kStrLateBurial), m_options[kBurialDays], days);
    return std::nullopt;
}

// ---- The run -----------------------------------------------------------------

int CDataChecker::Run(const Options& options)
{
    m_options = options;
    m_checked = 0;
    m_excluded = 0;
    m_cancelled = false;
    DbDatabase* db = m_document.GetDatabase();
    if (!db)
        return -1;
    int listed = 0;
    CProgressWnd& progress = AppServices::progress();
    const bool kept = RunAllOrNothing(db, [&] {
        // The counters start again inside the work, so they belong to the pass that fills the
        // list.
        listed = 0;
        m_checked = 0;
        m_excluded = 0;
        CListLinksSet links(db);
        // Emptying the list inside the transaction lets a failure bring the old rows back.
        links.DeleteLinks(kProblemsList, CListLinksSet::kDeleteAll);
        Load();
        CFlagNamesSet flagNames(db);
        flagNames.Open();
        m_data->excludeFlag = flagNames.GetFlagId(QStringLiteral("XPRB"), kStrExcludeFlag, 0);
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [Ind ID] FROM [Individual Flags] WHERE [Flag ID] = ?"), {m_data->excludeFlag}))
            m_data->excluded.insert(row.value(0).toInt());
        progress.Reset();
        progress.SetCaption(ResString(kStrCheckCaption, kProgressText));
        progress.SetMessage(ResString(kStrCheckMessage, kProgressText));
        progress.SetRange(int(m_data->order.size()));
        progress.Show();
        for (int id : m_data->order) {
            // Messages are handled once per individual, which keeps the progress window responsive
            // and bounds the wait after a cancel to one check.
            if (AppServices::pumpMessages() != 0) {
                m_cancelled = true; // what was found so far stays
                break;
            }
            if (m_data->excluded.contains(id)) {
                ++m_excluded;
            } else {
                const std::optional<QString> problem = CheckLoaded(id);
                ++m_checked;
                // Tests whether there is a problem, not whether its text is filled, so one with a
                // missing message string is still listed.
                if (problem) {
                    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], "
                                               "[Description]) VALUES (?, 'I', ?, 0, ?)"),
                        {kProblemsList, id, *problem});
                    ++listed;
                }
            }
            progress.StepIt(1);
        }
        // Also reached after a cancel, so the rows inserted up to then are kept.
        return true;
    });
    progress.Close();
    // Needed after a failure as well: data left behind would make CheckIndividual answer from an
    // old state.
    m_data.reset();
    return kept ? listed : -1;
}

// Uses the counts of the last run; excluded individuals are not part of the number checked.
QString CDataChecker::SummaryText() const
{
    QString text = FormatMessage(ResCountString(kStrNothingFound, {m_checked}), m_checked);
    if (m_excluded > 0)
        text += QStringLiteral("\n(") + FormatMessage(ResCountString(kStrLeftOut, {m_excluded}), m_excluded) + QLatin1Char(')');
    return text;
}
