/*
 * Turns the bits of noteFlags into note parts for the box's subject, a family and an individual
 * each testing bits of their own; an invalid subject or no flags adds nothing.
 */
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

// The family's notes are taken as written; the individual's have their
// footnote marks resolved.
void BuildNoteParts(BoxContentContext& context)
{
    const int flags = context.noteFlags;
    if (!context.validSubject || flags <= 0)
        return;
    const int id = context.subjectId;
    // For example, 0x440 gives a family both parts and an individual none.
    if (context.isFamily) {
        if (flags & 0x40)
            context.AddNotePart("F", id, "G", 0, false, nullptr);
        if (flags & 0x400)
            context.AddNotePart("F", id, "R", 0, false, nullptr);
    } else {
        if (flags & 0x08)
            context.AddNotePart("I", id, "G", 0, true, nullptr);
        if (flags & 0x80)
            context.AddNotePart("I", id, "R", 0, true, nullptr);
    }
}
