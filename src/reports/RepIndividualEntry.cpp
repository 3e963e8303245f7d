#include "reports/RepIndividualEntry.h"

#include "reportdefs/ReportKinds.h"
#include "reports/GenRepDoc.h"
#include "reports/format/RepFormat.h"
#include "reports/RunRecords.h"

#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/NumberWords.h"
#include "foundation/SortDate.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

const QString& UnknownEntryName()
{
    static const QString text = QString::fromLatin1(CRepIndividual::kUnknownName);
    return text;
}

// The emphasis bits that apply to each name of an entry in a role.
unsigned EntryNameBits(int role)
{
    unsigned bits = 0x001 | 0x002;
    if (role == 2)
        bits |= 0x010;
    else if (role == 4)
        bits |= 0x020;
    else if (role == 8)
        bits |= 0x040;
    else
        bits |= 0x008;
    return bits;
}

unsigned PlainNameBits(int role)
{
    unsigned bits = 0x001 | 0x004;
    if (role == 2)
        bits |= 0x100;
    else if (role == 4)
        bits |= 0x200;
    else if (role == 8)
        bits |= 0x400;
    else
        bits |= 0x080;
    return bits;
}

constexpr unsigned kSpouseNameBits = 0x001 | 0x002 | 0x010;
constexpr unsigned kChildNameBits = 0x001 | 0x002 | 0x020;

// The person's primary name as the names set's seek finds it: the first row
// marked primary in the order of the set's person index ([Ind ID],
// [Sequence], then the row), read by one query. Without a marked row the
// set's own seek answers (it marks the first row, as it always did).
bool ReadPrimaryName(CIndNamesSet& names, int individual, QString& name)
{
    DbDatabase* db = names.GetDatabase();
    if (individual != 0 && db && names.IsOpen()) {
        DbStatement& stmt = db->CachedStatement(
            QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [Ind ID] = ? AND ([Flags] & ?) <> 0 "
                           "ORDER BY [Sequence], [ID] LIMIT 1"));
        stmt.BindInt64(1, individual);
        stmt.BindInt64(2, CIndNamesSet::kNamePrimary);
        bool found = false;
        try {
            found = stmt.Step();
            if (found)
                name = stmt.IsNull(0) ? QString() : stmt.Text(0);
        } catch (...) {
            stmt.Reset();
            throw;
        }
        stmt.Reset();
        if (found)
            return true;
    }
    if (names.SeekPrimaryName(individual) == 0)
        return false;
    name = names.m_Name;
    return true;
}

// The members of a person's row that the person's names are made from, as
// a seek loads them: a null number as the null value, a null text empty.
struct EntryNamingRow
{
    qint32 id = 0;
    QString name;
    QString surname;
    QString sex;
    qint32 fromDate = 0;
    qint32 sequence = 0;
    qint32 toDate = 0;
    qint32 generation = 0;
    quint8 surety = 0;
};

// The people a statement reads at a time.
constexpr int kEntryPeopleAtOnce = 256;

// One statement's share of a list of people: up to kEntryPeopleAtOnce IDs
// from a place in the list. People whose IDs lie close together (within
// twice their number) are read as the range of IDs they span, which the
// engine walks in order instead of looking each up, the rows of others in
// the range passed over; else each ID is asked for.
class CEntryPeopleChunk
{
public:
    CEntryPeopleChunk(const QList<int>& ids, qsizetype from)
        : m_ids(ids)
        , m_from(from)
        , m_count(std::min<qsizetype>(kEntryPeopleAtOnce, ids.size() - from))
    {
        const auto [low, high] = std::minmax_element(ids.cbegin() + from, ids.cbegin() + from + m_count);
        m_low = *low;
        m_high = *high;
        // Not many more rows walked than the people asked for.
        m_range = m_count > 1 && qint64(m_high) - m_low < 2 * m_count;
        if (m_range) {
            m_members.assign(size_t(m_high - m_low) + 1, false);
            for (qsizetype i = from; i < from + m_count; ++i)
                m_members[size_t(ids.at(i) - m_low)] = true;
        }
    }
    bool IsRange() const { return m_range; }
    // Binds the chunk from parameter first on: the two ends of the range,
    // or kEntryPeopleAtOnce IDs (nulls after the last).
    void Bind(DbStatement& stmt, int first) const
    {
        if (m_range) {
            stmt.BindInt64(first, m_low);
            stmt.BindInt64(first + 1, m_high);
            return;
        }
        for (int i = 0; i < kEntryPeopleAtOnce; ++i) {
            if (i < m_count)
                stmt.BindInt64(first + i, m_ids.at(m_from + i));
            else
                stmt.BindNull(first + i);
        }
    }
    // Whether a row the statement gave is one of the chunk's people.
    bool Has(qint64 id) const { return !m_range || (id >= m_low && id <= m_high && m_members[size_t(id - m_low)]); }

private:
    const QList<int>& m_ids;
    qsizetype m_from;
    qsizetype m_count;
    int m_low = 0;
    int m_high = 0;
    bool m_range = false;
    std::vector<bool> m_members;
};

