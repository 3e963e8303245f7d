// An open family document over a generated family tree
// (FamilyTreeGenerator.h), for benchmarks that need the whole document
// rather than the bare database: windows, pickers, lists.
//
// Guarantees:
// - The document is open and writable in a temporary folder that lives as
//   long as the object; the options document is installed for it.
// - A failure to create it ends the benchmark (qFatal), never a half-made
//   database measured as if it were whole.
#pragma once

#include "FamilyTreeGenerator.h"

#include "database/TamrixDoc.h"
#include "prefs/OptionsDoc.h"

#include <QTemporaryDir>

struct GeneratedDocument
{
    QTemporaryDir dir;
    COptionsDoc options;
    CTamrixDoc doc;

    explicit GeneratedDocument(int individuals)
    {
        SetOptionsDoc(&options);
        if (!doc.OnNewDocument(dir.filePath(QStringLiteral("Bench.tdb"))))
            qFatal("cannot create the benchmark database");
        GenerateFamilyTree(*doc.GetDatabase(), individuals, individuals / 3);
    }
};

// One document of that many individuals shared by every benchmark of the
// program: made on first use, since generating it takes seconds.
template <int Individuals>
GeneratedDocument& SharedGeneratedDocument()
{
    static GeneratedDocument document(Individuals);
    return document;
}
