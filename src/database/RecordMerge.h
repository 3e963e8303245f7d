#pragma once

#include <QString>

class CTamrixDoc;

// Record merging of a database document: joining two individuals, two place
// names or two researchers into one, splitting marked records off an
// individual, renumbering researchers, the next unknown-parent ids and the
// bulk clearing of two flag bits. It works on the document's connection and
// recordsets and keeps the document's marks and pending refreshes in step.
//
// Guarantees:
// - Counts are numbers of rows changed.
// - Each merge and split runs in one transaction: an engine error rolls it
//   back whole and passes to the caller; the document's marks, queues and
//   current researcher change only after the transaction went through.
// - A table name that could leave its brackets never reaches SQL.
class CRecordMerge
{
public:
    explicit CRecordMerge(CTamrixDoc& document) : m_document(document) {}
    CRecordMerge(const CRecordMerge&) = delete;
    CRecordMerge& operator=(const CRecordMerge&) = delete;

    int MergeIndividual(int newId, int oldId);
    int MergePlace(int oldId, int newId);
    int SplitMarkedRecords(int individual);
    int MergeResearcher(int newId, int oldId);
    int RenumberResearcherEverywhere(int fromId, int toId);
    int RenumberResearcher(const QString& table, int fromId, int toId);
    int GetParentRoleOrder(bool father);
    int ClearChildLinkFlag();
    int ClearFamilyFlag();

private:
    CTamrixDoc& m_document;
};
