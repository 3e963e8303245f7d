#pragma once

#include <QString>

#include <functional>

// Writes a built-in resource to a file: the Qt resource ":/<type>/<id>"
// (for example ":/TMR/363", the ZIP archive of the empty database) to path,
// or, when path is empty, to a new temporary file with the prefix "TMRTMP"
// whose name is returned in path. fromProgram chooses the program's own
// resources; without it the resource is the user-interface language's, the
// file the installed locator names (missing without a locator). False when
// the resource is missing or the file cannot be written completely (a
// partial file is deleted).
bool ExtractResourceToFile(int resourceId, const QString& resourceType, QString& path, bool fromProgram);

// Names the file that holds a resource of the user-interface language (type,
// id); empty when the language has none. The string files are plain text, so
// the resources a language carries (the About documents, the tips) lie
// beside them as files of their own.
using LanguageResourceLocator = std::function<QString(const QString& type, int id)>;
// Installs a locator and returns the previous one (empty: none).
LanguageResourceLocator SetLanguageResourceLocator(LanguageResourceLocator locator);
