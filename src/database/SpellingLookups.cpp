#include "database/SpellingLookups.h"

#include "database/TamrixDoc.h"
#include "model/IndNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/AppServices.h"
#include "platform/db/DbException.h"
#include "prefs/SpellChecker.h"

namespace {

DbDatabase* ActiveDatabase()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    return doc ? doc->GetDatabase() : nullptr;
}

} // namespace

bool IsPlaceNameOfActiveDatabase(const QString& word)
{
    DbDatabase* db = ActiveDatabase();
    if (!db || word.trimmed().isEmpty())
        return false;
    try {
        // The column's collation ignores letter case, as the name index does.
        return db->QueryValue(QStringLiteral("SELECT 1 FROM [Place Names] WHERE [Name] = ? LIMIT 1"),
                              {word.trimmed()})
            .isValid();
    } catch (const DbException&) {
        return false;
    }
}

bool IsIndividualNameOfActiveDatabase(const QString& word)
{
    DbDatabase* db = ActiveDatabase();
    if (!db || word.trimmed().isEmpty())
        return false;
    try {
        CIndNamesSet names(db);
        names.Open();
        const bool found = names.LookupName(word, 0, 0, 0, CIndNamesSet::kLookupNames, -1) != 0;
        // The lookup's state is shared by every name set: leave none behind
        // for a picker that starts its own.
        CIndNamesSet::ResetLookup();
        return found;
    } catch (const DbException&) {
        CIndNamesSet::ResetLookup();
        return false;
    }
}

void InstallSpellingLookups(CSpellChecker& checker)
{
    checker.SetPlaceNameLookup(IsPlaceNameOfActiveDatabase);
    checker.SetIndividualNameLookup(IsIndividualNameOfActiveDatabase);
}
