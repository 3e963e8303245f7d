// The person selection of output runs with saved queries: a saved query file
// is read into a query of its own and run on the run's database; lists are
// answered as the document answers them.
#pragma once

#include "database/SelectionSource.h"

class CQuerySelectionSource : public CSelectionSource
{
public:
    bool ListMembers(CTamrixDoc& document, int listCode, QList<int>& ids) override;
    bool QueryMembers(CTamrixDoc& document, const QString& path, QList<int>& ids, QString& error) override;
};
