// Generated charts of the sample family, one of each kind, a circular chart
// and a pedigree fan, drawn as the chart's picture export draws them.
#include "Shots.h"
#include "../../tests/charts/LivedChartFamily.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartRecords.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace {

// Generates whole charts from a table of settings, exports each as a PNG into the scratch
// directory, and saves the picture read back from there. TakeChartShot() does this for one table
// row, picking the starting persons from the database by the kind of chart. TakeLargeChartShot()
// wraps it in a transaction that adds a 300-person family and rebuilds the family graph before and
// after. The registrations refer to the rows by index, so the table's order matters to both groups
// of them.
struct ChartShot {
    const char* name;
    int kind;
    int sectors; // 0 flat
    bool fan;
    int orientation;
    int arrangement = 0; // 2: along a time line
};

// A person with children and no parents (a tree's top), and the person
// with parents and the largest id (a tree's bottom).
int ChartShotTop(DbDatabase& db)
{
    // The join gives one row per child, so count(*) is the person's number of children and the one
    // with the most wins; on a tie the lowest id does. NOT IN leaves out whoever is a child in
    // some family. It relies on [Child Ref] never being null: a single null there would make the
    // condition match nobody.
    return db.QueryValue(QStringLiteral(
                             "SELECT s.[Spouse Ref] FROM [Spouse to Family Links] s JOIN [Child to Family Links] c "
                             "ON c.[Family Ref] = s.[Family Ref] WHERE s.[Spouse Ref] NOT IN "
                             "(SELECT [Child Ref] FROM [Child to Family Links]) GROUP BY s.[Spouse Ref] "
                             "ORDER BY count(*) DESC, s.[Spouse Ref] LIMIT 1"))
        .toInt();
}

int ChartShotBottom(DbDatabase& db)
{
    // Goes by id alone; no birth date is read.
    return db.QueryValue(QStringLiteral("SELECT max([Child Ref]) FROM [Child to Family Links]")).toInt();
}

// Two grandchildren of the top person through two of its children:
// cousins, whom a convergent chart joins through their grandparents.
QList<int> ChartShotCousins(DbDatabase& db, int top)
{
    // QueryValue() yields a single value, so the ids are joined into one text, such as "4,7,9",
    // and split again here. Without children the text is empty, and SkipEmptyParts then gives an
    // empty list instead of an id 0. The query sets no order for the ids.
    const auto childrenOf = [&db](int parent) {
        QList<int> ids;
        const QString list = db.QueryValue(QStringLiteral(
                                               "SELECT group_concat(c.[Child Ref]) FROM [Child to Family Links] c JOIN "
                                               "[Spouse to Family Links] s ON s.[Family Ref] = c.[Family Ref] "
                                               "WHERE s.[Spouse Ref] = ?"),
                                 {parent})
                                 .toString();
        for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids.append(id.toInt());
        return ids;
    };
    QList<int> cousins;
    // Takes at most one grandchild from each child, so the two come from different parents. With
    // children 4, 5 and 6, of whom 5 is childless, they come from 4 and 6. Fewer than two are
    // returned when the family is too small.
    for (int child : childrenOf(top)) {
        const QList<int> grandchildren = childrenOf(child);
        if (!grandchildren.isEmpty())
            cousins.append(grandchildren.front());
        if (cousins.size() == 2)
            break;
    }
    return cousins;
}

