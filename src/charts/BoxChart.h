// What a chart box reads of the chart it stands on and of the connecting
// lines attached to it, for sizing, drawing and anchoring itself. The chart
// document derives from CBoxChartGeometry (as from CChartState) and its
// connecting lines from CBoxLinkEnds; a box on any other document sees no
// geometry (BoxChartGeometryOf gives null) and behaves as a box without a
// chart: no level positions, no generation gap, no links to find.
#pragma once

#include <QPoint>
#include <QtGlobal>

#include <vector>

class CBox;
class CGenDoc;

// A connecting line as a box sees it.
class CBoxLinkEnds
{
public:
    virtual ~CBoxLinkEnds() = default;
    virtual const CBox* LinkStartBox() const = 0;
    virtual const CBox* LinkEndBox() const = 0;
    // The lane of the line in the gap between two generations (3 the middle).
    virtual int LinkLane() const { return 3; }
    // The kind word of the line (0x100 with 0x8: a couple's marriage line).
    virtual int LinkKind() const { return 0; }
    // The two joints of a couple's marriage line (page units).
    virtual QPoint LinkJoint(int index) const
    {
        (void)index;
        return {};
    }
};

class CBoxChartGeometry
{
public:
    virtual ~CBoxChartGeometry() = default;

    // The line between the two boxes, either way round; null when none.
    virtual const CBoxLinkEnds* FindLinkBetween(const CBox* first, const CBox* second) const
    {
        (void)first;
        (void)second;
        return nullptr;
    }
    // The distance of each level from the chart's top (flat charts) or its
    // centre (circular charts), and each level's size across it.
    std::vector<double> m_levelPositions;
    std::vector<int> m_levelSizes;
    // The gap between two generations (page units).
    int m_nGenerationGap = 0;
    // A pedigree fan: rows never follow the ring.
    bool m_bFan = false;

    double LevelPosition(int level) const
    {
        return level >= 0 && level < int(m_levelPositions.size()) ? m_levelPositions[size_t(level)] : 0.0;
    }
    int LevelSize(int level) const
    {
        return level >= 0 && level < int(m_levelSizes.size()) ? m_levelSizes[size_t(level)] : 0;
    }
};

CBoxChartGeometry* BoxChartGeometryOf(CGenDoc* document);

// The deepest fan a chart draws: the places on a ring double with every
// level, and a 32-bit Ahnentafel number holds no more than 31 generations.
constexpr int kMaxFanDepth = 31;
// The number of places on ring level of a fan of levelCount levels
// (2 to the power levelCount - level - 1), the depth capped at kMaxFanDepth
// so that it never overflows; 1 for a level outside the fan.
qint64 FanRingPlaces(int levelCount, int level);
