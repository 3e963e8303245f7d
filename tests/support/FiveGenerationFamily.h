// A family of five generations for the tests that walk a family graph
// (charts, relationships): a second wife, half siblings, double first
// cousins and a cousin marriage. Families marry in the order of their IDs.
#pragma once

#include "platform/db/DbDatabase.h"

#include <QString>

inline void InsertFiveGenerationFamily(DbDatabase& db)
{
    // Adam x Eve (101): John, Mary. Adam x Lilith (102): Abel.
    // John x Jane (103): Peter, Seth. Mary x Paul (104): Anna, Lea.
    // Peter x Rose (105): Luke. Anna x Mark (106): Ruth.
    // Luke x Sara (107): Tim. Ruth x Otto (108): Ida. Ida x Max (109): Leo.
    // Abel x Zilla (110): Enos. Seth x Lea (130): Noah.
    // Carl x Dora (120): Ben, Dan. Hugo x Iris (121): Fay, Gail.
    // Ben x Fay (122): Jack. Dan x Gail (123): Kate.
    const char* people[][3] = {{"1", "Adam /Stone/", "M"}, {"2", "Eve /Hill/", "F"}, {"3", "John /Stone/", "M"},
        {"4", "Mary /Stone/", "F"}, {"5", "Lilith /Moon/", "F"}, {"6", "Abel /Stone/", "M"}, {"7", "Jane /Fox/", "F"},
        {"8", "Peter /Stone/", "M"}, {"9", "Paul /Reed/", "M"}, {"10", "Anna /Reed/", "F"}, {"11", "Rose /Bay/", "F"},
        {"12", "Luke /Stone/", "M"}, {"13", "Mark /Ash/", "M"}, {"14", "Ruth /Ash/", "F"}, {"15", "Tim /Stone/", "M"},
        {"16", "Sara /Ray/", "F"}, {"17", "Otto /Elm/", "M"}, {"18", "Ida /Elm/", "F"}, {"19", "Max /Oak/", "M"},
        {"20", "Leo /Oak/", "M"}, {"21", "Zilla /Dew/", "F"}, {"22", "Enos /Stone/", "M"}, {"30", "Carl /Gray/", "M"},
        {"31", "Dora /Gray/", "F"}, {"32", "Ben /Gray/", "M"}, {"33", "Dan /Gray/", "M"}, {"34", "Hugo /Vale/", "M"},
        {"35", "Iris /Vale/", "F"}, {"36", "Fay /Vale/", "F"}, {"37", "Gail /Vale/", "F"}, {"38", "Jack /Gray/", "M"},
        {"39", "Kate /Gray/", "F"}, {"40", "Noah /Stone/", "M"}, {"41", "Seth /Stone/", "M"}, {"42", "Lea /Reed/", "F"}};
    for (const auto& p : people) {
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
            {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
    }
    const int families[][3] = {{101, 1, 2}, {102, 1, 5}, {103, 3, 7}, {104, 9, 4}, {105, 8, 11}, {106, 13, 10},
        {107, 12, 16}, {108, 17, 14}, {109, 19, 18}, {110, 6, 21}, {120, 30, 31}, {121, 34, 35}, {122, 32, 36},
        {123, 33, 37}, {130, 41, 42}};
    for (const auto& f : families) {
        db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES (?, ?, ?, ?)"),
            {f[0], f[1], f[2], 180001012 + f[0] * 100000});
        db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {f[1], f[0]});
        db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {f[2], f[0]});
    }
    const int children[][2] = {{3, 101}, {4, 101}, {6, 102}, {8, 103}, {10, 104}, {12, 105}, {14, 106}, {15, 107},
        {18, 108}, {20, 109}, {22, 110}, {32, 120}, {33, 120}, {36, 121}, {37, 121}, {38, 122}, {39, 123}, {40, 130},
        {41, 103}, {42, 104}};
    for (const auto& c : children) {
        db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                  "VALUES (?, ?, 256)"),
            {c[0], c[1]});
    }
}
