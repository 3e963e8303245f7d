// The list section: set-up by layout, the walk over the record list and its
// members, the start of each row, the field loop and the close.
#include "reports/ListSection.h"

#include "reports/GenRepDoc.h"
#include "reports/ListCells.h"
#include "reports/MediaPlacer.h"
#include "reports/ReportMediaCollector.h"

#include "database/BrowserCategories.h"
#include "database/LineageStruct.h"
#include "database/Relationship.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "layout/DrawTable.h"
#include "layout/Measurement.h"
#include "layout/RichBox.h"
#include "model/IndividualsSet.h"
#include "model/ListsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordKinds.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "queries/QueryDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// Whether a row's query ran with these values: compared as their texts, as
// the parameters of one query may come as int or as 64-bit numbers.
bool SameRowQueryValues(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant& x = a[i];
        const QVariant& y = b[i];
        const int type = x.metaType().id();
        // Two ints or two 64-bit numbers are compared as numbers. An int 5 against a 64-bit 5
        // differs in type, goes to the text comparison below and still matches.
        if (type == y.metaType().id() && (type == QMetaType::Int || type == QMetaType::LongLong)) {
            if (x.toLongLong() != y.toLongLong())
                return false;
        } else if (x.toString() != y.toString()) {
            return false;
        }
    }
    return true;
}

} // namespace

// The running text's separator and the indent step come from the report's
// options as the generation prepared them.
CListSection::CListSection(CGenRepDoc& report, CTamrixDoc& database)
    : separatorText(report.m_separatorText), m_report(report), m_database(database)
{
    // The people a note names are the report's entries, named from the
    // database the list is written from.
    if (!report.GetDatabaseDoc())
        report.SetDatabaseDoc(&database);
    // A spacing of zero or less leaves the step at the member's default.
    if (const CRepOptionsDoc* options = report.Options(); options && options->m_FormatSpacing[3] > 0)
        indentStep = options->m_FormatSpacing[3];
}

// The record sets held by unique_ptr are destroyed here, where the headers of their classes are
// included.
CListSection::~CListSection() = default;

DbDatabase& CListSection::db() { return *m_database.GetDatabase(); }

const CRepOptionsDoc& CListSection::options() const { return *m_report.Options(); }


QList<QVariantList> CListSection::Rows(const QString& sql, const QVariantList& params)
{
    // The fields of one row read the same records again and again (every
    // event field reads the person's events): each query runs once per row.
    for (const RowQuery& query : m_rowQueries) {
        // Both the statement and its values must match. WriteMember empties this list before each
        // row, so a result is not carried over to the next record.
        if (query.sql == sql && SameRowQueryValues(query.params, params))
            return query.rows;
    }
    m_rowQueries.push_back({sql, params, db().Query(sql, params)});
    return m_rowQueries.back().rows;
}

// Gives the events in which the row's individual holds one of three columns. A row that comes
// straight from an entry is answered from a block read for up to 200 members at once, other rows
// by a query of their own. The three column numbers must be the places of Primary, Spouse and
// Other in the selected columns. The block is keyed by the member's id alone, so the calls of one
// list must ask for the same columns and order.
QList<QVariantList> CListSection::MemberEventRows(const QString& columns, const QString& order, int primaryColumn,
    int spouseColumn, int otherColumn)
{
    const qint64 id = m_rowId;
    // WriteEntries sets m_entryAt just while it writes a direct entry. Members of lists and saved
    // queries arrive with -1 and have no known followers to read ahead for.
    if (m_entryAt < 0 || m_entryAt >= m_entries.size() || m_entries[m_entryAt] != id) {
        return Rows(columns + QStringLiteral("WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ? ") + order,
            {id, id, id});
    }
    // A member without events has an empty list in the block, so it is found here too and not
    // asked for again.
    if (auto found = m_blockEvents.constFind(id); found != m_blockEvents.cend())
        return *found;
    // The block: this member and the ids that follow it.
    constexpr int kBlockMembers = 200;
    m_blockEvents.clear();
    QVariantList members;
    // The block starts at the current entry, whose id was checked above, so it holds at least this
    // member. List codes are passed over and a repeated id is taken once.
    for (qsizetype at = m_entryAt; at < m_entries.size() && members.size() < kBlockMembers; ++at) {
        const qint64 member = m_entries[at];
        if (member > 0 && !m_blockEvents.contains(member)) {
            m_blockEvents.insert(member, {});
            members.append(member);
        }
    }
    // One mark is there from the start because the block is not empty; three members give "?, ?,
    // ?".
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < members.size(); ++i)
        marks += QStringLiteral(", ?");
    // The call to arg works on this literal alone, so a percent sign in the columns or the order
    // is left as it is. The marks are used three times, and so the members are bound three times
    // below.
    const QString sql = columns + QStringLiteral("WHERE [Primary] IN (%1) OR [Spouse] IN (%1) OR [Other] IN (%1) ").arg(marks)
        + order;
    // In the block's order each member's rows keep the order of its own
    // query; a row goes to each member taking part once.
    const QList<QVariantList> rows = db().Query(sql, members + members + members);
    for (const QVariantList& row : rows) {
        const qint64 owners[] = {row.value(primaryColumn).toLongLong(), row.value(spouseColumn).toLongLong(),
            row.value(otherColumn).toLongLong()};
        for (int k = 0; k < 3; ++k) {
            // A person may hold two columns of one event. With owners 5, 7 and 5 the third is
            // skipped, and member 5 gets the row once.
            if ((k > 0 && owners[k] == owners[0]) || (k > 1 && owners[k] == owners[1]))
                continue;
            // An owner outside the block, or an empty column read as 0, has no entry here and is
            // passed over.
            if (auto owner = m_blockEvents.find(owners[k]); owner != m_blockEvents.end())
                owner->append(row);
        }
    }
    return m_blockEvents.value(id);
}