// The list of kEntryPeopleAtOnce parameters of an IN (...).
QString EntryPeopleMarks()
{
    QString marks = QStringLiteral("?");
    for (int i = 1; i < kEntryPeopleAtOnce; ++i)
        marks += QStringLiteral(",?");
    return marks;
}

// Steps, for each chunk of the people, its statement (byIds or byRange,
// the chunk bound from parameter 1 and bindRest given the parameter after
// it), each row of one of the chunk's people given to take.
template <class BindRest, class Take>
void StepEntryPeopleChunks(DbDatabase& db, const QList<int>& ids, const QString& byIds, const QString& byRange,
    BindRest bindRest, Take take)
{
    for (qsizetype from = 0; from < ids.size(); from += kEntryPeopleAtOnce) {
        const CEntryPeopleChunk chunk(ids, from);
        DbStatement& stmt = db.CachedStatement(chunk.IsRange() ? byRange : byIds);
        const auto reset = qScopeGuard([&stmt] { stmt.Reset(); });
        chunk.Bind(stmt, 1);
        bindRest(stmt, chunk.IsRange() ? 3 : kEntryPeopleAtOnce + 1);
        while (stmt.Step()) {
            if (chunk.Has(stmt.Int64(0)))
                take(stmt);
        }
    }
}

// The naming rows of the people (repeats and people not there passed over),
// a few hundred to a query, each given to take.
template <class Take>
void ReadEntryNamingRows(DbDatabase& db, const QList<int>& ids, Take take)
{
    static const QString columns = QStringLiteral("SELECT [ID], [Name], [Surname], [Sex], [From Date], [Sequence], "
                                                  "[To Date], [Generation], [Surety] FROM [Individuals] WHERE ");
    static const QString byIds = columns + QStringLiteral("[ID] IN (%1)").arg(EntryPeopleMarks());
    static const QString byRange = columns + QStringLiteral("[ID] BETWEEN ? AND ?");
    StepEntryPeopleChunks(
        db, ids, byIds, byRange, [](DbStatement&, int) {},
        [&take](DbStatement& stmt) {
            const auto number = [&stmt](int column) {
                return stmt.IsNull(column) ? qint32(NO_VALUE) : qint32(stmt.Int64(column));
            };
            const auto text = [&stmt](int column) { return stmt.IsNull(column) ? QString() : stmt.Text(column); };
            EntryNamingRow row;
            row.id = number(0);
            row.name = text(1);
            row.surname = text(2);
            row.sex = text(3);
            row.fromDate = number(4);
            row.sequence = number(5);
            row.toDate = number(6);
            row.generation = number(7);
            row.surety = quint8(stmt.Int64(8));
            take(std::move(row));
        });
}

// A set standing on no row given the person's naming members, which are all
// the names are formatted from.
void LoadEntryNamingRow(CIndividualsSet& person, const EntryNamingRow& row)
{
    person.m_ID = row.id;
    person.m_Name = row.name;
    person.m_Surname = row.surname;
    person.m_Sex = row.sex;
    person.m_FromDate = row.fromDate;
    person.m_Sequence = row.sequence;
    person.m_ToDate = row.toDate;
    person.m_Generation = row.generation;
    person.m_Surety = row.surety;
}

