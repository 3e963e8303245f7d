// The family group of a family sheet built from the database: each
// person's rows come from the report's field writer, in the person's role
// on the sheet. Used by the family reports' entries and by the family
// sheets of a whole database.
#pragma once

#include "reports/FamilySheet.h"

#include <QList>

class CGenRepDoc;
class CNarrativeRefs;
class DbDatabase;

// Content kinds of the family sheet's roles.
enum : int { kEntryKindPrincipal = 0, kEntryKindChosenSpouse = 1, kEntryKindOtherSpouse = 2, kEntryKindChild = 3 };

struct EntryFamilyRow {
    int id = 0;
    int father = 0;
    int mother = 0;
};

// The families a person is a partner of, in the order they were entered.
QList<EntryFamilyRow> EntryFamiliesOf(DbDatabase& db, int person);
// Every family of the database, in the order they were entered.
QList<EntryFamilyRow> AllEntryFamilies(DbDatabase& db);
// The tracker of the entries the report writes one by one (made at first
// use, kept by the report).
CNarrativeRefs& EntryTracker(CGenRepDoc& report);

class CFamilySheetBuilder
{
public:
    CFamilySheetBuilder(CGenRepDoc& report, DbDatabase& db);
    FamilySheetPerson Person(int id, int kind);
    // The children of a family in the order they were linked, with the
    // relation of each to its father (low nibble) and mother.
    QList<FamilySheetChild> Children(int familyId);
    FamilySheetSpouse Spouse(int principal, const EntryFamilyRow& family, int kind);
    FamilySheetSettings Settings();
    // The rows naming a partner's father and mother, a pair for each family
    // the person is a child of (a link marked private only when the report
    // shows private data); a form keeps the pair empty for someone without
    // parents.
    QList<FamilySheetFact> ParentRows(int id);

private:
    CGenRepDoc& m_report;
    DbDatabase& m_db;
    CNarrativeRefs& m_tracker;
};
