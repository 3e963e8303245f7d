#pragma once

#include "platform/CountWords.h"

#include <QString>

#include <initializer_list>

// A string file's text that tells a count writes the words that follow the
// count as "{{one|many}}": the word for exactly one, then the word for any
// other number ("%d {{record|records}} deleted.").
//
// A string that tells counts: each "{{one|many}}" of it, in order, takes
// the word for the next of counts (the last count serves the groups beyond
// them), then the text is shaped as ResString shapes it (the options of
// foundation/StringLoader.h). The counts are still to be formatted into the
// text by the caller.
QString ResCountString(int id, std::initializer_list<long long> counts, unsigned options = 0);
