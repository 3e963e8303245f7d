#pragma once

#include <QList>
#include <QString>

class DbDatabase;

// The citations of one data item (the shown one and its siblings) as the
// citation pages list and step through them: in [Sequence] order, each
// named by its source.
struct CitationSibling
{
    int id = 0;
    int source = 0;
    bool sourceFound = false;
    QString label;
    // The assessment the data-item page lists.
    int support = 0;
    int credibility = 0;
    QString rationale;
    bool exclude = false;
};

class CSourcesSet;

// How the citation pages name the current source: its display name, or
// its title when it has no name.
QString CitedSourceName(CSourcesSet& source);

// The citations of the item; the label is the source's display name, the
// source word and id in brackets for a source that no longer exists, or
// the "no source" text with the citation's id.
QList<CitationSibling> ListCitationSiblings(DbDatabase& db, int code, int ref);

// The 0-based index of the citation in the list; -1 when it is not listed.
int IndexOfSibling(const QList<CitationSibling>& siblings, int id);

// The sibling a step of +1 or -1 from the shown citation reaches: after the
// last comes the first, before the first (or from an unlisted one) the
// last. The shown id itself when there is no other.
int StepSibling(const QList<CitationSibling>& siblings, int shown, int step);
