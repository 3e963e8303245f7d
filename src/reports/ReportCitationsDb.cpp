#include "reports/ReportCitationsDb.h"

#include "reports/GenRepDoc.h"
#include "reports/MarkupCodes.h"
#include "reports/RunRecords.h"

#include "layout/GenDoc.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "reportdefs/RepOptionsDoc.h"
#include "model/NotesSet.h"
#include "model/SourceTemplateSet.h"
#include "foundation/NullValues.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"
#include "sources/CitationFormatter.h"

#include <QScopeGuard>

#include <algorithm>
#include <climits>
#include <limits>
#include <vector>

namespace {

constexpr int kNameItemCode = 3;
constexpr int kPrivateSourceFlag = 0x80;

} // namespace

CRepDbCitations::CRepDbCitations(DbDatabase& db, bool html)
    : m_db(db)
    , m_html(html)
    , m_citations(std::make_unique<CCitationsSet>(&db))
    , m_templates(std::make_unique<CSourceTemplateSet>(&db))
{
    m_citations->Open();
    m_templates->Open();
}

CRepDbCitations::~CRepDbCitations() = default;

int CRepDbCitations::ReadAllAfter()
{
    if (m_readAllAfter < 0)
        m_readAllAfter = int(std::min<qint64>(INT_MAX,
            m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Citations]")).toLongLong() / kCitationsPerAsk));
    return m_readAllAfter;
}

void CRepDbCitations::ReadEveryCitationRow()
{
    m_citationRowsRead = true;
    // The same columns, read the same way, as the query of one citation.
    DbStatement& stmt = m_db.CachedStatement(QStringLiteral(
        "SELECT [ID], [Source Ref], [Data Item Code], [Where In Source], [Lead Text] FROM [Citations]"));
    const auto number = [&stmt](int column) { return stmt.IsNull(column) ? NO_VALUE : qint32(stmt.Int64(column)); };
    try {
        while (stmt.Step()) {
            const qint32 id = qint32(stmt.Int64(0));
            if (m_citationRows.contains(id))
                continue;
            RepCitationRow& row = m_citationRows[id];
            row.id = id;
            row.sourceId = number(1);
            row.dataItemCode = number(2);
            row.whereInSource = stmt.IsNull(3) ? QString() : stmt.Text(3);
            // A lead text is there when its text has any bytes: it is not
            // copied to be asked so.
            row.ownText = !stmt.IsNull(4) && sqlite3_column_text(stmt.Handle(), 4)
                && sqlite3_column_bytes(stmt.Handle(), 4) > 0;
        }
    } catch (...) {
        stmt.Reset();
        m_citationRows.clear();
        m_citationRowsRead = false;
        throw;
    }
    stmt.Reset();
}

bool CRepDbCitations::ReadCitation(qint32 id, RepCitationRow& row)
{
    if (id <= 0)
        return false;
    // For a run, once many were asked for, every citation's row is read in
    // one pass and the rest are answered from it.
    if (m_keepCitedRecords && !m_citationRowsRead && ++m_citationsAsked >= CRepRunRecords::kAsksBeforeReadingAll
        && m_citationsAsked >= ReadAllAfter())
        ReadEveryCitationRow();
    if (m_citationRowsRead) {
        const RepCitationRow* read = m_citationRows.value(id);
        if (!read)
            return false;
        row = *read;
        if (!row.ownText)
            row.ownText = HasCitationNote(id);
        return true;
    }
    // The four columns a note groups by, as the citations set's members
    // take them (a null number as NO_VALUE, a null text empty): the whole
    // row is read only for the citations that are formatted.
    DbStatement& stmt = m_db.CachedStatement(QStringLiteral(
        "SELECT [Source Ref], [Data Item Code], [Where In Source], [Lead Text] FROM [Citations] WHERE [ID] = ?"));
    stmt.BindInt64(1, id);
    const auto number = [&stmt](int column) { return stmt.IsNull(column) ? NO_VALUE : qint32(stmt.Int64(column)); };
    const auto text = [&stmt](int column) { return stmt.IsNull(column) ? QString() : stmt.Text(column); };
    try {
        if (!stmt.Step()) {
            stmt.Reset();
            return false;
        }
        row.id = id;
        row.sourceId = number(0);
        row.dataItemCode = number(1);
        row.whereInSource = text(2);
        row.ownText = !text(3).isEmpty();
    } catch (...) {
        stmt.Reset();
        throw;
    }
    stmt.Reset();
    if (!row.ownText)
        row.ownText = HasCitationNote(id);
    return true;
}

bool CRepDbCitations::HasCitationNote(qint32 id)
{
    if (m_keepCitedRecords && !m_notedCitationsRead && ++m_notesAsked >= CRepRunRecords::kAsksBeforeReadingAll) {
        m_notedCitationsRead = true;
        for (const QVariantList& noted :
             m_db.Query(QStringLiteral("SELECT DISTINCT [Ref] FROM [Notes] WHERE [Ref Type] = 'T'")))
            m_notedCitations.insert(noted.value(0).toInt());
    }
    if (m_notedCitationsRead)
        return m_notedCitations.contains(id);
    return m_db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Notes] WHERE [Ref Type] = 'T' AND [Ref] = ?"), {id})
               .toInt()
        > 0;
}