// The name defaults to the table's, and a topPerson of 0 means that the top is looked up. The
// document and its database must exist; they are used without a test.
void TakeChartShot(const ShotContext& context, const ChartShot& shot, const char* name = nullptr, int topPerson = 0)
{
    if (!name)
        name = shot.name;
    DbDatabase& db = *context.doc->GetDatabase();
    CChartOptionsDoc options;
    // The order matters: defaults first, then the lineage for the kind, then the single values, so
    // that no later call resets an earlier choice.
    options.SetDefaults(shot.kind);
    options.m_pDatabaseDoc = context.doc;
    ResetLineageForChartKind(options.GetLineage(), shot.kind);
    // The sample's child links carry no preferred mark.
    options.GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    const int top = topPerson > 0 ? topPerson : ChartShotTop(db);
    // Looked up even when the top person is given, so with the large family it is the largest
    // child id among the sample's and the added rows together.
    const int bottom = ChartShotBottom(db);
    // A descendant chart starts from the top person, a related one needs both ends of the line,
    // and a convergent one the two cousins. An everyone chart keeps the members it got from the
    // reset; the remaining kinds start from the bottom.
    if (shot.kind == CChartOptionsDoc::kDescendant)
        options.GetLineage().m_Members = {top};
    else if (shot.kind == CChartOptionsDoc::kRelated)
        // The line from the tree's top down to its last-born.
        options.GetLineage().m_Members = {top, bottom};
    else if (shot.kind == CChartOptionsDoc::kConvergent) {
        options.GetLineage().m_Members = ChartShotCousins(db, top);
    } else if (shot.kind != CChartOptionsDoc::kEveryone)
        options.GetLineage().m_Members = {bottom};
    options.Value(CChartOptionsDoc::kValueOrientation) = shot.orientation;
    if (shot.sectors) {
        // Each bit of sectors switches one option, but the last two are crossed: bit 2 goes to 18
        // and bit 3 to 17. So 15 sets all four, while 3 sets 15 and 16 and clears 17 and 18. A
        // value of 0 never gets here and leaves the defaults alone.
        options.Value(15) = shot.sectors & 1;
        options.Value(16) = (shot.sectors >> 1) & 1;
        options.Value(18) = (shot.sectors >> 2) & 1;
        options.Value(17) = (shot.sectors >> 3) & 1;
    }
    if (shot.fan) {
        options.Value(24) = 1;
        options.GetLineage().m_UpwardMode = 1;
        options.GetLineage().m_DownwardMode = 1;
        options.GetLineage().m_AncestorMode = 0;
    }
    if (shot.arrangement)
        options.Value(13) = shot.arrangement;
    // The chart keeps using the options through this pointer, so they are declared before it and
    // outlive it.
    CGenChartDoc chart(context.doc, &options);
    const bool made = shot.arrangement == 2 ? GenerateChartLayout(chart) : chart.Generate();
    // The file is named after the shot, so the small and the large picture made from one table row
    // do not overwrite each other.
    const QString path = QDir(*context.scratch).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!made || !chart.ExportPicture(path, CGenDoc::kPng)) {
        SaveShot(nullptr, name);
        return;
    }
    // A time line of 300 lives is a picture wider than Qt reads by default.
    QImageReader::setAllocationLimit(1024);
    // The limit has to be raised before this line, which does the reading. It holds for the whole
    // process and is not set back.
    QImage image(path);
    // Only shrinks, and keeps the proportions: 2800 by 1000 becomes 1400 by 500, and a smaller
    // picture stays as it is.
    if (image.width() > 1400 || image.height() > 1000)
        image = image.scaled(1400, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(image));
    label.resize(image.size());
    label.show();
    SaveShot(&label, name);
}

// The charts of the 300-person family: written into the sample for the
// shot and taken out again, so that the other shots see the sample alone.
void TakeLargeChartShot(const ShotContext& context, const ChartShot& shot, const char* name)
{
    // The graph is held in memory apart from the tables, so it is cleared and rebuilt after the
    // insert and again after the rollback; otherwise the later shots would still meet the added
    // persons. TakeChartShot() returns normally when a chart fails, so the rollback is reached
    // then too, and its chart is already gone by that time.
    DbDatabase& db = *context.doc->GetDatabase();
    db.BeginTrans();
    InsertLivedChartFamilyRows(db, 300);
    context.doc->FamilyGraph().ClearGraphBuilt();
    context.doc->FamilyGraph().BuildFamilyGraph(0, true);
    // The top person is given outright, because a lookup would choose among the sample's persons
    // as well.
    TakeChartShot(context, shot, name, 10001);
    db.Rollback();
    context.doc->FamilyGraph().ClearGraphBuilt();
    context.doc->FamilyGraph().BuildFamilyGraph(0, true);
}

