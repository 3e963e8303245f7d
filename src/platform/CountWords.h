#pragma once

#include <QString>

#include <initializer_list>

// The "{{one|many}}" choices of a text that tells counts: each group, in
// order, takes the word before the bar for a count of one (or minus one)
// and the word after it for any other, by the next of counts (the last
// count serves the groups beyond them). A group without its bar or its
// closing braces stays as written.
QString ChooseCountWords(const QString& text, std::initializer_list<long long> counts);
