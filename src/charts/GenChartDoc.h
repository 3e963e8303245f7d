// A chart document: a chart of one database, made from chart options. It is
// a page-layout document whose objects are the chart's boxes; beside them it
// keeps the links between boxes, the resolved style combinations and the
// per-generation layout state, and it is saved as a chart file ("TMRX",
// "TCHT", version 3605; 3003 to 3605 read) or exported as a picture.
// It also holds what works on the family graph for a chart: preparing the
// graph for the options' person selection, building the boxes and links of
// the people the selection walk kept, and the searches that connect the
// starting people of a relationship chart. How two people are related is
// told by the relationship calculator on the graph (database/Relationship.h).
//
// Guarantees:
//   * Reading a chart file refuses, with a message, a wrong product or kind
//     tag and a version that is not four ASCII digits from 3003 to 3605;
//     every count is checked against the bytes left and a maximum before
//     anything is made; a refused or cut file leaves the document empty.
//   * Saving writes a temporary file and renames it over the target only
//     when all of it was written: a failed save never harms the old file.
//   * A picture export reports success only once the picture file is
//     written; an encoder failure is reported and leaves no partial file.
//   * A style index beyond the style sets draws with the base style (0).
//   * User-interface thread only; it changes the marks of the database
//     document's graph.
#pragma once

#include "charts/ChartStyleSet.h"
#include "layout/ChartState.h"
#include "layout/GenDoc.h"
#include "layout/PageRect.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

class CChartEventRows;
class CBoxGroup;
class CBox;
class CDrawObj;
class CLink;
class CMyDC;
class CChartOptionsDoc;
class CLayoutGroup;
class CFamilyNode;
class CIndividualNode;
class CTamrixDoc;

// A parent box as the bus lanes see it: its generation, the place its
// children's lines leave from and its children's span, along the sibling
// axis.
struct ChartBusParent {
    int level = 0;
    int anchor = 0;
    int firstChild = 0;
    int lastChild = 0;
};

class CGenChartDoc : public CGenDoc, public CChartTitleState
{
    // Each kind's steps of BuildChart walk the graph and add boxes here.
    friend struct ChartKindSteps;

public:
    static constexpr int kChartFileVersion = 3605;
    static constexpr int kOldestChartFileVersion = 3003;
    // The largest lists a chart file may hold.
    static constexpr int kMaxLinks = 2'000'000;
    static constexpr int kMaxStyleSets = 100'000;
    static constexpr int kMaxGenerations = 1'000'000;
    static constexpr int kNoGenerationLimit = 999999;
    // Build flags of boxes (CBox::m_nBoxFlags).
    enum : int { kBoxPrimary = 0x8, kBoxRepeatable = 0x20, kBoxSecondary = 0x40, kBoxCoupled = 0x80 };
    // Marks of individual nodes used by building and searching.
    enum : quint32 {
        kNodeIncluded = 0x1,
        kNodeVisited = 0x80,
        kNodeFound = 0x100,
        kNodeReachedMarked = 0x1000,
        kNodeStartCarry = 0x2000,
        kNodeRootOnly = 0x2000000,
    };
    // Flags of family nodes used by building and searching.
    enum : quint32 {
        kFamilyIncluded = 0x1,
        kFamilyVisiting = 0x2,
        kFamilyFromFather = 0x20,
        kFamilyFromMother = 0x40,
        kFamilyVisited = 0x80,
        kFamilyFound = 0x100,
    };

    // An empty chart for reading a chart file.
    CGenChartDoc();
    CGenChartDoc(CTamrixDoc* database, CChartOptionsDoc* options);
    ~CGenChartDoc() override;

    bool IsChart() const override { return true; }
    // The chart's groups are box groups, also when read from a file.
    std::unique_ptr<CLayoutGroup> NewGroup() const override;