// Either output may be null. On false both are left untouched, so the caller must not read them.
bool CListSection::PersonName(qint64 id, QString* display, QString* sortName)
{
    // The record set searches by int: a larger id would be cut down to another number and could
    // find the wrong person.
    if (id <= 0 || id > INT32_MAX)
        return false;
    auto cached = m_nameCache.constFind(id);
    if (cached == m_nameCache.cend()) {
        // The set is opened at the first name asked for and then serves the whole section.
        if (!m_people) {
            m_people = std::make_unique<CIndividualsSet>(&db());
            m_people->Open();
        }
        if (!m_people->FindByID(int(id)))
            return false;
        // A person with a surname sorts as surname, two spaces and name, one without a surname by
        // the name alone.
        const QString sort = m_people->m_Surname.isEmpty() ? m_people->m_Name
                                                           : m_people->m_Surname + QStringLiteral("  ") + m_people->m_Name;
        cached = m_nameCache.insert(id, {m_people->GetDisplayName(), sort});
    }
    if (display)
        *display = cached->first;
    if (sortName)
        *sortName = cached->second;
    return true;
}

// Unlike PersonName, this also keeps the misses: an id that is not valid is stored with an empty
// name and not looked up again.
QString CListSection::PlaceFullName(qint64 nameId)
{
    if (nameId <= 0 || nameId > INT32_MAX)
        return QString();
    auto cached = m_placeCache.constFind(nameId);
    if (cached != m_placeCache.cend())
        return *cached;
    if (!m_placeNames) {
        m_placeNames = std::make_unique<CPlacesNamesSet>(&db());
        m_placeNames->Open();
    }
    const QString name = m_placeNames->ValidateNameID(int(nameId)) ? m_placeNames->GetFullName(int(nameId), -1, 0)
                                                                   : QString();
    m_placeCache.insert(nameId, name);
    return name;
}

// Shares the opened name set with PlaceFullName but keeps no cache, since the result depends on
// level and flags as well as on the id.
QString CListSection::PlaceLevelName(qint64 nameId, int level, int flags)
{
    if (nameId <= 0 || nameId > INT32_MAX)
        return QString();
    if (!m_placeNames) {
        m_placeNames = std::make_unique<CPlacesNamesSet>(&db());
        m_placeNames->Open();
    }
    return m_placeNames->GetLevelName(int(nameId), level, flags);
}

// Takes the id of a place record, where the two methods above take the id of a name.
QString CListSection::PlaceDisplayName(qint64 placeId)
{
    if (placeId <= 0 || placeId > INT32_MAX)
        return QString();
    if (!m_places) {
        m_places = std::make_unique<CPlacesSet>(&db());
        m_places->Open();
    }
    if (!m_places->FindByID(int(placeId)))
        return QString();
    return m_places->GetDisplayName(0);
}

QString CListSection::FormatSortDate(int sortDate, const QString& text) const
{
    // Sort date 0 alone does not mean an empty date: a date text without a sort value still goes
    // to the formatter.
    if (sortDate == 0 && text.isEmpty())
        return QString();
    return FormatDate(sortDate, text, kDateOutput);
}

// Lets a kind writer put several values into one field. The value is written at once and m_current
// moves on, so the next one follows it. The written mark keeps WriteMember from writing the cell
// again, and the texts and the value are emptied for the next round, while the flags stay.
void CListSection::WriteRepeatedValue(ListCellRecord& cell, int continuation)
{
    ListCellRecord value = cell;
    // A value that continues its line (the later witnesses of an event)
    // keeps its own mark.
    value.continuation = cell.continuation ? cell.continuation : continuation;
    m_current = WriteListCell(m_current, m_fieldIndex, value);
    cell.written = true;
    cell.text.clear();
    cell.sortText.clear();
    cell.value = 0;
}

// The first single record among the report's members. Lists and saved queries have negative codes
// and are skipped; with none left the result is 0, for which Relationship gives an empty text.
qint64 CListSection::ReferencePerson() const
{
    for (int member : options().GetLineage().m_Members)
        if (member > 0)
            return member;
    return 0;
}

