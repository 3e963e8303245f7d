// The pending paragraph end of the report's paragraph buffer: while a
// person's further events are told, the next sentence that says anything
// begins with two line breaks, once.
#pragma once

#include <QString>

class CGenRepDoc;

// The text to put before a sentence: two line breaks when the end is pending
// and the sentence is not empty (the switch is then cleared), else nothing.
QString TakePendingParagraphEnd(CGenRepDoc& report, const QString& sentence);
