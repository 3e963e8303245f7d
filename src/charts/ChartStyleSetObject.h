// A chart style set as an object of the page layout's archive: saved behind
// its class tag ("CChartStyleSet", schema 1) and made again by the archive's
// class registry when read, for documents that keep style sets among their
// objects.
//
// Guarantees:
//   * The record behind the tag is the style set's own record, so a style
//     set read as an object equals the one read from an options file.
//   * Registering is idempotent; a damaged record leaves the archive failed
//     and gives no object.
#pragma once

#include "charts/ChartStyleSet.h"
#include "layout/LayoutObject.h"

class CChartStyleSetObject : public CLayoutObject
{
public:
    static constexpr const char* kClassName = "CChartStyleSet";
    static constexpr int kSchema = 1;

    CChartStyleSetObject() = default;
    explicit CChartStyleSetObject(const CChartStyleSet& style) : m_style(style) {}

    const char* GetClassName() const override { return kClassName; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override { m_style.Serialize(archive); }

    CChartStyleSet& Style() { return m_style; }
    const CChartStyleSet& Style() const { return m_style; }

    // Makes the class known to the archive's registry.
    static void Register();

private:
    CChartStyleSet m_style;
};