// Add new rows at the end: the registrations below pick theirs by position, and a row put in
// between would give the later names the wrong charts.
const ChartShot kChartShots[] = {
    {"chart-ancestor", CChartOptionsDoc::kAncestor, 0, false, 0},
    {"chart-descendant", CChartOptionsDoc::kDescendant, 0, false, 2},
    {"chart-descendant-horizontal", CChartOptionsDoc::kDescendant, 0, false, 1},
    {"chart-related", CChartOptionsDoc::kRelated, 0, false, 2},
    {"chart-convergent", CChartOptionsDoc::kConvergent, 0, false, 2},
    {"chart-everyone", CChartOptionsDoc::kEveryone, 0, false, 2},
    {"chart-circular", CChartOptionsDoc::kDescendant, 15, false, 2},
    {"chart-fan", CChartOptionsDoc::kAncestor, 3, true, 0},
    {"chart-timeline", CChartOptionsDoc::kEveryone, 0, false, 1, 2},
    {"chart-timeline-leftward", CChartOptionsDoc::kEveryone, 0, false, 3, 2},
};

// No name is passed here, so the picture takes the one in the table row. The registered name
// repeats it and must be kept the same by hand.
const ShotRegistration chartAncestor("chart-ancestor", [](const ShotContext& c) { TakeChartShot(c, kChartShots[0]); });
const ShotRegistration chartDescendant("chart-descendant", [](const ShotContext& c) { TakeChartShot(c, kChartShots[1]); });
const ShotRegistration chartDescendantHorizontal(
    "chart-descendant-horizontal", [](const ShotContext& c) { TakeChartShot(c, kChartShots[2]); });
const ShotRegistration chartRelated("chart-related", [](const ShotContext& c) { TakeChartShot(c, kChartShots[3]); });
const ShotRegistration chartConvergent("chart-convergent", [](const ShotContext& c) { TakeChartShot(c, kChartShots[4]); });
const ShotRegistration chartEveryone("chart-everyone", [](const ShotContext& c) { TakeChartShot(c, kChartShots[5]); });
const ShotRegistration chartCircular("chart-circular", [](const ShotContext& c) { TakeChartShot(c, kChartShots[6]); });
const ShotRegistration chartFan("chart-fan", [](const ShotContext& c) { TakeChartShot(c, kChartShots[7]); });
const ShotRegistration chartTimeline("chart-timeline", [](const ShotContext& c) { TakeChartShot(c, kChartShots[8]); });
const ShotRegistration chartTimelineLeftward(
    "chart-timeline-leftward", [](const ShotContext& c) { TakeChartShot(c, kChartShots[9]); });

} // namespace

// The same kinds on the 300-person family.
const ShotRegistration largeAncestor("chart-300-ancestor", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[0], "chart-300-ancestor"); });
// The name has to be passed for the large family; without it the picture would be saved under the
// small chart's name.
const ShotRegistration largeDescendant("chart-300-descendant", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[1], "chart-300-descendant"); });
// Row 2, the horizontal descendant chart, is left out for the large family, so the index goes from
// 1 to 3.
const ShotRegistration largeRelated("chart-300-related", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[3], "chart-300-related"); });
const ShotRegistration largeConvergent("chart-300-convergent", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[4], "chart-300-convergent"); });
const ShotRegistration largeEveryone("chart-300-everyone", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[5], "chart-300-everyone"); });
const ShotRegistration largeCircular("chart-300-circular", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[6], "chart-300-circular"); });
const ShotRegistration largeFan("chart-300-fan", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[7], "chart-300-fan"); });
// Row 8 has arrangement 2, so this chart goes through GenerateChartLayout() instead of Generate().
// Row 9, the leftward one, has no large picture.
const ShotRegistration largeTimeline("chart-300-timeline", [](const ShotContext& c) { TakeLargeChartShot(c, kChartShots[8], "chart-300-timeline"); });
