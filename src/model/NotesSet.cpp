#include "model/NotesSet.h"

#include "model/RecordsetOwner.h"
#include "foundation/CitationMarkers.h"
#include "foundation/NameText.h"
#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfPlainTextReader.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/MessageBoxes.h"
#include "model/RecordKinds.h"
#include <QObject>

namespace {

bool IsRtf(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// Plain text written as RTF text: control characters escaped, characters
// beyond ASCII as \u with a "?" fallback.
QString EscapeForRtf(const QString& plain)
{
    QString out;
    out.reserve(plain.size() + 8);
    for (const QChar c : plain) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\line ");
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (u > 127) {
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        } else {
            out += c;
        }
    }
    return out;
}

// Joins a kept note and a merged note with a blank between. Two plain texts
// stay plain; when either is rich text the result is one valid RTF document:
// the kept note's document (or the kept plain text in a new one) with the
// merged note's text appended inside its outer group.
QString JoinNoteTextsOf(const QString& kept, const QString& merged)
{
    if (merged.trimmed().isEmpty())
        return kept;
    if (kept.trimmed().isEmpty())
        return merged;
    if (!IsRtf(kept) && !IsRtf(merged)) {
        QString joined = kept;
        AppendWord(joined, merged);
        return joined;
    }
    const QString mergedPlain = IsRtf(merged) ? CRtfPlainTextReader::ToPlainText(merged) : merged;
    QString base = IsRtf(kept) ? kept.trimmed() : QStringLiteral("{\\rtf1\\ansi\\deff0 ") + EscapeForRtf(kept) + QLatin1Char('}');
    CRtfDocumentReader check;
    const qsizetype close = base.lastIndexOf(QLatin1Char('}'));
    if (close < 0 || !check.Read(base)) {
        // A damaged kept document: keep both texts as plain text rather than
        // write something no reader can take.
        QString joined = CRtfPlainTextReader::ToPlainText(kept);
        AppendWord(joined, mergedPlain);
        return joined;
    }
    base.insert(close, QLatin1Char(' ') + EscapeForRtf(mergedPlain));
    return base;
}

} // namespace

QString CNotesSet::JoinTexts(const QString& kept, const QString& merged)
{
    return JoinNoteTextsOf(kept, merged);
}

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
    CRecordsetOwner* document = GetRecordsetDocument(this);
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
    DbDatabase* db = GetDatabase();
    if (newRef < 1)
        return db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ?"), {refType, oldRef});
    // A note type both records have becomes one note of the new record with
    // both texts; a record has one note of each type.
    int count = 0;
    const QList<QVariantList> shared = db->Query(
        QStringLiteral("SELECT DISTINCT [Note Type] FROM [Notes] AS o WHERE [Ref Type] = ?1 AND [Ref] = ?2 AND EXISTS "
                       "(SELECT 1 FROM [Notes] AS n WHERE n.[Ref Type] = ?1 AND n.[Ref] = ?3 "
                       "AND n.[Note Type] IS o.[Note Type])"),
        {refType, oldRef, newRef});
    for (const QVariantList& row : shared) {
        const QString noteType = row.value(0).toString();
        QString kept;
        QString merged;
        GetNoteText(refType, newRef, noteType, kept);
        GetNoteText(refType, oldRef, noteType, merged);
        count += SetNoteText(refType, newRef, noteType, JoinTexts(kept, merged), QString(), 0);
        db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] IS ?"),
            {refType, oldRef, row.value(0)});
    }
    return count
        + db->Execute(QStringLiteral("UPDATE [Notes] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
            {newRef, refType, oldRef});
}

