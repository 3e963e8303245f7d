// A man with three wives and children of every kind of parentage, opened
// as a document, and the charts of it generated with boxes of one size.
#pragma once

#include "ChartFamilies.h"

#include <QList>
#include <QString>

#include <memory>

// Paul (1) x Ann (2): Bob, born to them.
// Paul x Beth (3): Cid, adopted by both; Dan, fostered by Paul with a
// placeholder father's record; Eve, born to them (the birth mark wins).
// Paul x Cora (4): Fay, adopted by Paul only; Gus, Cora's step-son.
// With grandchildren, Bob x Zoe: Hal, Ivy.
inline void InsertThreeFamilies(DbDatabase& db, bool withGrandchildren)
{
    const char* people[][3] = {{"1", "Paul /Three/", "M"}, {"2", "Ann /One/", "F"}, {"3", "Beth /Two/", "F"},
        {"4", "Cora /Four/", "F"}, {"11", "Bob /Three/", "M"}, {"12", "Cid /Three/", "M"}, {"13", "Dan /Three/", "M"},
        {"14", "Eve /Three/", "F"}, {"15", "Fay /Three/", "F"}, {"16", "Gus /Three/", "M"}, {"17", "Zoe /Ash/", "F"},
        {"18", "Hal /Three/", "M"}, {"19", "Ivy /Three/", "F"}};
    for (const auto& p : people) {
        const int id = QString::fromLatin1(p[0]).toInt();
        if (id > 16 && !withGrandchildren)
            continue;
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
            {id, QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
    }
    const int families[][3] = {{201, 1, 2}, {202, 1, 3}, {203, 1, 4}, {204, 11, 17}};
    for (const auto& f : families) {
        if (f[0] == 204 && !withGrandchildren)
            continue;
        db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES (?, ?, ?, ?)"),
            {f[0], f[1], f[2], 180001012 + (f[0] - 200) * 100000});
        db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {f[1], f[0]});
        db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {f[2], f[0]});
    }
    // [Flags]: low nibble the code to the father, the next to the mother
    // (1 adopted, 2 foster, 3 step), 0x100 preferred, 0x200 birth,
    // 0x800 the father only a placeholder.
    const int children[][3] = {{11, 201, 0x100}, {12, 202, 0x111}, {13, 202, 0x902}, {14, 202, 0x311},
        {15, 203, 0x101}, {16, 203, 0x130}, {18, 204, 0x100}, {19, 204, 0x100}};
    for (const auto& c : children) {
        if (c[1] == 204 && !withGrandchildren)
            continue;
        db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, ?)"),
            {c[0], c[1], c[2]});
    }
}

// The three families opened; generate() builds a chart of them, each box
// measured 100 by 50.
class ThreeFamiliesChartTest : public OpenDocumentTest
{
protected:
    explicit ThreeFamiliesChartTest(bool withGrandchildren) : m_withGrandchildren(withGrandchildren) {}

    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertThreeFamilies(*db, m_withGrandchildren);
        doc->FamilyGraph();
    }
    void generate(int kind, const QList<int>& members, int relationMode = -1)
    {
        options = std::make_unique<CChartOptionsDoc>();
        SetChartKind(*options, doc.get(), kind, members);
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        MeasureBoxesAtOneSize(*chart);
        if (relationMode >= 0)
            chart->m_nRelationLabelMode = relationMode;
        ASSERT_TRUE(chart->Generate());
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;

private:
    bool m_withGrandchildren;
};
