// Adding a person the way the editors do: the individual row, its primary
// name parsed, its summary composed.
#pragma once

#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"

#include <QString>

// The new person's ID.
inline int AddPersonWithName(DbDatabase* db, const QString& name, int nameType, const QString& sex)
{
    CIndividualsSet people(db);
    people.Open();
    people.AddNew();
    people.m_Sex = sex;
    people.Update();
    people.SetBookmarkSafe(people.GetLastModifiedBookmark());
    const int id = people.m_ID;
    QString text = name;
    people.NamesSet().AddPrimaryName(id, text, nameType, CIndNamesSet::kParseEmbedded);
    people.FindByID(id);
    people.UpdateSearchFields();
    return id;
}
