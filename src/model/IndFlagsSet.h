#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [Individual Flags]: which individual carries which flag
// ([Flag ID] of [Flag Names]); the primary key makes a flag appear at most
// once per individual.
class CIndFlagsSet : public DbRecordset
{
public:
    explicit CIndFlagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    bool HasFlag(int individual, int flagId);
    // Adds or removes the flag; a change marks the document's event tags
    // stale so that the lookup caches are reloaded.
    void SetFlag(int individual, int flagId, bool set);
    // Moves the flags of one individual to another; the rows removed from
    // the first.
    int MoveFlags(int fromIndividual, int toIndividual);
    int DeleteFlagsOfIndividual(int individual);
    // Adds a copy of the source's row (individual and flag from the source
    // when negative); false only on an engine error other than a duplicate.
    bool AddCopyOf(CIndFlagsSet& source, int individual = -1, int flagId = -1);
    // Checks the current row for the link verification report; with repair
    // a faulty row is deleted. True when the row is faulty; the line written
    // is left in lastProblem.
    bool CheckIndividualFlag(bool repair, QString* lastProblem = nullptr);
    // Makes the index current; a missing index shows message 2600 unless
    // quiet. False on any error.
    bool SetIndexChecked(const QString& index, bool quiet);

    qint32 m_IndID = 0; // [Ind ID]
    qint32 m_FlagID = 0; // [Flag ID]
};