QString CListSection::Relationship(qint64 first, qint64 second, int flags)
{
    if (first <= 0 || second <= 0 || first > INT32_MAX || second > INT32_MAX)
        return QString();
    QString result;
    QStringList shortNames, sentences;
    CRelationship calculator(m_database.FamilyGraph());
    calculator.CalcRelationship(result, int(first), int(second), shortNames, sentences, flags);
    return result;
}

// A report type outside the table gives an empty text, which callers must expect.
QString CListSection::RecordLetter() const
{
    static const struct {
        int type;
        char letter;
    } kLetters[] = {{8, 'I'}, {9, 'P'}, {10, 'S'}, {11, 'M'}, {12, 'R'}, {13, 'C'}, {14, 'H'}, {15, 'K'}, {16, 'L'},
                    {17, 'E'}, {19, 'T'}};
    for (const auto& l : kLetters)
        if (l.type == options().m_ReportType)
            return QString(QLatin1Char(l.letter));
    return QString();
}

// Acts on the field being computed, so it has to be called from within the field loop. WriteMember
// puts the mark back to false before the fields of the next record.
void CListSection::SetEmptyPasses(bool on)
{
    m_runs[size_t(m_fieldIndex)].emptyPasses = on;
}

// Has to run before any entry is written: it sets the field list, the layout and, for the layouts
// outside 4 to 6, the table. The other methods take a null m_table as the sign of running text.
void CListSection::SetUp()
{
    const CRepOptionsDoc& opts = options();
    // A pointer into the report's options, with m_runs built to the same length and order. The
    // options' fields must not change until Close has run.
    m_fields = &opts.m_Fields;
    m_runs.assign(size_t(m_fields->size()), ListFieldRun());
    m_layout = opts.m_ReportSubtype;
    m_witnessColumn = std::any_of(m_fields->begin(), m_fields->end(), [](const CRepField& f) {
        return f.m_FieldKind == 7 && f.m_Variant == 5 && !(f.m_FieldFlags & kFieldHidden);
    });
    includePrivate = opts.m_TextSwitchA != 0;

    // Heading.
    CRepSection* section = m_report.m_currentSection;
    if (section && section->m_NewPage)
        m_report.StartNewPage(opts.m_SectionSwitch1280 != 0);
    m_report.BeginParagraph(false);
    const QString title = section ? m_report.ExpandHeaderText(section->m_Title, 0, 0, true, CGenRepDoc::kStyleSectionHeader)
                                  : QString();
    // The heading is flushed as a paragraph of its own, and a new one is begun so that the body
    // does not carry on in it.
    if (!title.isEmpty()) {
        m_report.m_text += m_report.SwitchStyle(CGenRepDoc::kStyleSectionHeader, 0);
        m_report.m_text += m_report.GetAlignment(opts.m_SectionTitleAlignment, m_report.m_pageNumber);
        m_report.m_text += title + m_report.GetLineBreak(2);
        m_report.FlushText(true, true);
        m_report.BeginParagraph(false);
    }

    // Layouts 4 to 6 write running text and get no table. The outline counters start at zero here,
    // as ListOutlineNumber carries them from record to record.
    if (m_layout >= 4 && m_layout <= 6) {
        m_outline = QList<int>(10, 0);
        m_report.m_text += m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
        m_textBefore = m_report.m_text.size();
        return;
    }
    auto table = std::make_unique<CTableBox>(m_report.m_pOptions, &m_report);
    table->m_pSection = section;
    // Margins are divided by 10 before they are taken from the paper's size: a left margin of 1000
    // takes 100 off the width.
    table->SetTableWidth(m_report.m_nPaperWidth - opts.m_LeftMargin / 10 - opts.m_RightMargin / 10);
    table->m_nAvailableHeight = m_report.m_nPaperHeight - opts.m_TopMargin / 10 - opts.m_BottomMargin / 10;
    table->AddStyle(opts.m_BodyFont);
    table->AddStyle(opts.m_LabelFont);
    // The report owns the table after the move below; this plain pointer must be taken before it
    // and lives no longer than the report's object.
    m_table = table.get();
    m_report.AddObject(std::move(table));

    switch (m_layout) {
    case 0: m_table->m_nTableFlags |= 0x11; break;
    case 1: m_table->m_nTableFlags |= 0x12; break;
    case 2: {
        m_table->m_nTableFlags |= 0x12;
        if (opts.m_ListOption1279)
            m_table->m_nTableFlags |= 0x4;
        if (opts.m_ListOption1280)
            m_table->m_nTableFlags |= 0x8;
        m_table->AddRow(1, 1, 1);
        // Fields of kind 0 have no column, so their group mark waits in pending for the next field
        // that has one. For a field, a break with variant -1 and a field, column 0 gets no flag
        // and column 1 gets kGroupEnd.
        int column = 0, pending = 0;
        for (const CRepField& field : *m_fields) {
            if (field.m_FieldKind == 0) {
                if (field.m_Variant == -1)
                    pending |= CTableBox::kGroupEnd;
                continue;
            }
            // In this layout a hidden field keeps a column of width 0. Close counts it too, so the
            // sort keys point at the right columns.
            const bool hidden = (field.m_FieldFlags & kFieldHidden) != 0;
            if (hidden)
                pending |= CTableBox::kHiddenColumn;
            m_table->AddCell(-1, hidden ? 0 : field.m_FieldOptionB, field.m_HeadingLabel, QString(), 0, QString(), 0,
                -1, -1, 0xFFFFFF, 1);
            m_table->SetColumnFlag(column++, pending);
            pending = 0;
        }
        break;
    }
    case 3:
        m_table->m_nTableFlags |= 0x4;
        break;
    default:
        break;
    }

    // Label grid.
    m_labelColumn = m_labelRow = m_gapX = m_gapY = 0;
    m_labelWidth = MeasureToPageUnitsTruncated(opts.m_LabelWidth);
    m_labelHeight = MeasureToPageUnitsTruncated(opts.m_LabelHeight);
    // The gaps spread what the labels leave free, so they can be reckoned just after the table's
    // width and height are known.
    if (m_layout == 3) {
        const int tableWidth = m_table->TableWidth();
        const int tableHeight = m_table->m_nAvailableHeight;
        m_gapX = ListLabelGap(tableWidth, m_labelWidth, opts.m_LabelsAcross);
        m_gapY = ListLabelGap(tableHeight, m_labelHeight, opts.m_LabelsDown);
    }
}

