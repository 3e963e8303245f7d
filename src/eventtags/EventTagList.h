// The rules of the event tag editor's tag list: which rows a group filter
// and a language filter list, and how filters that hide every row are
// relaxed.
//
// Guarantees:
// - One pass over the tags on their tag index; the list holds row ids only.
// - With a language filter in best-language mode each tag is listed once,
//   by the row whose language matches best (the first on equal scores); in
//   exact mode only rows of exactly that language are listed.
// - The GLOBAL and INITIAL rows are listed by the filters that name them
//   (all, hidden, special rows) and by the group and recent filters when
//   they have the bit; never by the others.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

class CEventTagsSet;

// Group filter values of the list.
enum EventTagGroupFilter : int {
    kTagGroupAll = 0,
    kTagGroupSpecialRows = 21,
};

struct EventTagListFilter
{
    int group = kTagGroupAll;
    int language = 0; // 0: all languages
    bool bestLanguage = true;

    bool operator==(const EventTagListFilter&) const = default;
};

// The values of a row the filters test.
struct EventTagRowFacts
{
    QString tag;
    qint32 flags = 0;
    int secondary = 0;
    bool directional = false;
};

// Whether the group filter lists the row.
bool GroupFilterListsRow(int group, const EventTagRowFacts& row);

struct EventTagListFill
{
    QList<int> ids;       // listed rows, in tag order
    QSet<int> marked;     // listed rows in another primary language than the filter's
    QSet<int> hidden;     // listed rows of hidden tags
    int shownTagRow = 0;  // the listed row of the shown tag, 0 when none
    bool unfinished = false; // probe mode met the shown row unlisted
};

// Walks the set (opened as a table) on its tag index. With probe, stops at
// the shown row when it is not listed.
EventTagListFill FillEventTagList(CEventTagsSet& set, const EventTagListFilter& filter, const QString& shownTag,
    int shownId, bool probe);

// A filter relaxed after a fill that listed nothing: the message to show and
// whether there was anything to relax.
struct EventTagFilterRelaxing
{
    EventTagListFilter filter;
    int message = 0;
    bool relaxed = false;
};

// The next filter to try after current listed nothing; previous is the filter
// of the last fill that listed rows.
EventTagFilterRelaxing RelaxEventTagFilter(const EventTagListFilter& current, const EventTagListFilter& previous);