    // --- The chart file ------------------------------------------------------
    // The whole chart file (the archive's direction decides). A refused
    // file leaves the archive failed; its message was shown.
    void Serialize(CLayoutArchive& archive) override;
    void ResolveObjectLinks() override;
    // Registers the chart's page-object kinds with the archive (once).
    static void RegisterChartClasses();
    // The version of a header word: four ASCII digits, else -1.
    static int DecodeVersion(const QByteArray& word);
    // The file in its newest form.
    QByteArray SaveBytes();
    // Reads a chart file; false (the document emptied) when it is refused.
    bool OnOpenDocument(const QString& path);
    // Saves by the extension: jpg, bmp and png export a picture, anything
    // else writes the chart file. False, with a message, on failure; the
    // file that was there stays as it was.
    bool OnSaveDocument(const QString& path);
    // The name a save proposes: the title cut at the first of # % ; " / \ :,
    // without trailing spaces, with the extension.
    static QString ProposeFileName(const QString& title, const QString& extension);
    // The output format of a path's extension (compared lower-cased).
    static int OutputFormatOfPath(const QString& path);
    // Draws the chart into a picture and writes it in the format; false and
    // the reason in error when it could not be made or written.
    bool ExportPicture(const QString& path, int format, QString* error = nullptr);
    // The page rectangle a picture of the chart shows: the whole drawing
    // with a small edge, so that the outermost frame lines stay in it.
    PageRect PictureExtent() const;
    // Pixels per page unit of a picture of that extent: the screen's
    // resolution, less when the picture would pass the largest side or the
    // most pixels a picture of pixels is made with.
    static constexpr double kPictureMaxSide = 30000;
    static constexpr double kPictureMaxPixels = 120e6;
    static double PictureScale(const PageRect& extent, int dpi);
    // Whether making or drawing the chart fills enough fresh memory to have
    // it touched ahead on a spare core: a few hundred people's event rows,
    // parts and page text come to megabytes, and each new page costs the
    // main thread a fault; a small chart would pay only for the pages the
    // spare core touches.
    static constexpr int kHeapAheadPeople = 100;
    bool TouchesHeapAhead() const { return m_nIndividualsShown >= kHeapAheadPeople; }
    QString m_strPathName;
    QString m_strTitle;

    // --- Links ----------------------------------------------------------------
    const std::vector<std::unique_ptr<CLink>>& Links() const { return m_Links; }
    CLink* FindLink(const CDrawObj* box, const CDrawObj* other, int typeBits) const;
    // The existing link for the boxes and type, or a new labelled one.
    CLink* AddLink(CBox* first, CBox* second, CFamilyNode* family, int type);
    // Removes and deletes the link: 1, or 0 when it is not the chart's.
    int RemoveLink(CLink* link);
    // Sorts the couple links of each generation into lanes.
    void AssignLinkLanes();
    // The parents' bus lanes: runs of parents whose children's lines would
    // cross share the gap below them in lanes (0 the middle).
    void AssignBusLanes();
    // The lanes of parents in generation order: a run of parents whose
    // children's lines come near each other steps its lanes up (children
    // before the parent, or reached already) or down; a run is then
    // centred on the middle lane.
    static std::vector<int> BusLanesOf(const std::vector<ChartBusParent>& parents);
    static void CentreBusLanes(std::vector<int>& lanes, const std::vector<size_t>& run, int lowest, int highest);
    int BusLane(const CDrawObj* box) const;
    // After a layout: side-by-side marks and numbers of the couple links,
    // the links' styles, the couple lanes and the bus lanes.
    void ArrangeLinks();
    // Draws every link of the chart (none for a time line or a simple layout).
    void DrawLinks(CMyDC& dc);
    // The lanes held on the left (first) and right (second) of an object.
    std::pair<int, int> BoxLaneCounts(const CDrawObj* box) const;
    // The label of a child link's relationship codes (empty for birth).
    static QString RelationshipLabel(int linkFlags);
    // How links show relationships (child links) and family marks (couple
    // links): 0 not, 1 labels, 2 first pattern, 3 second pattern, 4 and 5
    // the pattern and labels.
    int m_nRelationLabelMode = 1;
    int m_nFamilyLabelMode = 0;
    bool m_bFamilyLabelSecondFlag = false;
    // The couple links in lane order after AssignLinkLanes.
    const QList<CLink*>& SortedCoupleLinks() const { return m_SortedCoupleLinks; }