// The room left over is shared among the spaces between the labels: 1000 with three labels of 300
// gives (1000 - 900) / 2 = 50. A single label has no space beside it, and the early return keeps
// the divisor above zero. Labels too large for the room give 0, not a negative gap.
int ListLabelGap(int room, int size, int count)
{
    if (count <= 1)
        return 0;
    return std::max(0, (room - size * count) / (count - 1));
}

bool CListSection::Write()
{
    SetUp();
    const bool finished = WriteEntries();
    // A walk that was cancelled or stopped by an error is not closed, so its table is neither
    // sorted nor finished.
    if (finished)
        Close();
    // A walk can reach its end and still have messages, as when one list could not be opened; that
    // counts as a failure too.
    return finished && m_messages.isEmpty();
}

// The progress of the members of one list or saved query: shown only when
// there is more than one member, ended however the walk ends.
class CListSection::MembersProgress
{
public:
    MembersProgress(const CListSection& section, qsizetype members, const QString& queryFile)
        : m_section(section), m_on(members > 1)
    {
        // The hooks are optional, so each is tested before it is called.
        if (m_on && m_section.membersStarted)
            m_section.membersStarted(members, queryFile);
    }
    ~MembersProgress()
    {
        if (m_on && m_section.membersEnded)
            m_section.membersEnded();
    }
    // A copy would call membersEnded a second time and upset the pairing with membersStarted.
    MembersProgress(const MembersProgress&) = delete;
    MembersProgress& operator=(const MembersProgress&) = delete;
    void Step() const
    {
        if (m_on && m_section.memberDone)
            m_section.memberDone();
    }

private:
    const CListSection& m_section;
    bool m_on;
};

