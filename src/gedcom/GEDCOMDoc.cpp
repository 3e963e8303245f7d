#include "gedcom/GEDCOMDoc.h"

#include "model/NotesSet.h"

CGEDCOMDoc::CGEDCOMDoc() = default;
CGEDCOMDoc::~CGEDCOMDoc() = default;

int CGEDCOMDoc::AppendNoteText(CNotesSet& notes, const QString& text, const QString& refType, int recordId,
    bool lineBreak)
{
    const QString general = QStringLiteral("G");
    QString note;
    notes.GetNoteText(refType, recordId, general, note);
    if (!note.isEmpty())
        note += lineBreak ? QStringLiteral("\\line ") : QStringLiteral(" ");
    note += text;
    return notes.SetNoteText(refType, recordId, general, note, QString(), 1);
}
