#pragma once

#include <QString>

// The resources a user-interface language carries beside its string file:
// archives such as the About documents and the tips, each a file
// "Tamrix<CODE>-<TYPE><id>.zip" in the language folder.
//
// Guarantees:
// - The file of the language in use is taken when it exists, else English's;
//   empty when neither exists.

// The file of resource (type, id) of the user-interface language.
QString LanguageResourceFile(const QString& type, int id);
// Makes the program's resource extraction find the language's resources
// (ExtractResourceToFile without fromProgram).
void InstallLanguageResources();
