#pragma once

#include "model/ObjectFlagNamesSet.h"

#include <QString>

// The recordset on [Media Flag Names]: media flag definitions, one row per flag and language.
// Its columns and their binding are the base's.
class CMediaFlagNamesSet : public CObjectFlagNamesSet
{
public:
    explicit CMediaFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
};
