// Pedigree chart pages: where each ancestor stands on which chart by its
// Ahnentafel number, the page geometry of a chart, and a chart as an HTML
// table whose cell borders draw the brackets joining parents to their child.
//
// A chart holds G generations (4 to 6; other settings are clamped into
// that range); the persons of its last generation continue as the roots of
// further charts.
#pragma once

#include "reports/RepNumber128.h"

#include <QList>
#include <QString>
#include <QStringList>

class CGenRepDoc;
class CTableBox;

class CPedigreePages
{
public:
    static constexpr int kPositions = 64;

    explicit CPedigreePages(int generationsPerChart);

    int Generations() const { return m_generations; }
    // The first Ahnentafel number of each tier: 1, F, F squared ... with
    // F = 2 to the power G - 1, as long as they fit the signed 128 bits.
    const QList<CBigInt128>& Tiers() const { return m_tiers; }

    struct ChartPlace {
        int tier = 0;
        CBigInt128 chart; // 0 for the first chart
        int depth = 0;    // 0 for a chart root
        int position = 0; // 0 the root, 1 its father, 2 its mother ...
    };
    // The place of an Ahnentafel number (1 or more); a negative tier is
    // found from the number, a given tier places the number on a chart of
    // that tier (a continuation root as the last generation of the chart
    // before).
    ChartPlace GetChartPosition(const CBigInt128& number, int tier = -1) const;
    // 0 for position 0, 1 for 1-2, 2 for 3-6, 3 for 7-14, 4 for 15-30, 5 from 31.
    static int GenerationClass(int position);

    // The layout of a chart page (page units): the name line of every
    // position, the parents' distances, the column edges and the end of
    // the root's line.
    void ComputeGeometry(int pageWidth, int pageHeight, int marginLeft, int marginRight, int marginTop,
        int marginBottom, bool compact);
    QList<int> rowY;
    QList<int> levelOffsets;
    QList<int> columns;
    int rootColumnEnd = 0;

    // One chart as a table added to the report: the heading, each
    // position's name and detail (plain text; empty positions stay empty),
    // and the links to continuation pages of the last generation.
    // Borders draw the brackets unless lines is false.
    CTableBox* WriteHtmlChart(CGenRepDoc& report, const QString& heading, const QStringList& names,
        const QStringList& details, const QList<int>& continuationPages, bool compact, bool lines);

private:
    int m_generations = 4;
    QList<CBigInt128> m_tiers;
};