    // --- Style combinations and fonts -----------------------------------------------
    void ResetStyleSets();
    // The index of the resolved style set for the combination, made on first use.
    int ChartKeyToHex(quint32 a, quint32 b, const QList<int>& list);
    static QString StyleKey(quint32 a, quint32 b, const QList<int>& list);
    // The style set at the index; one beyond the sets gives the base style.
    const CChartStyleSet& StyleSetAt(int index) const;
    std::vector<CChartStyleSet>& StyleSets() { return m_StyleSets; }
    // --- Box styles chosen by rule (BoxStyleKeys.cpp) ---
    // Once the selection is collected: gives each further style of the
    // options the key bit of its rule and puts it on the people the rule
    // picks (a saved query, a list, one person; built-in classes use the
    // graph's own bits), and lists event-type styles under their tag. A
    // missing query file or a query that finds no one is reported.
    void ApplyStyleKeyEntries();
    // The numbers of the styles an event-type rule put on the tag.
    QList<int> TagStyleNumbers(const QString& tag) const { return m_TagStyleNumbers.value(tag.toUpper()); }
    QHash<QString, QList<int>> m_TagStyleNumbers;
    // Query files of styles found missing while generating (already reported).
    QStringList m_MissingStyleQueries;

    // A chart font's pixel height: tenths of a point x zoom x dpi x scale / 720
    // (+ 0.5 at zoom 1), truncated.
    static int ScaledFontHeight(int tenthsOfPoint, double zoom, int dpiY, double scale, bool measuring);

    // --- Drawing fonts (made for one drawing or measuring pass) ---------------------
    // The chart's own fonts: page numbers and the time scale, two further
    // fonts, the link labels and the numbers of numbered couples.
    enum : int { kPageFont = 0, kSecondFont, kThirdFont, kLinkLabelFont, kLinkNumberFont, kChartFontCount };
    // The option font each of them is made from.
    static int ChartFontOption(int slot);
    // Makes every style set's fonts and the chart's five fonts for the
    // device context (at zoom 1 when measuring or printing), scaled by the
    // chart scale times the options scale; a font whose height comes to 0
    // is not made.
    void PrepareFonts(const CMyDC& dc, bool measuring);
    // The font of the slot; none when it was not made.
    const std::optional<QFont>& ChartFont(int slot) const;

    // --- Sibling order keys, read for each layout from the chart's own database ---
    // [From Date] and [Sequence] of every person with a box; false (and no
    // keys, so that the graph's dates order siblings) when they cannot be
    // read.
    bool ReadSiblingKeys();
    // The keys of the person when they were read.
    bool SiblingKeys(int personId, qint64& fromDate, qint64& sequence) const;

    // --- Level boxes -----------------------------------------------------------------
    // With the options' level boxes on, a column of boxes naming the
    // levels: one per person level, each heading a group that is the only
    // member of the one above, the first standing first below the root.
    void BuildLevelBoxes();
    // With spouses in boxes of their own: each further family's spouse
    // shown only in the person's box gets a box beside it (right, then
    // left, then right again) and a couple line; unless the options keep
    // it (partner option A), the family leaves the person's box.
    void AttachOtherSpouses(CBox* box);
    // With spouses in boxes of their own: the spouse of the box's own
    // family beside it. Without a spouse box given, the spouse's box for
    // that family is found or made as a partner box; none when the box has
    // no family or spouse (or a placeholder), when the family has both
    // partners' boxes already, or when the box is a partner box itself or
    // has its partner. The two boxes become each other's linked box, the
    // spouse box without a group gets one at the side of the box's group
    // (right first, then left, then right again), with the
    // group's level offset, and a couple line joins them. The spouse box,
    // or none.
    CBox* AttachSpouseBox(CBox* box, CBox* spouseBox);
    // The trees of the chart as built (-1 for a chart read from a file,
    // which does not keep the count): the people the trees were built down
    // from, or in ancestor and convergent charts the people at the top.
    int m_nTreeRoots = -1;
    // The levels that hold a box of a person (every box but the level,
    // continued-on-page and page-number boxes).
    int PersonLevelCount() const;
    // With the options' double levels (not in circular charts): every
    // object's level and the level count doubled, so that the odd levels
    // between generations stay free; the contours then let a line from a
    // parent on an even level pass the odd level below it.
    void DoubleLevels();
    bool m_bDoubleLevels = false;

