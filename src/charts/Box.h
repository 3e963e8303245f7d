// A chart box: the drawing object that stands for one individual on a chart
// page, with the partners and families shown in the same frame, or one of
// the label boxes chart generation places (a level box naming a generation,
// a continued-on-page box, a box for children left off the chart, a
// page-number box) or a junction point where connecting lines meet.
//
// A box owns its sections (one per person, partner or family shown) and its
// parts (one per line or picture). The content builder fills the parts from
// the family database (BoxContents.cpp).
//
// Guarantees:
//   * The file record is read by the chart file version: the two reserved
//     integers only from version 3009, the partner key only from 3112
//     (earlier files take the person key). Family nodes stored with a box are
//     read and dropped; every count is bounded by the bytes left and by a
//     maximum before anything is made.
//   * A box deletes its sections and parts whenever it rebuilds them and when
//     it is destroyed; it never deletes the nodes, links or groups it names.
//   * Filling a box never lets a database error escape: FillParts reports it
//     and leaves the box with the parts made before the error.
#pragma once

#include "layout/DrawObj.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CBoxPart;
class CBoxSection;
class CChartOptionsDoc;
class CChartStyleSet;
class CFamilyNode;
class CGenChartDoc;
class CIndividualNode;

class CBox : public CDrawObj
{
public:
    static constexpr int kSchema = 1;
    static constexpr int kVersionReserved = 3009;
    static constexpr int kVersionPartnerKey = 3112;
    // The most families, sections and parts a stored box may hold.
    static constexpr int kMaxFamilies = 10'000;
    static constexpr int kMaxSections = 10'000;
    static constexpr int kMaxParts = 100'000;

    // Base flags of boxes.
    enum : int {
        kLevelBox = 0x0004,
        kContinuedBox = 0x0008,
        kOmittedBox = 0x0010,
        kPageNumberBox = 0x0200,
        kUserShown = 0x2000,
        kUserChose = 0x4000,
        kJunction = 0x8000,
        kLabelMask = 0x821C, // label boxes and junctions: no sections
    };
    // m_nBoxFlags bits.
    enum : int {
        kRingTextMask = 0x0003,
        kHasPictures = 0x0010,
        kPartnerBox = 0x0040,
        kMoreAncestors = 0x1000,
        kMoreDescendants = 0x2000,
        kFrameless = 0x4000,
        kNodeBit26 = 0x40000,
    };
    // The mark of the find dialog's "marked chart boxes".
    static constexpr int kPersonMarked = 0x200;

    // An empty box for loading.
    CBox();
    // A box for the person (and the family it was placed for); either may be
    // null for label boxes.
    CBox(CIndividualNode* person, CFamilyNode* family, int boxFlags, CChartOptionsDoc* options, CGenChartDoc* chart);
    ~CBox() override;

    const char* GetClassName() const override { return "CBox"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    int GetHandleCount() const override;
    void Scale(double factor) override;
    bool ContainsText(const QString& text, bool matchCase) const override;
    void AfterLoad(CGenDoc* document) override;

    // The style key, the ring text mode and the sections.
    void BuildSections();
    // Appends a further spouse family unless it is the box's family or listed.
    void AddFamily(CFamilyNode* family);
    // Rebuilds the parts: a label box its one text, any other box the
    // content of each section and the level-number part; then the citation
    // marks. A database error is reported and ends the filling (the parts
    // made so far stay); false then.
    bool FillParts();
    // Fills the parts of one section; false (nothing appended) for a family
    // or partner section without a partner. Database errors are thrown.
    bool BuildSectionContent(int section);
    // The citation marks of the parts, numbered through the chart document.
    void NumberCitations();
    // The text of a label box (empty for other boxes).
    QString LabelText() const;
    // The level-number part's text.
    QString LevelNumberText() const;
    void ClearNodes();
    void DeleteParts();
    void DeleteSections();

    // The style the box draws with: the options' style set at its index.
    const CChartStyleSet& Style() const;

    // The find dialog's view of the box: the individual of entry 0 (the
    // person) or 1 (the partner), 0 for none.
    int GetPersonId(int entry) const;
    int GetFirstPersonFlags() const;
    const QList<CBox*>& GetBoxesOfFirstPerson() const { return m_firstPersonBoxes; }

    CChartOptionsDoc* m_pChartOptions = nullptr;
    CGenChartDoc* m_pChart = nullptr;
    CIndividualNode* m_pPerson = nullptr;
    CIndividualNode* m_pPartner = nullptr;
    CFamilyNode* m_pFamily = nullptr;
    CBox* m_pLinkedBox = nullptr;
    int m_nTopPictureHeight = 0;
    int m_nBottomPictureHeight = 0;
    std::vector<CFamilyNode*> m_families;
    std::vector<std::unique_ptr<CBoxSection>> m_sections;
    quint32 m_nPersonKey = 0;
    quint32 m_nPartnerKey = 0;
    QList<int> m_styleNumbers;
    std::vector<std::unique_ptr<CBoxPart>> m_parts;
    int m_nChildAnchorShift = 0;
    int m_nParentAnchorShift = 0;
    int m_nBoxFlags = 0;
    int m_nNodeValue = 0;
    int m_nLinkSlot = 0;
    int m_nOverflowSide = 0;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    int m_nSons = 0;
    int m_nDaughters = 0;
    int m_nOtherChildren = 0;
    int m_bDescendants = 0;
    CLayoutGroup* m_pTargetGroup = nullptr;

    // Set by chart generation for the find dialog when no nodes are kept.
    int m_firstPersonId = 0;
    int m_secondPersonId = 0;
    int m_firstPersonFlags = 0;
    QList<CBox*> m_firstPersonBoxes;

private:
    bool IsCircularChart() const;
    int PartnerOption(const CBox* partnerBox) const;
    CBoxSection* AddSection(int kind, CIndividualNode* person, CIndividualNode* partner, CFamilyNode* family);
    void SortSections();
    void AddLabelPart(const QString& text, int flags);

    int m_nStoredLinkedBox = 0;
    int m_nStoredTargetGroup = 0;
};
