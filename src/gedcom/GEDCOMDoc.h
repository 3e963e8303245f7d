#pragma once

#include <QString>

class CNotesSet;

// The GEDCOM document: the export driver and the import's loading pass
// share it. For now it holds what the long-text reading needs.
class CGEDCOMDoc
{
public:
    // Appends text to the general note ("G") of a record: after "\line "
    // (lineBreak) or one blank when the note already has text. The import
    // gathers lines no field takes this way, so nothing read is lost.
    // Returns the number of note rows written.
    static int AppendNoteText(CNotesSet& notes, const QString& text, const QString& refType, int recordId,
        bool lineBreak);
};
