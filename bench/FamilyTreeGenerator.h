// A generated family database for benchmarks: founder couples and their
// descendants, generation after generation, each child marrying someone from
// outside with even odds (so lines die out and new founders come in), until
// the database holds the individuals and families asked for. People get birth dates by generation; every child link
// is preferred. Deterministic: the same sizes give the same database.
#pragma once

#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <QString>

#include <algorithm>
#include <deque>
#include <vector>

struct GeneratedFamilyTree
{
    int individuals = 0;
    int families = 0;
    int childLinks = 0;
    // Two descendants of the first founder couple down different children,
    // as deep as the tree goes: distant cousins.
    int cousinA = 0;
    int cousinB = 0;
    int cousinDepth = 0;
};

// Fills an empty family database; one transaction.
inline GeneratedFamilyTree GenerateFamilyTree(DbDatabase& db, int individuals, int families)
{
    GeneratedFamilyTree tree;
    struct Person
    {
        int root = -1;   // the founder family of the line, -1 for someone married in
        int branch = -1; // the founder's child the line goes through
        int depth = 0;   // generations below the founders
        bool male = false;
        bool married = false;
    };
    std::vector<Person> people(size_t(individuals) + 1);
    db.BeginTrans();
    DbStatement addPerson(db.Handle(), QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], "
                                                      "[From Date]) VALUES (?, ?, ?, ?, ?)"));
    DbStatement addFamily(db.Handle(), QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], "
                                                      "[Marriage Date]) VALUES (?, ?, ?, ?)"));
    DbStatement addSpouse(db.Handle(), QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], "
                                                      "[Family Ref]) VALUES (?, ?)"));
    DbStatement addChild(db.Handle(), QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], "
                                                     "[Family Ref], [Flags]) VALUES (?, ?, 256)"));
    int nextPerson = 0;
    const auto person = [&](bool male, int depth) {
        const int id = ++nextPerson;
        addPerson.Reset();
        addPerson.BindAll({id, QStringLiteral("Given%1 /Surname%2/").arg(id).arg(id % 997),
            QStringLiteral("Surname%1").arg(id % 997), male ? QStringLiteral("M") : QStringLiteral("F"),
            (1500 + 25 * depth % 500) * 100000 + (1 + id % 12) * 1000 + (1 + id % 28) * 10 + 2});
        addPerson.Step();
        people[size_t(id)].depth = depth;
        people[size_t(id)].male = male;
        return id;
    };
    struct Couple
    {
        int id;
        int husband;
        int wife;
        int depth;
    };
    const auto family = [&](int husband, int wife, int depth) {
        const int id = ++tree.families;
        addFamily.Reset();
        addFamily.BindAll({id, husband, wife, (1520 + 25 * depth % 500) * 100000 + 6012});
        addFamily.Step();
        people[size_t(husband)].married = people[size_t(wife)].married = true;
        for (const int spouse : {husband, wife}) {
            addSpouse.Reset();
            addSpouse.BindAll({spouse, id});
            addSpouse.Step();
        }
        return Couple{id, husband, wife, depth};
    };
    std::deque<Couple> queue;
    static constexpr int kChildren[] = {2, 2, 1, 3, 2, 0, 2, 3, 1, 2, 1, 3, 2};
    unsigned pattern = 0;
    unsigned lcg = 12345;
    while (nextPerson < individuals) {
        if (queue.empty()) {
            if (tree.families >= families || nextPerson + 2 > individuals) {
                person(nextPerson % 2 == 0, 0); // someone without a family
                continue;
            }
            const int husband = person(true, 0);
            const int wife = person(false, 0);
            const Couple founders = family(husband, wife, 0);
            people[size_t(husband)].root = people[size_t(wife)].root = founders.id;
            queue.push_back(founders);
            continue;
        }
        const Couple parents = queue.front();
        queue.pop_front();
        const int count = kChildren[pattern++ % std::size(kChildren)];
        for (int c = 0; c < count && nextPerson < individuals; ++c) {
            lcg = lcg * 1103515245u + 12345u;
            const bool male = (lcg >> 16) & 1;
            const int child = person(male, parents.depth + 1);
            addChild.Reset();
            addChild.BindAll({child, parents.id});
            addChild.Step();
            ++tree.childLinks;
            Person& p = people[size_t(child)];
            const Person& father = people[size_t(parents.husband)];
            const Person& mother = people[size_t(parents.wife)];
            const Person& line = father.root >= 0 ? father : mother;
            p.root = line.root;
            p.branch = parents.depth == 0 ? child : line.branch;
            if (tree.families < families && nextPerson < individuals && ((lcg >> 8) % 100) < 52) {
                const int partner = person(!male, parents.depth + 1);
                queue.push_back(male ? family(child, partner, parents.depth + 1) : family(partner, child, parents.depth + 1));
            }
        }
    }
    // The families still missing: people who stayed single marry each other,
    // without children (a husband from early in the file, a wife from late).
    int husband = 1;
    int wife = nextPerson;
    while (tree.families < families) {
        while (husband <= nextPerson && (people[size_t(husband)].married || !people[size_t(husband)].male))
            ++husband;
        while (wife >= 1 && (people[size_t(wife)].married || people[size_t(wife)].male))
            --wife;
        if (husband > nextPerson || wife < 1)
            break;
        family(husband, wife, people[size_t(husband)].depth);
    }
    db.CommitTrans();
    tree.individuals = nextPerson;
    // The founder couple whose two deepest lines down different children
    // go deepest: their ends are distant cousins.
    struct Line
    {
        int id = 0;
        int depth = -1;
        int branch = -1;
    };
    std::vector<Line> best(size_t(tree.families) + 1), second(size_t(tree.families) + 1);
    for (int id = 1; id <= nextPerson; ++id) {
        const Person& p = people[size_t(id)];
        if (p.root <= 0 || p.branch <= 0)
            continue;
        Line& first = best[size_t(p.root)];
        Line& next = second[size_t(p.root)];
        const Line line{id, p.depth, p.branch};
        if (line.depth > first.depth) {
            if (first.branch != line.branch)
                next = first;
            first = line;
        } else if (line.branch != first.branch && line.depth > next.depth) {
            next = line;
        }
    }
    for (size_t root = 1; root < best.size(); ++root) {
        if (second[root].depth > tree.cousinDepth) {
            tree.cousinDepth = second[root].depth;
            tree.cousinA = best[root].id;
            tree.cousinB = second[root].id;
        }
    }
    return tree;
}
