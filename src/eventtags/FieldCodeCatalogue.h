#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One code of the field codes dialog's catalogue.
struct FieldCodeEntry
{
    int categoryString = 0; // the string the code came from
    int category = 0;       // 1 to 11
    int sequence = 0;       // 1, 2, 3 ... over the whole catalogue
    int flags = 0;          // kFieldCodeRecordCitation
    QString code;
    QString description;
};

// Flag of a "GS" or "RS" code whose description explains the record in
// parentheses: such a code takes a citation's number.
enum : int { kFieldCodeRecordCitation = 0x1 };

// The codes the field codes dialog offers, by category, read from eleven
// ";"-separated category strings: name; description; then code;
// description pairs. Category 0 stands for all of them.
//
// Guarantees:
// - Entries keep the order of the strings; sequence numbers count from 1.
// - A string without its final ";" reads as if it had one.
class CFieldCodeCatalogue
{
public:
    // The category strings in category order (category = position + 1).
    static constexpr int kCategoryStrings[11] = {638, 637, 639, 640, 642, 641, 646, 647, 645, 643, 644};
    // Categories with rules of their own.
    enum : int {
        kCategoryPersons = 2,   // person form, case, "%"
        kCategoryPlaces = 6,    // place marks and numbered place forms
        kCategoryLayout = 7,    // groups and line breaks: not coloured
        kCategoryComments = 9,
        kCategoryWitnesses = 10, // quote marks
    };

    // Built from the language library: allName is the "all categories"
    // name, allDescription its description; strings the eleven category
    // strings in category order.
    CFieldCodeCatalogue(const QString& allName, const QString& allDescription, const QStringList& strings);

    // The catalogue of the user-interface language, built on first use.
    static const CFieldCodeCatalogue& Get();

    const QStringList& categoryNames() const { return m_names; }
    const QStringList& categoryDescriptions() const { return m_descriptions; }
    const QList<FieldCodeEntry>& entries() const { return m_entries; }
    // The entries shown for a category (every entry for 0), as indexes.
    QList<int> EntriesOf(int category) const;
    // The index of the entry with exactly that code; -1 when none.
    int FindEntry(const QString& code) const;

private:
    QStringList m_names;
    QStringList m_descriptions;
    QList<FieldCodeEntry> m_entries;
};
