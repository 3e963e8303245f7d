// The body sections of a report about people, rebuilt from its person
// selection before the report is run: a heading section for each key
// person and, for ancestor and descendant reports, one section per
// generation of that person; calendars and list reports get their own
// sections. Sections of people no longer chosen go; a report about nobody
// keeps one default section.
//
// Guarantees:
//   * Sections the user made for other purposes (contents, sources, index,
//     endnotes, included files) are kept in their order; the front and back
//     matter go back to their natural places when sections were added.
//   * A saved query that cannot be run, or a missing query file, skips its
//     entry: the query's message is collected, never shown here.
//   * Titles the user gave are kept unless titles are forced.
#pragma once

#include <QString>
#include <QStringList>

class CRepOptionsDoc;
class CTamrixDoc;
class DbDatabase;

namespace KeyPersonSections {

// The report types that get one section per generation of a key person.
bool WantsGenerationSections(int reportType);

// Rebuilds the body sections for the report type and the selection; true
// when a section was added. The messages of queries that could not be run
// go to errors when given.
bool PrepareSections(CRepOptionsDoc& options, CTamrixDoc& document, bool forceTitles, QStringList* errors = nullptr);

// Makes or updates the heading section of one key person (entry: the
// selection entry it came from, 0 first; counter: the key people so far,
// advanced here) and its generation sections; true when one was added.
bool AddKeyPersonSections(CRepOptionsDoc& options, DbDatabase& db, int id, int entry, int& counter, bool forceTitles);

} // namespace KeyPersonSections
