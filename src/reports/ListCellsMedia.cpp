// Linked media cells: the media linked to a record (an individual, its
// families, its events, a source, a place, a researcher or an event), one
// value per media record, by sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "database/TamrixDoc.h"

#include "reportdefs/RepSelections.h"

namespace {

enum : int {
    // The order must match the query in WriteLinkedMediaCells, since the rows are read by
    // position.
    kLmId, kLmType, kLmFile, kLmName, kLmTitle, kLmFormat, kLmCondition, kLmSortDate, kLmDate, kLmChange,
    kLmLocation, kLmSubject, kLmSetting, kLmDescription
};

// The name of the record the media is linked to.
QString LinkedRecordName(CListSection& s, const QString& letter, qint64 id, QString* sortText, int* valueClass)
{
    // Stays empty for an unknown letter or a missing record. The sort text and value class are
    // touched only where the name is a person's.
    QString text;
    // Only the first character counts. An empty letter becomes the null character, which matches
    // no branch.
    const QChar l = letter.isEmpty() ? QChar() : letter.front();
    if (l == u'I' || l == u'F') {
        qint64 person = id;
        if (l == u'F') {
            const QList<QVariantList> family =
                s.Rows(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {id});
            if (family.isEmpty())
                return text;
            person = family.first().value(0).toLongLong();
            // A family is named by the partner who is not the row's person: the father, or the
            // mother when the row is the father's own.
            if (person == s.m_rowId)
                person = family.first().value(1).toLongLong();
        }
        s.PersonName(person, &text, sortText);
        *valueClass = kListClassName;
    } else if (l == u'P') {
        text = s.PlaceDisplayName(id);
    } else if (l == u'S') {
        // Each value(0) gives an empty default when there is nothing at that position, so a
        // missing source ends as an empty text without a test of its own.
        text = s.Rows(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {id}).value(0).value(0).toString();
    } else if (l == u'E') {
        text = s.Rows(QStringLiteral("SELECT [Tag] FROM [Events] WHERE [ID] = ?"), {id}).value(0).value(0).toString();
    } else if (l == u'R') {
        const QList<QVariantList> who =
            s.Rows(QStringLiteral("SELECT [Name], [Surname] FROM [Researchers] WHERE [ID] = ?"), {id});
        // Trimming drops the joining space when one of the two names is empty.
        if (!who.isEmpty())
            text = (who.first().value(0).toString() + u' ' + who.first().value(1).toString()).trimmed();
    }
    return text;
}

// The value of one linked media record; false when the sub-kind has none.
bool LinkedMediaValue(CListSection& s, int subKind, const QVariantList& r, const QString& letter, qint64 id,
    ListCellRecord& c)
{
    // True means that the sub-kind exists, even if its text is empty, and an empty value is still
    // written. False stops the caller's loop.
    switch (subKind) {
    case 0: ListSetNumber(c, r[kLmId].toLongLong()); return true;
    case 1:
        // The picture as a token among media values on one line.
        c.text = QStringLiteral("[MEDIA] %1").arg(r[kLmId].toLongLong());
        c.valueClass = kListClassPicture;
        return true;
    case 2: c.text = ListWord(41539, r[kLmType].toInt()); return true;
    case 3:
        // The stored reference as a path of this system.
        if (!r[kLmFile].toString().isEmpty())
            c.text = s.database().ResolveFilePath(r[kLmFile].toString());
        return true;
    case 4: c.text = r[kLmName].toString(); return true;
    case 5: c.text = r[kLmTitle].toString(); return true;
    case 6: ListSetNote(s, c, "M", r[kLmId].toLongLong(), "C"); return true;
    case 7: c.text = r[kLmFormat].toString(); return true;
    case 8: c.text = r[kLmCondition].toString(); return true;
    case 9: ListSetDate(s, c, r[kLmSortDate].toInt(), r[kLmDate].toString()); return true;
    case 10: ListSetChangeDate(c, r[kLmChange]); return true;
    case 11: c.text = r[kLmLocation].toString(); return true;
    case 12: c.text = ListWord(41540, r[kLmSubject].toInt()); return true;
    case 13: c.text = ListWord(41541, r[kLmSetting].toInt()); return true;
    case 14:
        c.text = r[kLmDescription].toString();
        c.flags |= 0x2;
        return true;
    // This sub-kind and the next describe the record the media is linked to, which is why the
    // letter and ID are passed in beside the media row.
    case 15: ListSetNumber(c, id); return true;
    case 16: c.text = LinkedRecordName(s, letter, id, &c.sortText, &c.valueClass); return true;
    default: return false;
    }
}

} // namespace