// The primary names of the people that have a row marked primary, each the
// name ReadPrimaryName reads first (the first such row by [Sequence], then
// the row), a few hundred people to a query. People without a marked row
// are left out: their names are read one by one, as the seek marks one.
void ReadMarkedPrimaryNames(DbDatabase& db, const QList<int>& ids, QHash<int, QString>& names)
{
    static const QString condition = QStringLiteral(" AND ([Flags] & ?) <> 0 ORDER BY [Ind ID], [Sequence], [ID]");
    static const QString byIds = QStringLiteral("SELECT [Ind ID], [Name] FROM [Individual Names] WHERE [Ind ID] IN (%1)")
                                     .arg(EntryPeopleMarks())
        + condition;
    static const QString byRange
        = QStringLiteral("SELECT [Ind ID], [Name] FROM [Individual Names] WHERE [Ind ID] BETWEEN ? AND ?") + condition;
    qint64 last = 0;
    bool any = false;
    StepEntryPeopleChunks(
        db, ids, byIds, byRange,
        [](DbStatement& stmt, int flags) { stmt.BindInt64(flags, CIndNamesSet::kNamePrimary); },
        [&](DbStatement& stmt) {
            const qint64 person = stmt.Int64(0);
            if (any && person == last)
                return;
            any = true;
            last = person;
            names.insert(int(person), stmt.IsNull(1) ? QString() : stmt.Text(1));
        });
}

void InsertClamped(QString& text, qsizetype at, const QString& inserted)
{
    // A name shorter than the entry name (a child list of given names) gets
    // the mark at its end rather than padding.
    text.insert(std::clamp<qsizetype>(at, 0, text.size()), inserted);
}

} // namespace

int CRepEntryContext::OutputFormat() const
{
    return report ? report->m_nOutputFormat : CGenDoc::kRtf;
}

CRepIndividual::CRepIndividual(CRepEntryContext* context, int entryRole)
    : role(entryRole)
    , m_context(context)
{
}

CRepIndividual::~CRepIndividual()
{
    spouses.clear();
    children.clear();
    childRelations.clear();
    bodyList.clear();
    eventIds.clear();
}

void CRepIndividual::FormatName(CIndividualsSet* set, const QString* primaryRead)
{
    const CRepEntrySettings& options = m_context->settings;
    const int format = m_context->OutputFormat();
    const int nameFlags = int(options.nameFlags);
    int indexFlags = nameFlags | CIndividualsSet::kNameSurnameFirst;
    if (options.indexLifespan)
        indexFlags |= CIndividualsSet::kNameYearRange;

    sequenceQualifier = 0;
    fromDate = 0;
    sequence = 0;
    living = 1;
    if (set) {
        fromDate = set->m_FromDate;
        sequence = set->m_Sequence;
        sequenceQualifier = GetSortDateQualifier(sequence, 0);
        living = set->IsLiving() ? 1 : 0;
    }
    const int style = options.alternativeNameStyle ? 0x13 : 3;
    entryName.clear();
    spouseName.clear();
    childName.clear();
    fullName.clear();
    fullNameAsRead.clear();
    plainName.clear();
    shortName.clear();
    primaryName.clear();
    if (set) {
        entryName = set->FormatDisplayName(nameFlags, style, QString());
        spouseName = entryName;
        // The same name asked twice is formatted once.
        plainName = style == 3 ? entryName : set->FormatDisplayName(nameFlags, 3, QString());
        fullName = ReportKindHas(options.reportType, ReportKindFlag::kFamilySheet) ? set->FormatDisplayName(nameFlags, options.type5NameStyle, QString()) : plainName;
        // The primary name row is sought once: the given name is cut from
        // the same text the given-name reader would seek for itself.
        QString primaryText;
        if (primaryRead)
            primaryText = *primaryRead;
        const bool hasPrimary = primaryRead || ReadPrimaryName(set->NamesSet(), set->m_ID, primaryText);
        shortName = set->GetFirstGivenName(nameFlags, 3, primaryText);
        childName = !options.childListsByGivenName ? entryName
            : style == 3                           ? shortName
                                                   : set->GetFirstGivenName(nameFlags, style, QString());
        indexName = set->FormatDisplayName(indexFlags, style, QString());
        surname = set->GetSurnameNaturalForm();
        if (hasPrimary) {
            primaryName = set->FormatsAsOwnName(primaryText, nameFlags, style)
                ? entryName
                : set->FormatDisplayName(nameFlags, style, primaryText);
        }
        sex = GetGenderIndex(set->m_Sex, 2);
        fullNameAsRead = fullName;
        // Every name read from the database is made safe for the output
        // format, the child-list and primary names too.
        // Names that are one text (the plain name is most often the entry
        // name) are escaped once.
        const std::array<QString*, 9> names = {&entryName, &indexName, &fullName, &spouseName, &plainName,
            &shortName, &surname, &childName, &primaryName};
        std::array<QString, 9> asRead;
        for (size_t i = 0; i < names.size(); ++i) {
            asRead[i] = *names[i];
            size_t same = 0;
            while (same < i && !asRead[same].isSharedWith(asRead[i]))
                ++same;
            *names[i] = same < i ? *names[same] : CGenRepDoc::EscapeText(asRead[i], format);
        }
    } else {
        sex = 2;
    }
    ApplyNameRules(set);
}

