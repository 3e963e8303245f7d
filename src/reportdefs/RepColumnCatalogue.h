// The columns a list report can show: the column groups of each list report
// type, the catalogue of every available column built from the groups'
// names, the default columns of a new report, the text that names a chosen
// column, and the list of chosen columns that the list columns page edits
// before it stores them into the report options.
//
// Guarantees:
//   * Types that are no list reports have an empty catalogue.
//   * An entry's variant is the position of its name in the group's names,
//     which is the sub-kind of the group's kind whose cells the column
//     shows; an empty name (a sub-kind no list uses) offers no entry but
//     keeps the later variants in place. Columns are stored by kind and
//     variant, never by their label.
//   * A new report starts with the first column (the record's id number)
//     and the first one named "Name", "Short Title", "Reference Name",
//     "Citation" or "Mailing Name"; labels and envelopes start
//     with the address lines.
//   * The chosen list refers to its working columns by index; removing a row
//     keeps the column in the working columns, but only listed columns are
//     stored, in row order.
//   * The options' variant-1 flag is set exactly when a stored column of a
//     kind with a second form (9, 10, 11, 15, 16, 22, 29, 34) has variant 1.
#pragma once

class DbDatabase;

#include "reportdefs/RepSelections.h"

#include <QList>
#include <QString>

class CRepOptionsDoc;

struct CRepColumnGroup
{
    virtual ~CRepColumnGroup() = default;
    QString name;
    int kind = 0;
    int names = 0;       // string id of the ";"-separated column names
    int label = 0;       // string id of the options label; 0 generic
    int secondLabel = 0;
    int optionSource = 0; // < 0 a database list, > 0 a string of choices
    int hasOptions = 1;
    int hasChoices = 1;
};

// One entry of a group's choices (the check-combo's items).
struct RepColumnChoice
{
    QString text;
    int bit = 0;
    QString code; // a choice read from the database: its code (an event tag)
};

class CRepColumnCatalogue
{
public:
    void Configure(int reportType);
    int reportType() const { return m_type; }

    const QList<CRepColumnGroup>& groups() const { return m_groups; }
    const QList<CRepField>& entries() const { return m_entries; }
    // The catalogue indexes of a group's columns (group 0: all).
    QList<int> EntriesOfGroup(int group) const;
    // Of those, the index within them of the first default name; -1 none.
    int DefaultRow(int group) const;
    // The catalogue indexes of a new report's columns.
    QList<int> DefaultColumns(int subtype) const;
    // The choices of a group's check-combo: the default first.
    QList<RepColumnChoice> ChoicesOf(int group) const;
    // What a group offers when its choices come from the database: the
    // default first, then the event tags by name, each with its tag as its
    // code (chosen ones read as ";TAG;..."; an events column's too), the
    // roles a person takes in events by name ("!TAG" the reverse side of
    // a directional tag), or the individual or media flags by name, each
    // with the code its cells look for ("%" first).
    // For other groups ChoicesOf.
    QList<RepColumnChoice> DatabaseChoicesOf(int group, DbDatabase* db) const;
    // The text of the options label of a group; empty when it takes none.
    QString OptionsLabel(int group) const;
    const CRepColumnGroup* GroupOf(const CRepField& column) const;

    // A chosen column made from a catalogue entry with the page's settings.
    CRepField MakeColumn(int entry, int markerChoice, const QString& qualifier, bool brackets, int selectBits,
                         const QString& selectList) const;
    static CRepField LineBreak();
    // The shown label and heading of a column from its choices: one checked
    // tag or one checked choice names the column.
    void RebuildLabels(CRepField& column) const;
    // A column read from a file takes the name its kind and variant have
    // now (files saved before the names followed the sub-kinds hold other
    // names), and its shown label and heading are built again from it; a
    // heading the user gave (one that is neither the stored name nor the
    // stored shown label) stays. Columns of no catalogue entry are left.
    void Relabel(CRepField& column) const;

    // The text of a chosen row: the shown label (capitals with bit 1), the
    // heading in quotes when it differs, the qualifier in brackets or
    // braces, " (1)" for a column of the second marker in a group with
    // choices, " *" with the mark; with withParentheses, parentheses around
    // it all when bit 4 is set without the mark.
    QString RowText(const CRepField& column, bool withParentheses) const;

private:
    int m_type = 0;
    QList<CRepColumnGroup> m_groups;
    QList<CRepField> m_entries;
};

// The values of one column that the column properties dialog edits.
struct RepColumnEdit
{
    bool editable = false; // a column of a group with a kind
    QString groupName, heading, qualifier, name, shownLabel;
    bool capitals = false, brackets = false, mark = false, parentheses = false;
    int markerChoice = -1;
    int selectBits = 0;
    QString selectList;

    static RepColumnEdit From(const CRepField* column, const CRepColumnCatalogue& catalogue);
    // Writes the values into the column (the heading only when the change
    // did not come from the choices) and rebuilds its labels.
    void ApplyTo(CRepField& column, const CRepColumnCatalogue& catalogue, bool fromChoices) const;
};

// The chosen columns being edited: working columns and the rows that list
// them.
class CRepColumnList
{
public:
    void Load(const CRepOptionsDoc& options);
    void Store(CRepOptionsDoc& options) const;
    void Clear();

    // Appends a working column and its row; the row's index.
    int Append(const CRepField& column);
    bool RemoveRow(int row);
    CRepField* ColumnOfRow(int row);
    const CRepField* ColumnOfRow(int row) const;
    int rowCount() const { return int(m_rows.size()); }
    const QList<int>& rows() const { return m_rows; }

private:
    QList<CRepField> m_working;
    QList<int> m_rows;
};