    // --- Building -----------------------------------------------------------------
    // Builds the boxes and links of the chart from the options' selection;
    // false when the graph could not be prepared.
    bool BuildChart();
    CBox* MakeBox(CIndividualNode* person, CFamilyNode* family, int flags);
    CBox* SetFamilyBox(CIndividualNode* person, CFamilyNode* family, CBox* box);
    int GetSpouseFlags(CIndividualNode* person, CFamilyNode* family) const;
    CBox* AddFamilyBoxes(CLayoutGroup* parent, CIndividualNode* person);
    // With the options' person pictures on: the picture of each section's
    // person, partner or family whose style places it beside the box
    // (placements 1 to 5) as a picture box of its own group, above, below,
    // before or after the box's group; linked to the box when the options
    // link pictures.
    void AddBoxPictures(CBox* box);
    // An empty box per generation from the given one to the last, each
    // under the one before, the first at the start of the group's members.
    void AddSpacerBoxes(CLayoutGroup* group, int generation);
    // The box of the person and boxes of the ancestors the walk kept, with
    // couple links between parents and child links to them.
    CBox* AddAncestorBoxes(CLayoutGroup* parent, CIndividualNode* person);
    CBox* FamilyBox(const CFamilyNode* family, int which) const;
    // Relationship searches (depth: generations from the start, -1 up).
    bool SearchAncestors(CIndividualNode* node, int depth, quint32 mark, quint32 targets);
    bool SearchDescendants(CIndividualNode* node, int familyIndex, int depth, quint32 mark, quint32 targets);
    bool SearchConnection(CIndividualNode* node, int depth, int callerDepth, quint32 mark, quint32 targets);
    // The output set of the last searches (individuals in the order found).
    const QList<CIndividualNode*>& OutputSet() const { return m_OutputSet; }
    CIndividualNode* LastFound() const { return m_pLastFound; }
    bool m_bRelationshipMode = false;
    CLayoutGroup* RootGroup() const { return m_pRootGroup; }
    // Puts the top groups of the couples' partners side by side below the
    // root, in the order of their chains (unless the top order is fixed),
    // then brings each couple's own groups to the facing edges of their
    // trees on one level (PlaceFamilyPairGroups); gives the number of
    // couples that could not be brought together.
    int UntangleFamilyPairs();
    // Family pairs listed while building: families with two non-secondary boxes.
    const QList<CFamilyNode*>& FamilyPairs() const { return m_FamilyPairs; }