void CRepIndividual::ApplyNameRules(CIndividualsSet* set)
{
    const CRepEntrySettings& options = m_context->settings;
    const int format = m_context->OutputFormat();
    // The plain name follows the rules of names read without an entry. The
    // called name is matched against it as shown, before capitals and bold.
    const QString plainRead = plainName;
    const QString surnameRead = surname;
    plainName = PlainNameRules(*m_context, plainRead, surnameRead, living != 0, sex, role, false);
    for (QString* name : {&entryName, &spouseName, &childName, &fullName, &fullNameAsRead}) {
        if (name->isEmpty())
            *name = UnknownEntryName();
    }
    if (shortName.isEmpty() || shortName == QLatin1String("//"))
        shortName = UnknownEntryName();

    if (living != 0) {
        switch (options.livingMode) {
        case 0:
            flags |= kLivingLeftOut;
            return;
        case 1:
        case 2:
            if (options.indexLifespan) {
                const qsizetype open = indexName.indexOf(QLatin1Char('('), 1);
                if (open > 0)
                    indexName = indexName.left(open) + QStringLiteral("(living)");
            }
            break;
        case 3:
        case 4: {
            QString word;
            GetRelationshipWord(word, sex, 0, m_context->language, QString());
            word = QLatin1Char('[') + CGenRepDoc::EscapeText(word, format) + QLatin1Char(']');
            for (QString* name : {&entryName, &surname, &indexName, &childName, &fullName, &spouseName})
                *name = word;
            multipleBirthNote.clear();
            break;
        }
        default:
            break;
        }
    }

    const qsizetype blank = shortName.indexOf(QLatin1Char(' '), 1);
    if (blank > 0 && shortName.at(blank - 1) != QLatin1Char('.') && shortName.left(blank) != QLatin1String("Sir"))
        shortName.truncate(blank);

    if (set && options.calledNameType != 0) {
        CIndNamesSet& names = set->NamesSet();
        const int privateFilter = options.includePrivate ? 0 : 1;
        if (names.FindByFullName(QString(), options.calledNameType, id, privateFilter) != 0) {
            const QString called = CGenRepDoc::EscapeText(names.m_Name, format);
            if (!called.isEmpty() && (options.calledNameAlways || plainName.startsWith(called)))
                shortName = called;
        }
    }

    superscript.clear();
    qsizetype insertAt = -1;
    if (options.generationMarkMode > 0 && generationMark != 0) {
        QString mark;
        if (generationMark > 0) {
            if (flags & kMarkLetters) {
                FormatAlphaIndex(mark, generationMark);
                mark = mark.toLower();
                if (flags & kMarkLettersNumber)
                    mark += QStringLiteral("-%1").arg(generationMark);
            } else {
                mark = QString::number(generationMark);
            }
        } else {
            FormatAlphaIndex(mark, -generationMark);
        }
        superscript = Superscript(mark);
        const qsizetype at = surname.isEmpty() ? -1 : entryName.indexOf(QLatin1Char(' ') + surname);
        insertAt = at >= 0 ? at : entryName.size();
    }

    CGenRepDoc* report = m_context->report;
    const unsigned caps = options.capitalSurnames;
    const unsigned bold = options.boldNames;
    const int entryShift = report ? report->ApplyCapsRun(entryName, (caps & EntryNameBits(role)) != 0, surname) : 0;
    if (report)
        report->ApplyCapsRun(spouseName, (caps & kSpouseNameBits) != 0, surname);
    const int childShift = report ? report->ApplyCapsRun(childName, (caps & kChildNameBits) != 0, surname) : 0;
    plainName = PlainNameRules(*m_context, plainRead, surnameRead, living != 0, sex, role, true);
    if (insertAt >= 0) {
        InsertClamped(entryName, insertAt + entryShift, superscript);
        InsertClamped(childName, insertAt + childShift, superscript);
        InsertClamped(fullName, insertAt, superscript);
    }
    if (report) {
        entryName = report->MakeBold(entryName, (bold & EntryNameBits(role)) != 0);
        spouseName = report->MakeBold(spouseName, (bold & kSpouseNameBits) != 0);
        childName = report->MakeBold(childName, (bold & kChildNameBits) != 0);
    }
}

