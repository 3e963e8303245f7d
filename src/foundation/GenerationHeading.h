#pragma once

#include <QString>

// The heading of one generation in a report, in the output language:
// style 2 "2nd Generation", 3 "Generation 2", 4 the short form "Gen. 2",
// 5 the relationship the generation stands in ("grandparent",
// "3rd great-grandchild"; nothing for the first), 6 style 2 followed by the
// style-5 name in parentheses from the second generation on. Any other
// style gives an empty text. Ancestor reports name parents, descendant
// reports children.
// Guarantees: the words come from the output language's string table
// (empty words where it has none); out is always replaced and returned.
QString& FormatGenerationHeading(QString& out, int style, int generation, bool ancestors);
