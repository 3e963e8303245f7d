#include "model/NotesSet.h"

#include "database/TamrixDoc.h"
#include "foundation/CitationMarkers.h"
#include "foundation/RtfPlainTextReader.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "model/RecordKinds.h"

CNotesSet::CNotesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindNote;
}

QString CNotesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Notes]");
}

void CNotesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Text(QStringLiteral("[Note Type]"), m_NoteType);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Note]"), m_Note);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Notes of a record ----------------------------------------------------

int CNotesSet::GetNoteText(const QString& refType, int ref, const QString& noteType, QString& out)
{
    out.clear();
    const QList<QVariantList> rows = GetDatabase()->Query(
        QStringLiteral("SELECT [ID], [Note] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] = ? "
                       "ORDER BY [ID]"),
        {refType, ref, noteType});
    for (const QVariantList& row : rows) {
        if (!out.isEmpty())
            out += QStringLiteral("\\line ");
        out += row.value(1).toString();
    }
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

int CNotesSet::SetNoteText(const QString& refType, int ref, const QString& noteType, const QString& text,
    const QString& /*secondText*/, int /*flags*/)
{
    DbDatabase* db = GetDatabase();
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] = ? ORDER BY [ID]"),
        {refType, ref, noteType});
    if (CRtfPlainTextReader::ToPlainText(text).trimmed().isEmpty()) {
        return db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] = ?"),
            {refType, ref, noteType});
    }
    CTamrixDoc* document = GetRecordsetDocument(this);
    const int researcher = document ? document->GetCurrentResearcher() : -1;
    const double now = DbDateTime::CurrentDateTime().GetDays();
    if (rows.isEmpty()) {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note], [Researcher], "
                                   "[Change Date]) VALUES (?, ?, ?, 0, ?, ?, ?)"),
            {refType, ref, noteType, text, researcher, now});
        return 1;
    }
    // One row holds the whole text; rows that continued it go.
    const int first = rows.first().value(0).toInt();
    db->Execute(QStringLiteral("UPDATE [Notes] SET [Note] = ?, [Researcher] = ?, [Change Date] = ? WHERE [ID] = ?"),
        {text, researcher, now, first});
    int written = 1;
    for (int i = 1; i < rows.size(); ++i)
        written += db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [ID] = ?"), {rows[i].value(0)});
    return written;
}

int CNotesSet::GetCitationMarkerSurety(const QString& refType, int ref, const QString& noteType, int citation)
{
    QString text;
    int suffix = 0;
    if (GetNoteText(refType, ref, noteType, text) == 0 || !FindFootnoteCode(text, citation, &suffix))
        return 0;
    return qBound(0, suffix, 5);
}

bool CNotesSet::SetCitationMarkerSuffix(const QString& refType, int ref, const QString& noteType, int citation, int value)
{
    QString text;
    if (GetNoteText(refType, ref, noteType, text) == 0 || !FindFootnoteCode(text, citation))
        return false;
    QString changed = text;
    SetFootnoteMarkerSuffix(changed, citation, value > 0 ? value : 0);
    if (changed == text)
        return true;
    try {
        return SetNoteText(refType, ref, noteType, changed, QString(), 0) > 0;
    } catch (const DbException&) {
        return false;
    }
}

int CNotesSet::ReplaceRef(const QString& refType, int oldRef, int newRef)
{
    if (newRef < 1)
        return GetDatabase()->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ?"),
            {refType, oldRef});
    return GetDatabase()->Execute(QStringLiteral("UPDATE [Notes] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
        {newRef, refType, oldRef});
}