// Goes through the entries in order. A positive one is a record, -1 a saved query whose file
// stands in m_MemberNames, and a lower one a list code. Each record found goes to WriteMember. A
// false result ends the section: on cancel, on a saved query that is refused or fails, or when the
// category of all lists can't be opened.
bool CListSection::WriteEntries()
{
    const CRepOptionsDoc& opts = options();
    const CLineageStruct& lineage = opts.GetLineage();
    QList<qint64> entries;
    // The objectives come back as plain record ids, so the walk below treats them as single
    // records.
    if (opts.m_ReportType == ReportType::kProjectsList && opts.m_ProjectOption) {
        for (const ListObjectiveRow& row : OpenObjectiveHierarchySet(m_database, lineage.m_Members))
            entries.append(row.id);
    } else if (opts.m_ReportType == ReportType::kListsList
               && std::none_of(m_fields->begin(), m_fields->end(), [](const CRepField& f) { return f.m_FieldKind == 19; })) {
        // Without member columns the category of all lists stands for each
        // of its lists: every list is an entry with its own row (member
        // columns give each list a member row of the category instead).
        for (int member : lineage.m_Members) {
            if (member != -1 - kCodeLists) {
                entries.append(member);
                continue;
            }
            int flags = 0;
            std::unique_ptr<CIDNameSet> owned;
            try {
                CIDNameSet* lists = CListsSet::OpenMemberSet(m_database, kCodeLists, -1, &flags, 0, &owned);
                // Each list is packed with the user list subtype and folded into a negative entry,
                // the form the walk below unfolds and decodes again.
                for (; lists && !lists->IsEOF(); lists->MoveNext())
                    entries.append(-1 - qint64(EncodeRefTypeCode(lists->m_ID, kSubtypeUserList)));
            } catch (const DbException& e) {
                m_messages.append(e.GetDescription());
                return false;
            }
        }
    } else {
        for (int member : lineage.m_Members)
            entries.append(member);
    }
    // Kept as a member because MemberEventRows looks ahead in it from the current entry.
    m_entries = entries;
    for (qsizetype at = 0; at < entries.size(); ++at) {
        const qint64 entry = entries[at];
        if (cancelled && cancelled())
            return false;
        if (entryStarted)
            entryStarted(at, entries.size());
        m_entryMemberIndex = -1;
        if (entry > 0) {
            // Set for the length of this one call. Left standing, it would make MemberEventRows
            // take a later list member for a direct entry if their ids happened to agree.
            m_entryAt = at;
            const bool written = WriteMember(entry, 0);
            m_entryAt = -1;
            if (!written)
                return false;
            continue;
        }
        if (entry == -1) {
            // The names run in step with the -1 entries, so the index moves on even when this
            // entry is then skipped. A missing name reads as empty.
            const QString path = lineage.m_MemberNames.value(m_savedQueryIndex++);
            QString sql;
            QVariantList params;
            if (path.isEmpty())
                continue;
            if (savedQuery) {
                if (!savedQuery(path, &sql, &params))
                    continue;
            } else {
                // The query engine builds the statement; the values typed
                // into the query stay bound parameters.
                CQueryDoc query(&m_database);
                QString error;
                // A file that can't be read costs just its own entry, while a statement that can't
                // be built ends the walk with the query's own message.
                if (!query.ReadFile(path, error))
                    continue;
                if (!query.BuildSQL()) {
                    m_messages.append(query.m_strRefusal);
                    return false;
                }
                sql = query.m_strSQL;
                params = query.m_Params.Values();
            }
            QList<QVariantList> rows;
            try {
                rows = db().Query(sql, params);
            } catch (const DbException& e) {
                // The engine's own words, and the report stops here.
                m_messages.append(e.GetDescription());
                return false;
            }
            // Its destructor ends the progress on each way out of this block, the early return
            // included.
            const MembersProgress shown(*this, rows.size(), path);
            for (const QVariantList& row : rows) {
                // The statement's first column has to be the record's id, as nothing else of the
                // row is used.
                if (!row.isEmpty() && !WriteMember(row.first().toLongLong(), 0))
                    return false;
                shown.Step();
            }
            continue;
        }
        // Undoes the folding of list codes: entry -6 gives code 5. DecodeRefTypeCode then splits a
        // packed code into id and subtype.
        int code = int(-1 - entry);
        int subtype = -1;
        int id = code;
        DecodeRefTypeCode(code, &id, &subtype);
        // A packed code names one list and fills m_entryListId; a plain code names a category and
        // fills m_entryListCode. The other of the two is 0.
        m_entryListId = IsPackedCode(code) ? id : 0;
        m_entryListCode = IsPackedCode(code) ? 0 : code;
        m_entryMemberIndex = -1;
        int flags = 0;
        std::unique_ptr<CIDNameSet> owned;
        CIDNameSet* members = nullptr;
        try {
            members = CListsSet::OpenMemberSet(m_database, id, subtype, &flags, 0, &owned);
        } catch (const DbException& e) {
            m_messages.append(e.GetDescription());
            // Unlike a failing saved query, a list that can't be opened does not stop the walk.
            // Its message still makes Write return false.
            continue;
        }
        if (!members)
            continue;
        m_entryMemberCount = members->GetRecordCount();
        // A lists report gives every list its row, an empty one too, and
        // each member a row of its own only when a member field asks.
        const bool listsReport = opts.m_ReportType == ReportType::kListsList;
        const bool memberRows = std::any_of(m_fields->begin(), m_fields->end(),
            [](const CRepField& f) { return f.m_FieldKind == 19; });
        // Id 0 gives the empty list its row without counting it among the seen and kept records.
        if (members->IsEOF() && listsReport && !WriteMember(0, code))
            return false;
        // A count of 0 turns the progress off, as a list told in one row has no members to step
        // through.
        const MembersProgress shown(*this, listsReport && !memberRows ? 0 : m_entryMemberCount, QString());
        for (; !members->IsEOF(); members->MoveNext(), shown.Step()) {
            // The index starts at -1 and WriteMember raises it to 0 with the first row, so the
            // second pass ends here and the list keeps a single row.
            if (listsReport && !memberRows && m_entryMemberIndex >= 0)
                break;
            // Only member fields read these: other lists skip the reading.
            if (memberRows) {
                m_entryMember.kind = members->m_RecordKind;
                m_entryMember.description = members->GetDescription();
                m_entryMember.name = members->m_RecordKind == kKindIndividual ? QString() : members->GetDisplayName();
            }
            if (!WriteMember(members->m_ID, code))
                return false;
        }
        // Cleared so that the cells of a following single record do not read the values of this
        // list.
        m_entryMember = EntryMember();
        m_entryMemberCount = 0;
        m_entryListId = 0;
        m_entryListCode = 0;
    }
    return true;
}

