#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Families]: families (couples and their children).
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CFamSet : public CIDNameSet
{
public:
    explicit CFamSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // The family of that father and mother (index FatherKey), making sure
    // both spouse links exist; 0 when there is none.
    int FindByParents(int father, int mother);
    // The old individual as [Father] or [Mother] becomes the new one; with
    // marksOnly only in the families the document has marked. The number of
    // families changed.
    int ReplaceParent(int oldId, int newId, bool marksOnly);

    QString m_RefType; // [Ref Type]
    qint32 m_Father = 0; // [Father]
    qint32 m_Mother = 0; // [Mother]
    qint32 m_Flags = 0; // [Flags]
    quint8 m_NumberofChildren = 0; // [Number of Children]
    qint32 m_Surety = 0; // [Surety]
    qint32 m_MarriageDate = 0; // [Marriage Date]
    qint32 m_AlternateID = 0; // [Alternate ID]
};
