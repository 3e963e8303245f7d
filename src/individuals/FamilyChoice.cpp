/*
 * Picks the family to show from a person's spouse links and builds the captions of numbered lists.
 */
#include "individuals/FamilyChoice.h"

int ChooseCurrentFamily(int candidate, const QList<SpouseFamilyEntry>& entries)
{
    if (entries.isEmpty())
        return 0;
    int preferred = 0;
    // With candidate 6 and families 3, 5 and 8, of which 3 and 8 are preferred, the result is 8.
    for (const SpouseFamilyEntry& entry : entries) {
        if (candidate != 0 && entry.family == candidate)
            return candidate;
        if (entry.linkFlags & CSpousetoFamSet::kPreferredFamily)
            preferred = entry.family;
    }
    return preferred != 0 ? preferred : entries.first().family;
}

QString NumberedCaption(const QString& single, const QString& numbered, int count, int position)
{
    if (count < 2)
        return single + QLatin1Char(':');
    return numbered + QString::number(position) + QLatin1Char(':');
}
