#pragma once

#include "eventtags/FieldCodeCatalogue.h"

#include <QChar>
#include <QString>

// What the field codes dialog's controls say about the code being built.
struct FieldCodeOptions
{
    int entry = -1;        // the catalogue entry; -1 none
    int placeForm = 0;     // 1: the "N" form of a place code
    int recordId = 0;
    int nameId = 0;
    int personForm = 0;    // 1 "P", 2 "D", 3 "I", 4 "X"
    int letterCase = 0;    // 1 "m", 2 "f", 3 "u", 4 "o"
    int mark = 0;          // 1 "+", 2 "~", 3 "=", 4 "-"
    bool query = false;        // leading "?"
    bool leadingBang = false;  // leading "!"
    bool trailingBang = false; // trailing "!"
    bool parentheses = false;
    bool percent = false;
    bool apostrophe = false;
    bool quote = false;
};

// The code of a code text without its record number and marks: no leading
// digit, no leading "G", "R" or "A", and "LN" as "L".
QString ReducedFieldCode(const QString& code);
// The kind of record a code's number names: 'E' events, 'L' places, 'Q'
// place names (the "N" form), 'S' citations (the sentence engine reads
// [S n] as citation n), else 'I' individuals.
QChar FieldCodeRecordKind(const QString& code, int placeForm);

// The code text the options build (brackets included where they belong).
QString BuildFieldCode(const CFieldCodeCatalogue& catalogue, const FieldCodeOptions& options);
// Takes a typed or starting code apart into the options; an id found for a
// name code is the name id (the caller finds its individual).
FieldCodeOptions ParseFieldCode(const CFieldCodeCatalogue& catalogue, QString text);
// The formatted-text fragment that Insert returns for a code text: in
// brackets, its backslashes and braces escaped, and coloured as a field
// code unless it is a layout code. Empty for an empty code.
QString FieldCodeFragment(const CFieldCodeCatalogue& catalogue, int entry, QString code);

// Which of the dialog's option controls are shown and enabled, and how the
// mark options read.
struct FieldCodeControls
{
    bool marksShown = false;
    int markLabels[5] = {0, 0, 0, 0, 0}; // string ids
    bool markEnabled[5] = {false, false, false, false, false};
    bool personFormShown = false; // person form and case combos, "%"
    bool percentEnabled = false;
    bool quotesShown = false;
    bool quotesEnabled = false;
    bool affixesEnabled = true;   // leading "?", leading and trailing "!", parentheses
    bool nameEnabled = false;
    bool recordEnabled = false;
    bool recordEditEnabled = false;
};
// category is the combo's when no entry is chosen.
FieldCodeControls GetFieldCodeControls(const CFieldCodeCatalogue& catalogue, const FieldCodeOptions& options,
    int category, bool individualExists);
