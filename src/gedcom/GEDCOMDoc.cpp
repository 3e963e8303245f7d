#include "gedcom/GEDCOMDoc.h"

#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "model/NotesSet.h"

CGEDCOMDoc::CGEDCOMDoc() = default;
CGEDCOMDoc::~CGEDCOMDoc()
{
    CloseImportRecordsets();
}

void CGEDCOMDoc::OpenImportRecordsets(CTamrixDoc& database, bool importMode)
{
    if (!m_recordsets)
        m_recordsets = std::make_unique<CGEDCOMRecordsets>();
    m_recordsets->Open(database.GetDatabase(), importMode);
}

void CGEDCOMDoc::CloseImportRecordsets()
{
    if (m_recordsets)
        m_recordsets->Close();
}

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
