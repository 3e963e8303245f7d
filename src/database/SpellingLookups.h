// The spelling checker's place and individual-name lookups on the active
// database: a capitalised word the user has recorded as a place or as a
// person's name is not a misspelling.
//
// Guarantees:
//   * The lookups ask whichever database is active when a word is checked,
//     so they follow the user from one open database to another and find
//     nothing while none is open.
//   * The word reaches the database only as a bound key.
//   * An engine error while looking up counts as "not found": the word is
//     then checked against the dictionaries as usual.
#pragma once

#include <QString>

class CSpellChecker;

// An exact place name (letter case ignored) of the active database.
bool IsPlaceNameOfActiveDatabase(const QString& word);
// A name the individual-name lookup finds in the active database.
bool IsIndividualNameOfActiveDatabase(const QString& word);
// Sets both lookups as the checker's hooks.
void InstallSpellingLookups(CSpellChecker& checker);
