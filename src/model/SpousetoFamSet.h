#pragma once

#include "model/IDNameSet.h"

// The recordset on [Spouse to Family Links]: links of spouses to their families.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CSpousetoFamSet : public CIDNameSet
{
public:
    explicit CSpousetoFamSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // The old individual's spouse links go to the new one; with marksOnly
    // only the links to families the document has marked. The number of
    // links changed.
    int ReplaceSpouse(int oldId, int newId, bool marksOnly);
    // The individual's families that share the other spouse become one: the
    // lowest family id is kept, and the children, spouse links, citations,
    // notes, media, contacts and list entries of the others move to it. The
    // number of families merged away; their ids go to mergedAway when given.
    int MergeDuplicateFamilies(int individual, QList<int>* mergedAway = nullptr);

    qint32 m_SpouseRef = 0; // [Spouse Ref]
    qint32 m_FamilyRef = 0; // [Family Ref]
    qint32 m_Flags = 0; // [Flags]
};
