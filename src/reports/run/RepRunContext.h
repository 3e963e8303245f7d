// What a report runner works with while it writes the body of one section:
// the report document (its sections, page objects and writer), its options,
// the database, the output format and the section. Progress and cancel go
// through the report: a runner asks Cancelled() between the people it
// writes.
#pragma once

class CGenRepDoc;
class CRepOptionsDoc;
class CRepSection;
class DbDatabase;
class RepFormat;

struct RepRunContext
{
    CGenRepDoc& report;
    CRepOptionsDoc& options;
    DbDatabase& database;
    const RepFormat& format;
    CRepSection& section;

    // Lets the user's input through; true (and the report marked cancelled)
    // when the user cancelled.
    bool Cancelled() const;
};
