// The line that introduces a group of children in a numbered lineage entry:
// the relation of the group, the parents' names with their index
// references and the family's citations, the facts the children share,
// and the closing colon. The line carries the report's markup codes; the
// entry writer resolves them with the rest of its paragraph.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class CGenRepDoc;

// A parent as the line names it.
struct RelationLineParent {
    int id = 0;
    int sex = 2; // 0 male, 1 female
    bool living = false;
    // The couple's family is an unmarried couple (spouse entries only).
    bool unmarried = false;
    QString givenName;
    QString plainName;
    QString surname;
    // The entry's index reference (its number in the report), or empty.
    QString indexReference;
};

// A fact the children share, as the narrative tracker reduced it: an event
// tag, the place (0: none) and whether only the fact, not the place, is
// shared.
struct RelationLineFact {
    int placeId = 0;
    QString tag;
    bool placeDiffers = false;
};

struct RelationLineGroup {
    int childCount = 0;
    int spouseOrdinal = 1;
    int spouseCount = 1;
    // 0 for birth children; else the father's relation kind in the low
    // nibble and the mother's in the high nibble.
    int relation = 0;
    // The couple's family, when found, and whether the principal is its father.
    int familyId = 0;
    bool principalIsFather = true;
    QList<RelationLineFact> sharedFacts;
};

class CChildRelationLine
{
public:
    explicit CChildRelationLine(CGenRepDoc& report);

    // Clause flags of the report's sentences (0x1 and 0x100 select the
    // heading-first opening) and the content level (3 or more: living
    // couples are not named).
    unsigned clauseFlags = 0;
    int contentLevel = 0;
    int language = 0;
    // The citation codes of a family (none: no citations).
    std::function<QString(int familyId)> familyCitations;
    // The place phrase of a place with its index entries ("in York").
    std::function<QString(int placeId)> placePhrase;
    // The relation heading of a relation kind for a parent's nibble; plural
    // when more than one child follows. By default the record model's text.
    std::function<QString(int mask, int relation, bool plural)> relationHeading;
    // The families whose citations the report has written.
    QSet<int> citedFamilies;

    QString FormatRelationLine(const RelationLineParent& principal, const RelationLineParent& spouse,
        const RelationLineGroup& group);

private:
    CGenRepDoc& m_report;
};