QString CRepDbCitations::FormatCitation(qint32 citationId, unsigned style, const QString& details, QStringList& values)
{
    values.clear();
    // Within a run nothing changes: a citation's text in a style is made once.
    const std::vector<Formatted>* made = m_keepCitedRecords ? m_formatted.value(citationId) : nullptr;
    if (made) {
        for (const Formatted& text : *made) {
            if (text.style == style && text.details == details)
                return text.text;
        }
    }
    const unsigned asked = style;
    CCitationService* service = GetCitationService();
    if (!service || !m_citations->FindByID(citationId))
        return {};
    if (m_html)
        style |= CCitationFormatter::kHtmlOutput;
    // The citation's lead text and annotation tell of the record cited.
    style |= CCitationFormatter::kExpandTexts;
    QString text = service->FormatCitation(*m_templates, style, m_citations.get(), details, nullptr, nullptr, QString());
    if (m_keepCitedRecords)
        m_formatted[citationId].push_back({asked, details, text});
    return text;
}

bool CRepDbCitations::KindIsCited(int kind)
{
    if (!m_citedKindsRead) {
        m_citedKindsRead = true;
        // The codes in their order, one index seek each: far fewer rows
        // than the citations themselves. A file of very many codes is not
        // worth walking; every kind may then be cited.
        constexpr int kMostKinds = 64;
        QVariant after = qlonglong(std::numeric_limits<qint64>::min());
        for (int i = 0; i <= kMostKinds; ++i) {
            const QVariant next = m_db.QueryValue(
                QStringLiteral("SELECT min([Data Item Code]) FROM [Citations] WHERE [Data Item Code] > ?"), {after});
            if (next.isNull()) {
                m_citedKindsKnown = true;
                break;
            }
            m_citedKinds.insert(next.toInt());
            after = next;
        }
    }
    return !m_citedKindsKnown || m_citedKinds.contains(kind == kPrincipalNameItems ? kNameItemCode : kind);
}

bool CRepDbCitations::IsCitedNowhere(int kind, int recordId)
{
    if (!m_keepCitedRecords)
        return false;
    // Facts of a kind nothing cites are answered without a question, and
    // do not count towards reading every citation: only those that would
    // be asked about one by one do.
    if (!KindIsCited(kind))
        return true;
    if (kind == kPrincipalNameItems)
        return false;
    if (!m_citedRecordsRead) {
        if (++m_factsAsked < CRepRunRecords::kAsksBeforeReadingAll)
            return false;
        // A report of a few hundred people in a file of many thousands asks
        // about a small part of its citations: one indexed query a fact
        // costs it less than reading them all (with their sources, in their
        // order). The one pass pays once the facts asked about come near the
        // citations there are.
        if (m_factsAsked < ReadAllAfter())
            return false;
        m_citedRecordsRead = true;
        ReadEveryCitedRecord();
    }
    const auto cited = m_citedRecords.constFind(kind);
    return cited == m_citedRecords.cend() || !cited->contains(recordId);
}