// Writes one record: pictures above, the row's start, the fields, the filter and the pictures
// below. The state of the row is reset before the field loop, so kind writers may count on a fresh
// start. The result is false just on cancel; a record left out by the row limit or the filter
// still returns true and the walk goes on.
bool CListSection::WriteMember(qint64 id, int listCode)
{
    Q_UNUSED(listCode);
    const CRepOptionsDoc& opts = options();
    // The limit is held against the table's rows, so running text, which has no table, is not
    // limited.
    if (opts.m_ListOptionNumber > 0 && m_table && m_table->RowCount() >= opts.m_ListOptionNumber)
        return true;
    // Taken before the record is added, so it holds the number of kept records ahead of this one.
    m_writtenBefore = int(m_kept.size());
    if (id > 0) {
        m_kept.append(id);
        m_seen.append(id);
    }
    ++m_visited;
    ++m_entryMemberIndex;
    m_rowQueries.clear();
    m_useList = {};
    m_joinRequest = 0;
    // Must come before StartRow, as rows are added at the table's end and these pictures belong
    // above the record.
    const int picturesBefore = PlaceRowPictures(id, 0);
    StartRow(id);
    // The end is the record's own row, so just the picture rows above it are linked. The link has
    // to wait for StartRow, which makes that row.
    LinkPictureRows(picturesBefore, m_table ? m_table->RowCount() - 1 : -1);
    m_suppressed.clear();
    m_mentioned.clear();
    m_recordPictures.clear();
    for (ListFieldRun& run : m_runs) {
        run.matched = run.failed = false;
        run.emptyPasses = false;
    }
    m_column = 0;
    if (m_layout == 3)
        m_current = nullptr;
    m_rejected = false;
    for (qsizetype i = 0; i < m_fields->size() && !m_rejected; ++i) {
        if (cancelled && cancelled())
            return false;
        const CRepField& field = (*m_fields)[i];
        m_fieldIndex = int(i);
        m_field = &field;
        // Layouts 3 and 4 go on from the cell the previous field left; in the others each field
        // begins without a current cell.
        if (m_layout != 3 && m_layout != 4)
            m_current = nullptr;
        ++m_column;
        ListCellRecord cell;
        if (field.m_FieldKind == 0) {
            if (m_layout == 5 || m_layout == 6)
                m_report.m_text += m_report.GetLineBreak(1);
            // Fields of kind 0 take no column, so the count made above is taken back.
            --m_column;
            continue;
        }
        ComputeCell(field, cell);
        // Kind writers that used WriteRepeatedValue have written their cells already; a second
        // write would add an empty one.
        if (!cell.written)
            m_current = WriteListCell(m_current, int(i), cell);
    }
    // Runs before the pictures below are placed, since the number of rows left afterwards tells
    // whether the record stayed.
    ApplyRowFilter();
    if (m_table && m_layout != 3) {
        if (m_table->RowCount() > m_recordFirstRow) {
            const int picturesAfter = PlaceRowPictures(id, 1);
            LinkPictureRows(picturesAfter, m_table->RowCount());
        }
        else if (picturesBefore >= 0)
            // A record the filter left out takes its pictures with it.
            m_table->RemoveRowsFrom(picturesBefore);
    }
    return true;
}

namespace {

// The media setting a list's record pictures follow, by report type: the
// individuals' own, or the one setting of the other lists; -1 for the
// lists whose records have no pictures.
int ListRowMediaKind(int reportType)
{
    switch (reportType) {
    case ReportType::kIndividualsList: return kMediaOfPerson;
    case ReportType::kPlacesList: return kMediaOfPlace;
    case ReportType::kSourcesList: return kMediaOfSource;
    case ReportType::kMediaList: return kMediaOfMedia;
    case ReportType::kResearchersList: return kMediaOfResearch;
    default: return -1;
    }
}

} // namespace

void CListSection::LinkPictureRows(int first, int end)
{
    // The record's row may be missing, and a first of -1 means that no pictures were placed; in
    // both cases there is nothing to link.
    if (!m_table || first < 0 || m_recordFirstRow < 0 || m_recordFirstRow >= m_table->RowCount())
        return;
    // Sorted by the record's keys, the pictures stay with their record.
    CTableRow* record = m_table->Row(m_recordFirstRow);
    for (int r = first; r < end && r < m_table->RowCount(); ++r)
        if (r != m_recordFirstRow)
            m_table->Row(r)->m_pSource = record;
}

