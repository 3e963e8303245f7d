// Whether a media record's file may be handed to the desktop to open. A
// stored path comes from the database, which may come from anywhere (an
// imported GEDCOM file, a database from someone else), so it is treated as
// a name of data, never as a program: what could run is refused, and a
// file that is not of a known document type is opened only after the user
// agrees.
//
// Guarantees:
//   * A file with an execute permission bit, a desktop entry, a script or
//     program by its extension, or a file that starts with "#!" is refused,
//     whatever its extension claims.
//   * A web address is opened only with the http, https or ftp scheme.
//   * Only the file's permissions and first two bytes are read.
#pragma once

#include <QString>

enum class MediaOpenDecision {
    kOpen,     // a known document type (or a web address): open it
    kAsk,      // not a known type: open only when the user agrees
    kRefuse,   // it could run as a program: never open it
    kNotFound, // no such file
};

// The decision for a resolved path or a web address.
MediaOpenDecision DecideMediaOpening(const QString& path);