    // --- Layout state stored in the chart file -----------------------------------------
    QList<int> m_GenDepths;
    QList<double> m_GenOffsets;
    QList<int> m_GenExtents;
    QList<double> m_ReservedDoubles;
    QList<int> m_GenStarts;
    QList<CDrawObj*> m_GenOrder;
    QList<int> m_GenFirst;
    // Level compaction: moves the levels from this one on (the ones before
    // it in a reversed chart) into the band of the level before by the
    // smaller of the two depths, when every object from this level on
    // stands clear of that level's objects along the row; false (nothing
    // moved) when one does not.
    bool CompactLevel(int level);
    // The aspect limit: while the drawing is wider than its height times
    // the options' limit (thousandths), the box text width is narrowed by
    // bisection between the least text width and the boxes' width, the
    // boxes measured and the chart laid out again; the narrowest width that
    // keeps within the limit is kept (or the least width). Charts whose
    // levels run across are cut once instead (FitAspectLimitAcross);
    // circular charts never. False when a layout fails.
    bool FitAspectLimit();
    // The aspect limit of a chart whose levels run across: once, the box
    // text width becomes the widest at which the level depths, each cut to
    // it, leave out the excess (the least text width when that is set and
    // the levels at it already fit), the boxes measured and the chart laid
    // out again. False when the layout fails.
    bool FitAspectLimitAcross(qint64 excess);
    // The text width of that cut, from the level depths and the excess: the
    // least width when it is above 0 and as many levels at it reach the
    // room left; else the widest cut that keeps the cut levels' sum within
    // the room (never below the least width or 1). 0 without levels.
    static int AcrossAspectTextWidth(const QList<int>& levelSizes, qint64 excess, int leastWidth);
    // Whether the object's row span meets no object of the level.
    bool FitsBesideLevel(const CDrawObj* object, int level) const;
    CLayoutGroup* m_pRootGroup = nullptr;
    CDrawObj* m_pReservedRef = nullptr;
    QPoint m_CircleCentreDrawing, m_CircleCentrePage, m_FirstPersonCentre;
    std::array<int, 4> m_VisibleRing{};
    double m_dVisibleStart = 0.0, m_dVisibleEnd = 0.0;
    int m_nGenerationCount = 0;
    int m_nCircularMode = 0;
    int m_nSimpleLayout = 0;
    int m_nIndividualsShown = 0;
    int m_nFamiliesShown = 0;
    int m_nNumberedLinks = 0;
    int m_nSelectedFamilies = 0;
    CDrawObj* m_pTitleBox = nullptr;
    QList<CDrawObj*> m_FreeLegends;
    CDrawObj* m_pBackground = nullptr;
    int m_nSectionWidth = 0, m_nSectionCount = 0;
    double m_dOptionsScale = 1.0;
    double m_dChartScale = 1.0;
    int m_nGenerationLimit = kNoGenerationLimit;
    int m_nReserved39 = 0, m_nReserved40 = 0, m_nReserved41 = 0;
    int m_nFirstGenerationCount = 0;
    int m_nWidestGeneration = 0;
    quint8 m_nReservedByte = 0;
    std::array<int, 6> m_Reserved45{};
    // The fit to pages in the chart file: in millionths in the first of
    // the six spare words (0: not fitted, as in files written before).
    static constexpr int kFitRatioSlot = 0;
    static constexpr int kFitRatioUnits = 1'000'000;
    static int EncodeFitRatio(double ratio);
    static double DecodeFitRatio(int stored);
    int m_nDrawOffsetX = 0, m_nDrawOffsetY = 0;
    int m_nWidestExtent = 0;
    // The time line of a chart laid out along one: its first and last year
    // mark and its steps (not stored in the chart file).
    bool m_bTimeline = false;
    int m_nTimelineStartYear = 0, m_nTimelineEndYear = 0;
    int m_nTimelineYearsPerStep = 10, m_nTimelineStepLength = 50;

    // Prepares the database's family graph for the options' person selection
    // (clearing every mark); 0 when that cannot be done. A graph not built
    // whole is loaded only around the chosen people when the kind's walks
    // follow only their lines and no style rule looks people up elsewhere.
    int PrepareFamilyGraph();
    // Whether a style rule of the options gives its bit by finding people
    // (one person, a saved query, a list) rather than by a class or an
    // event type.
    bool StyleRulesFindPeople() const;

    // What the boxes of a chart read of their chart: the levels, the box of
    // each node shown, repeat numbers of individuals shown more than once,
    // the page of each box group, and the numbers given to citations in the
    // order the boxes are laid out.
    int LevelCount() const { return m_nLevelCount; }
    CTamrixDoc* DatabaseDoc() const { return m_pDatabaseDoc; }
    CBox* BoxOf(const CIndividualNode* node) const { return m_NodeBoxes.value(node, nullptr); }
    int RepeatNumber(const CIndividualNode* node) const { return m_RepeatNumbers.value(node, 0); }
    int GroupPage(const CLayoutGroup* group) const { return m_GroupPages.value(group, 1); }
    // The citation's number: the next free one the first time it is asked.
    int CitationNumber(int citationId);