QString CRepIndividual::PlainNameRules(
    const CRepEntryContext& context, QString name, QString surname, bool living, int sex, int role, bool styled)
{
    const CRepEntrySettings& options = context.settings;
    if (name.isEmpty())
        name = UnknownEntryName();
    if (living) {
        switch (options.livingMode) {
        case 0:
            // A living person left out keeps the name as read.
            return name;
        case 3:
        case 4: {
            QString word;
            GetRelationshipWord(word, sex, 0, context.language, QString());
            name = surname = QLatin1Char('[') + CGenRepDoc::EscapeText(word, context.OutputFormat()) + QLatin1Char(']');
            break;
        }
        default:
            break;
        }
    }
    const CGenRepDoc* report = styled ? context.report : nullptr;
    if (report) {
        report->ApplyCapsRun(name, (options.capitalSurnames & PlainNameBits(role)) != 0, surname);
        name = report->MakeBold(name, (options.boldNames & PlainNameBits(role)) != 0);
    }
    return name;
}

QString CRepIndividual::PlainNameOf(CRepEntryContext& context, CIndividualsSet* set, int role)
{
    // A new entry has no generation mark, and its plain name needs only the
    // name, surname, sex and living state read.
    if (!set)
        return PlainNameRules(context, QString(), QString(), true, 2, role, true);
    const int format = context.OutputFormat();
    return PlainNameRules(context,
        CGenRepDoc::EscapeText(set->FormatDisplayName(int(context.settings.nameFlags), 3, QString()), format),
        CGenRepDoc::EscapeText(set->GetSurnameNaturalForm(), format), set->IsLiving(),
        GetGenderIndex(set->m_Sex, 2), role, true);
}

QHash<int, QString> CRepIndividual::PlainNamesOf(CRepEntryContext& context, const QList<int>& ids, int role)
{
    QHash<int, QString> names;
    QList<int> wanted = ids;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    names.reserve(wanted.size());
    if (context.database && !wanted.isEmpty()) {
        // Each row is given to a set standing on no row, in the members a
        // seek would have loaded: the name is formatted from those alone.
        CIndividualsSet person(context.database);
        ReadEntryNamingRows(*context.database, wanted, [&](EntryNamingRow&& row) {
            LoadEntryNamingRow(person, row);
            names.insert(person.m_ID, PlainNameOf(context, &person, role));
        });
    }
    for (const int id : std::as_const(wanted))
        if (!names.contains(id))
            names.insert(id, PlainNameOf(context, nullptr, role));
    return names;
}

struct CRepEntryRowsAhead::State
{
    QList<int> expected;
    // The first place of each person expected.
    QHash<int, qsizetype> places;
    // The places before it are read, or passed over.
    qsizetype next = 0;
    QHash<int, EntryNamingRow> rows;
    QHash<int, QString> primaryNames;
    // The set the rows are loaded into, and the primary name of the person
    // taken last.
    std::unique_ptr<CIndividualsSet> set;
    QString primaryName;
};

CRepEntryRowsAhead::CRepEntryRowsAhead()
    : m_state(std::make_unique<State>())
{
}

CRepEntryRowsAhead::~CRepEntryRowsAhead() = default;

void CRepEntryRowsAhead::Expect(const QList<int>& ids)
{
    Clear();
    m_state->expected = ids;
    m_state->places.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!m_state->places.contains(ids.at(i)))
            m_state->places.insert(ids.at(i), i);
    }
}

CIndividualsSet* CRepEntryRowsAhead::Take(CIndividualsSet& people, int id, const DenseIdPointers<CRepIndividual>& made,
    const QString*& primaryName)
{
    primaryName = nullptr;
    State& state = *m_state;
    auto row = state.rows.find(id);
    if (row == state.rows.end()) {
        const auto place = state.places.constFind(id);
        DbDatabase* db = people.GetDatabase();
        if (place == state.places.cend() || *place < state.next || !db)
            return nullptr;
        // The person and those expected next, as many as a statement reads.
        constexpr qsizetype kPeopleAhead = 256;
        QList<int> batch;
        qsizetype at = *place;
        for (; at < state.expected.size() && batch.size() < kPeopleAhead; ++at) {
            const int other = state.expected.at(at);
            if (other > 0 && !made.contains(other) && !state.rows.contains(other))
                batch.append(other);
        }
        state.next = at;
        ReadEntryNamingRows(*db, batch, [&state](EntryNamingRow&& read) {
            const int person = read.id;
            state.rows.insert(person, std::move(read));
        });
        ReadMarkedPrimaryNames(*db, batch, state.primaryNames);
        row = state.rows.find(id);
        if (row == state.rows.end())
            return nullptr;
    }
    if (!state.set)
        state.set = std::make_unique<CIndividualsSet>(people.GetDatabase());
    LoadEntryNamingRow(*state.set, *row);
    state.rows.erase(row);
    if (const auto name = state.primaryNames.find(id); name != state.primaryNames.end()) {
        state.primaryName = std::move(*name);
        state.primaryNames.erase(name);
        primaryName = &state.primaryName;
    }
    return state.set.get();
}

