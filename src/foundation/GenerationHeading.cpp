/*
 * Composes a generation heading from words of the output language's string table, with the style
 * number choosing the form. The ordinal form and the relationship name are built apart, and style
 * 6 joins them. Generation 1 is the starting point, so generation 2 is a parent or child and the
 * names count on from there.
 */
#include "foundation/GenerationHeading.h"

#include "foundation/NumberWords.h"
#include "foundation/StringLoader.h"

namespace {

enum : int {
    kStrGeneration = 427,
    kStrParent = 429,
    kStrChild = 434,
    kStrGrandparent = 435,
    kStrGrandchild = 436,
    kStrGreat = 437,
    kStrGenerationShort = 447,
};

QString Word(int id)
{
    return ResString(id, kResOutput);
}

// "parent", "grandchild", "great-great-grandparent", "3rd great-grandchild".
QString RelationshipName(int generation, bool ancestors)
{
    if (generation <= 1)
        return QString();
    if (generation == 2)
        return Word(ancestors ? kStrParent : kStrChild);
    const QString grand = Word(ancestors ? kStrGrandparent : kStrGrandchild);
    // The hyphen belongs to the word, so repeating it stacks up: with English words generation 5
    // becomes "great-great-grandparent".
    const QString great = Word(kStrGreat) + QLatin1Char('-');
    switch (generation) {
    case 3: return grand;
    case 4: return great + grand;
    case 5: return great + great + grand;
    default: {
        QString ordinal;
        // Generation 4 holds one "great", so the count is the generation less 3: generation 6 asks
        // for the ordinal of 3.
        FormatOrdinal(generation - 3, ordinal, kNumberOutputLanguage);
        return ordinal + great + grand;
    }
    }
}

QString OrdinalHeading(int generation)
{
    QString ordinal;
    FormatOrdinal(generation, ordinal, kNumberAsWords | kNumberOutputLanguage);
    // A heading starts with a capital: "Second Generation".
    if (!ordinal.isEmpty())
        ordinal[0] = ordinal.at(0).toUpper();
    return ordinal + Word(kStrGeneration);
}

} // namespace

QString& FormatGenerationHeading(QString& out, int style, int generation, bool ancestors)
{
    switch (style) {
    case 2: out = OrdinalHeading(generation); break;
    case 3: out = QString::asprintf("%s %d", qPrintable(Word(kStrGeneration)), generation); break;
    case 4: out = QString::asprintf("%s %d", qPrintable(Word(kStrGenerationShort)), generation); break;
    case 5: out = RelationshipName(generation, ancestors); break;
    case 6:
        out = OrdinalHeading(generation);
        // The first generation has no relationship name, and the parentheses would be empty.
        if (generation > 1)
            out += QStringLiteral(" (") + RelationshipName(generation, ancestors) + QLatin1Char(')');
        break;
    default: out.clear(); break;
    }
    return out;
}