void CRepDbCitations::ReadEveryCitedRecord()
{
    const auto keep = [this](int code, int ref, qint32 id, bool excluded) {
        m_citationsOf[code][ref].append(CitedRow{id, excluded});
        m_citedRecords[code].insert(ref);
    };
    // The citations' table read in its own order, their sources' flags by
    // their ids and the rows put in order here: the database's join walked
    // the citations through an index and sorted them on disk. The order is
    // the query's (by sequence, a null one first, then by id) as long as
    // every value read is a whole number of the kind the query compares;
    // any other leaves the rows to the query.
    struct Read
    {
        qint64 sequence;
        bool sequenced;
        qint32 id;
        int code;
        int ref;
        bool excluded;
    };
    std::vector<Read> rows;
    bool plain = true;
    // A whole number within an int, or null (0): what the query's values
    // are made of in every file this program writes.
    const auto wholeNumber = [&plain](DbStatement& stmt, int column, qint64& value) {
        value = 0;
        const int type = sqlite3_column_type(stmt.Handle(), column);
        if (type == SQLITE_NULL)
            return false;
        value = stmt.Int64(column);
        if (type != SQLITE_INTEGER || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            plain = false;
        return true;
    };
    QHash<qint64, int> sourceFlags;
    {
        DbStatement& stmt = m_db.CachedStatement(QStringLiteral("SELECT [ID], [Flags] FROM [Sources]"));
        const auto reset = qScopeGuard([&stmt] { stmt.Reset(); });
        while (plain && stmt.Step()) {
            qint64 id = 0, flags = 0;
            wholeNumber(stmt, 0, id);
            wholeNumber(stmt, 1, flags);
            sourceFlags.insert(id, int(flags));
        }
    }
    if (plain) {
        DbStatement& stmt = m_db.CachedStatement(QStringLiteral(
            "SELECT [Data Item Code], [Data Item Ref], [ID], [Exclude], [Source Ref], [Sequence] FROM [Citations]"));
        const auto reset = qScopeGuard([&stmt] { stmt.Reset(); });
        while (plain && stmt.Step()) {
            qint64 code = 0, ref = 0, id = 0, exclude = 0, source = 0, sequence = 0;
            wholeNumber(stmt, 0, code);
            wholeNumber(stmt, 1, ref);
            wholeNumber(stmt, 2, id);
            wholeNumber(stmt, 3, exclude);
            const bool sourced = wholeNumber(stmt, 4, source);
            const bool sequenced = wholeNumber(stmt, 5, sequence);
            const int flags = sourced ? sourceFlags.value(source, 0) : 0;
            rows.push_back(Read{sequence, sequenced, qint32(id), int(code), int(ref),
                                exclude != 0 || (flags & kPrivateSourceFlag) != 0});
        }
    }
    if (plain) {
        std::sort(rows.begin(), rows.end(), [](const Read& a, const Read& b) {
            if (a.sequenced != b.sequenced)
                return !a.sequenced;
            if (a.sequence != b.sequence)
                return a.sequence < b.sequence;
            return a.id < b.id;
        });
        for (const Read& row : rows)
            keep(row.code, row.ref, row.id, row.excluded);
        return;
    }
    // In the order each record's own query gives: by sequence, then id.
    for (const QVariantList& row : m_db.Query(QStringLiteral(
             "SELECT c.[Data Item Code], c.[Data Item Ref], c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c "
             "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] ORDER BY c.[Sequence], c.[ID]"))) {
        const bool excluded = row.value(3).toInt() != 0 || (row.value(4).toInt() & kPrivateSourceFlag) != 0;
        keep(row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(), excluded);
    }
}

CRepDbCitations::EventFacts CRepDbCitations::ReadEventFacts(int eventId)
{
    const QList<QVariantList> rows =
        m_db.Query(QStringLiteral("SELECT [Tag], [Sort Date], [Date] FROM [Events] WHERE [ID] = ?"), {eventId});
    if (rows.isEmpty())
        return {false, false};
    return {rows.first().at(0).toString() == QLatin1String("MARR"),
            rows.first().at(1).toInt() != 0 || !rows.first().at(2).toString().isEmpty()};
}

void CRepDbCitations::ReadCitedEventFacts(KnownEventFacts& facts)
{
    DbStatement& stmt = m_db.CachedStatement(
        QStringLiteral("SELECT [ID], [Tag], [Sort Date], [Date] FROM [Events] WHERE [ID] IN "
                       "(SELECT [Data Item Ref] FROM [Citations] WHERE [Data Item Code] = ?)"));
    const auto reset = qScopeGuard([&stmt] { stmt.Reset(); });
    stmt.BindInt64(1, kItemEvent);
    // The values as ReadEventFacts takes them: a text's bytes are asked
    // without making the text; any other kind of value is converted alike.
    const auto column = [&stmt](int i) { return sqlite3_column_type(stmt.Handle(), i); };
    while (stmt.Step()) {
        const int id = column(0) == SQLITE_INTEGER ? int(stmt.Int64(0)) : stmt.Value(0).toInt();
        bool marriage = false;
        if (column(1) == SQLITE_TEXT) {
            const char* tag = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 1));
            marriage = sqlite3_column_bytes(stmt.Handle(), 1) == 4 && tag && qstrncmp(tag, "MARR", 4) == 0;
        } else if (column(1) != SQLITE_NULL) {
            marriage = stmt.Value(1).toString() == QLatin1String("MARR");
        }
        bool dated = column(2) == SQLITE_INTEGER ? int(stmt.Int64(2)) != 0
            : column(2) == SQLITE_NULL           ? false
                                                 : stmt.Value(2).toInt() != 0;
        if (!dated) {
            if (column(3) == SQLITE_TEXT)
                dated = sqlite3_column_bytes(stmt.Handle(), 3) > 0;
            else if (column(3) != SQLITE_NULL)
                dated = !stmt.Value(3).toString().isEmpty();
        }
        facts.Keep(id, {marriage, dated});
    }
}