// Writes the media linked to one record, given by letter and ID. The writers below differ in which
// records they pass. Bit 0x2 of the join request puts the values on one line.
void WriteLinkedMediaCells(CListSection& s, const CRepField& field, ListCellRecord& cell, const QString& letter,
    qint64 id, int joinRequest)
{
    if (field.m_Variant == 0)
        s.SetEmptyPasses(true);
    // Links without a media record drop out through the inner join. Values come in the order of
    // the media ID.
    const QList<QVariantList> media = s.Rows(QStringLiteral(
        "SELECT m.[ID], m.[Media Type], m.[File Name], m.[Name], m.[Title], m.[Media Format], m.[Condition], "
        "m.[Creation Sort Date], m.[Creation Date], m.[Change Date], m.[Location], m.[Subject], m.[Setting], "
        "m.[Description] FROM [Multimedia Link] AS l JOIN [Multimedia] AS m ON m.[ID] = l.[Multimedia Ref] "
        "WHERE l.[Ref Type] = ? AND l.[Ref] = ? ORDER BY l.[Multimedia Ref]"), {letter, id});
    const int mask = field.m_SelectBits;
    int continuation = 0;
    for (const QVariantList& r : media) {
        const int type = r[kLmType].toInt();
        // Type t is chosen by bit t + 1, so a mask of 0x6 takes types 0 and 1. Masks of 0 and 1
        // take every type. The range test also keeps the shift from running on a stray type
        // number.
        if (mask >= 2 && !(type >= 0 && type <= 6 && (mask & (1 << (type + 1)))))
            continue;
        if (field.m_Variant == 1 && !(joinRequest & 0x2)) {
            // The picture itself; on one line with other media values it
            // stands as a token.
            s.m_current = s.WriteCellPicture(s.m_current, s.m_fieldIndex, r[kLmId].toLongLong());
            cell.written = true;
            if (field.m_FieldSwitch == 0)
                return;
            continue;
        }
        ListCellRecord value;
        // The sub-kind is the same for every record, so an unknown one ends the loop at the first.
        if (!LinkedMediaValue(s, field.m_Variant, r, letter, id, value))
            return;
        // The first value of a call carries 0 and starts afresh. When joining, the later ones
        // carry 0x2.
        value.continuation = continuation;
        s.m_current = s.WriteListCell(s.m_current, s.m_fieldIndex, value);
        cell.written = true;
        // A field switch of 0 limits the field to one value.
        if (field.m_FieldSwitch == 0)
            return;
        if (joinRequest & 0x2)
            continuation |= 0x2;
    }
}

namespace {

void WriteIndividualMedia(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    WriteLinkedMediaCells(s, field, cell, QStringLiteral("I"), s.m_rowId, s.JoinRequest());
}

// Goes through the families where the person is a spouse, in link order, and writes the media of
// each under the letter F.
void WriteFamilyMedia(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const QList<QVariantList> families = s.Rows(
        QStringLiteral("SELECT [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? ORDER BY [ID]"),
        {s.m_rowId});
    for (const QVariantList& f : families) {
        WriteLinkedMediaCells(s, field, cell, QStringLiteral("F"), f.value(0).toLongLong(), s.JoinRequest());
        if (field.m_FieldSwitch == 0)
            return;
    }
}

void WriteEventMedia(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const QList<QVariantList> events = s.Rows(QStringLiteral(
        "SELECT [ID], [Flags] FROM [Events] WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ? "
        "ORDER BY [Sort Date], [ID]"), {s.m_rowId, s.m_rowId, s.m_rowId});
    // Later media fields of the row join their values on one line.
    s.SetJoinRequest(2);
    for (const QVariantList& e : events) {
        // Events with bit 0x8 set give no media unless private data is included, the same rule as
        // for the role cells.
        if ((e.value(1).toInt() & 0x8) && !s.includePrivate)
            continue;
        // The join bit is passed outright, so pictures of events come out as tokens on a line and
        // not as pictures.
        WriteLinkedMediaCells(s, field, cell, QStringLiteral("E"), e.value(0).toLongLong(), 2);
        if (field.m_FieldSwitch == 0)
            return;
    }
}

// The letter is a template argument, so each letter makes a separate function with the same
// signature as the other writers, and ListMediaKindWriter can return it without passing the letter
// along.
template <char Letter>
void WriteRecordMedia(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    WriteLinkedMediaCells(s, field, cell, QString(QLatin1Char(Letter)), s.m_rowId, s.JoinRequest());
}

} // namespace

// Gives nullptr for a kind that is not listed. The four record kinds differ only in their letter
// and take the section's row as the record.
ListKindWriter ListMediaKindWriter(int kind)
{
    switch (kind) {
    case 9: return WriteIndividualMedia;
    case 10: return WriteFamilyMedia;
    case 11: return WriteEventMedia;
    case 15: return WriteRecordMedia<'S'>;
    case 22: return WriteRecordMedia<'P'>;
    case 29: return WriteRecordMedia<'R'>;
    case 34: return WriteRecordMedia<'E'>;
    default: return nullptr;
    }
}
