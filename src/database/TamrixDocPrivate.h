#pragma once

#include "database/DocumentTables.h"
#include "database/IdleWork.h"
#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "database/PendingChanges.h"
#include "database/RecordMerge.h"
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "database/TransferIds.h"

#include <QString>

#include <memory>

class CDatabaseTransfer;
class CFamilyGraph;
class DbDatabase;

// The private part of the database document: its connection, its state and
// its parts. Only the document's own sources and the parts it befriends
// include this header, so a change here recompiles those alone.
struct CTamrixDoc::Private : CDocumentTables::Opener
{
    explicit Private(CTamrixDoc& document);
    ~Private() override;
    // Makes and opens a table's set at its first use.
    void OpenOnFirstUse(const void* holder) override;

    CTamrixDoc& m_Document;

    std::unique_ptr<DbDatabase> m_pDatabase;
    // Declared after the connection, so destroyed before it.
    CDocumentTables m_Tables;
    std::unique_ptr<CFamilyGraph> m_pFamilyGraph;
    int m_nCurrentResearcher = -1;
    bool m_bVersionTested = false;
    bool m_bGraphBuilt = false;
    // Life cycle
    QString m_strPathName;
    QString m_strTemplateFile;
    int m_nDataVersion = 0;
    bool m_bJustCreated = false;       // set by OnNewDocument for the open that follows
    bool m_bOpeningNew = false;        // while that open runs: the empty settings table gets its row unasked
    bool m_bClosing = false;
    bool m_bClosed = false;            // OnCloseDocument ran
    bool m_bMaintenanceAllowed = true; // cleared when the user declines an offer
    // The user was asked about another program's code in the file at this
    // open (before its upgrade): not asked again once it is open.
    bool m_bForeignSchemaAnswered = false;
    bool m_bUpgraded = false;          // the last upgrade offered went through
    bool m_bUseTemplateFile = true;
    bool m_bReloading = false;
    // The parts
    CMarkedRecords m_Marks;
    CPendingChanges m_PendingChanges;
    CSourceFocus m_SourceFocus;
    CLookupCaches m_LookupCaches;
    CIdleWork m_IdleWork;
    CRecordMerge m_RecordMerge;
    CTransferIds m_TransferIds;
    std::unique_ptr<CDatabaseTransfer> m_pTransfer;
};
