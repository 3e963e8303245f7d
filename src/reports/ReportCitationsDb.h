// The citations of a family database as the report's notes read them:
// citation rows, their texts through the program's citation formatting, and
// the citation ids of one fact of a record.
#pragma once

#include "foundation/DenseIds.h"
#include "reports/ReportCitations.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CCitationsSet;
class CSourceTemplateSet;
class DbDatabase;

class CRepDbCitations : public CRepCitationSource
{
public:
    // html: the texts are wanted as HTML rather than rich text.
    CRepDbCitations(DbDatabase& db, bool html);
    ~CRepDbCitations() override;

    bool ReadCitation(qint32 id, RepCitationRow& row) override;
    // The formatter does not report the field values it used yet: values
    // comes back empty, so a repeated source always tries the "Ibid." form.
    QString FormatCitation(qint32 citationId, unsigned style, const QString& details, QStringList& values) override;

    // The ids of the citations of one fact: kind is a data item code and
    // recordId the cited record; kind 72 takes the citations of the
    // individual recordId's principal name. Excluded citations and those of
    // sources flagged private (0x80) are left out unless withPrivate.
    QList<qint32> CitationIdsOf(int kind, int recordId, bool withPrivate);
    // The same ids appended to ids, those it holds already left out.
    void AppendCitationIdsOf(int kind, int recordId, bool withPrivate, QList<qint32>& ids);
    // For a report run, which nothing changes while it lasts: a fact of a
    // kind no citation has is answered without a query from the first;
    // once many facts of the kinds cited were asked for, the citations of
    // every record are read in one pass and each fact is answered without
    // a query; so are the citations with notes of their own, once many
    // were read.
    void KeepCitedRecordsForRun() { m_keepCitedRecords = true; }
    // False when the fact is known to be cited nowhere (CitationIdsOf then
    // answers empty); true when it may be.
    bool MayBeCited(int kind, int recordId) { return !IsCitedNowhere(kind, recordId); }
    // Whether the one pass was made: MayBeCited is then exact.
    bool CitedRecordsRead() const { return m_citedRecordsRead; }
    // Of an event: whether it is a marriage, and whether it is dated (a
    // sort date or a date text); both false for an event not found.
    using EventFacts = std::pair<bool, bool>;
    EventFacts ReadEventFacts(int eventId);
    // The facts of events read, found through the event's ID: a run asks
    // about an event's for its date and its place, in each sentence.
    class KnownEventFacts
    {
    public:
        // False when the event's facts were not kept.
        bool Find(int eventId, EventFacts& facts) const
        {
            if (!m_known.contains(eventId))
                return false;
            facts = {m_marriages.contains(eventId), m_dated.contains(eventId)};
            return true;
        }
        // Keeps them; an event's are kept once (those kept first stand).
        void Keep(int eventId, EventFacts facts)
        {
            if (m_known.contains(eventId))
                return;
            m_known.insert(eventId);
            if (facts.first)
                m_marriages.insert(eventId);
            if (facts.second)
                m_dated.insert(eventId);
        }

    private:
        DenseIdSet m_known;
        DenseIdSet m_marriages;
        DenseIdSet m_dated;
    };
    // The facts of every event cited as a whole, in one pass.
    void ReadCitedEventFacts(KnownEventFacts& facts);

    static constexpr int kPrincipalNameItems = 72;

private:
    bool IsCitedNowhere(int kind, int recordId);
    // The citations of every record, in one pass.
    void ReadEveryCitedRecord();
    // The asks after which reading every citation in one pass pays.
    int ReadAllAfter();
    // The rows ReadCitation answers, of every citation, in one pass.
    void ReadEveryCitationRow();
    // Whether any citation is of the kind of fact (kind 72 as names).
    bool KindIsCited(int kind);
    // Whether a note row ([Ref Type] "T") belongs to the citation.
    bool HasCitationNote(qint32 id);

    DbDatabase& m_db;
    bool m_html;
    bool m_keepCitedRecords = false;
    int m_factsAsked = 0;
    // The facts asked about before every citation is read in one pass: a
    // share of the file's citations (-1 until counted).
    static constexpr int kCitationsPerAsk = 2;
    int m_readAllAfter = -1;
    bool m_citedRecordsRead = false;
    // The data item codes any citation has, once read (for a run): a file
    // cites a few kinds of fact, and a fact of any other kind is cited
    // nowhere without a question.
    bool m_citedKindsRead = false;
    bool m_citedKindsKnown = false;
    QSet<int> m_citedKinds;
    // The citations of each cited record in their order, once read.
    struct CitedRow
    {
        qint32 id = 0;
        bool excluded = false;
    };
    // By kind, then through the record's ID; a map, so that each kind's
    // lists stay where they are.
    std::map<int, DenseIdMap<QList<CitedRow>>> m_citationsOf;
    // The records cited, by kind, for the many facts cited nowhere.
    QHash<int, DenseIdSet> m_citedRecords;
    // The rows of every citation, once many were read one by one.
    int m_citationsAsked = 0;
    bool m_citationRowsRead = false;
    DenseIdMap<RepCitationRow> m_citationRows;
    int m_notesAsked = 0;
    bool m_notedCitationsRead = false;
    QSet<int> m_notedCitations;
    // For a run: the texts made, by citation, then style and details (a
    // fact shared by a couple is cited in both partners' entries).
    struct Formatted
    {
        unsigned style = 0;
        QString details;
        QString text;
    };
    DenseIdMap<std::vector<Formatted>> m_formatted;

    std::unique_ptr<CCitationsSet> m_citations;
    std::unique_ptr<CSourceTemplateSet> m_templates;
};

class CGenRepDoc;

// Makes the report turn citation groups into notes of the database's
// citations, with the report's options: the notes live as long as the
// report's m_citationGroupNotes and record what they cite in the report's
// m_citedCitations. The returned notes are the report's (for the list of
// sources and for GetCitationRefs-style wrapping). forRun: installed for one
// generation run, which nothing changes while it lasts (the citation rows
// then answer from what they read once).
std::shared_ptr<CRepCitationNotes> InstallReportCitations(CGenRepDoc& report, DbDatabase& db, bool forRun = false);
