#pragma once

#include <QByteArray>

// A written web page made well formed, as every reader parses it alike.
//
// The report writer opens a style run (a FONT and its b or i) where a
// paragraph style begins and closes it where the style ends, which may be
// several paragraphs, a table or a page header later; and an index entry's
// anchor is written wherever the person is named. Browsers mend that each
// their own way; a checker reports it.
//
// Guarantees:
// - Every element is closed, in the reverse order of opening; no end tag is
//   left without its start.
// - A text style never spans a block: it is closed before a paragraph,
//   table, rule or centred block begins and opened again inside the next
//   block that holds text, so the text shows in the style it had.
// - An anchor name or id is given once per page: a later element of the
//   same name loses the name, and keeps its content.
// - The text, the tags' attributes and everything outside the page body
//   (the head, its style sheet) are kept byte for byte.
QByteArray BalanceHtmlPage(const QByteArray& page);