void CRepEntryRowsAhead::Clear()
{
    *m_state = State();
}

QString CRepIndividual::Superscript(const QString& mark) const
{
    const bool italic = m_context->settings.italicSuperscript;
    return RepFormat::Of(m_context->OutputFormat()).Superscript(mark, italic);
}

QString CRepIndividual::FormatIndexEntry() const
{
    const CRepEntrySettings& options = m_context->settings;
    if (!options.makeIndex || !options.personIndex)
        return {};
    const int format = m_context->OutputFormat();
    const QString open = RepFormat::Of(format).TokenText(RepFormat::kIndexEntryOpen);
    const QString close = RepFormat::Of(format).TokenText(RepFormat::kIndexEntryClose);
    // A web page's entry is an anchor the built index links to.
    if (RepFormat::Of(format).WritesWebPages())
        return open + QStringLiteral("I%1").arg(id) + close;
    QString text = indexName;
    const qsizetype comma = indexName.indexOf(QLatin1String(", "));
    if (comma > 0) {
        const QString before = indexName.left(comma);
        const QString boldBefore = m_context->report ? m_context->report->MakeBold(before, options.boldIndexSurnames) : before;
        text = boldBefore + QStringLiteral("\\:") + indexName.mid(comma + 2);
    } else if (comma == 0) {
        text = QStringLiteral("\\emdash ? \\emdash\\:") + indexName.mid(2);
    }
    return QLatin1Char('{') + open + text + close + QLatin1Char('}');
}

void CRepIndividual::AssignGenerationMark()
{
    if (m_walkingUp)
        return;
    m_walkingUp = true;
    if (parent && parent->generationMark == 0)
        parent->AssignGenerationMark();
    if (otherParent && otherParent->generationMark == 0)
        otherParent->AssignGenerationMark();
    m_walkingUp = false;
    switch (m_context->settings.generationMarkMode) {
    case 1:
        generationMark = generation;
        break;
    case 2:
        generationMark = parent ? parent->generationMark + 1 : 1;
        break;
    case 4:
        generationMark = generation == 1 ? 1 : 1 - generation;
        break;
    default:
        break;
    }
    if (entryName.isEmpty()) {
        CIndividualsSet* set = m_context->individuals;
        FormatName(set && set->FindByID(id) ? set : nullptr);
    }
}

void CRepIndividual::BuildLineage()
{
    const CRepEntrySettings& options = m_context->settings;
    const int mode = options.lineageMode;
    if (mode == 0 || !parent || m_walkingUp)
        return;
    if (parent->parent && parent->lineage.isEmpty()) {
        m_walkingUp = true;
        parent->BuildLineage();
        m_walkingUp = false;
    }
    QString text;
    if (mode == 2) {
        if (!parent->label.isEmpty())
            text = parent->label + parent->superscript;
    } else {
        if (mode == 3 && !parent->label.isEmpty())
            text = parent->label + QLatin1Char('.');
        if (mode == 1 || mode == 3) {
            const qsizetype at = parent->children.indexOf(this);
            if (at >= 0 && at < parent->childRelations.size()) {
                const int mask = parent->sex == 1 ? 0xF0 : 0x0F;
                text += CChildtoFamSet::GetRelationPhrase(mask, int(parent->childRelations.at(at)));
            }
            QString parentName = parent->fullName;
            if (!parent->surname.isEmpty() && parent->surname == surname)
                parentName.remove(QLatin1Char(' ') + parent->surname);
            text += parentName;
        }
    }
    if (options.lineageItalic && !text.isEmpty())
        text = RepFormat::Of(m_context->OutputFormat()).Italic(text);
    if (text.isEmpty())
        return;
    lineage = QStringLiteral(" (") + text;
    if (!parent->lineage.isEmpty())
        lineage += QStringLiteral(", ") + parent->lineage.mid(2);
    else
        lineage += QLatin1Char(')');
}

