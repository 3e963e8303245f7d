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
//   * Layout never divides by zero and never gives a negative room: rows
//     that grow inward on a ring as deep as its radius (or deeper) get no
//     room, and the ratio relayout runs at most once.
//   * A fan places at most kMaxFanDepth generations: a deeper Ahnentafel
//     number leaves the box's node value 0 instead of overflowing it.
//   * Pictures of ring boxes are turned from their upright form each time
//     the box is placed, never turned further from an earlier turn.
#pragma once

#include "layout/DrawObj.h"

#include <QPainterPath>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CBoxChartGeometry;
class CBoxLinkEnds;
struct BoxSizeLimits;
class CBoxPart;
class CBoxSection;
class CLogFontEx;
class CChartOptionsDoc;
class CChartStyleSet;
struct CEventTemplateEntry;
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
    // Appends a picture part (a media record, mediaId above 0) or an icon
    // part (an icon of a file) to a section; a picture marks the box as
    // holding pictures.
    void AddPicturePart(int section, int kind, int mediaId, const QString& iconFile, int iconNumber,
        int picturePlace, int contentOrder, int styleIndex);
    // The label text an event role (an event template: the event's tag and
    // its [Type]) gives in a label mode: chart text (0), brief text falling
    // back to the chart text (1), sentence text (2); the reverse texts for
    // the reverse side of a two-way event, where every mode but 1 and 2
    // takes the chart text.
    static QString RoleText(const CEventTemplateEntry& role, bool reverse, int mode);
    // How the chart's used marks name a role whose text a box showed: the
    // tag and the role in capitals joined by "+", "!" first for the reverse
    // texts (tags hold no "+", so the marks share the event tags' set).
    static QString RoleUseKey(const QString& tag, const QString& type, bool reverse);
    // The citation marks of the parts, numbered through the chart document.
    void NumberCitations();
    // The text of a label box (empty for other boxes).
    QString LabelText() const;
    // The relationship word of a generation row counted from the start
    // person (1: the start's own row, no word): parent, grandparent,
    // great-grandparent, "2nd great-grandparent"; child words for rows below.
    static QString RowWord(bool ancestor, int number);
    // A level box's relationship word when the chart starts from one person.
    QString LevelWord() const;
    // The level-number part's text.
    QString LevelNumberText() const;
    void ClearNodes();
    void DeleteParts();
    void DeleteSections();

    // The style the box draws with: the chart's style set at its index
    // (the options' without a chart), taken again at every use.
    const CChartStyleSet& Style() const;
    // The chart's (else the options') style set at an index.
    const CChartStyleSet& StyleAt(int index) const;
    // A person's part of the style key: the node's key bits, and bit 2 on
    // the chart's line of descent.
    quint32 StyleKeyOf(const CIndividualNode* node) const;

    // --- Layout (BoxLayout.cpp) ---------------------------------------------------
    // Sizes the box: measures, wraps and places the parts, drops parts that
    // make it too tall and sets width, the further widths, natural width and
    // height. Radius 0: no ring; fixed width or height 0: none.
    void Layout(CMyDC& dc, int radius, int fixedWidth, int fixedHeight);
    // Adds up the rows of the visible parts into the content width and height.
    void SumRows(int radius, bool inward);
    // Gives a picture part its size within the limits (0: the options').
    void SizePicture(CBoxPart& part, CMyDC& dc, int maxWidth, int maxHeight);
    // The content width and height SumRows found, before margins and spacing.
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    // The text width the rows were last laid out at (after a ratio relayout).
    int m_nLastTextWidth = 0;

    // --- Drawing (BoxDraw.cpp) -----------------------------------------------------
    // Layout pass: rebuilds the parts and lays the box out; otherwise draws
    // the shadow (shadow pass) or the frame, markers and parts.
    void Draw(CMyDC& dc, int layoutPass, int shadowPass) override;
    // The base's placement; in circular charts the pictures are then turned
    // to face the centre.
    void RecalcPosition(CMyDC* dc) override;
    // The corner codes A and B and the side code the life dates give.
    struct DateCorners {
        int cornersA = 0;
        int cornersB = 0;
        int sides = -2;
    };
    static DateCorners CornersFromDates(int deathSortDate, int birthSortDate, int orientation);
    // The frame and fill colours after the generation colouring.
    struct BoxColours {
        quint32 frame = 0;
        quint32 fill = 0;
    };
    BoxColours ColoursByLevel(quint32 frame, quint32 fill) const;
    // The mean of two colours, channel by channel (uncertain data).
    static quint32 DimColour(quint32 text, quint32 fill);
    // Whether the part's text is drawn dimmed for uncertain data.
    bool IsPartDimmed(const CBoxPart& part) const;
    // The marker code of a continued-on-page or omitted-children box (-1: none).
    int MarkerCode() const;
    // Whether the box is drawn without its frame.
    bool IsDrawnWithoutFrame() const;
    // Whether the texts of a circular box are drawn turned over.
    bool IsFlipped(CMyDC& dc, const PageRect& inner, bool radial) const;
    // The lines a part draws along a ring or a radius: a rich note's plain
    // words on one line, else the part's lines.
    static QStringList RingLines(const CBoxPart& part);
    // The rectangle the parts go into (page units).
    PageRect InnerRect() const;

    // --- Link anchors (BoxAnchors.cpp) -------------------------------------------
    void GetParentAnchor(CMyDC& dc, QPoint& out, bool plain, int distance, int offset) const;
    // Returns the anchor shift used.
    int GetChildAnchor(CMyDC& dc, QPoint& out, bool plain, const CBoxLinkEnds* link, int distance);
    void GetLinkElbow(CMyDC& dc, QPoint& out, const CBoxLinkEnds* link);
    void AlignAnchors(CMyDC& dc, CBox& child);
    void GetFarSidePoint(QPoint& out) const;
    void GetNearSidePoint(QPoint& out) const;
    bool IsJoinedToPartner() const;
    int GetTextAnchorX(CMyDC& dc) const;
    int GetPartnerAnchorX() const;
    void AddExtent(CMyDC& dc) const;
    // The box of the partner (the linked box, else the other spouse's box).
    CBox* GetPartnerBox() const;
    // The connecting lines attached to the box (not owned).
    QList<const CBoxLinkEnds*> m_links;
    // Per-box chart geometry when the box stands on no chart document.
    const CBoxChartGeometry* m_pGeometry = nullptr;

    // What layout and drawing read of the chart: geometry, fit and scale.
    const CBoxChartGeometry* Geometry() const;
    double FitRatio() const;
    double ScaleRatio() const;
    int ChartType() const;
    int OptionValue(int n) const;
    // Option size value n in page units at the options' drawing scale.
    int DerivedSize(int n) const;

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
    int NotchOf(int cornerCode) const;
    int ParentCornerCode() const;
    int ChildCornerCode() const;
    int LayoutRows(CMyDC& dc, int textWidth, int radius, bool inward, int baselineDrop);
    // The steps of Layout.
    BoxSizeLimits SizeLimits(int fixedWidth, int fixedHeight) const;
    void PlacePictures(CMyDC& dc, int pictureGap);
    int RingRadius(int radius, bool& inward) const;
    void DropPartsWhileTooTall(int greatestHeight, int radius, bool inward);
    void PlaceFinalPictures(CMyDC& dc, int width, int height, int pictureGap);
    void DrawFrame(CMyDC& dc, bool shadowPass, bool noFrame, int sideCode, int cornersA, int cornersB);
    void DrawMarkers(CMyDC& dc, double z);
    // A circular chart's box: its ring sector in the ring context's device
    // units, the bounds of everything drawn in it.
    QPainterPath SectorClipPath(const CMyDC& dc) const;
    void DrawParts(CMyDC& dc, const PageRect& inner, double z);
    void DrawPartsRadial(CMyDC& dc, const PageRect& inner, double z);
    // The texts of the box in the middle of a circular chart: level rows
    // centred on the centre.
    void DrawCentreParts(CMyDC& dc, double z);
    const CLogFontEx& PartFont(const CBoxPart& part, int which) const;
    int PartnerOption(const CBox* partnerBox) const;
    CBoxSection* AddSection(int kind, CIndividualNode* person, CIndividualNode* partner, CFamilyNode* family);
    void SortSections();
    void AddLabelPart(const QString& text, int flags);

    int m_nStoredLinkedBox = 0;
    int m_nStoredTargetGroup = 0;
};