    int m_nLevelCount = 0;
    int m_nLeadingLevels = 0;
    int m_nPageCount = 1;
    QHash<const CIndividualNode*, CBox*> m_NodeBoxes;
    QHash<const CIndividualNode*, int> m_RepeatNumbers;
    QHash<const CLayoutGroup*, int> m_GroupPages;
    QHash<int, int> m_CitationNumbers;
    // While the boxes are filled: the full names of the places their event
    // lines show, by place and name flags, each built once per filling.
    QHash<quint64, QString>* m_pPlaceFullNames = nullptr;
    // While the boxes are filled: their people's event rows, read together.
    CChartEventRows* m_pEventRows = nullptr;
    // Event-tag labels the boxes show, by the tag cache entry's tag ("!"
    // before a reverse form), and role texts shown in their place
    // (CBox::RoleUseKey): the legend explains each of them. Emptied
    // before the boxes are filled.
    QSet<QString> m_UsedEventTags;
    QSet<int> m_UsedNameTypes; // name types of further names shown
    bool m_bIdLabelUsed = false;
    bool m_bFamilyIdLabelUsed = false;

    // --- Generation and layout ------------------------------------------------------
    // Builds, measures and lays out the whole chart from its options: true
    // when the chart was made; false when nothing could be chosen, the user
    // cancelled or the layout failed (the caller closes the document).
    // Without a printer the reference device gives the page metrics.
    bool Generate();
    // Fills every box's contents from the database; false (reported) on a
    // database error.
    bool FillBoxes();
    // Orders and places the group tree, computes the level tables and
    // positions, fits the chart to pages across, aligns it on the page grid
    // and keeps levels off page breaks. Without full the placement stays and
    // only the extents are recomputed. False when cancelled.
    bool Layout(bool full);
    // Sizes every object for the layout from its rectangle (after the
    // measuring hook, when there is one, has sized it). Boxes that size
    // themselves from their contents are laid out on up to
    // SetBoxMeasureThreads threads; the sizes are those of one thread.
    void MeasureBoxes();
    // The most threads MeasureBoxes lays boxes out on (1: this thread
    // only); returns the number before.
    static int SetBoxMeasureThreads(int threads);
    // The threads MeasureBoxes lays so many boxes out on: a thread for each
    // few hundred, up to the most set and the processors there are.
    static int BoxMeasureThreadsFor(int boxes);
    void UpdateDocumentExtent();
    void KeepLevelsOffPageBreaks();
    bool HasChildLink(const CDrawObj* parent, const CDrawObj* child) const;
    bool IsFan() const;
    // Sizes an object for the layout (its rectangle); unset, a box lays
    // itself out from its contents (flat charts) and any other object keeps
    // its rectangle.
    std::function<void(CDrawObj&)> m_measureObject;
    double m_dFitRatio = 1.0;
    bool m_bFan = false;

    // --- Circular geometry ----------------------------------------------------------
    // (arc length, radius) around the polar origin to a page point and back.
    void PolarToPage(QPoint& point) const;
    int PageToPolar(QPoint& point) const;
    void PolarPoint(int radius, double angle, QPoint& out) const;
    void RectToPage(PageRect& rect) const;
    void RectToPolar(PageRect& rect) const;
    void OffsetOrigin(int dx, int dy);
    void LayoutCircular();
    // Moves the boxes of each ring along it until no two overlap.
    void SpreadRingsApart();
    double StartAngle() const;
    double SectorSpan() const;
    // The drawing's size and the origin for the quadrants shown.
    static QSize CircularDrawingSize(int sectors, int totalRadius, QPoint& origin);
    // Ahnentafel numbers (64 bits) of the key person's ancestors.
    QHash<const CIndividualNode*, qint64> AhnentafelNumbers(const CIndividualNode* key, int generations) const;

