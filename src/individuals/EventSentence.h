// What an event stores of the sentence shown on its events page: the text
// the user gave, unless it is one every event of the type has anyway.
#pragma once

#include <QString>

class CEventTagsSet;
class CEventTemplatesSet;

// The value of the event's sentence column ([Sentence] on the forward side,
// [Reverse] on the reverse side): empty (stored as null, so the type's own
// sentence applies and follows later changes of it) when the text is empty,
// equals the sentence of the variant named by [Type] on that side in any
// language, or equals the tag's own sentence on that side in any language;
// the text otherwise.
QString StoredEventSentence(CEventTagsSet& tags, CEventTemplatesSet& templates, const QString& tag,
    const QString& variant, bool reverse, const QString& text);
