// The narrative body of a descendant or an ancestor report: the key
// person's descendants or ancestors gathered generation by generation, one section per generation, and each
// person's narrative (parents, events, marriages, witnessed events, items)
// written into the report as a paragraph of its own.
//
// Guarantees:
//   * Progress is reported after each person; the run stops as soon as the
//     progress callback answers false and says it was cancelled, so that
//     the caller closes the half-built report instead of presenting it.
//   * A failure (no key person) is reported with its cause and writes
//     nothing.
//   * Every person is told once, also where lines of descent meet.
#pragma once

#include "reports/PersonItems.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class CGenRepDoc;
class CNarrativeRefs;
class CRepEntryContext;
class CRepIndividual;
class CRepOptionsDoc;
class CRepEventPhrases;
class CRepEventSentences;
class CRepPersonNarrative;
class DbDatabase;
struct CEventTagCache;

class CRepNarrativeRun
{
public:
    enum class Result { Written, Cancelled, Failed };

    CRepNarrativeRun(CGenRepDoc& report, DbDatabase& db, const CEventTagCache& tags, CRepEntryContext& context);

    // (persons done, persons in all); false cancels the run.
    std::function<bool(int done, int total)> progress;
    // 0: birth, death, burial, marriages first; 1: birth, marriages, death,
    // burial first; 2: all by date.
    int eventOrder = 2;
    // Each paragraph's markup codes resolved before it becomes a block
    // (the finished text of a generated report).
    bool resolveMarkup = false;
    // The items told after every person's events; none: each role's
    // content chooses.
    CPersonItemSettings items;
    // Descendant and ancestor narratives list each couple's children after
    // the entry: a relation line per group of children, then one line per
    // child with its continuation mark, report number and roman child
    // number.
    bool listChildren = true;
    // The citation references of a fact (data item code, record id), as
    // the report's notes read them; none when unset.
    std::function<QString(int dataItem, int recordId)> citations;

    // The descendants of the key person, generation by generation (the key
    // person is generation 1); at most `generations` generations. Each
    // couple's children in birth order; links marked private only with
    // includePrivate. A person who descends from itself ends the walk there
    // and is named in loopPerson (else 0).
    static QList<QList<int>> CollectDescendants(DbDatabase& db, int keyPerson, int generations,
                                                bool includePrivate = false, int* loopPerson = nullptr);

    // The key person's ancestors, generation by generation: the parents of
    // each person's preferred parent link (father, then mother).
    static QList<QList<int>> CollectAncestors(DbDatabase& db, int keyPerson, int generations,
                                              bool includePrivate = false);

    // Numbers the entries of a report's list (the key person first, then
    // generation by generation) where the numbering follows the family
    // links: ancestors by their place in the line (numbering systems 3 and
    // 6), each marked when the line continues through it; descendants by
    // the parent's number and the place among its children (3 and 6).
    static void NumberEntries(DbDatabase& db, const QList<CRepIndividual*>& list, int reportType, int numbering,
                              bool includePrivate = false);

    Result GenerateDescendants(int keyPerson, int generations);
    Result GenerateAncestors(int keyPerson, int generations);
    const QString& ErrorMessage() const { return m_error; }

    // Writes one person's narrative as a paragraph of the report's current
    // section. entryOf gives the entries of the people the narrative names
    // (the caller keeps them); false when nothing could be written.
    using EntryLookup = std::function<CRepIndividual*(int id, int role)>;
    bool WritePerson(CRepIndividual& person, const EntryLookup& entryOf);
    // The persons written, in order.
    const QList<int>& Written() const { return m_written; }

private:
    Result Generate(int keyPerson, int generations, bool ancestors);
    // The children of each of the person's families, as paragraphs after
    // the person's own.
    void WriteChildren(CRepIndividual& person, const EntryLookup& entryOf, CNarrativeRefs& refs);
    // The writers a person's narrative was told with, for the spouses.
    struct SpouseWriters {
        CRepPersonNarrative& narrative;
        CRepEventSentences& sentences;
        CRepEventPhrases& phrases;
    };
    // After the person's paragraph, each spouse's: the spouse's own
    // narrative (unless told in an entry of their own), then the couple's
    // further events.
    void WriteSpouses(CRepIndividual& person, int row, const QList<int>& families, CNarrativeRefs& refs,
        SpouseWriters& writers);
    void WriteCoupleEvents(CRepIndividual& person, int row, CRepIndividual* spouse, CNarrativeRefs& refs, int kind,
        SpouseWriters& writers);
    static bool SpouseHasOwnEntry(const CRepIndividual& spouse);
    CPersonItemSettings ItemsOfRole(const CRepOptionsDoc& options, int role) const;
    // Places the pictures of one record of the entry of headId: a spouse's
    // or a child's own (kinds 1 to 4), or with familyId those of the family
    // (kind 5), where the media setting of the kind switches them on.
    void PlacePictures(int headId, CRepIndividual& owner, int familyId, int kind);
    // Ends and writes the paragraph being written, its markup resolved;
    // one that an event's pictures left empty is begun afresh instead.
    void EndParagraph();

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CEventTagCache& m_tags;
    CRepEntryContext& m_context;
    QString m_error;
    QList<int> m_written;
    // The families whose citations a relation line has carried.
    QSet<int> m_citedFamilies;
    // The parent links whose sources a parents clause has cited.
    QSet<int> m_citedParentLinks;
    // The families whose children have been listed.
    QSet<int> m_listedFamilies;
    // The last paragraph written was a child line in the reduced style.
    bool m_inChildLines = false;
};
