#pragma once

#include <memory>

class CIDNameSet;
class DbDatabase;

// A new, unopened recordset of the class that keeps a record kind's rows
// (individuals to event tags); none for kinds without a class of their own
// (user lists, query result rows).
std::unique_ptr<CIDNameSet> NewRecordsetOfKind(DbDatabase* db, int kind);