QList<qint32> CRepDbCitations::CitationIdsOf(int kind, int recordId, bool withPrivate)
{
    QList<qint32> ids;
    AppendCitationIdsOf(kind, recordId, withPrivate, ids);
    return ids;
}

void CRepDbCitations::AppendCitationIdsOf(int kind, int recordId, bool withPrivate, QList<qint32>& ids)
{
    const auto append = [&ids](qint32 id) {
        if (!ids.contains(id))
            ids.append(id);
    };
    // Once every citation is read, a record is cited exactly when it has a
    // list of its own: that list is looked up once. Until then the question
    // is asked (and may be what reads them all).
    if (m_citedRecordsRead && kind != kPrincipalNameItems ? !KindIsCited(kind) : IsCitedNowhere(kind, recordId))
        return;
    if (m_citedRecordsRead && kind != kPrincipalNameItems) {
        const auto ofKind = m_citationsOf.find(kind);
        const QList<CitedRow>* cited = ofKind == m_citationsOf.end() ? nullptr : ofKind->second.value(recordId);
        if (!cited)
            return;
        for (const CitedRow& row : *cited) {
            if (!row.excluded || withPrivate)
                append(row.id);
        }
        return;
    }
    QString sql;
    QVariantList params;
    if (kind == kPrincipalNameItems) {
        sql = QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c "
                             "JOIN [Individual Names] n ON n.[ID] = c.[Data Item Ref] "
                             "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                             "WHERE c.[Ind Ref] = ? AND c.[Data Item Code] = ? AND n.[Principal] <> 0 ORDER BY c.[Sequence], c.[ID]");
        params = {recordId, kNameItemCode};
    } else {
        sql = QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c "
                             "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                             "WHERE c.[Data Item Code] = ? AND c.[Data Item Ref] = ? ORDER BY c.[Sequence], c.[ID]");
        params = {kind, recordId};
    }
    for (const QVariantList& row : m_db.Query(sql, params)) {
        const bool excluded = row.value(1).toInt() != 0 || (row.value(2).toInt() & kPrivateSourceFlag) != 0;
        if (excluded && !withPrivate)
            continue;
        append(row.value(0).toInt());
    }
}

namespace {

// The citation notes of one report with the rows and the resolver they use.
struct ReportCitationState
{
    ReportCitationState(CGenRepDoc& report, DbDatabase& db)
        : rows(db, report.Format().WritesWebPages())
        , resolver(report.m_nOutputFormat)
        , notes(rows, resolver, report.m_citedCitations)
    {
    }
    CRepDbCitations rows;
    CRepMarkupResolver resolver;
    CRepCitationNotes notes;
};

} // namespace

std::shared_ptr<CRepCitationNotes> InstallReportCitations(CGenRepDoc& report, DbDatabase& db, bool forRun)
{
    auto state = std::make_shared<ReportCitationState>(report, db);
    if (forRun)
        state->rows.KeepCitedRecordsForRun();
    RepCitationSettings& settings = state->notes.m_settings;
    const QString lineBreak = report.GetLineBreak(1);
    if (const CRepOptionsDoc* options = report.Options()) {
        settings.mode = options->m_CitationMode;
        settings.inText = options->m_CitationSwitch != 0;
        settings.onePerCitation = options->m_CitationPlacement == 4;
        settings.labelText = options->m_CitationText;
        settings.separator = options->m_CitationSeparator;
        settings.separator.replace(QStringLiteral("[CR]"), lineBreak);
        settings.separator.replace(QStringLiteral("[TAB]"), QStringLiteral("\t"));
        settings.switchA = options->m_TextSwitchA != 0;
        settings.switchB = options->m_TextSwitchB != 0;
        settings.switchC = options->m_TextSwitchC != 0;
    }
    settings.lineBreak = lineBreak;
    RepNoteTexts& notes = state->resolver.m_notes;
    notes.open = report.m_noteOpen;
    notes.close = report.m_noteClose;
    notes.sepOpen = report.m_noteSepOpen;
    notes.sepClose = report.m_noteSepClose;
    notes.onePerCitation = settings.onePerCitation;
    CRepCitationNotes* citationNotes = &state->notes;
    state->resolver.m_expandGroup = [citationNotes](const QString& ids, bool insideNote) {
        return citationNotes->ExpandGroup(ids, insideNote);
    };
    report.m_citationGroupNotes = [state](const QString& ids, bool insideNote) { return state->notes.ExpandGroup(ids, insideNote); };
    return std::shared_ptr<CRepCitationNotes>(state, &state->notes);
}