    // --- Drawing around the centre, finding boxes on the rings, page sections -----
    // Whether the object takes a polar place (arc length, radius in layout
    // units): the boxes of a circular chart.
    bool IsPolarObject(const CDrawObj* object) const;
    // The rings' centre in page units.
    QPointF CircleCentreOnPage() const;
    // A page point as (arc length from the start angle, radius) in layout
    // units, the arc taken counter-clockwise; and a polar point on the page.
    QPoint PagePointToPolar(QPointF page) const;
    QPointF PolarPointToPage(QPoint polar) const;
    // A polar point in the device units of a context prepared for the
    // chart's rings (PrepareRingContext).
    static QPoint PolarToDevice(const CMyDC& dc, QPoint polar);
    // Whether a page point lies inside the ring sector of a polar rectangle
    // (arc start, inner radius, arc end, outer radius).
    bool IsInRingSector(const PageRect& polar, QPointF page) const;
    // The topmost object shown at a page point: ring sectors for the boxes
    // of a circular chart, rectangles for everything else.
    CDrawObj* ObjectAtPagePoint(QPointF page) const;
    // Prepares ring for the polar objects of a circular chart drawn
    // through flat (its zoom and page offsets): the arc frame's centre in
    // device units, turned by the start angle, and the zoom of layout units.
    void PrepareRingContext(const CMyDC& flat, CMyDC& ring) const;
    // Notes the ring window a flat page rectangle shows (least and greatest
    // radius, first and last angle); whether a polar rectangle reaches
    // into the window last noted.
    void NoteVisibleRing(const PageRect& visible);
    bool IsInVisibleRing(const PageRect& polar) const;
    // Draws the chart: shadows, the connecting lines (or the time scale),
    // the objects and the page numbers; the boxes of a circular chart as
    // ring sectors around the centre. The context maps page units (zoom,
    // page offsets); visible, when given, skips flat objects outside it.
    void DrawChart(CMyDC& dc, const PageRect* visible = nullptr, bool pageNumbers = true);
    // The page numbers, "1" to the page count, at each page's lower right
    // corner (the options' switch decides whether they are shown).
    void DrawPageNumbers(CMyDC& dc);
    // Splits a chart wider than its page section into sections (the
    // options' page-sections switch): continued-on-page boxes, and a
    // page-number box per section when the options ask for them. False
    // when nothing was split.
    bool SplitToPageWidth();

    // --- Chart frame and background picture, refit (chart window) ------------------
    // The frame rectangle in page units: the drawing with its frame margin
    // on every side, where the chart's offsets put it.
    PageRect ChartFrameRect() const;
    // With the options' chart frame on (and no page sections): the outer
    // frame and the inner frame, which encloses the background picture;
    // otherwise only the background picture.
    void DrawChartFrame(CMyDC& dc);
    // Fits the chart's extent and frame to the boxes where they stand now,
    // without placing them anew; false when it cannot be laid out.
    bool RefitChart();
    // The options' background picture as the chart's background object,
    // when the options name a file that exists and holds a picture (any
    // earlier one is replaced); false when there is none.
    bool MakeBackgroundPicture();
    // Sizes and centres the background picture on the chart: inside the
    // outer frame by half the frame gap when the frame is drawn, else on
    // the drawing; stretched when the options say so, else keeping its
    // aspect ratio.
    void FitBackgroundPicture();
    // Cleared by a refit (the next layout keeps the boxes' places), set
    // after every full layout.
    bool m_bPlaceAnew = true;

    // --- Layout on demand (the chart window) ----------------------------------------------
    // A re-layout asked for by the chart window's command.
    bool m_bRelayoutRequested = false;
    // Boxes were hidden, shown again or deleted since the chart was last laid out.
    bool m_bChangedSinceLayout = false;
    // A layout on demand was cancelled: the chart's window closes at its next paint.
    bool m_bLayoutCancelled = false;
    // Whether the chart is to be laid out again before it is drawn: layout is
    // pending (page flag 2) and a re-layout was asked for or the chart changed.
    bool LayoutPending() const { return m_nPageFlag2 != 0 && (m_bRelayoutRequested || m_bChangedSinceLayout); }

