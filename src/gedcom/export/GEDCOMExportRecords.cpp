// The INDI, FAM and FI records with their names, links and events, and the
// media links and OBJE records.
#include "gedcom/export/GEDCOMExporter.h"

#include "database/TamrixDoc.h"
#include "foundation/Coordinates.h"
#include "gedcom/export/GEDCOMExportKeys.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/format/GEDCOMTags.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <tuple>

namespace {

// Name flags.
constexpr int kNamePrivate = 0x1;
constexpr int kNamePrimary = 0x2;
// Identifier classes.
constexpr int kClassIdentifier = 5;
// The classes are ordered, and the code compares them with less-than: a name type below 5 goes to
// WriteNames, one from 5 up to WriteIdentifiers. A new class has to be placed on the right side of
// that border.
constexpr int kClassUserId = 6;
// Child link flags.
constexpr int kLinkPreferred = 0x100;
constexpr int kLinkPrivate = 0x200;
constexpr int kLinkExcluded = 0x400;
constexpr int kLinkParent1 = 0x800;
constexpr int kLinkParent2 = 0x1000;
constexpr int kLinkBirthGroup = 0x8000;
constexpr int kLinkDisproven = 0x10000;
// Event flags.
constexpr int kEventPrivate = 0x8;
constexpr int kEventHidePrimaryAge = 0x20;
constexpr int kEventHideSpouseAge = 0x40;
constexpr int kEventHideOtherAge = 0x80;
// Event tag flags and secondary types.
constexpr int kTagBasic = 0x80;
constexpr int kTagGroupA = 0x2;
constexpr int kTagGroupB = 0x4;
constexpr int kTagGroupC = 0x20;
constexpr int kTagGroupD = 0x40;
constexpr int kTagAttribute = 0x400;
// The secondary type tells which further id of an event matters. Parents brings the lines of
// WriteEventParents, Other turns the event line of a tag outside the standard events into a
// pointer to the other person, and the two name types take the event's text from the name it
// refers to.
constexpr int kSecondaryParents = 1;
constexpr int kSecondaryOther = 3;
constexpr int kSecondaryNameVar = 4;
constexpr int kSecondaryIdentifier = 5;
// Living filter values.
constexpr int kLivingOmit = 0;
// The filter value 1 has no constant here: IsLivingHidden compares with it as the setting under
// which the living are written like everyone else. Values from 3 up give the stub.
constexpr int kLivingLimited = 2;
constexpr int kLivingStub = 3;
constexpr int kTempleType = 16;
constexpr int kSiteLevel = 6;
constexpr int kPostalName = 0x20;

// The position of a word is the relation code kept in a child link, and WriteEventParents tests
// the same codes as numbers (1 adopted, 4 god, 5 sealing). Reordering the words or inserting one
// would change the meaning of stored links.
const QStringList kRelationWords = QStringLiteral("birth;adopted;foster;step;god;sealing;ancestor;relative;other;unknown")
                                       .split(u';');
const QStringList kMediaSubjects =
    QStringLiteral("Individual;Couple;Group;Animal;Nature;Object;Structure;Document;Activity;Other").split(u';');
const QStringList kMediaSettings =
    QStringLiteral("Personal/Family;Social Occasion;Instructional;Occupational;Recreational;Travel/Vacation;Other")
        .split(u';');
const QStringList kMediaTypes = QStringLiteral("UNKNOWN;PHOTO;AUDIO;VIDEO;URL;OBJECT;OTHER").split(u';');

QString RelationWord(int code)
{
    // The callers pass four bits, so a code can be 0 to 15 while the list ends at 9. Codes 10 to
    // 15 therefore give the last word, "unknown", instead of reading past the list.
    return kRelationWords.at(code >= 0 && code < kRelationWords.size() ? code : kRelationWords.size() - 1);
}

// The position of a tag among the standard events of the tag table, 51
// for any other tag.
int EventTagIndex(const QString& tag)
{
    // Looked up for every event written: the table is read once.
    static const QHash<QString, int> kEventTagCodes = [] {
        QHash<QString, int> codes;
        // A tag the table holds twice keeps its first code.
        for (int code = kTagLastEvent; code >= kTagFirstEvent; --code)
            codes.insert(TagString(code).toString(), code);
        return codes;
    }();
    // The default lies one past the last standard code, and callers rely on that: IsFamilyEventTag
    // takes any larger index for a custom tag, and WriteEvent gives a tag of its own only to an
    // index up to kTagLastEvent.
    return kEventTagCodes.value(tag, kTagLastEvent + 1);
}

// The events GEDCOM 5.5 lets a family record hold; EVEN stands for every
// tag outside the standard events.
bool IsFamilyEventTag(const QString& tag)
{
    static const QStringList kFamilyEvents = QStringLiteral("ANUL CENS DIV DIVF ENGA MARR MARB MARC MARL MARS SLGS")
                                                 .split(u' ');
    // Three cases: a listed tag passes by name, a tag outside the table passes by its index, and a
    // standard tag that is not listed, such as BIRT, fails and so stays with the individual.
    return kFamilyEvents.contains(tag) || EventTagIndex(tag) > kTagLastEvent;
}

// Ordinances differ from other events in two places: WriteEvent puts their type under STAT instead
// of TYPE, and WriteEventPlace may move the name of a temple out of the place into TEMP.
bool IsOrdinance(const QString& tag)
{
    return tag == QLatin1String("BAPL") || tag == QLatin1String("CONL") || tag == QLatin1String("ENDL")
        || tag == QLatin1String("SLGC") || tag == QLatin1String("SLGS");
}

QString TrimRight(const QString& text)
{
    // Only the end is trimmed; leading blanks stay. A text of nothing but blanks comes out empty,
    // which is how the name methods recognise a row without a usable name.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// [Surname] after its first "/" that no backslash escapes: the surname
// prefix.
QString SurnamePrefix(const QString& surname)
{
    // "Berg/van der" gives "van der". In "a\/b/von" the first slash follows a backslash and is
    // passed over, so the result is "von". Only the one character before the slash is looked at.
    // Without such a slash the result is an empty string.
    for (qsizetype i = 0; i < surname.size(); ++i) {
        if (surname[i] == u'/' && (i == 0 || surname[i - 1] != u'\\'))
            return surname.mid(i + 1).trimmed();
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Who is written

bool CGEDCOMExporter::IsChosen(int individualId) const
{
    // The keys of m_chosenIndividuals are the chosen ids and the value says whether the person is
    // living, so the test is for the key: a value of false is still a choice. Ids of 0 or less
    // stand for nobody. Being chosen is not yet being written, since the living filter comes on
    // top.
    return individualId > 0 && m_chosenIndividuals.contains(individualId);
}

// The limited records of filter value 2 count as hidden too. An id that was not chosen answers
// false, so a false result does not say that the person has a record; callers test
// IsWrittenIndividual, or the partner's presence, beside this.
bool CGEDCOMExporter::IsLivingHidden(int individualId) const
{
    // A living individual whom the filter leaves out or reduces to a stub:
    // nothing may say more of him than his own record does.
    return m_chosenIndividuals.value(individualId, false) && m_options.m_nLiving != 1;
}

namespace {

// The largest id a table of written records is made for: beyond it (ids
// far apart, or far above the number of records) the maps are asked.
bool FitsWrittenTable(int maxId, qsizetype records)
{
    // The limit is eight ids per record, but at least 1048576. With 1000 records a highest id of
    // 900000 still gets a table; with 200000 records the limit rises to 1600000. The product is
    // taken in 64 bits so that a large count cannot overflow.
    return maxId >= 0 && qint64(maxId) <= std::max<qint64>(qint64(records) * 8, 1 << 20);
}

} // namespace

void CGEDCOMExporter::MarkWrittenIndividuals()
{
    // The old table has to go first: IsWrittenIndividual answers from the table whenever it is not
    // empty, and the loop below would otherwise only copy the former answers. A change of the
    // chosen people or of the living filter calls for a new run.
    m_writtenIndividuals.clear();
    int maxId = 0;
    for (auto it = m_chosenIndividuals.cbegin(); it != m_chosenIndividuals.cend(); ++it)
        maxId = std::max(maxId, it.key());
    // Leaving the member empty is a valid result: IsWrittenIndividual then works out each answer
    // from the maps, slower but the same.
    if (!FitsWrittenTable(maxId, m_chosenIndividuals.size()))
        return;
    // The table is indexed by the id itself, hence one place more than the highest id. It is
    // filled as a local and moved into the member only when complete, because a half-filled member
    // would already be used for the answers it is built from.
    std::vector<bool> written(size_t(maxId) + 1, false);
    for (auto it = m_chosenIndividuals.cbegin(); it != m_chosenIndividuals.cend(); ++it) {
        if (IsWrittenIndividual(it.key()))
            written[size_t(it.key())] = true;
    }
    m_writtenIndividuals = std::move(written);
}

void CGEDCOMExporter::MarkWrittenFamilies()
{
    // As with the individuals, the member must be empty while IsFamilyWritten is asked below. Here
    // the answers also depend on m_chosenFamilies, so a family added to the choice after this run
    // would be reported as not written.
    m_writtenFamilies.clear();
    int maxId = 0;
    for (auto it = m_families.keyBegin(); it != m_families.keyEnd(); ++it)
        maxId = std::max(maxId, *it);
    if (!FitsWrittenTable(maxId, m_families.size()))
        return;
    std::vector<bool> written(size_t(maxId) + 1, false);
    for (auto it = m_families.keyBegin(); it != m_families.keyEnd(); ++it) {
        if (*it > 0 && IsFamilyWritten(*it)) // ids below 1 are always asked of the maps
            written[size_t(*it)] = true;
    }
    m_writtenFamilies = std::move(written);
}

bool CGEDCOMExporter::IsWrittenIndividual(int individualId) const
{
    // An id past the end of the table is above every chosen id and therefore not written. The
    // lower bound is tested before the cast, since a negative id would turn into a huge index.
    if (!m_writtenIndividuals.empty())
        return individualId > 0 && size_t(individualId) < m_writtenIndividuals.size()
            && m_writtenIndividuals[size_t(individualId)];
    if (!IsChosen(individualId) || !m_individuals.contains(individualId))
        return false;
    // Only the omit setting takes a living person out. Someone with a limited record or a stub
    // still has an INDI record, so pointers to him are valid; whether more may be said of him is
    // the question IsLivingHidden answers.
    return !(m_chosenIndividuals.value(individualId) && m_options.m_nLiving == kLivingOmit);
}

bool CGEDCOMExporter::IsFamilyChosen(int familyId) const
{
    return m_chosenFamilies.contains(familyId);
}

bool CGEDCOMExporter::IsFamilyWritten(int familyId) const
{
    if (!m_writtenFamilies.empty() && familyId > 0)
        return size_t(familyId) < m_writtenFamilies.size() && m_writtenFamilies[size_t(familyId)];
    if (!IsFamilyChosen(familyId))
        return false;
    const auto family = m_families.constFind(familyId);
    if (family == m_families.cend())
        return false;
    // One written partner is enough to keep the family; WriteFamilies then passes 0 for the other.
    // Further down, a family with a known partner but no written one is refused even when its
    // children are written.
    if (IsWrittenIndividual(family->father) || IsWrittenIndividual(family->mother))
        return true;
    // A family whose parents are both unknown still joins its children:
    // without it they would lose their parents' family.
    if (family->father > 0 || family->mother > 0)
        return false;
    const QList<int> children = m_childrenByFamily.value(familyId);
    return std::any_of(children.cbegin(), children.cend(), [this](int child) { return IsWrittenIndividual(child); });
}

void CGEDCOMExporter::PlaceCoupleEvents()
{
    // Distributes the couple events before any record is written. m_familyEvents receives, for
    // each family, positions in m_events, which WriteFamilies reads later; m_placedEvents holds
    // the same positions as a set, by which WriteIndividual avoids writing such an event a second
    // time. WriteIndividuals calls this, so the individuals have to be written before the
    // families.
    m_writtenFamilies.clear();
    m_familyEvents.clear();
    m_placedEvents.clear();
    // The ids are sorted because the loops below depend on their order: the lowest id wins in
    // firstOpen and the highest in byCouple. Taking the keys as the container yields them could
    // give events to other families from one run to the next.
    QList<int> ids(m_families.keyBegin(), m_families.keyEnd());
    std::sort(ids.begin(), ids.end());
    // A family without partners is in the output with its children: the
    // selection's walks meet no partner to reach it by.
    for (int id : std::as_const(ids)) {
        const Family& family = m_families[id];
        if (family.father <= 0 && family.mother <= 0) {
            const QList<int> children = m_childrenByFamily.value(id);
            if (std::any_of(children.cbegin(), children.cend(), [this](int child) { return IsChosen(child); }))
                m_chosenFamilies.insert(id);
        }
    }
    // The choice of families is final here.
    MarkWrittenFamilies();
    QHash<quint64, int> byCouple;
    QHash<int, int> firstOpen; // known partner -> his first written family with an unknown partner
    for (int id : std::as_const(ids)) {
        if (!IsFamilyWritten(id))
            continue;
        const Family& family = m_families[id];
        // Inserting replaces an earlier entry, so when two written families have the same couple
        // key, the events go to the one with the higher id.
        byCouple.insert(CoupleKey(family.father, family.mother), id);
        if (family.father > 0 && family.mother <= 0 && !firstOpen.contains(family.father))
            firstOpen.insert(family.father, id);
        if (family.mother > 0 && family.father <= 0 && !firstOpen.contains(family.mother))
            firstOpen.insert(family.mother, id);
    }
    for (auto it = m_coupleEvents.cbegin(); it != m_coupleEvents.cend(); ++it) {
        for (int at : it.value()) {
            const Event& event = m_events[size_t(at)];
            int family = byCouple.value(it.key(), 0);
            // Without a family of exactly this couple, the event may still fit one where the known
            // person has an unknown partner. That holds only for tags a family can have; any other
            // event is left to the person's own record.
            if (family == 0 && IsFamilyEventTag(event.tag)) {
                const int known = event.primary > 0 && event.spouse < 0 ? event.primary
                    : event.spouse > 0 && event.primary <= 0           ? event.spouse
                                                                       : 0;
                // Primary 12 with spouse -1 gives 12, primary 0 with spouse 7 gives 7, and two
                // known partners give 0. Only ids above 0 are put into firstOpen, so 0 finds no
                // family and the event stays unplaced.
                family = firstOpen.value(known, 0);
            }
            if (family != 0) {
                m_familyEvents[family].append(at);
                m_placedEvents.insert(at);
            }
        }
    }
    // The id comes last so that no two different events compare equal; std::sort is not stable and
    // could otherwise swap them between runs. The order begins with the sort date, unlike the list
    // in WriteIndividual, which begins with the estimate and the sequence.
    const auto coupleOrder = [this](int a, int b) {
        const Event& x = m_events[size_t(a)];
        const Event& y = m_events[size_t(b)];
        return std::tie(x.sortDate, x.sequence, x.date, x.alternate, x.id)
            < std::tie(y.sortDate, y.sequence, y.date, y.alternate, y.id);
    };
    for (QList<int>& list : m_familyEvents)
        std::sort(list.begin(), list.end(), coupleOrder);
}

bool CGEDCOMExporter::IsParentLinkWritten(const ChildLink& link) const
{
    // Both WriteParentFamilies and WriteEventParents ask this method, so the family named under an
    // event of the child follows the same choice as the parent families in the child's record.
    if (!(link.flags & kLinkPreferred) && !m_options.m_bAllParentLinks)
        return false;
    if ((link.flags & kLinkExcluded) && !m_options.m_bExcludedItems)
        return false;
    // Only a family whose record is written may be pointed to.
    return IsFamilyWritten(link.family);
}

// ---------------------------------------------------------------------------
// Individuals

void CGEDCOMExporter::WriteIndividuals()
{
    m_individualsWritten = 0;
    if (Cancelled())
        return;
    // This must come before the first record: it settles which families are written, on which the
    // FAMC and FAMS lines depend, and which events the families take over.
    PlaceCoupleEvents();
    QList<int> ids = m_chosenIndividuals.keys();
    std::sort(ids.begin(), ids.end());
    StartPass(int(ids.size()), kMsgExportIndividuals);
    for (int id : std::as_const(ids)) {
        // Called before the skips below, because the pass was started with the number of chosen
        // people, including those without data and the living who are omitted. A false result ends
        // the pass.
        if (!NextRecord())
            return;
        const auto person = m_individuals.constFind(id);
        if (person == m_individuals.cend())
            continue;
        const bool living = m_chosenIndividuals.value(id);
        if (living && m_options.m_nLiving == kLivingOmit)
            continue;
        WriteIndividual(*person, living);
    }
}

void CGEDCOMExporter::WriteLivingStub(int id)
{
    // A woman becomes "Female /Living/" with SEX F. Any sex other than M, F or O, an empty one
    // included, gives plain "/Living/" with SEX U. The comparison ignores case because the value
    // is raised to capitals first.
    const QString sex = m_individuals.value(id).sex.toUpper();
    QString word;
    QString code = QStringLiteral("U");
    if (sex == QLatin1String("M")) {
        word = QStringLiteral("Male ");
        code = QStringLiteral("M");
    } else if (sex == QLatin1String("F")) {
        word = QStringLiteral("Female ");
        code = QStringLiteral("F");
    } else if (sex == QLatin1String("O")) {
        word = QStringLiteral("Other ");
        code = QStringLiteral("O");
    }
    m_writer.WriteGEDCOMLine(1, u"NAME", word + QStringLiteral("/Living/"));
    m_writer.WriteGEDCOMLine(1, u"SEX", code);
}

void CGEDCOMExporter::WriteIndividual(const Individual& person, bool living)
{
    const int id = person.id;
    const int v = m_options.m_nLiving;
    m_writer.WriteRecordHead(u"INDI", u"I", id);
    if (living && v >= kLivingStub) {
        WriteLivingStub(id);
        return;
    }
    // A limited record keeps the names, the sex, the family links and the change date.
    // Identifiers, events, flags, addresses, the researcher, media, citations and notes are each
    // held back by a test of this variable, and a new kind of line needs the same test.
    const bool limited = living && v == kLivingLimited;
    WriteNames(id, living);
    if (m_options.m_bIdentifiers && !limited)
        WriteIdentifiers(id);
    m_writer.WriteGEDCOMLine(1, u"SEX", person.sex);
    // The couple events with a partner not identified travel in a family
    // record of their own ("FI" and the individual's id), as far as GEDCOM
    // lets a family hold them; a birth or any other event of one person
    // stays in his own record, in date order with the others. A living
    // individual's are written as everyone's, unless his record is cut
    // short.
    QList<int> unknownPartner;
    if ((m_options.m_bAttributes || m_options.m_nEvents > 0) && !limited) {
        // One list for every individual: its memory is kept from one to the next.
        std::vector<Event>& own = m_ownEventList;
        own.clear();
        TakeOwnEvents(id, own);
        // An event with an unidentified partner ends in one of three places: in this record when
        // its tag is not one for families, in an existing family when PlaceCoupleEvents has placed
        // it, and otherwise in the FI record below.
        for (int at : m_unknownPartnerEvents.value(id)) {
            const Event& event = m_events[size_t(at)];
            if (!IsFamilyEventTag(event.tag))
                own.push_back(event);
            else if (!m_placedEvents.contains(at))
                unknownPartner.append(at);
        }
        // In the order his record shows them: estimate, sequence, date.
        std::sort(own.begin(), own.end(), [](const Event& x, const Event& y) {
            return std::tie(x.estimate, x.sequence, x.sortDate, x.date, x.id)
                < std::tie(y.estimate, y.sequence, y.sortDate, y.date, y.id);
        });
        for (const Event& event : own)
            WriteEvent(event, 0, id);
    }
    // Decided before the rest of the record is written, because the FAMS line has to stand inside
    // the INDI record while the FI record it points to can only begin after it: a new record head
    // ends the record before it.
    const bool fiRecord = m_options.m_nEvents > 0 && !unknownPartner.isEmpty();
    if (m_options.m_bIndividualFlags && !limited)
        WriteIndividualFlags(id);
    WriteParentFamilies(id);
    WriteSpouseFamilies(id);
    if (fiRecord)
        m_writer.WritePointerLine(1, u"FAMS", u"FI", id);
    if (!limited) {
        if (m_options.m_nAddresses > 0)
            WriteAddresses(1, false, u'I', id, true);
        m_writer.WriteSubmitterPointer(1, person.researcher, false);
        WriteMediaLinks(1, u'I', id);
        WriteCitations(1, 0, id);
        WriteStoredNote(1, u'I', id, u'G', 1, 1);
        WriteStoredNote(1, u'I', id, u'R', 2, 2);
    }
    WriteChangeDate(1, person.changed);
    ++m_individualsWritten;

    if (fiRecord) {
        m_writer.WriteRecordHead(u"FAM", u"FI", id);
        // The one known partner is WIFE when the sex is F in either case and HUSB otherwise, an
        // unknown sex included. The context 1 passed to WriteEvent makes the ages go under HUSB
        // and WIFE, as in other families.
        m_writer.WritePointerLine(1, person.sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? u"WIFE" : u"HUSB",
            u"I", id);
        for (int at : unknownPartner)
            WriteEvent(m_events[size_t(at)], 1, id);
    }
}

void CGEDCOMExporter::WriteNames(int person, bool)
{
    // The names are gone through twice, first for the primary one and then for the rest, so that
    // the primary name leads whatever its place in the list.
    const QList<Name> rows = NamesOf(person);
    const bool full = m_options.m_nForm != 1;
    const bool alternates = m_options.m_bAlternateNames != 0;
    auto usable = [this](const Name& row) { return !(row.flags & kNamePrivate) || m_options.m_bExcludedItems; };
    // A type missing from m_identTypes gives class -1 and an empty tag. Being below
    // kClassIdentifier, such a row is treated as a name and not as an identifier.
    auto typeTag = [this](const Name& row) { return m_identTypes.value(row.type, qMakePair(-1, QString())).second; };
    auto typeClass = [this](const Name& row) { return m_identTypes.value(row.type, qMakePair(-1, QString())).first; };

    bool written = false;
    auto writeName = [&](const Name& row, const QString& text) {
        QString value = text;
        // GEDCOM marks the surname with slashes, so a name without any gets an empty surname:
        // "Madonna" is written as "Madonna //".
        if (!value.contains(u'/'))
            value += QStringLiteral(" //");
        // A name has no continuation lines: it is written whole, without
        // its own pointer when the line would pass the grammar's 255
        // characters with it.
        const qsizetype pointerLine = 13 + QString::number(row.id).size() + value.size() + value.count(u'@');
        // For id 1234 and the value "John /Smith/" the sum is 13 + 4 + 12 = 29, and the pointer
        // goes in. Each @ in the value counts twice, since GEDCOM doubles it in text. With a
        // four-digit id and no @, a value of 238 characters just reaches 255.
        if (full && pointerLine <= CGEDCOMLineWriter::kMaxLineLength)
            m_writer.WritePointerValueLine(1, u"NAME", u"N", row.id, value, CGEDCOMLineWriter::kLineWhole);
        else
            m_writer.WriteGEDCOMLine(1, u"NAME", value, CGEDCOMLineWriter::kLineWhole);
        const QString tag = typeTag(row);
        if (tag != QLatin1String("NAME"))
            m_writer.WriteGEDCOMLine(2, u"_TYPE", tag);
        m_writer.WriteGEDCOMLine(2, u"SPFX", SurnamePrefix(row.surname));
        // At this point the flag still has its former value, so the first name passes false and
        // gets no _PRIMARY line, whatever its principal mark says. Setting the flag before the
        // call would change that.
        WriteNameSubLines(row, 2, written);
        written = true;
    };

    // First the name marked primary.
    int counted = 0;
    // After the first loop only zero or not zero matters: it tells whether a leading name has been
    // found. The second loop sets it to 1 as soon as it accepts a row in that role.
    int primaryAt = 0;
    for (const Name& row : rows) {
        if (!usable(row))
            continue;
        ++counted;
        const QString text = TrimRight(row.name);
        if (text.isEmpty() || !(row.flags & kNamePrimary))
            continue;
        primaryAt = counted;
        writeName(row, text);
        break;
    }
    if (counted == 0)
        return;
    // Then the others: alternate names, and the pieces that belong to the
    // last name written.
    for (const Name& row : rows) {
        if (!usable(row) || (row.flags & kNamePrimary))
            continue;
        const QString text = TrimRight(row.name);
        if (text.isEmpty() || typeClass(row) >= kClassIdentifier)
            continue;
        // With alternate names switched off, this drops everything beside the primary name. If no
        // primary name was found, the first row that gets this far is written in its place and the
        // following ones are dropped here.
        if (!alternates && primaryAt != 0)
            continue;
        if (primaryAt == 0)
            primaryAt = 1;
        const QString tag = typeTag(row);
        // These three tags are parts of a NAME in GEDCOM, so they go one level below the last name
        // written, and their own details one level deeper still. When no name has been written yet
        // there is nothing to hang them on, and the row becomes a NAME itself.
        if (written && (tag == QLatin1String("NSFX") || tag == QLatin1String("NICK") || tag == QLatin1String("NPFX"))) {
            if (full)
                m_writer.WritePointerValueLine(2, tag, u"N", row.id, text, CGEDCOMLineWriter::kLineWhole);
            else
                m_writer.WriteGEDCOMLine(2, tag, text, CGEDCOMLineWriter::kLineWhole);
            WriteNameSubLines(row, 3, written);
        } else if (!(written && !alternates)) {
            writeName(row, text);
        }
    }
}

void CGEDCOMExporter::WriteNameSubLines(const Name& row, int level, bool written)
{
    if (written && row.principal)
        m_writer.WriteGEDCOMLine(level, u"_PRIMARY", QStringLiteral("Y"));
    // The form 1 output carries no pointers to name or event records; the same test decides
    // between the pointer and plain variants of the name and event lines.
    if (m_options.m_nForm != 1)
        m_writer.WritePointerLine(level, u"_EVENT", u"E", row.definingEvent);
    if (row.flags & kNamePrivate)
        m_writer.WriteGEDCOMLine(level, u"_PRIV", QStringLiteral("Y"));
    WriteCitations(level, 3, row.id);
    m_writer.WriteSubmitterPointer(level, row.researcher, true);
    WriteStoredNote(level, u'N', row.id, u'G', 1, 4);
    WriteStoredNote(level, u'N', row.id, u'R', 2, 5);
}

void CGEDCOMExporter::WriteIdentifiers(int person)
{
    const bool full = m_options.m_nForm != 1;
    for (const Name& row : NamesOf(person)) {
        if ((row.flags & kNamePrivate) && !m_options.m_bExcludedItems)
            continue;
        if (TrimRight(row.name).isEmpty())
            continue;
        const auto type = m_identTypes.value(row.type, qMakePair(-1, QString()));
        if (type.first < kClassIdentifier)
            continue;
        QString tag = QStringLiteral("NAME");
        QString typeText = type.second;
        // A user id of type "Book" gives REFN with "Book" under TYPE. A type that is itself one of
        // the listed tags, such as SSN, becomes the tag and its type text is cleared. Any other
        // identifier, say "Passport", is written as a NAME with "Passport" under _TYPE.
        if (type.first == kClassUserId) {
            tag = QStringLiteral("REFN");
            if (typeText == QLatin1String("REFN"))
                typeText.clear();
        } else if (QStringList{QStringLiteral("AFN"), QStringLiteral("RFN"), QStringLiteral("SSN"), QStringLiteral("IDNO"),
                       QStringLiteral("_UID")}
                       .contains(typeText)) {
            tag = typeText;
            typeText.clear();
        }
        if (full)
            m_writer.WritePointerValueLine(1, tag, u"N", row.id, row.name);
        else
            m_writer.WriteGEDCOMLine(1, tag, row.name);
        m_writer.WriteGEDCOMLine(2, type.first == kClassUserId ? u"TYPE" : u"_TYPE", typeText);
        if (row.principal)
            m_writer.WriteGEDCOMLine(2, u"_PRIMARY", QStringLiteral("Y"));
        if (row.flags & kNamePrivate)
            m_writer.WriteGEDCOMLine(2, u"_PRIV", QStringLiteral("Y"));
        m_writer.WriteSubmitterPointer(2, row.researcher, true);
        WriteCitations(2, 3, row.id);
        WriteStoredNote(2, u'N', row.id, u'G', 1, 4);
        WriteStoredNote(2, u'N', row.id, u'R', 2, 5);
    }
}

void CGEDCOMExporter::WriteIndividualFlags(int person)
{
    for (int flag : m_individualFlags.value(person)) {
        const QString name = m_flagNames.value(flag);
        if (name.isEmpty() || name.compare(QLatin1String("Recent"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("RCNT"), Qt::CaseInsensitive) == 0)
            continue;
        // A result of 0 from the pointer line means that the interest could not be tied to a
        // submitter; the flag is then kept as a plain _FLAG line rather than lost.
        if (name == QLatin1String("ANCI") || name == QLatin1String("DESI")) {
            // The interest flags point to the submitter, who is then written.
            if (m_writer.WritePointerLine(1, name, u"SM", m_headerSubmitter) == 0)
                m_writer.WriteGEDCOMLine(1, u"_FLAG", name);
            continue;
        }
        m_writer.WriteGEDCOMLine(1, u"_FLAG", name);
    }
}

void CGEDCOMExporter::WriteParentFamilies(int person)
{
    for (const ChildLink& link : m_childLinksByChild.value(person)) {
        if (!IsParentLinkWritten(link))
            continue;
        m_writer.WritePointerLine(1, u"FAMC", u"F", link.family);
        // A private link is still written, with _PRIV below, but how the child is related to the
        // parents is told only when private text is allowed.
        if (!(link.flags & kLinkPrivate) || m_options.m_bPrivateText) {
            // The low byte of the flags holds two relation codes, the father's in bits 0 to 3 and
            // the mother's in bits 4 to 7; the single flags start above them. A value of 0x121
            // reads as father adopted, mother foster, link preferred.
            const QString father = RelationWord(link.flags & 0xF);
            const QString mother = RelationWord((link.flags >> 4) & 0xF);
            // The short form needs one word for both parents and no citations of either. Two birth
            // relations then write no PEDI at all, birth being the plain case.
            if (father == mother && !HasCitations(7, link.id) && !HasCitations(8, link.id)) {
                if (father != QLatin1String("birth"))
                    m_writer.WriteGEDCOMLine(2, u"PEDI", father);
            } else {
                // The long form is an empty PEDI with a line for each parent, for example birth
                // under _FATH and step under _MOTH. It is also used for two equal relations when
                // one is cited, because the citation needs a line to stand under.
                m_writer.WriteTagOrTextLine(2, u"PEDI", QString());
                m_writer.WriteGEDCOMLine(3, u"_FATH", father);
                WriteCitations(4, 7, link.id);
                m_writer.WriteGEDCOMLine(3, u"_MOTH", mother);
                WriteCitations(4, 8, link.id);
            }
        }
        if (link.flags & kLinkDisproven)
            m_writer.WriteGEDCOMLine(2, u"_STAT", QStringLiteral("disproven"));
        if (link.flags & kLinkPreferred)
            m_writer.WriteGEDCOMLine(2, u"_PREF", QStringLiteral("Y"));
        if (link.flags & kLinkExcluded)
            m_writer.WriteGEDCOMLine(2, u"_EXCLUDE", QStringLiteral("Y"));
        if (link.flags & kLinkPrivate)
            m_writer.WriteGEDCOMLine(2, u"_PRIV", QStringLiteral("Y"));
        if (link.flags & kLinkParent1)
            m_writer.WriteGEDCOMLine(2, u"_PARENT", QStringLiteral("1"));
        if (link.flags & kLinkParent2)
            m_writer.WriteGEDCOMLine(2, u"_PARENT", QStringLiteral("2"));
        // The citations follow only if the line was really written. GEDCOM ties a line to the
        // nearest one above it with a lower level, so without its own line the citation would
        // attach to the one before. The same pattern recurs through the methods below.
        if ((link.flags & kLinkBirthGroup) && m_writer.WriteGEDCOMLine(2, u"_BIRTHGROUP", link.group))
            WriteCitations(3, 11, link.id);
        m_writer.WriteSubmitterPointer(2, link.researcher, true);
        WriteCitations(2, 6, link.id);
        WriteStoredNote(2, u'C', link.id, u'G', 1, 9);
        WriteStoredNote(2, u'C', link.id, u'R', 2, 10);
    }
}

void CGEDCOMExporter::WriteSpouseFamilies(int person)
{
    for (const SpouseLink& link : m_spouseLinks.value(person)) {
        // WriteFamilies makes its records by the same test, which keeps the FAMS lines free of
        // pointers to families left out.
        if (!IsFamilyWritten(link.family))
            continue;
        m_writer.WritePointerLine(1, u"FAMS", u"F", link.family);
        if (link.flags & 0x2)
            m_writer.WriteGEDCOMLine(2, u"_PREF", QStringLiteral("Y"));
        m_writer.WriteSubmitterPointer(2, link.researcher, true);
    }
}

// ---------------------------------------------------------------------------
// Families

void CGEDCOMExporter::WriteFamilies()
{
    if (Cancelled())
        return;
    QList<int> ids(m_chosenFamilies.cbegin(), m_chosenFamilies.cend());
    std::sort(ids.begin(), ids.end());
    StartPass(int(m_families.size()), kMsgExportFamilies);
    for (int id : std::as_const(ids)) {
        if (!NextRecord())
            return;
        const auto found = m_families.constFind(id);
        if (found == m_families.cend())
            continue;
        const Family& family = *found;
        const int father = IsWrittenIndividual(family.father) ? family.father : 0;
        const int mother = IsWrittenIndividual(family.mother) ? family.mother : 0;
        if (!IsFamilyWritten(id))
            continue;
        m_writer.WriteRecordHead(u"FAM", u"F", id);
        m_writer.WritePointerLine(1, u"HUSB", u"I", father);
        m_writer.WritePointerLine(1, u"WIFE", u"I", mother);
        for (int child : m_childrenByFamily.value(id)) {
            if (IsWrittenIndividual(child))
                m_writer.WritePointerLine(1, u"CHIL", u"I", child);
        }
        // A couple event says as much of a living partner as his own events
        // would: it goes only where his own would.
        const bool hidden = IsLivingHidden(family.father) || IsLivingHidden(family.mother)
            || (family.father > 0 && !father) || (family.mother > 0 && !mother);
        // A known partner without a record hides the events as well: with father 5 not chosen and
        // the mother written, the family appears but without its events. An unknown partner, with
        // an id of 0 or less, hides nothing.
        if (m_options.m_nEvents > 0 && !hidden) {
            for (int at : m_familyEvents.value(id))
                WriteEvent(m_events[size_t(at)], 1, 0);
        }
        // A negative number stands for no count, while a stored 0 is passed on. The cited count
        // takes a separate path because its citations go one level below it.
        if (family.children >= 0) {
            if (HasCitations(15, id)) {
                m_writer.WriteNumberLine(1, u"NCHI", family.children);
                WriteCitations(2, 15, id);
            } else {
                m_writer.WriteByteLine(1, u"NCHI", static_cast<unsigned char>(family.children));
            }
        }
        m_writer.WriteSubmitterPointer(1, family.researcher, false);
        WriteMediaLinks(1, u'F', id);
        WriteCitations(1, 12, id);
        WriteStoredNote(1, u'F', id, u'G', 1, 13);
        WriteStoredNote(1, u'F', id, u'R', 2, 14);
        WriteChangeDate(1, family.changed);
    }
}

// ---------------------------------------------------------------------------
// Events

void CGEDCOMExporter::WriteEvent(const Event& event, int context, int person)
{
    if (event.alternate > 0 && !m_options.m_bAlternateEvents)
        return;
    const bool isPrivate = event.flags & kEventPrivate;
    if (isPrivate && !m_options.m_bExcludedItems)
        return;
    // An event whose tag has no entry in m_eventTags is left out, since the entry's flags,
    // secondary type and name decide everything that follows.
    const auto tagFound = m_eventTags.constFind(event.tag);
    if (tagFound == m_eventTags.cend())
        return;
    const EventTag& tag = *tagFound;

    QString text = FilteredText(event.text, false);
    // The text already stands on the event line. It is repeated as _DETAIL only when citations
    // belong to it, so that they have a line of their own.
    QString detail = HasCitations(25, event.id) ? text : QString();
    const bool briefCandidate = (tag.flags & kTagAttribute) && m_options.m_bAttributes;
    QString nameVariant;
    // The event of a name (a title with its date and cause) says the name,
    // as the line that made both wrote it.
    if (tag.secondary == kSecondaryNameVar || tag.secondary == kSecondaryIdentifier
        || (event.nameVar > 0 && text.isEmpty())) {
        // A private name is not used unless the excluded items are wanted; the variant then stays
        // empty and the event keeps its own text.
        if (const Name* name = FindName(event.nameVar); name && (!(name->flags & kNamePrivate) || m_options.m_bExcludedItems))
            nameVariant = name->name;
        // The name takes the event line and the former text moves to _DETAIL: a name "Sir John"
        // with the text "for service" puts the first on the line and the second below it. From
        // here on _DETAIL no longer depends on citations.
        if (!nameVariant.isEmpty()) {
            detail = text;
            text = nameVariant;
        }
    }

    bool takes = true;
    // Values 2 to 4 choose by the tag itself and 5 to 9 by a bit in the tag's flags. The value 1
    // and any value not listed keep the initial true and take every event.
    switch (m_options.m_nEvents) {
    case 0: takes = false; break;
    case 2: takes = event.tag == QLatin1String("BIRT"); break;
    case 3: takes = event.tag == QLatin1String("BIRT") || event.tag == QLatin1String("DEAT"); break;
    case 4:
        takes = event.tag == QLatin1String("BIRT") || event.tag == QLatin1String("DEAT") || event.tag == QLatin1String("MARR");
        break;
    case 5: takes = tag.flags & kTagBasic; break;
    case 6: takes = tag.flags & kTagGroupA; break;
    case 7: takes = tag.flags & kTagGroupB; break;
    case 8: takes = tag.flags & kTagGroupC; break;
    case 9: takes = tag.flags & kTagGroupD; break;
    default: break;
    }
    // An event the filter refuses survives if its tag is an attribute and attributes are wanted,
    // but only in brief: the event line with its type. The method then returns before dates,
    // places, ages and notes.
    if (!takes && !briefCandidate)
        return;
    const bool brief = !takes;
    const bool full = m_options.m_nForm != 1;

    // The event line and its type.
    const int index = EventTagIndex(event.tag);
    const bool ordinance = IsOrdinance(event.tag);
    // IDNO and SSN belong to the standard tags but are kept out of this branch; the last one
    // writes them as EVEN with the tag as the type.
    if (index <= kTagLastEvent && event.tag != QLatin1String("IDNO") && event.tag != QLatin1String("SSN")) {
        if (full)
            m_writer.WritePointerTextLine(1, event.tag, u"E", event.id, text);
        else
            m_writer.WriteTagOrTextLine(1, event.tag, text);
        if (!event.type.isEmpty()) {
            if (ordinance) {
                // The ordinance's date is its own DATE line: under STAT a
                // date is when the status changed, and readers take it so.
                m_writer.WriteGEDCOMLine(2, u"STAT", event.type);
            } else {
                m_writer.WriteGEDCOMLine(2, u"TYPE", event.type);
            }
        }
    } else if (tag.secondary == kSecondaryOther) {
        // In the other person's own record the line would point back at the record it stands in.
        if (context == 0 && event.other == person)
            return;
        if (!IsWrittenIndividual(event.other) || IsLivingHidden(event.other))
            return;
        m_writer.WritePointerLine(1, event.tag, u"I", event.other);
        // ASSO takes the kind of record it points to under TYPE, so the event's own type, the
        // relation in words, goes to RELA.
        if (event.tag == QLatin1String("ASSO")) {
            m_writer.WriteGEDCOMLine(2, u"TYPE", QStringLiteral("INDI"));
            m_writer.WriteGEDCOMLine(2, u"RELA", event.type);
        } else {
            m_writer.WriteGEDCOMLine(2, u"TYPE", event.type);
        }
    } else {
        if (full)
            m_writer.WritePointerTextLine(1, u"EVEN", u"E", event.id, text);
        else
            m_writer.WriteTagOrTextLine(1, u"EVEN", text);
        // The tag's name says what the custom event is and the event's own type is added to it:
        // "Military" with the type "Navy" becomes "Military; Navy".
        QString type = event.tag == QLatin1String("IDNO") || event.tag == QLatin1String("SSN") ? event.tag : tag.name;
        if (!event.type.isEmpty())
            type += QStringLiteral("; ") + event.type;
        m_writer.WriteGEDCOMLine(2, u"TYPE", type);
    }
    if (brief)
        return;

    if (tag.secondary == kSecondaryParents) {
        if (event.primary > 0 || event.spouse > 0)
            WriteEventParents(event);
        if (HasCitations(28, event.id)) {
            m_writer.WriteTagOrTextLine(2, u"_CHIL", QString());
            WriteCitations(3, 28, event.id);
        }
    }
    if (m_writer.WriteGEDCOMLine(2, u"_DETAIL", detail))
        WriteCitations(3, 25, event.id);
    // The citations are tested first: the name is normally on the event line already and is
    // written again only when it has citations to carry.
    if (HasCitations(30, event.id) && m_writer.WriteGEDCOMLine(2, u"_NAME", nameVariant))
        WriteCitations(3, 30, event.id);
    if (WriteDateLine(2, QStringLiteral("DATE"), event.sortDate, event.date))
        WriteCitations(3, 22, event.id);
    WriteEventPlace(event, ordinance);
    if (event.contact != 0) {
        const auto contact = m_contacts.constFind(event.contact);
        if (contact != m_contacts.cend())
            WriteAddress(2, true, *contact, nullptr);
    }
    m_writer.WriteLongText(2, u"_FORWARD", FilteredText(event.sentence, false), 17, 0, CGEDCOMLineWriter::kTextRichNote);
    m_writer.WriteLongText(2, u"_REVERSE", FilteredText(event.reverse, false), 17, 0, CGEDCOMLineWriter::kTextRichNote);
    m_writer.WriteSubmitterPointer(2, event.researcher, false);
    WriteSurety(2, event.surety);
    WriteEventAges(event, context, person);
    for (const Witness& witness : m_witnesses.value(event.id)) {
        // A witness who is not written or is hidden by the living filter is passed over whole,
        // with role and citations, because the role alone would already tell something of him.
        if (!IsWrittenIndividual(witness.individual) || IsLivingHidden(witness.individual))
            continue;
        m_writer.WritePointerLine(2, u"_WITN", u"I", witness.individual);
        m_writer.WriteGEDCOMLine(3, u"_ROLE", witness.role);
        m_writer.WriteGEDCOMLine(3, u"TEMPLATE", witness.templateText);
        WriteSurety(3, witness.surety);
        WriteCitations(3, 31, witness.id);
    }
    // Reached by a private event only when the excluded items are wanted, as the start of the
    // method returns otherwise. The mark lets the receiver keep the event private.
    if (isPrivate)
        m_writer.WriteGEDCOMLine(2, u"_PRIV", QStringLiteral("Y"));
    WriteMediaLinks(2, u'E', event.id);
    WriteCitations(2, 16, event.id);
    WriteStoredNote(2, u'E', event.id, u'G', 1, 17);
    WriteStoredNote(2, u'E', event.id, u'R', 2, 18);
}

void CGEDCOMExporter::WriteEventParents(const Event& event)
{
    const bool fatherHidden = event.flags & kEventHidePrimaryAge;
    const bool motherHidden = event.flags & kEventHideSpouseAge;
    const QString fatherAge = fatherHidden && !m_options.m_bExcludedItems ? QString() : event.agePrimary;
    const QString motherAge = motherHidden && !m_options.m_bExcludedItems ? QString() : event.ageSpouse;
    const bool cited = HasCitations(26, event.id) || HasCitations(27, event.id);
    // The relation to look for follows from the tag, as a code of kRelationWords: adopted for
    // ADOP, god for baptisms and christenings, sealing for SLGC. Every other tag looks for birth,
    // code 0.
    int relation = 0;
    if (event.tag == QLatin1String("ADOP"))
        relation = 1;
    else if (event.tag == QLatin1String("BAPM") || event.tag == QLatin1String("CHR"))
        relation = 4;
    else if (event.tag == QLatin1String("SLGC"))
        relation = 5;

    // Looks among the child's parent links for the family this event belongs to. Each parent named
    // by the event must be a partner in it, and each with the fitting relation adds a point. For a
    // baptism with both parents named, a birth family of the same two scores 0 and a godparent
    // family 2. Starting at -1 lets a score of 0 still be taken.
    int best = 0;
    int bestScore = -1;
    for (const ChildLink& link : m_childLinksByChild.value(event.other)) {
        if (!IsParentLinkWritten(link))
            continue;
        const Family family = m_families.value(link.family);
        int score = 0;
        if (event.primary > 0) {
            if (family.father != event.primary && family.mother != event.primary)
                continue;
            score += (link.flags & 0xF) == relation ? 1 : 0;
        }
        if (event.spouse > 0) {
            if (family.father != event.spouse && family.mother != event.spouse)
                continue;
            score += ((link.flags >> 4) & 0xF) == relation ? 1 : 0;
        }
        // Strictly greater, so that among equal scores the link that comes first in the child's
        // list is kept.
        if (score > bestScore) {
            best = link.family;
            bestScore = score;
        }
    }
    if (best > 0) {
        m_writer.WritePointerLine(2, u"FAMC", u"F", best);
        if (event.tag == QLatin1String("ADOP")) {
            const QString who = event.primary > 0 && event.spouse > 0 ? QStringLiteral("BOTH")
                : event.primary > 0                                   ? QStringLiteral("HUSB")
                                                                      : QStringLiteral("WIFE");
            m_writer.WriteGEDCOMLine(3, u"ADOP", who);
        }
    }
    // Without an age or a citation the parent lines would add nothing. A single one of either is
    // enough to bring the lines of both parents, as far as they may be shown.
    if (fatherAge.isEmpty() && motherAge.isEmpty() && !cited)
        return;
    if (IsWrittenIndividual(event.primary) && !IsLivingHidden(event.primary)) {
        m_writer.WritePointerLine(2, u"_FATH", u"I", event.primary);
        WriteCitations(3, 26, event.id);
        if (WriteAge(3, fatherAge, fatherHidden))
            WriteCitations(4, 19, event.id);
    }
    if (IsWrittenIndividual(event.spouse) && !IsLivingHidden(event.spouse)) {
        m_writer.WritePointerLine(2, u"_MOTH", u"I", event.spouse);
        WriteCitations(3, 27, event.id);
        if (WriteAge(3, motherAge, motherHidden))
            WriteCitations(4, 20, event.id);
    }
}

void CGEDCOMExporter::WriteEventPlace(const Event& event, bool ordinance)
{
    // The modifier comes first and the place name follows after one blank: "near" with
    // "Springfield, Ohio" gives "near Springfield, Ohio". Either part may be missing, and the
    // blank is added only between two parts.
    QString placeText = event.placeModifier;
    int item = 23;
    const auto name = m_placeNames.constFind(event.place);
    if (name != m_placeNames.cend() && name->level == kSiteLevel) {
        item = 24;
        // All three conditions are needed: an ordinance, a place of the temple type and a name
        // with the postal flag. The name then goes to TEMP, and PLAC gets only the place above it.
        // Any other site is written in full under PLAC.
        const bool temple = ordinance && m_placeTypes.value(name->placeId) == kTempleType
            && (name->flags & kPostalName);
        if (temple) {
            if (m_writer.WriteGEDCOMLine(2, u"TEMP", name->name))
                WriteCitations(3, 23, event.id);
            placeText = event.placeModifier;
            const QString above = FullPlaceName(name->parent);
            if (!above.isEmpty())
                placeText += (placeText.isEmpty() ? QString() : QStringLiteral(" ")) + above;
        } else {
            const QString site = FullPlaceName(event.place);
            if (!site.isEmpty())
                placeText += (placeText.isEmpty() ? QString() : QStringLiteral(" ")) + site;
        }
    } else if (name != m_placeNames.cend()) {
        const QString full = FullPlaceName(event.place);
        if (!full.isEmpty())
            placeText += (placeText.isEmpty() ? QString() : QStringLiteral(" ")) + full;
    }
    if (m_writer.WriteGEDCOMLine(2, u"PLAC", placeText)) {
        WriteCitations(3, item, event.id);
        // The coordinates belong under PLAC and are therefore left out when no PLAC line was
        // written.
        if (name != m_placeNames.cend())
            WritePlaceMap(3, name->placeId);
    }
    // A site can have citations under both numbers. The PLAC line carries those of 24, so those of
    // 23 need a line of their own, the full name under _PLACE.
    if (item == 24 && HasCitations(23, event.id) && m_writer.WriteGEDCOMLine(3, u"_PLACE", FullPlaceName(event.place)))
        WriteCitations(4, 23, event.id);
}

void CGEDCOMExporter::WritePlaceMap(int level, int placeId)
{
    // The place's coordinates as every reader takes them: decimal degrees
    // after the hemisphere letter.
    const auto found = m_placeCoordinates.constFind(placeId);
    if (found == m_placeCoordinates.cend())
        return;
    const auto decimal = [](int stored, bool longitude) {
        // A stored value is degrees, minutes and seconds in decimal digits, with the sign for the
        // hemisphere. 403045 is 40 degrees 30 minutes 45 seconds, or 145845 seconds, and comes out
        // as N40.5125; as a longitude, -403045 gives W40.5125. Zero degrees have a marker value of
        // their own, which must be replaced before the digits are taken apart.
        const int value = stored == kZeroCoordinate ? 0 : std::abs(stored);
        const int seconds = value / 10000 * 3600 + value / 100 % 100 * 60 + value % 100;
        QString text = QString::number(seconds / 3600.0, 'f', 6);
        // There are always six decimals here, so the loop stops at the point at the latest and
        // cannot eat zeros of the whole number: "40.000000" becomes "40." and then "40".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        const QChar letter = longitude ? (stored < 0 ? u'W' : u'E') : (stored < 0 ? u'S' : u'N');
        return letter + text;
    };
    m_writer.WriteTagOrTextLine(level, u"MAP", QString());
    m_writer.WriteGEDCOMLine(level + 1, u"LATI", decimal(found->first, false));
    m_writer.WriteGEDCOMLine(level + 1, u"LONG", decimal(found->second, true));
}

void CGEDCOMExporter::WriteSurety(int level, int surety)
{
    // The quality of an event or a witness: stored as the value plus 2 in
    // the three low bits. Under the program's own tag, since GEDCOM has its
    // QUAY only in citations.
    const int quality = (surety & 0x7) - 2;
    // Only the three low bits count: a stored 5 gives 3, a stored 2 gives 0, and 13 reads like 5.
    // A stored 0 or 1 gives a negative number, which is handed to the writer as it is.
    m_writer.WriteNumberLine(level, u"_QUAY", quality);
}

bool CGEDCOMExporter::WriteAge(int level, const QString& age, bool hidden)
{
    // An age hidden from the narratives goes only with the private items,
    // marked so that it comes back hidden.
    if (hidden && !m_options.m_bExcludedItems)
        return false;
    // The result tells the caller whether there is an AGE line to put citations under; the level
    // of those citations is one deeper than the age.
    if (!m_writer.WriteGEDCOMLine(level, u"AGE", age))
        return false;
    if (hidden)
        m_writer.WriteGEDCOMLine(level + 1, u"_PRIV", QStringLiteral("Y"));
    return true;
}

void CGEDCOMExporter::WriteEventAges(const Event& event, int context, int person)
{
    const auto shown = [this](const QString& age, bool hidden) {
        return hidden && !m_options.m_bExcludedItems ? QString() : age;
    };
    if (context == 1) {
        const bool husbandHidden = event.flags & kEventHidePrimaryAge;
        // The HUSB line is opened for a visible age or for citations. Because citations alone may
        // open it, the age is passed on unfiltered and WriteAge decides again whether it may be
        // shown. WIFE works in the same way.
        if (HasCitations(26, event.id) || !shown(event.agePrimary, husbandHidden).isEmpty()) {
            m_writer.WriteTagOrTextLine(2, u"HUSB", QString());
            WriteCitations(3, 26, event.id);
            if (WriteAge(3, event.agePrimary, husbandHidden))
                WriteCitations(4, 19, event.id);
        }
        const bool wifeHidden = event.flags & kEventHideSpouseAge;
        if (HasCitations(27, event.id) || !shown(event.ageSpouse, wifeHidden).isEmpty()) {
            m_writer.WriteTagOrTextLine(2, u"WIFE", QString());
            WriteCitations(3, 27, event.id);
            if (WriteAge(3, event.ageSpouse, wifeHidden))
                WriteCitations(4, 20, event.id);
        }
        return;
    }
    QString age;
    bool hidden = false;
    int item = 19;
    // In an individual's record only his own age is written. The person is looked for as the
    // other, then as the spouse, and is taken as the primary otherwise; the item number changes
    // along with the age so that the citations are those of the same age.
    if (event.other == person) {
        age = event.ageOther;
        hidden = event.flags & kEventHideOtherAge;
        item = 21;
    } else if (event.spouse == person) {
        age = event.ageSpouse;
        hidden = event.flags & kEventHideSpouseAge;
        item = 20;
    } else {
        age = event.agePrimary;
        hidden = event.flags & kEventHidePrimaryAge;
    }
    if (WriteAge(2, age, hidden))
        WriteCitations(3, item, event.id);
}

// ---------------------------------------------------------------------------
// Media

void CGEDCOMExporter::WriteMediaLinks(int level, QChar refType, int id)
{
    if (!m_options.m_bMedia || CancelSeen())
        return;
    const auto links = m_mediaLinks.constFind(RefKey(refType, id));
    if (links == m_mediaLinks.cend())
        return;
    int primary = 0;
    for (const MediaLink& link : *links) {
        if (link.primary) {
            primary = link.media;
            break;
        }
    }
    const bool inlineMedia = m_options.m_bMediaInline != 0;
    for (const MediaLink& link : *links) {
        const auto media = m_media.constFind(link.media);
        // When the medium marked primary is missing, the mark is cleared and the next medium found
        // takes it. With links 5, 9 (primary, missing) and 12, medium 5 gets no _PRIM and medium
        // 12 does.
        if (media == m_media.cend()) {
            if (link.media == primary)
                primary = 0;
            continue;
        }
        if (inlineMedia)
            m_writer.WriteTagOrTextLine(level, u"OBJE", QString());
        else
            m_writer.WritePointerLine(level, u"OBJE", u"M", media->id);
        WriteMediaFields(*media, level + 1, inlineMedia);
        // Without a marked link the first medium written becomes the primary one, and remembering
        // its id keeps the others from being marked too.
        if (primary == 0 || primary == media->id) {
            m_writer.WriteGEDCOMLine(level + 1, u"_PRIM", QStringLiteral("Y"));
            primary = media->id;
        }
    }
}

void CGEDCOMExporter::WriteMediaFields(const Media& media, int level, bool inlineMedia)
{
    m_writer.WriteGEDCOMLine(level, u"FORM", media.format.isEmpty() ? QStringLiteral("unknown") : media.format);
    m_writer.WriteLongText(level, u"TITL", FilteredText(media.title, false));
    // The file as the receiving side finds it: relative to the GEDCOM file
    // when it lies in the same folder or below, else the full path.
    QString path = media.fileName.isEmpty() ? QString() : m_database.ResolveFilePath(media.fileName);
    if (!path.isEmpty() && !m_outputFolder.isEmpty()) {
        // For the output folder /home/a, the file /home/a/pics/x.jpg becomes pics/x.jpg, while
        // /home/b/x.jpg would begin with ".." and keeps its full path. The test for an absolute
        // path covers Windows files on another drive, for which Qt returns no relative path.
        const QString relative = QDir(m_outputFolder).relativeFilePath(QFileInfo(path).absoluteFilePath());
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
            path = relative;
    }
    m_writer.WriteGEDCOMLine(level, u"FILE", path.isEmpty() ? QStringLiteral("???") : path);
    // Under a pointer only the form, title and file are repeated. The remaining fields follow when
    // the medium is written inline, or at level 1, where it has a record of its own.
    if (!inlineMedia && level != 1)
        return;
    WriteStoredNote(level, u'M', media.id, u'C', 10, 33);
    // The name is worth a line only when it says something the title does not; a difference in
    // case alone does not count.
    if (media.name.compare(media.title, Qt::CaseInsensitive) != 0)
        m_writer.WriteGEDCOMLine(level, u"_REFN", media.name);
    m_writer.WriteLongText(level, u"_LOCATION", FilteredText(media.location, false));
    m_writer.WriteGEDCOMLine(level, u"_CONDITION", media.condition);
    m_writer.WriteWordLine(level, u"_SETTING", kMediaSettings, media.setting);
    m_writer.WriteWordLine(level, u"_SUBJECT", kMediaSubjects, media.subject);
    m_writer.WriteWordLine(level, u"_TYPE", kMediaTypes, media.mediaType);
    m_writer.WritePositiveNumberLine(level, u"_PREFSIZE", media.preferredSize);
    m_writer.WriteDoubleLine(level, u"_PREVIEWPOS", media.previewPos);
    m_writer.WriteDoubleLine(level, u"_STARTPOS", media.startPos);
    m_writer.WriteDoubleLine(level, u"_STOPPOS", media.stopPos);
    WriteDateLine(level, QStringLiteral("_CREATED"), media.creationSortDate, media.creationDate);
    WriteNote(level, media.description, 0, 33, media.id, 0);
    m_writer.WriteSubmitterPointer(level, media.researcher, true);
    for (int flag : m_mediaFlags.value(media.id))
        m_writer.WriteGEDCOMLine(level, u"_FLAG", m_mediaFlagNames.value(flag));
    // Only a record carries a change date; an inline medium is part of the record around it.
    if (level == 1)
        WriteChangeDate(level, media.changed);
}

void CGEDCOMExporter::WriteMediaRecords()
{
    // With inline media everything has already been written at the links, so separate records are
    // made only for the pointer form.
    if (!m_options.m_bMedia || m_options.m_bMediaInline || Cancelled() || m_mediaOrder.isEmpty())
        return;
    StartPass(int(m_mediaOrder.size()), kMsgExportMedia);
    for (int id : std::as_const(m_mediaOrder)) {
        if (!NextRecord())
            return;
        m_writer.WriteRecordHead(u"OBJE", u"M", id);
        WriteMediaFields(m_media.value(id), 1, false);
    }
}
