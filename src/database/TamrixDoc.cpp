#include "database/TamrixDoc.h"

#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"

namespace {

QList<CTamrixDoc*>& Documents()
{
    static QList<CTamrixDoc*> documents;
    return documents;
}

} // namespace

CTamrixDoc::CTamrixDoc()
{
    Documents().append(this);
    AppServices::setActiveDatabase(this);
}

CTamrixDoc::~CTamrixDoc()
{
    FlushPendingChanges();
    Documents().removeAll(this);
    if (AppServices::activeDatabase() == this)
        AppServices::setActiveDatabase(nullptr);
    if (m_pDatabase && m_pDatabase->IsOpen())
        m_pDatabase->Close();
}

void CTamrixDoc::SetDatabase(std::unique_ptr<DbDatabase> database)
{
    FlushPendingChanges();
    if (m_pDatabase && m_pDatabase->IsOpen())
        m_pDatabase->Close();
    m_pDatabase = std::move(database);
    m_bVersionTested = false;
    m_bGraphBuilt = false;
}

void CTamrixDoc::InvalidateCaches(int flags)
{
    if (flags & kInvalidateVersion)
        m_bVersionTested = false;
    if (flags & kInvalidateGraph)
        m_bGraphBuilt = false;
    if (flags & kInvalidateListCounts)
        m_bListCountsChanged = true;
}

CTamrixDoc* CTamrixDoc::FindDatabaseDoc(const DbDatabase* database)
{
    CTamrixDoc* active = AppServices::activeDatabase();
    if (active && (!database || active->GetDatabase() == database))
        return active;
    if (!database)
        return nullptr;
    for (CTamrixDoc* document : Documents()) {
        if (document->GetDatabase() == database)
            return document;
    }
    return nullptr;
}

const QList<CTamrixDoc*>& CTamrixDoc::OpenDocuments()
{
    return Documents();
}