int CNotesSet::GetNoteKind(const QString& refType, const QString& noteType)
{
    if (refType.size() != 1)
        return -1;
    const bool research = noteType == QLatin1String("R");
    switch (refType.at(0).toLatin1()) {
    case 'I': return research ? 2 : 1;
    case 'N': return research ? 5 : 4;
    case 'C': return research ? 10 : 9;
    case 'F': return research ? 14 : 13;
    case 'E': return research ? 18 : 17;
    case 'M': return 33;
    case 'A': return research ? 36 : 35;
    case 'P': return noteType == QLatin1String("G") ? 37 : 38;
    case 'X': return 42;
    case 'T': return 43;
    case 'K': return 44;
    case 'V': return 47;
    case 'H': return 59;
    case 'R': return 60;
    case 'S': return 62;
    case 'U': return 63;
    case 'Q': return noteType == QLatin1String("F") ? 75 : 74;
    default: return -1;
    }
}

namespace {

// The first positive id of a row's columns, in order; 0 when none is.
int FirstPositive(const QVariantList& values)
{
    for (const QVariant& value : values)
        if (value.toInt() > 0)
            return value.toInt();
    return 0;
}

} // namespace

bool CNotesSet::LocateOwner(int* viewKind, int* recordId, int* pageIndex, int* subRecordId)
{
    *viewKind = -1;
    *recordId = 0;
    *pageIndex = -1;
    *subRecordId = -1;
    DbDatabase* db = GetDatabase();
    const int kind = GetNoteKind(m_RefType, m_NoteType);
    const int ref = m_Ref;
    auto row = [db](const char* sql, int id) {
        return db ? db->Query(QString::fromLatin1(sql), {id}).value(0) : QVariantList();
    };
    switch (kind) {
    case 1:
    case 2: *viewKind = 0; *pageIndex = 8; *recordId = ref; break;
    case 4:
    case 5:
        *viewKind = 0; *pageIndex = 2; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?", ref));
        break;
    case 9:
    case 10:
        *viewKind = 0; *pageIndex = 4; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Child Ref] FROM [Child to Family Links] WHERE [ID] = ?", ref));
        break;
    case 13:
    case 14:
        *viewKind = 0; *pageIndex = 5; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?", ref));
        break;
    case 17:
    case 18:
        *viewKind = 0; *pageIndex = 6; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Other], [Primary], [Spouse] FROM [Events] WHERE [ID] = ?", ref));
        break;
    case 33: *viewKind = 51; *pageIndex = 0; *recordId = ref; break;
    case 35:
    case 36:
        *viewKind = 54; *pageIndex = 1; *subRecordId = ref;
        *recordId = FirstPositive(row("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?", ref));
        break;
    case 37:
    case 38: *viewKind = 54; *pageIndex = 3; *recordId = ref; break;
    case 42: {
        // A contact's note opens the record of the contact's first link.
        const QVariantList link = db ? db->Query(QStringLiteral("SELECT [Ref Type], [Ref] FROM [Contact Links]"
                                                                " WHERE [Contact Ref] = ? ORDER BY rowid LIMIT 1"), {ref}).value(0)
                                     : QVariantList();
        *recordId = link.value(1).toInt();
        const QString type = link.value(0).toString();
        if (type == QLatin1String("P")) {
            *viewKind = 54; *pageIndex = 2;
        } else if (type == QLatin1String("R")) {
            *viewKind = 60; *pageIndex = 1; *subRecordId = ref;
        } else {
            *viewKind = 0; *pageIndex = 7; *subRecordId = ref;
        }
        break;
    }
    case 43: *viewKind = 43; *recordId = ref; break;
    case 60: *viewKind = 60; *pageIndex = 0; *recordId = ref; break;
    case 62: *viewKind = 62; *pageIndex = 4; *recordId = ref; break;
    default: break;
    }
    if (*recordId > 0)
        return true;
    ShowErrorText(kind < 0
            ? QObject::tr("Note %1 (%2, %3) belongs to no record that a window shows.").arg(m_ID).arg(m_RefType, m_NoteType)
            : QObject::tr("The record that note %1 (%2, %3) belongs to was not found: kind %4, window %5, page %6, record %7.")
                  .arg(m_ID).arg(m_RefType, m_NoteType).arg(kind).arg(*viewKind).arg(*pageIndex).arg(ref));
    return false;
}
