// A drawing object that held an embedded or linked object of another
// program. Such objects cannot be hosted on this system: the object keeps
// the stored item exactly as read, so a page that holds one opens and saves
// unchanged, and draws a framed placeholder in its place.
//
// Guarantees:
//   * Reading then writing gives the same bytes for the object and its item.
//   * The stored item's byte count is checked against what is left before
//     anything is allocated.
//   * Output forms add nothing to the base's.
#pragma once

#include "layout/DrawObj.h"

#include <QByteArray>
#include <QSize>

#include <memory>

class CDrawOleObj;

// The stored item: its number, drawing aspect and the item's own storage.
class CGenChartCntrItem : public CLayoutObject
{
public:
    static constexpr int kSchema = 0;
    const char* GetClassName() const override { return "CGenChartCntrItem"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;

    CDrawOleObj* m_pDrawObj = nullptr;
    qint32 m_nItemNumber = 0;
    quint16 m_nDrawAspect = 1;
    QByteArray m_storage;
};

class CDrawOleObj : public CDrawObj
{
public:
    static constexpr int kSchema = 0;

    CDrawOleObj();
    explicit CDrawOleObj(const PageRect& position, CGenDoc* owner = nullptr);
    ~CDrawOleObj() override;

    const char* GetClassName() const override { return "CDrawOleObj"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;

    CGenChartCntrItem* Item() const { return m_pItem.get(); }
    void SetItem(std::unique_ptr<CGenChartCntrItem> item);

    // The item's extent in hundredths of a millimetre; (0, 0) until known.
    QSize m_extent;

private:
    std::unique_ptr<CGenChartCntrItem> m_pItem;
};
