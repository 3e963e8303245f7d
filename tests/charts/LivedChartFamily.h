// The generated family of the 300-person chart pictures, for the chart
// tests and the screenshot program alike: grown from one founder couple
// (ids from 10001, families from 10001), each couple with up to four
// children born a year apart, a child marrying someone from outside with
// even odds (the last child of the last couple waiting always does, so the
// family grows to the size), and a death 55-84 years after each birth. The
// same people on every run.
#pragma once

#include "platform/db/DbDatabase.h"

#include <QString>

#include <vector>

// Writes the rows in the caller's transaction; returns the last id given.
inline int InsertLivedChartFamilyRows(DbDatabase& db, int size)
{
    unsigned state = 12345;
    const auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    int made = 0;
    int nextFamily = 10000;
    const auto person = [&](bool male, int year) {
        const int id = 10001 + made++;
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date], [To Date]) "
                                  "VALUES (?, ?, ?, ?, ?)"),
            {id, QStringLiteral("Given%1 /Line%2/").arg(id - 10000).arg((id - 10000) % 37),
                male ? QStringLiteral("M") : QStringLiteral("F"), year * 100000 + 1012,
                (year + 55 + int(next() % 30)) * 100000 + 1012});
        return id;
    };
    const auto family = [&](int father, int mother) {
        const int id = ++nextFamily;
        db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"), {id, father, mother});
        for (const int spouse : {father, mother})
            db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                {spouse, id});
        return id;
    };
    struct Couple {
        int family;
        int year;
    };
    std::vector<Couple> queue{{family(person(true, 1700), person(false, 1702)), 1700}};
    size_t at = 0;
    while (made < size && at < queue.size()) {
        const Couple couple = queue[at++];
        const int children = 1 + int(next() % 4);
        const bool lastCouple = at == queue.size();
        for (int c = 0; c < children && made < size; ++c) {
            const bool male = next() % 2 == 0;
            const int child = person(male, couple.year + 25 + c);
            db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                      "VALUES (?, ?, 256)"),
                {child, couple.family});
            if (made < size && (next() % 2 == 0 || (lastCouple && c == children - 1))) {
                const int spouse = person(!male, couple.year + 26 + c);
                queue.push_back({male ? family(child, spouse) : family(spouse, child), couple.year + 25 + c});
            }
        }
    }
    return 10000 + made;
}
