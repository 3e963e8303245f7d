/*
 * Decides whether a sentence needs storing by looking it up first among the named variant's
 * sentences and then among the tag's own; a match in either gives an empty text.
 */
#include "individuals/EventSentence.h"

#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"

QString StoredEventSentence(CEventTagsSet& tags, CEventTemplatesSet& templates, const QString& tag,
    const QString& variant, bool reverse, const QString& text)
{
    if (text.isEmpty())
        return QString();
    const int which = reverse ? 2 : 1;
    if (!variant.isEmpty() && templates.FindTemplateSentence(tag, variant, text, which))
        return QString();
    if (tags.FindTagSentence(tag, text, which))
        return QString();
    return text;
}
