#pragma once

#include <QList>
#include <QString>

class CCitationsSet;
class DbDatabase;

// The filters of the citation picker, as its controls give them.
struct CitationPickFilter
{
    QString nameFilter;     // "*word" contains, "word*" or "word" begins with
    QString idFilter;
    int kindChoice = 0;     // 0 any; k: data-item code k - 1
    int levelChoice = 0;    // 0 any; c: level 6 - c
    int individual = 0;
    int source = 0;
    QString countCondition; // on the number of citations of the cited item

    bool HasExtraFilter() const
    {
        return kindChoice > 0 || levelChoice > 0 || individual > 0 || source > 0 || !countCondition.trimmed().isEmpty();
    }
};

// The text a name filter searches for and how: a filter that starts with
// "*" searches anywhere for the text up to the next "*"; any other one the
// beginning, for the text up to its first "*".
struct CitationTextFilter
{
    QString text;
    bool prefix = true;
};
CitationTextFilter DeriveCitationTextFilter(const QString& nameFilter);

// The row test of the filtered list, for the citation the set stands on.
bool CitationPassesFilter(CCitationsSet& citation, const CitationPickFilter& filter, const CitationTextFilter& text);

// The ids the filtered list shows, read in the order of the citations'
// IndItem index: every citation that passes the row test, then, with a count
// condition, without the citations of data items whose number of
// citations (all of them, passing or not) fails it.
QList<int> FilterCitations(DbDatabase& database, const CitationPickFilter& filter);

// The ids the unfiltered list shows: every citation in id order.
QList<int> AllCitationIds(DbDatabase& database, bool descending);
