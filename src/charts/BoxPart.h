// The pieces a chart box is made of. A section stands for one person,
// partner or family the box shows; a part is one line of text (name, event
// or fact, note, flags, label) or one picture, belonging to one section. The
// content builder makes the parts, layout measures and places them, drawing
// draws them; both are saved with their box.
//
// Guarantees:
//   * The part record is read by the chart file version: the style index only
//     from version 3501 (earlier files get -1).
//   * Counts (lines, citations) are checked against the bytes left before
//     anything is allocated; a short or refused record leaves the archive
//     failed.
//   * A part owns nothing but its own values; destroying it frees them.
#pragma once

#include "layout/LayoutObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class CBox;
class CDrawMediaObj;
class CFamilyNode;
class CIndividualNode;

class CBoxSection : public CLayoutObject
{
public:
    static constexpr int kSchema = 0;
    // Kind bits (mask kKindMask).
    enum : int { kPerson = 0x80, kFamily = 0x100, kPartner = 0x200, kKindMask = 0x380, kBrief = 0x400 };
    // Flags the content builder sets.
    enum : int { kHasMarriage = 0x1, kMarriageNumbered = 0x2 };

    CBoxSection() = default;
    explicit CBoxSection(CBox* box) : m_pBox(box) {}

    const char* GetClassName() const override { return "CBoxSection"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;

    CBox* m_pBox = nullptr;
    CIndividualNode* m_pPerson = nullptr;
    CIndividualNode* m_pPartner = nullptr;
    CFamilyNode* m_pFamily = nullptr;
    int m_nKind = 0;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    int m_nLeftPictureWidth = 0;
    int m_nRightPictureWidth = 0;
    int m_nMinHeight = 0;
    int m_nSpare = 0;
    // The builder's marks (marriage shown, number shown); not saved.
    int m_nFlags = 0;
};

class CBoxPart : public CLayoutObject
{
public:
    static constexpr int kSchema = 0;
    static constexpr int kVersionStyleIndex = 3501;
    static constexpr qint32 kPictureMarker = 123498765;
    // Part kinds (the low seven bits are a value).
    enum : int {
        kKindMask = 0x7F,
        kPersonName = 1,
        kText = 2,
        kPartnerName = 4,
        kFixedText = 8,
        kRichNote = 16,
        kPicture = 32,
        kIcon = 64,
    };
    // Further flag bits.
    enum : int {
        kSectionMask = 0x380,
        kHidden = 0x2000,
        kBroken = 0x4000,
        kNewRow = 0x10000,
        kRepeatLabel = 0x40000,
    };

    CBoxPart() = default;
    explicit CBoxPart(CBox* box) : m_pBox(box) {}

    const char* GetClassName() const override { return "CBoxPart"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;

    // Multiplies the measures by factor, rounding half up toward zero.
    void Scale(double factor);
    // Whether the value text (plain), the label or a broken line contains
    // text; without matchCase the caller gives text in upper case.
    bool ContainsText(const QString& text, bool matchCase) const;

    int Kind() const { return m_nFlags & kKindMask; }
    bool IsHidden() const { return (m_nFlags & kHidden) != 0; }

    CBox* m_pBox = nullptr;
    int m_nFlags = 0;
    int m_nSection = 0;
    QString m_strLabel;
    QString m_strText;
    QString m_strMarks;
    QStringList m_lines;
    int m_nLabelHeight = 0;
    int m_nLabelWidth = 0;
    int m_nLineHeight = 0;
    int m_nTextWidth = 0;
    int m_nMarksWidth = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nPicturePlace = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nEventId = 0;
    int m_nContentOrder = 0;
    int m_nRichFitted = 0;
    int m_nStyleIndex = -1;
    std::array<int, 6> m_surety{};
    QList<int> m_citations;
    // The picture of a picture or icon part (not saved with the part).
    std::shared_ptr<CDrawMediaObj> m_pPicture;
};
