#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Research]: research targets.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CResearchSet : public CIDNameSet
{
public:
    explicit CResearchSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    // Deletes the targets of that type and main record (and of that sub
    // record when sub is not 0); the number deleted.
    int DeleteTargets(int type, int mainId, int subId);
    // Deletes the targets of that type whose sub record is subId.
    int DeleteSubTargets(int type, int subId);
    // Deletes the targets that match an SQL condition on [Research] (the
    // values bound to its parameters), each with its searches, project
    // links, notes and list links; the number of targets deleted. The
    // condition is the program's own text, never the user's.
    int DeleteTargetsWhere(const QString& condition, const QVariantList& params);
    // Re-points the sub record of the targets of that type.
    int ReplaceSubRef(int type, int oldSub, int newSub);
    // Re-points the main record of the targets whose type (low byte) is
    // typeMask; the number changed.
    int ReplaceRef(int typeMask, int oldMain, int newMain);

    qint32 m_Type = 0; // [Type]
    qint32 m_MainID = 0; // [Main ID]
    qint32 m_SubID = 0; // [Sub ID]
    QString m_MainName; // [Main Name]
    QString m_SubName; // [Sub Name]
    QString m_Description; // [Description]
};
