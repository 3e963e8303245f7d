#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The codes the source field-code picker offers, by category, read once per
// run from seven ";"-separated strings of the language file: each names its
// category and describes it, then pairs every code with a description.
// Category 0 is all of them.
struct SourceFieldCodeEntry
{
    int stringId = 0;  // the category string it came from
    int category = 0;  // 1 to 7
    int number = 0;    // running number from 1 over the catalogue
    QString code;
    QString description;
};

struct SourceFieldCodeCatalogue
{
    QStringList categoryNames;        // item 0: every category
    QStringList categoryDescriptions; // each ends with ":"
    QList<SourceFieldCodeEntry> entries;

    // The string whose codes go in as plain characters, and the categories
    // whose codes take no options.
    static constexpr int kPlainString = 646;
    static bool TakesOptions(int category) { return category < 5; }

    // The entry of a running number; null when none.
    const SourceFieldCodeEntry* EntryOfNumber(int number) const;
    // The entries of a category (every entry for 0), in catalogue order.
    QList<const SourceFieldCodeEntry*> EntriesOf(int category) const;
};

// The catalogue, built on first use.
const SourceFieldCodeCatalogue& TheSourceFieldCodeCatalogue();
// Builds a catalogue from the seven category texts (in category order) and
// the texts of the "all" category; what the first use does.
SourceFieldCodeCatalogue BuildSourceFieldCodeCatalogue(const QList<QPair<int, QString>>& categories,
    const QString& allName, const QString& allDescription);
// The index of the first entry whose code is exactly the text; -1 for an
// empty text or none.
int FindSourceFieldCode(const QString& text);
