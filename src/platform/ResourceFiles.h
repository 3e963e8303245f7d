#pragma once

#include <QString>

// Writes a built-in resource to a file: the Qt resource ":/<type>/<id>"
// (for example ":/TMR/363", the ZIP archive of the empty database) to path,
// or, when path is empty, to a new temporary file with the prefix "TMRTMP"
// whose name is returned in path. fromProgram chooses the program's own
// resources; the language files carry no resources, so without it the
// resource counts as missing. False when the resource is missing or the file
// cannot be written completely (a partial file is deleted).
bool ExtractResourceToFile(int resourceId, const QString& resourceType, QString& path, bool fromProgram);