    CChartOptionsDoc* GetOptions() const { return m_pChartOptions; }

    // --- The chart's title -----------------------------------------------------------
    // The title settings the title box draws with (m_pTitleSettings points
    // here): the options' title texts, placement, fonts and frame, read
    // again by ReadTitleSettings (none: an empty title).
    TitleSettings m_TitleSettings;
    void ReadTitleSettings();
    double TitleFitRatio() const override { return m_dFitRatio; }

    // The boxes forget the people of the closing file (the chart stays).
    void ReleaseDatabase() override;

private:
    // The media record of the picture shown for a person ("I") or family
    // ("F"): the link marked primary, else the first; only pictures and
    // videos whose file is there. 0 for none.
    int BoxPictureMedia(const QString& refType, int ref) const;
    void AddBoxPicture(CBox* box, CBoxGroup* boxGroup, int mediaId, int kind, int place);
    void CollectChildLinks();
    void AdoptLooseGroups();
    void NumberLevels();
    void ApplyChartSettings();
    void ComputeLevelTables();
    void ComputeLevelPositions();
    void PlaceLevelsOnPage();
    int PageOverlap(int value) const;
    // Moves a box lying across a page break (and what follows it on its
    // level) past the break, when it fits on a page at all.
    void KeepObjectOffPageBreak(CDrawObj* object);
    void FitToPagesAcross();
    void AlignOnPageGrid();
    QSet<std::pair<const CDrawObj*, const CDrawObj*>> m_ChildParentPairs;
    QHash<const CDrawObj*, QSize> m_MeasuredSizes;

    void ReadChartFile(CLayoutArchive& archive);
    void WriteChartFile(CLayoutArchive& archive);
    void ClearChart();
    CLayoutGroup* NewBuildGroup(CLayoutGroup* parent, CDrawObj* head);
    CLayoutGroup* NewSpouseGroup(CBox* personBox, CBox* spouseBox);
    void AddChildBoxes(CBox* parentBox, CFamilyNode* family);
    void AddToOutputSet(CIndividualNode* node);
    // A relationship chart's people: the routes that join the chosen people
    // (each to the first, or each pair), found by the connection search;
    // false, having said why, when nothing joins them.
    bool IncludeRelatedRoutes(const QList<CIndividualNode*>& starters);
    void IncludeAncestors(CIndividualNode* node, int generation);
    void IncludeDescendants(CIndividualNode* node, int generation);
    bool AncestorLimitReached(int depth) const;
    bool BeyondAncestorLimit(int depth) const;
    bool DescendantLimitReached(int depth) const;
    bool BeyondDescendantLimit(int depth) const;
    bool IsUnlimitedSearch() const;

    CChartOptionsDoc* m_pChartOptions = nullptr;
    std::unique_ptr<CChartOptionsDoc> m_pOwnedOptions; // options read with a chart file
    std::vector<std::unique_ptr<CLink>> m_Links;
    QList<CLink*> m_SortedCoupleLinks;
    QList<int> m_FirstCoupleLinkOfGeneration;
    QHash<const CDrawObj*, std::pair<int, int>> m_BoxLaneCounts;
    QHash<const CDrawObj*, int> m_BusLanes;
    void SetLinkLane(CLink* link, int lane);
    std::vector<CChartStyleSet> m_StyleSets;
    std::array<std::optional<QFont>, kChartFontCount> m_ChartFonts;
    QHash<int, std::pair<qint64, qint64>> m_SiblingKeys;
    QHash<QString, int> m_StyleKeys;
    QHash<const CFamilyNode*, CBox*> m_FamilyFirstBoxes;
    QHash<const CFamilyNode*, CBox*> m_FamilySecondBoxes;
    QSet<const CLayoutGroup*> m_GroupsWithChildren;
    QSet<const CIndividualNode*> m_AncestorsDone;
    QList<CFamilyNode*> m_FamilyPairs;
    QList<CIndividualNode*> m_OutputSet;
    CIndividualNode* m_pLastFound = nullptr;
    int m_nStoredRootGroup = 0;
};
