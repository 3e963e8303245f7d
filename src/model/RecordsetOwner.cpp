/*
 * Holds the finder in a function-local static that starts null, so Find answers null until
 * InstallFinder has set one.
 */
#include "model/RecordsetOwner.h"

namespace {

CRecordsetOwner::Finder& installedFinder()
{
    static CRecordsetOwner::Finder finder = nullptr;
    return finder;
}

} // namespace

CRecordsetOwner* CRecordsetOwner::Find(const DbDatabase* database)
{
    const Finder finder = installedFinder();
    return finder ? finder(database) : nullptr;
}

void CRecordsetOwner::InstallFinder(Finder finder)
{
    installedFinder() = finder;
}
