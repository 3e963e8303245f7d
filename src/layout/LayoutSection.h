// The base of a report's sections as the page-layout document keeps them: a
// section id and a flag word. The report's own sections derive from it and
// store their full record; the base record is the id and the flags.
#pragma once

#include "layout/LayoutObject.h"

class CLayoutSection : public CLayoutObject
{
public:
    static constexpr int kSchema = 1;
    // Flags.
    enum : int { kEndnotesHere = 1, kTitlePage = 2, kFirstSection = 4 };

    CLayoutSection() = default;
    explicit CLayoutSection(int id) : m_nSectionId(id) {}

    const char* GetClassName() const override { return "CLayoutSection"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;

    int m_nSectionId = 0;
    int m_nFlags = 0;
};
