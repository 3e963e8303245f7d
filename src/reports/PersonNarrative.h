// A person's narrative within a narrative section: the person introduced by
// name with the parents ("William Hartwell, son of Thomas Hartwell and Eliza
// Brook, was born ..."), the person's events in the report's order with the
// marriages and the events the person witnessed, then the identifiers,
// attributes and contacts. The sentences come from the event sentence
// builder and the marriage writer; the text goes to the report's paragraph.
#pragma once

#include "reports/PersonItems.h"

#include <QSet>
#include <QStringList>
#include <QString>

#include <functional>

class CGenRepDoc;
class CMarriageWriter;
class CNarrativeRefs;
class CRepEventSentences;
class DbDatabase;

// The told-flag of a tracked person whose parents were told.
constexpr unsigned kToldParents = 0x10;

class CRepPersonNarrative
{
public:
    CRepPersonNarrative(CGenRepDoc& report, DbDatabase& db, CRepEventSentences& sentences, CMarriageWriter& marriages,
                        CRepPersonItems& items);

    std::function<bool()> cancelled;
    // 0: birth, death, burial, marriages, then the rest by date; 1: birth,
    // marriages, death, burial, then the rest; 2: every event by date.
    int eventOrder = 0;
    // The role's parents clause: 0 none, 1 the parents' names, 2 with
    // their years of life, 3 with their full dates.
    int parentsMode = 1;
    // A spouse told in the entry of a partner is introduced as the
    // partner's husband, wife or partner ("Mary Cole, wife of Walt
    // Hartwell,"); the sources of the couple's family follow once per
    // report (familyId, with citations and citedFamilies set).
    int familyId = 0;
    QSet<int>* citedFamilies = nullptr;
    std::function<QString(int dataItem, int recordId)> citations;
    // The event selection bits of the role (witnessed events: 0x1000).
    int eventBits = 0x1;
    bool includePrivate = false;
    // The further events after the basic ones open a paragraph of their
    // own (not in a family sheet's table).
    bool paragraphAfterBasicEvents = false;
    CPersonItemSettings items;

    // "son of Thomas Hartwell and Eliza Brook", once per person (with
    // markParents the person is marked as told).
    QString FormatParentsClause(int personIndex, CNarrativeRefs* refs, bool markParents);
    // The whole narrative of the tracked person; true when text was added.
    bool WritePersonNarrative(int personIndex, CNarrativeRefs* refs, int role);

private:
    // The person's dates after the name in the opening, as the role's
    // event bits ask (0x80 full dates, 0x100 years); empty otherwise.
    QString OpeningDates(int personId) const;
    // "wife of Walt Hartwell" for a spouse (roles 1 and 2) told with a
    // tracked partner; empty otherwise.
    QString RoleClause(int personIndex, CNarrativeRefs* refs, int role);

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    CRepEventSentences& m_sentences;
    CMarriageWriter& m_marriages;
    CRepPersonItems& m_items;
};
