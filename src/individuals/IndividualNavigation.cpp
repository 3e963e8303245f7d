/*
 * Turns a typed name into a move to another individual by way of the name lookup, whose flags keep
 * it from adding anyone.
 */
#include "individuals/IndividualNavigation.h"

#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"

TypedTarget TargetOfTypedName(DbDatabase& db, const QString& text, int shown, const QString& prompt)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    CIndNamesSet names(&db);
    CIndividualsSet people(&db);
    if (!names.OpenChecked() || !people.OpenChecked())
        return {};
    const int found = names.FindIndividual(typed, -1, -1, -1, prompt, &people, QString(),
        CIndNamesSet::kFindNeverAdd | CIndNamesSet::kFindNoPickerIfNone);
    // No match and the individual already shown both give the default answer, Stay.
    if (found <= 0 || found == shown)
        return {};
    return {TypedTarget::Go, found};
}
