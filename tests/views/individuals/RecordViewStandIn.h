// A record view over one table, as the citations and research views are: it
// shows the record a cite or research command made or found. The individual
// view's tests install them as the windows those commands open.
#pragma once

#include "database/TamrixDoc.h"
#include "model/CitationsSet.h"
#include "model/ResearchSet.h"
#include "model/ViewKind.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include <memory>

template <class RecordSet>
class RecordViewStandIn : public CMyDaoRecordView
{
public:
    RecordViewStandIn(CTamrixDoc& document, int viewKind)
        : CMyDaoRecordView(&document, viewKind)
        , m_set(std::make_unique<RecordSet>(document.GetDatabase()))
    {
        m_set->Open();
        sheet()->AddPage(new CMyPage(0, QStringLiteral("General")));
    }
    ~RecordViewStandIn() override { CancelRecord(); }
    CIDNameSet* OnGetRecordset() override { return m_set && m_set->IsOpen() ? m_set.get() : nullptr; }
    bool SaveRecord() override { return SavePages() && WriteRecord(); }

private:
    std::unique_ptr<RecordSet> m_set;
};

class CitationsStandIn : public RecordViewStandIn<CCitationsSet>
{
public:
    explicit CitationsStandIn(CTamrixDoc& document)
        : RecordViewStandIn(document, kViewCitations)
    {
    }
};

class ResearchStandIn : public RecordViewStandIn<CResearchSet>
{
public:
    explicit ResearchStandIn(CTamrixDoc& document)
        : RecordViewStandIn(document, kViewResearch)
    {
    }
};
