// Families for chart layout tests: the family of five generations (a
// second wife, half siblings, double first cousins, a cousin marriage; in
// support/) and a generated family of any size.
#pragma once

#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartRecords.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/DrawObj.h"
#include "support/FiveGenerationFamily.h"
#include "LivedChartFamily.h"

#include <memory>

// The options set to the chart kind's defaults and lineage, for these
// people of the document.
inline void SetChartKind(CChartOptionsDoc& options, CTamrixDoc* doc, int kind, const QList<int>& members)
{
    options.SetDefaults(kind);
    options.m_pDatabaseDoc = doc;
    ResetLineageForChartKind(options.GetLineage(), kind);
    options.GetLineage().m_Members = members;
}

// Every box of the chart measured 100 by 50, so that the positions do not
// depend on fonts.
inline void MeasureBoxesAtOneSize(CGenChartDoc& chart)
{
    chart.m_measureObject = [](CDrawObj& object) {
        const PageRect r = object.m_position.Normalized();
        object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
    };
}

// A family of the given size grown from one founder couple (ids 1 and 2):
// each couple has up to four children, born a year apart; a child marries
// someone from outside with even odds (the last child of the last couple
// waiting always does, so the family grows to the size). Deterministic. Returns the id of
// the deepest person (the last one born).
inline int InsertGeneratedChartFamily(DbDatabase& db, int size)
{
    db.BeginTrans();
    unsigned state = 12345;
    const auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    int nextId = 0;
    int nextFamily = 0;
    const auto person = [&](bool male, int year) {
        const int id = ++nextId;
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES (?, ?, ?, ?)"),
            {id, QStringLiteral("Given%1 /Line%2/").arg(id).arg(id % 37), male ? QStringLiteral("M") : QStringLiteral("F"),
                year * 100000 + 1012});
        return id;
    };
    const auto family = [&](int father, int mother) {
        const int id = ++nextFamily;
        db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"), {id, father, mother});
        db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {father, id});
        db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {mother, id});
        return id;
    };
    struct Couple {
        int family;
        int year;
    };
    std::vector<Couple> queue{{family(person(true, 1600), person(false, 1602)), 1600}};
    size_t at = 0;
    while (nextId < size && at < queue.size()) {
        const Couple couple = queue[at++];
        const int children = 1 + int(next() % 4);
        const bool lastCouple = at == queue.size(); // keeps the line going
        for (int c = 0; c < children && nextId < size; ++c) {
            const bool male = next() % 2 == 0;
            const int child = person(male, couple.year + 25 + c);
            db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                      "VALUES (?, ?, 256)"),
                {child, couple.family});
            if (nextId < size && (next() % 2 == 0 || (lastCouple && c == children - 1))) {
                const int spouse = person(!male, couple.year + 26 + c);
                queue.push_back({male ? family(child, spouse) : family(spouse, child), couple.year + 25 + c});
            }
        }
    }
    db.CommitTrans();
    return nextId;
}

// The 300-person family of the chart pictures (LivedChartFamily.h), in a
// transaction of its own. Returns the last id given.
inline int InsertLivedChartFamily(DbDatabase& db, int size)
{
    db.BeginTrans();
    const int last = InsertLivedChartFamilyRows(db, size);
    db.CommitTrans();
    return last;
}