// Places a record's pictures above (position 0) or below (position 1) its row and returns the
// first row added, or -1 if none was placed. The media are collected at position 0 alone, so the
// call for position 1 relies on an earlier one for the same record.
int CListSection::PlaceRowPictures(qint64 id, int position)
{
    const int kind = ListRowMediaKind(options().m_ReportType);
    if (!m_table || m_layout == 3 || kind < 0 || id <= 0)
        return -1;
    CRepMediaPlacer* placer = m_report.EntryMediaPlacer();
    CRepMediaCollector* collector = m_report.EntryMediaCollector();
    if (!placer || !collector)
        return -1;
    if (position == 0) {
        collector->headPersonId = int(id);
        collector->currentSection = m_report.m_currentSection;
        // Set to the number of placements before collecting, so the placer starts at this record's
        // first picture: with 4 already there it begins at index 4.
        placer->nextPlacement = int(collector->placements.size());
        collector->CollectMedia({int(id), 0, nullptr}, 0, kind);
    }
    // Read before placing, this count is the index the first picture row will get.
    const int first = m_table->RowCount();
    // The list kinds but the individuals' share the first media setting.
    if (!placer->PlaceRecordMedia(int(id), 0, kind == kMediaOfPerson ? kind : 0, position, m_table))
        return -1;
    // The record's own row starts below its pictures, never beside them.
    if (CTableRow* row = m_table->GetCurrentRow())
        row->m_nFlags |= CTableRow::kLastOfGroup;
    return first;
}

// The separator between the records of the running-text layout, as a
// paragraph of its own in the body style.
void CListSection::WriteSeparatorParagraph()
{
    m_report.BeginParagraph(false);
    m_report.m_text += m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
    m_report.m_text += m_report.GetAlignment(1, 0);
    QString separator = separatorText;
    // The options keep line ends as CR LF; the report needs the break of its own output format.
    separator.replace(QStringLiteral("\r\n"), m_report.GetLineBreak(1));
    m_report.m_text += separator + u' ';
    m_report.FlushText(true, true);
}

// Opens the record in the way its layout needs: a paragraph for running text, a place in the label
// grid, or a new table row. It sets m_rowId first, as the row queries of the fields are asked for
// that id.
void CListSection::StartRow(qint64 id)
{
    m_rowId = id;
    if (!m_table) {
        if (m_layout != 4)
            m_report.FlushText(true, false);
        // The separator stands between records, so the first record gets none, nor does one that
        // follows empty text.
        if (m_layout == 4 && m_visited > 1 && !m_report.m_text.isEmpty()) {
            m_report.FlushText(true, true);
            WriteSeparatorParagraph();
            m_separatorWritten = true;
        }
        if (m_layout != 4 || m_report.m_text.isEmpty())
            m_report.BeginParagraph(false);
        m_report.m_text += m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
        if (m_layout == 5 || m_layout == 6) {
            const QList<QVariantList> rows = Rows(
                QStringLiteral("SELECT [Level], [Sequence] FROM [Project Objectives] WHERE [ID] = ?"), {id});
            // An objective that is not found counts as level 0, and a negative level is raised to
            // 0 because the level serves as an index into the outline numbers.
            const int level = rows.isEmpty() ? 0 : std::max(0, rows.first().value(0).toInt());
            const int sequence = rows.isEmpty() ? 0 : rows.first().value(1).toInt();
            if (m_layout == 5) {
                // The indent is an RTF paragraph setting; the other formats
                // would show it as text.
                if (m_report.Format().WritesRtfFile())
                    m_report.m_text += ListIndentText(indentStep, level);
            } else {
                m_report.m_text += ListOutlineNumber(m_outline, level, sequence) + QStringLiteral("    ");
            }
        }
        // Taken after the indent or number, so text beyond this length comes from the record's
        // fields.
        m_textBefore = m_report.m_text.size();
        return;
    }
    if (m_layout == 3) {
        m_current = nullptr;
        // Labels share table rows with their neighbours, so a label's start is told by the cell
        // count and the grid position as well as by the row count.
        m_labelBefore = {m_table->RowCount(), m_table->GetCurrentRow() ? m_table->GetCurrentRow()->CellCount() : 0,
                         m_labelColumn, m_labelRow, m_labelRowsMade};
        m_recordFirstRow = std::max(0, m_table->RowCount() - 1);
        return;
    }
    m_table->AddRow(0, 0, 0);
    // WriteMember compares this index with the row count after the filter to see whether the
    // record is still there.
    m_recordFirstRow = m_table->RowCount() - 1;
}

// Gives the RTF left indent in twips, 1440 to the inch. A step of 250 at level 2 gives 250 / 10 *
// 2 * 1440 / 100 = 720, half an inch. The division by 10 comes first and drops the rest, so 255
// gives the same.
QString ListIndentText(int indentStep, int level)
{
    return QStringLiteral("\\li%1 ").arg(indentStep / 10 * level * 1440 / 100);
}

// Sequences count from 0, so level 1 with sequence 2 under a first number of 1 gives "1.3". The
// numbers above come from the last record written on those levels, so a parent has to be written
// before its children.
QString ListOutlineNumber(QList<int>& numbers, int level, int sequence)
{
    // Grows with room to spare: level 12 on a list of 10 makes it 22 long, the new places filled
    // with 0.
    if (numbers.size() < level + 1)
        numbers.resize(level + 10, 0);
    numbers[level] = sequence + 1;
    QStringList parts;
    for (int i = 0; i <= level; ++i)
        parts.append(QString::number(numbers[i]));
    return parts.join(u'.');
}

