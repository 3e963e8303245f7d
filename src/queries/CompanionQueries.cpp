#include "queries/CompanionQueries.h"

#include "database/TamrixDoc.h"
#include "queries/QueryDoc.h"

#include <QHash>

#include <memory>

namespace {

QHash<const CTamrixDoc*, std::shared_ptr<CQueryDoc>>& Companions()
{
    static QHash<const CTamrixDoc*, std::shared_ptr<CQueryDoc>> companions;
    return companions;
}

} // namespace

CQueryDoc& CompanionQueryOf(CTamrixDoc& database)
{
    std::shared_ptr<CQueryDoc>& query = Companions()[&database];
    if (!query) {
        query = std::make_shared<CQueryDoc>(&database, true);
        // The query goes with its database; a new database at the same
        // address starts with a fresh one.
        QObject::connect(&database, &QObject::destroyed, [key = &database] { Companions().remove(key); });
    }
    return *query;
}

bool HasCompanionQuery(const CTamrixDoc& database)
{
    return Companions().contains(&database);
}
