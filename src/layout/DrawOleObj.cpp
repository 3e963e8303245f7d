/*
 * Carries an embedded item through load and save without interpreting it, and draws a placeholder
 * where it stood. The drawing object owns the item, and SetItem and the destructor keep the item's
 * back pointer in step with that ownership. The record is the base record, the extent, then the
 * item, so reading and writing must keep the same order.
 */
#include "layout/DrawOleObj.h"

#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/PictureImages.h"

#include <QPainter>

void CGenChartCntrItem::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(m_nItemNumber);
        archive.WriteWord(m_nDrawAspect);
        archive.WriteInt(qint32(m_storage.size()));
        archive.WriteRaw(m_storage);
        return;
    }
    m_nItemNumber = archive.ReadInt();
    m_nDrawAspect = archive.ReadWord();
    const qint64 count = archive.ReadCount(1);
    // Leaves m_storage as it was, although the number and aspect are already replaced.
    if (count < 0 || archive.Failed())
        return;
    QByteArray storage;
    storage.reserve(count);
    for (qint64 i = 0; i < count && !archive.Failed(); ++i)
        storage += char(archive.ReadByte());
    m_storage = std::move(storage);
}

CDrawOleObj::CDrawOleObj() = default;

CDrawOleObj::CDrawOleObj(const PageRect& position, CGenDoc* owner) : CDrawObj(position, owner) {}

CDrawOleObj::~CDrawOleObj()
{
    if (m_pItem)
        m_pItem->m_pDrawObj = nullptr;
}

void CDrawOleObj::SetItem(std::unique_ptr<CGenChartCntrItem> item)
{
    m_pItem = std::move(item);
    if (m_pItem)
        m_pItem->m_pDrawObj = this;
}

void CDrawOleObj::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.IsStoring()) {
        if (!archive.Form().KeepsRecords())
            return;
        archive.WriteInt(m_extent.width());
        archive.WriteInt(m_extent.height());
        archive.WriteObject(m_pItem.get());
        return;
    }
    if (archive.Failed())
        return;
    const int cx = archive.ReadInt();
    const int cy = archive.ReadInt();
    m_extent = QSize(cx, cy);
    // The predicate accepts only a CGenChartCntrItem, which the static_cast below relies on.
    std::unique_ptr<CLayoutObject> item = archive.ReadObject(
        [](const CLayoutObject* object) { return dynamic_cast<const CGenChartCntrItem*>(object) != nullptr; });
    if (archive.Failed())
        return;
    SetItem(std::unique_ptr<CGenChartCntrItem>(static_cast<CGenChartCntrItem*>(item.release())));
}

void CDrawOleObj::Draw(CMyDC& dc, int pass1, int pass2)
{
    if (IsHidden() || pass1 || pass2)
        return;
    // Set before the visibility test, so an object outside the visible area still counts as drawn.
    m_nFlags |= kDrawn;
    // The stored rectangle may be unnormalised, so it is ordered before the mapping and once more
    // before painting.
    PageRect device = m_position.Normalized();
    dc.LPtoDPRect(device, true);
    if (!dc.Painter() || !dc.IsRectVisible(device))
        return;
    DrawPicturePlaceholder(*dc.Painter(), device.Normalized().ToQRect(), QStringLiteral("Embedded object"));
}
