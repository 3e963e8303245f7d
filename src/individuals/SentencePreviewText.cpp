/*
 * Turns a sentence template into readable plain text: the template is expanded for the event, the
 * punctuation codes left in the result are replaced by their marks, and the ends are trimmed.
 */
#include "individuals/SentencePreviewText.h"

#include "eventtags/SentencePreview.h"

namespace {

QString ShownPunctuation(QString text)
{
    static const struct
    {
        const char* code;
        const char* shown;
    } kMarks[] = {{"[TMRf]", "."}, {"[TMRb]", "."}, {"[TMR*]", "."}, {"[TMRe]", "..."}, {"[TMR,]", ","},
        {"[TMRQ]", "?"}, {"[TMRX]", "!"}, {"[TMR?]", "?"}, {"[TMR!]", "!"}, {"[TMR-]", ""}, {"[TMRc]", "\n"},
        {"[TMRt]", " "}};
    // The text "He died[TMRf]" becomes "He died.", while "[TMR-]" simply disappears.
    for (const auto& mark : kMarks)
        text.replace(QLatin1String(mark.code), QLatin1String(mark.shown));
    return text;
}

} // namespace

QString PlainSentencePreview(const QString& templateText, int principal, CEventsSet* event,
    const PreviewWitness* witness)
{
    if (templateText.trimmed().isEmpty())
        return QString();
    QString out;
    ExpandSentencePreview(out, templateText, principal, event, nullptr, kPreviewPlainText, witness);
    // Trimming comes last because codes such as [TMRc] and [TMRt] turn into white space, which may
    // stand at either end.
    return ShownPunctuation(out).trimmed();
}