void CListSection::ComputeCell(const CRepField& field, ListCellRecord& cell)
{
    // A kind without a writer leaves the cell as it was, and WriteMember then writes it empty, so
    // the columns after it keep their places.
    if (ListKindWriter writer = ListKindWriterOf(field.m_FieldKind))
        writer(*this, field, cell);
}

// Finishes what the walk wrote. The table's steps keep a fixed order: the sort keys name columns
// by number, so sorting has to come before empty cells are removed and labels are split.
void CListSection::Close()
{
    if (m_table) {
        // The table column of each field: fields that make no cell take none.
        int column = 0;
        for (qsizetype i = 0; i < m_fields->size(); ++i) {
            const CRepField& field = (*m_fields)[i];
            if (field.m_FieldKind == 0)
                continue;
            // Outside layout 2 a hidden field makes no cell. For a visible, a hidden and a visible
            // field the third stands in column 1 there, but in column 2 of layout 2.
            const bool makesCell = m_layout == 2 || !(field.m_FieldFlags & kFieldHidden);
            if (field.m_SortPosition >= 1 && makesCell)
                m_table->SetSortKey(column, field.m_SortPosition, field.m_SortDirection, m_runs[size_t(i)].valueClass);
            if (makesCell)
                ++column;
        }
        // Labels stay in the order they were written, as one table row may hold the labels of
        // several records.
        if (m_layout != 3)
            m_table->SortRows();
        if ((m_layout == 0 || m_layout == 1) && options().m_ListOption1280)
            m_table->RemoveEmptyCells();
        if (m_layout == 1)
            m_table->SplitLabels();
        if (m_layout == 2 && options().m_ListOption1282)
            m_table->ExpandMultiLineRows();
        m_table->FinishTable(m_layout != 3 && m_layout != 4);
        return;
    }
    // Text that holds no more than the paragraph's opening would print as an empty paragraph, so
    // it is not flushed.
    if (!m_report.m_text.isEmpty() && m_report.m_text != m_report.ParagraphOpening()) {
        m_report.FlushText(true, m_layout == 4);
        if (m_layout == 4) {
            WriteSeparatorParagraph();
        }
    }
}

namespace {

// The progress lines of a list section.
enum : int { kStrQueryMembers = 2536, kStrListEntry = 2537, kStrListMembers = 2538 };

} // namespace

bool CGenRepDoc::WriteListSection(CTamrixDoc& database)
{
    CListSection section(*this, database);
    // The run's progress window shows the entry and the members being
    // written; its Cancel (or a quit) ends the section with what was
    // written, and the run writes no report.
    CProgressWnd& progress = AppServices::progress();
    progress.Reset();
    // Messages are pumped here so that a click on Cancel gets through while the section works.
    // Once set, m_cancelled stays set, and later calls return true without pumping.
    section.cancelled = [this] {
        if (m_cancelled || AppServices::pumpMessages() != 0)
            m_cancelled = 1;
        return m_cancelled != 0;
    };
    const QString entryText = ResString(kStrListEntry);
    section.entryStarted = [&progress, entryText](qsizetype entry, qsizetype) {
        progress.SetMessage(FormatMessage(entryText, QString::number(entry + 1)));
    };
    // Works as a stack: each member walk saves the window's state before it resets the range, and
    // gets it back when it ends.
    std::vector<ProgressState> saved;
    section.membersStarted = [&progress, &saved](qsizetype members, const QString& queryFile) {
        saved.push_back(progress.SaveState());
        progress.Reset();
        // The window's range is an int, so a larger count is cut to INT_MAX.
        progress.SetRange(int(std::min<qsizetype>(members, INT_MAX)));
        progress.SetMessage(queryFile.isEmpty()
                ? FormatMessage(ResString(kStrListMembers), QString::number(members))
                : FormatMessage(ResString(kStrQueryMembers), QFileInfo(queryFile).fileName(), QString::number(members)));
    };
    section.membersEnded = [&progress, &saved] {
        if (saved.empty())
            return;
        progress.RestoreState(saved.back());
        saved.pop_back();
    };
    section.memberDone = [&progress] { progress.StepIt(); };
    const bool written = section.Write();
    // The records gone through and kept, for the browser's lists of the
    // last report.
    const ReportKindRow* kind = FindReportKind(m_options ? m_options->m_ReportType : 0);
    m_runRecords.recordKind = kind ? kind->recordKind : 0;
    // Filled even when the section failed or was cancelled, with the records reached up to then.
    for (const qint64 id : section.SeenRecords())
        m_runRecords.selection.append(int(id));
    for (const qint64 id : section.KeptRecords())
        m_runRecords.written.append(int(id));
    return written && !m_cancelled;
}
