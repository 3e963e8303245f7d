// Where the individual view goes when the user types a name into its
// header's name field (a typed record number is the record view base's).
//
// Guarantees:
// - Typed text reaches the engine only as bound parameters.
// - Nothing is created: a name that names nobody goes nowhere.
#pragma once

#include <QString>

class DbDatabase;

// The answer of a typed number or name.
struct TypedTarget
{
    enum Kind { Stay, Go } kind = Stay;
    int id = 0; // the individual to go to
};

// A typed name, when the user pressed Enter: an empty text means the shown
// individual; otherwise the individual the name lookup finds (it may let the
// user choose among several matches, with the prompt). Go for an individual
// other than the shown one, Stay otherwise.
TypedTarget TargetOfTypedName(DbDatabase& db, const QString& text, int shown, const QString& prompt);
