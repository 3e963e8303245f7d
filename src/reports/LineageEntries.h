// The rules of the numbered entries of lineage reports that stand apart
// from the report's field writer: which layout an entry takes, which
// content kind each person of it gets, how an entry's children fall into
// relation groups (birth children first), and how a child line begins:
// continuation mark, report number and roman child number, as tab stops
// in RTF and text and as a four-cell table row in HTML.
#pragma once

#include <QList>
#include <QString>

class CGenRepDoc;
class CTableBox;

class CLineageEntries
{
public:
    enum Layout : int { kFamilySheet, kAncestorTree, kPedigreeChart, kOutlineTree, kNarrative };
    // Content kinds of the field writer.
    enum : int { kKindPrincipal, kKindPreferredSpouse, kKindOtherSpouse, kKindChildWithEntry, kKindChildWithoutEntry };

    static Layout ChooseLayout(int reportType, bool ancestorTree, bool pedigreeChart, bool outlineTree);
    // The spouse at index: the preferred one (or, without one, the first) is
    // kind 1, every other kind 2.
    static int SpouseKind(int index, int preferredIndex);
    // A child: in the Ancestor report by its number, elsewhere by whether it
    // has an entry of its own.
    static int ChildKind(int reportType, int number, bool noOwnEntry);

    struct Child {
        int familyId = 0;
        int relation = 0; // 0 for birth children
        bool leftOut = false;
    };
    struct Group {
        int relation = 0;
        QList<int> children; // indexes into the children given
    };
    // The relation groups of the children of one family, in ascending
    // relation order (below 256), each child in its given order.
    static QList<Group> ChildGroups(const QList<Child>& children, int familyId);

    // The start of a child line in RTF and text: mark, tab, number, tab,
    // roman child number with a period (none with numbering system 0 or
    // without an ordinal), tab.
    static QString RomanChildNumber(int ordinal, int numberingSystem);
    static QString ChildLineStart(const QString& mark, const QString& number, const QString& roman);

    // A plain two-style table at the flow position, as wide as the text
    // area, in the body font at nine tenths of its height; not yet added.
    static CTableBox* CreateEntryTable(CGenRepDoc& report);
    // The HTML child line: mark, number and roman number in narrow cells,
    // the child's fields in the rest; added to the report.
    static CTableBox* WriteHtmlChildLine(CGenRepDoc& report, const QString& mark, const QString& number,
        const QString& roman, const QString& fields);
};
