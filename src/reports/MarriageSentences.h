// The marriage sentences of a person's narrative entry: one sentence per
// marriage event of each spouse (or one without date and place for a couple
// with no marriage event), in the part order the report asks for, e.g.
// "He married on 9 June 1902 in Leicester, Margaret Fenn." The verb comes
// from the marriage tag's sentence ("[P] married [S] [D+L]"), else from the
// report language's word; persons are referred to through the narrative
// tracker, and the date and place phrases remember what the paragraph told.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class CEventsSet;
class CGenRepDoc;
class CNarrativeRefs;
class CRepEventPhrases;
class CRepOptionsDoc;
class CRepRunRecords;
class DbDatabase;
struct CEventTagCache;

// Flags of WriteMarriages.
enum : unsigned {
    kMarriageKeepCodes = 0x10,        // leave the markup codes unresolved
    kMarriageChartVerb = 0x100,       // the verb from the tag's chart label
    kMarriageAdmitPrivate = 0x400,    // private and alternate marriages too
};

// The done-flag of a tracked person whose marriages are told.
constexpr unsigned kToldMarriages = 0x4;

class CMarriageWriter
{
public:
    CMarriageWriter(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options, const CEventTagCache& tags,
                    CRepEventPhrases& phrases);

    // The citations of a family (data item 12) and of a marriage event
    // (data item 16); empty without them.
    std::function<QString(int dataItem, int recordId)> citations;
    // Writes the notes of the marriage event after its sentence.
    std::function<void(int eventId, int relKind)> writeEventNotes;
    std::function<bool()> cancelled;
    // The spouse's details, told after the marriage: the sentences of an
    // event tag of a tracked person (the event sentence builder), and the
    // parentage phrase ("daughter of ..."); without them the marriage is
    // told alone.
    std::function<bool(const QString& tag, int personIndex, CNarrativeRefs* refs, int relKind, unsigned flags)>
        writeTagEvents;
    std::function<QString(int personIndex, CNarrativeRefs* refs)> parentage;
    // The run's open events sets (none: a set is opened for each call).
    CRepRunRecords* runRecords = nullptr;

    // Appends the marriage sentences of the tracked person to the report's
    // paragraph text; true when at least one spouse was told.
    bool WriteMarriages(int personIndex, CNarrativeRefs* refs, int relKind, unsigned flags);
    // The verb of the marriage sentence ("married").
    QString MarriageVerb(unsigned flags) const;
    // Whether the tracked person's event of a tag would tell a date or a
    // place (a person not tracked counts as having details).
    bool HasEventDetails(const QString& tag, int personIndex, CNarrativeRefs* refs, int relKind, unsigned flags);

private:
    bool IsUntoldCouple(int person, int spouse) const;
    int FamilyOf(int person, int spouse, int* familyFlags) const;

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
    const CEventTagCache& m_tags;
    CRepEventPhrases& m_phrases;
    QList<int> m_citedFamilies;
};
