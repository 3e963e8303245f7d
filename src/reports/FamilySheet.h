// Family sheets: each family group as one table. The principal person, the
// chosen spouse with the other spouses of both, the couple's family events,
// and the children grouped under relation headings; in form style empty
// child rows and a form footer for handwritten entries follow.
//
// The rows of a person (the labelled facts the report's field writer gives
// it) come in with the person; this writer decides which persons are
// written, in which role and order, the relation headings, the fonts and
// styles of the table and the form parts. Cell texts are plain: the table
// escapes them for RTF and HTML and writes no markup into text output.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class CGenRepDoc;
class CRepOptionsDoc;
class CTableBox;

// One labelled row of a person or of a couple.
struct FamilySheetFact {
    QString label;
    QString text;
    // The text is in the report's rich form (it carries note marks).
    bool rich = false;
};

struct FamilySheetPerson {
    int id = 0;
    int sex = 2; // 0 male, 1 female, 2 unknown
    QList<FamilySheetFact> facts;
};

// A spouse of a spouse (other than the principal), with their couple events.
struct FamilySheetPartner {
    FamilySheetPerson person;
    QList<FamilySheetFact> coupleEvents;
};

struct FamilySheetSpouse {
    FamilySheetPerson person;
    // The couple's family (0: none found) and whether the principal is its
    // father.
    int familyId = 0;
    bool principalIsFather = true;
    QList<FamilySheetFact> coupleEvents;
    QList<FamilySheetPartner> otherSpouses;
};

struct FamilySheetChild {
    FamilySheetPerson person;
    // The family the child belongs to and its relation flags: the father's
    // relation kind in the low nibble, the mother's in the next.
    int familyId = 0;
    int relation = 0;
    bool noOwnEntry = false;
};

struct FamilySheetFamily {
    bool hasPrincipal = true;
    FamilySheetPerson principal;
    QList<FamilySheetSpouse> spouses;
    int preferredSpouse = -1; // index into spouses
    QList<FamilySheetChild> children;
};

// What the sheet needs beyond the report options' family choice, tree-line
// style, person-group mask and fonts.
struct FamilySheetSettings {
    int chosenSpouseId = 0;
    bool listChildren = true;
    bool form = false;
    int blankChildRows = 4;
    // The labels of the rows written for nobody (blank spouse and child rows).
    QList<QString> blankLabels;
    // The labels of a form's empty child rows (the blank labels without them).
    QList<QString> blankChildLabels;
};

// Whether the report's family sheets are forms to fill in by hand: the
// family group style of the Family report.
bool FamilySheetFormStyle(const CRepOptionsDoc& options);

class CFamilySheet
{
public:
    // Table style indexes, in the order they are added.
    enum : int { kLabelStyle, kBodyStyle, kPrincipalLabelStyle, kPrincipalStyle, kSpouseStyle, kChildStyle };
    // Roles of the rows.
    // A role is also the media setting the pictures of its rows follow; the
    // family role carries the pictures of the couple's family, at the head
    // and foot of the sheet.
    enum : int { kRolePrincipal, kRoleChosenSpouse, kRoleOtherSpouse, kRoleChild, kRoleChildNoEntry, kRoleFamily };
    // Where a role's pictures go: before or after the person's rows.
    enum : int { kPicturesBefore = 0, kPicturesAfter = 1 };
    static constexpr quint32 kHeadingShade = 0xF4F4F4;

    CFamilySheet(CGenRepDoc& report, FamilySheetSettings settings);

    // The relation heading of a relation kind (mask 0x0F father, 0xF0
    // mother); plural when more children of it follow. By default the
    // record model's relation text.
    std::function<QString(int mask, int relation, bool plural)> relationHeading;

    // Writes the family's sheet (one per family with family choice 3, each
    // on a new page); the tables added to the report.
    QList<CTableBox*> WriteFamilySheet(const FamilySheetFamily& family);

    // The spouse the family choice picks: an index into the spouses, -1 for none.
    int ChooseSpouse(const FamilySheetFamily& family) const;

private:
    CTableBox* StartTable();
    void WritePerson(CTableBox& table, const QList<FamilySheetFact>& facts, int role, const QString& number);
    // A person's rows with the pictures of the role before and after them
    // (where the role's media setting puts them).
    void WritePersonWithPictures(CTableBox& table, const FamilySheetPerson& person, int role, const QString& number);
    // Collects the media of a record for a role (a person's, or with the
    // family role the family's) and places those of a position (0 before
    // the rows, 1 after them) as picture rows of the table.
    void CollectRolePictures(int recordId, int familyId, int role);
    void PlaceRolePictures(CTableBox& table, int recordId, int role, int position);
    void WriteHeading(CTableBox& table, const QString& text);
    void EndRowGroup(CTableBox& table);
    void WriteSheet(CTableBox& table, const FamilySheetFamily& family, int spouse);

    CGenRepDoc& m_report;
    FamilySheetSettings m_settings;
};
