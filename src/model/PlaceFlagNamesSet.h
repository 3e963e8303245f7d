#pragma once

#include "model/ObjectFlagNamesSet.h"

#include <QString>

// The recordset on [Place Flag Names]: place flag definitions, one row per flag and language.
// Its columns and their binding are the base's.
class CPlaceFlagNamesSet : public CObjectFlagNamesSet
{
public:
    explicit CPlaceFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
};