QString CRepIndividual::GetContinuationMark() const
{
    const int scheme = m_context->settings.numberingScheme;
    const int type = m_context->settings.reportType;
    if (scheme == 0 || scheme == 1)
        return {};
    if (scheme == 2 && numberInGeneration == 0)
        return {};
    if (scheme == 3 && (type == 1 || type == 2))
        return {};
    if (type == 3 || type == 4)
        return (flags & kNoOwnEntry) ? QString() : QStringLiteral("+");
    return (flags & kOwnEntryFurther) ? QStringLiteral("+") : QString();
}

void CRepIndividual::FormatNumbering()
{
    const int scheme = m_context->settings.numberingScheme;
    const int type = m_context->settings.reportType;
    switch (scheme) {
    case 1:
    case 2:
        label = numberInGeneration > 0 ? QString::number(numberInGeneration) : QString();
        break;
    case 3:
        if (type != 3 && type != 4)
            label = number.Compare(CBigInt128(1)) >= 0 ? number.ToString(10) : QString();
        break;
    case 4:
        label = QString::number(generation);
        break;
    case 5:
        label = QStringLiteral("%1.%2").arg(generation).arg(numberInGeneration);
        break;
    case 6:
        if (type == 2)
            label = numberInGeneration > 0 ? QString::number(numberInGeneration) : QString();
        break;
    default:
        label.clear();
        break;
    }
}

void CRepIndividual::FormatChildLabel()
{
    const int scheme = m_context->settings.numberingScheme;
    const QString parentLabel = parent ? parent->label : QString();
    if (scheme == 3) {
        QChar digit;
        if (childNumber >= 0 && childNumber <= 9)
            digit = QChar('0' + childNumber);
        else if (childNumber >= 10 && childNumber <= 35)
            digit = QChar('A' + childNumber - 10);
        else
            digit = QChar(char16_t(childNumber + 62));
        label = parentLabel + digit;
    } else if (scheme == 6) {
        label = parentLabel + QStringLiteral(".%1").arg(childNumber);
    }
}

QString CRepIndividual::FormatEntryNumber(bool reference) const
{
    const int scheme = m_context->settings.numberingScheme;
    const int type = m_context->settings.reportType;
    if (scheme == 0)
        return {};
    QString text = label;
    const bool numberBased = scheme == 3 && (type == 1 || type == 2);
    if (numberBased)
        text = number.Compare(CBigInt128(1)) >= 0 ? number.ToString(10) : QString();
    if (reference) {
        if (scheme == 1 || numberBased) {
            const bool noOwnEntry = (type == 3 || type == 4) ? (flags & kNoOwnEntry) != 0 : (flags & kOwnEntryFurther) == 0;
            if (noOwnEntry)
                text.clear();
        }
    } else if (!text.isEmpty()) {
        text += QStringLiteral(".  ");
    }
    return text;
}

int CRepIndividual::LoadRelatedIds(CEventsSet* set, int order, int option)
{
    if (eventCount >= 0 && eventOrder == order && eventOption == option) {
        // A person read before as a spouse, whose rows the run has let go
        // since, and read ahead now for the person's own turn: the rows
        // read ahead are taken, so that the events are not sought one by
        // one.
        const CRepRunRecords* records = m_context ? m_context->runRecords.get() : nullptr;
        if (!(order == 1 && id != 0 && id != -1 && records && !records->PersonEventIds(id)
              && records->EventsReadAhead(id)))
            return eventCount;
    }
    if (!set)
        return 0;
    // A person's own events, the common case, are read as IDs alone: the
    // caller seeks them in its set, so the set need not be opened on them.
    if (order == 1 && id != 0 && id != -1) {
        try {
            CRepRunRecords* records = m_context ? m_context->runRecords.get() : nullptr;
            CEventsSet::EventCopies ahead;
            if (records && records->KeptEventIds(id, eventIds)) {
                // Every row still kept from an earlier reading: kept again
                // as they are.
                set->NoteIndividualEventsRead(id);
                eventCount = int(eventIds.size());
            } else if (records) {
                std::vector<CEventsSet::EventParties> parties;
                std::vector<CEventsSet::RowCopy> rows;
                // Read ahead with the people told about now, when the run
                // tells many in a known order.
                if (records->TakeEventsReadAhead(id, ahead))
                    eventCount = set->TakeIndividualEventCopies(id, std::move(ahead), eventIds, parties, rows);
                else
                    eventCount = set->ReadIndividualEventCopies(id, eventIds, parties, rows);
                records->KeepEventParties(std::move(parties));
                records->KeepEventRows(id, eventIds, std::move(rows));
            } else {
                eventCount = set->ReadIndividualEventIds(id, eventIds);
            }
            eventOrder = order;
            eventOption = option;
            return eventCount;
        } catch (const DbException&) {
            // The recordset's query below reports the failure as it always did.
        }
    }
    const long count = set->OpenIndividualEvents(id, order, option, -1);
    eventCount = int(count);
    eventOrder = order;
    eventOption = option;
    eventIds.clear();
    if (count > 0) {
        eventIds.reserve(qsizetype(count));
        while (set->IsOpen() && !set->IsEOF() && eventIds.size() < count) {
            eventIds.append(set->m_ID);
            set->MoveNext();
        }
    }
    return eventCount;
}

