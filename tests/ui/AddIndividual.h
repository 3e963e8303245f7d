// A person added as the program adds one: the individual row, its principal
// name row parsed from the written name, and the search fields refreshed.
#pragma once

#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"

#include <QString>

inline int AddIndividual(DbDatabase* db, const QString& name, const char* sex)
{
    CIndividualsSet people(db);
    people.Open();
    people.AddNew();
    people.m_Name = name;
    people.m_Sex = QString::fromLatin1(sex);
    people.Update();
    people.SetBookmarkSafe(people.GetLastModifiedBookmark());
    const int id = people.m_ID;
    CIndNamesSet names(db);
    names.Open();
    QString text = name;
    names.AddPrimaryName(id, text, 0, CIndNamesSet::kParseEmbedded);
    people.FindByID(id);
    people.UpdateSearchFields();
    return id;
}