int CRepIndividual::FindMatch(const QString& tag, int person1, int person2, int other, CEventsSet* set, int* position,
                              CEventsSet* copies, CEventsSet** found)
{
    if (eventCount <= 0 || !set || !position)
        return 0;
    const bool includePrivate = m_context->settings.includePrivate;
    const auto matches = [&](const QString& eventTag, int eventFlags, int primary, int spouse, int eventOther) {
        if (eventTag != tag || ((eventFlags & 0x8) != 0 && !includePrivate))
            return false;
        if (other == 0) {
            if (person1 == 0)
                return true;
            if (person1 == primary || person1 == spouse) {
                if (person2 == 0)
                    return true;
                if (person2 == primary || person2 == spouse)
                    return person1 != person2 || primary == spouse;
            }
            return false;
        }
        return eventOther == other
            && ((person1 == 0 && person2 == 0) || (person1 == primary && person2 == spouse)
                || (person1 == spouse && person2 == primary));
    };
    // What the run read of the events spares seeking those that cannot match.
    const CRepRunRecords* records = m_context->runRecords.get();
    while (*position >= 0 && *position < eventIds.size()) {
        const int eventId = eventIds.at(*position);
        const CEventsSet::EventParties* known = records ? records->EventParties(eventId) : nullptr;
        if (!known || matches(known->tag, known->flags, known->primary, known->spouse, known->other)) {
            // A kept row is the row the seek would read.
            const CEventsSet::RowCopy* row = copies && records ? records->EventRow(eventId) : nullptr;
            CEventsSet* holder = row ? copies : set;
            if (row)
                copies->LoadRowCopy(*row);
            if ((row || set->FindByID(eventId))
                && matches(holder->m_Tag, holder->GetFlags(), holder->m_Primary, holder->m_Spouse, holder->m_Other)) {
                if (found)
                    *found = holder;
                return eventId;
            }
        }
        ++*position;
    }
    return 0;
}

CRepIndividual* CRepIndividual::Clone() const
{
    auto* copy = new CRepIndividual(m_context, role);
    copy->flags = flags;
    copy->state = state;
    copy->bodyValue = bodyValue;
    std::copy(std::begin(bodyValues), std::end(bodyValues), std::begin(copy->bodyValues));
    std::copy(std::begin(bodyValues2), std::end(bodyValues2), std::begin(copy->bodyValues2));
    copy->living = living;
    copy->id = id;
    copy->numberInGeneration = numberInGeneration;
    copy->childNumber = childNumber;
    copy->generation = generation;
    copy->generationMark = generationMark;
    copy->fromDate = fromDate;
    copy->sequenceQualifier = sequenceQualifier;
    copy->label = label;
    copy->lineage = lineage;
    copy->superscript = superscript;
    copy->sex = sex;
    copy->surname = surname;
    copy->shortName = shortName;
    copy->entryName = entryName;
    copy->plainName = plainName;
    copy->childName = childName;
    copy->multipleBirthNote = multipleBirthNote;
    copy->multipleBirthGroup = multipleBirthGroup;
    copy->fullName = fullName;
    copy->fullNameAsRead = fullNameAsRead;
    copy->indexName = indexName;
    copy->number = number;
    copy->numberValue = numberValue;
    copy->secondNumber = secondNumber;
    copy->secondNumberValue = secondNumberValue;
    copy->parent = parent;
    copy->bodyPointer = bodyPointer;
    copy->otherParent = otherParent;
    copy->spouseOf = spouseOf;
    copy->bodyPointer2 = bodyPointer2;
    return copy;
}
