#pragma once

#include "platform/db/DbRecordset.h"

#include <QList>
#include <QPair>

#include <QString>

#include <functional>

// The recordset on [Field Codes Link]: one row says that a text (a note, an
// event sentence, a media description, an objective description, a citation's
// lead text or rationale) holds at least one field code pointing at a record.
// It binds every column of the table in the table's order.
//
// Guarantees:
//   * The field codes of a text are read by one collector (MarkUsedFieldCodes
//     with ParseNumberedFieldCode), so the check, the links and the rewriting
//     of codes agree on which codes refer to records. A reference packs into
//     a 64-bit key (position in kFieldCodeRefLetters + 8 * id): no id
//     overflows it.
//   * SyncLinksForText and RepointFieldCodes are all-or-nothing.
//   * The log operations only read the database; they write whole lines to
//     the open program log (nothing when no log is open).
class CIDNameSet;

class CFieldCodesLinkSet : public DbRecordset
{
public:
    explicit CFieldCodesLinkSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Brings the link rows of one text (kind and owner) into line with the
    // references the text holds: rows for references it lacks, and second
    // rows, count as discrepancies; so do references without a row. kRepair
    // adds and deletes rows; kLogDiscrepancies writes one line to the
    // program log when there were any. The number of discrepancies; -1 when
    // the engine failed (nothing changed).
    enum : int { kRepair = 0x1, kLogDiscrepancies = 0x2 };
    int SyncLinksForText(const QString& textKind, int ownerId, const QString& text, int flags);
    // Rewrites the codes that point at one record in every text that links
    // to it: a positive newRef renumbers them (and moves the rows), 0 takes
    // them out, a negative one puts the record's name in their place (the
    // record is going). A row whose text no longer holds the code goes. The
    // number of codes rewritten; -1 when the engine failed.
    int RepointFieldCodes(const QString& refType, int oldRef, int newRef);
    // The two look-ups of the table: the links of one text ([Note Ref Type],
    // [Note Ref]), read at every save of a text, and the links to one
    // record ([Ref Type], [Ref]), read when it is merged, renumbered or
    // deleted. Each is served by an index of the table.
    static QString LinksOfTextSql();
    static QString LinksToRecordSql();
    // Every record reference of the text rewritten in one pass by
    // map(letter, id): a positive id renumbers the code, 0 leaves it, a
    // negative one puts expand(letter, id) in its place. One pass, so that a
    // chain of new ids never moves a code twice. The number of codes changed.
    static int RenumberReferences(QString& text, const std::function<int(QChar letter, int id)>& map,
        const std::function<QString(QChar letter, int id)>& expand);

    // The stored text of a kind and owner; false when the kind holds no
    // stored text or the owner is missing.
    static bool ReadText(DbDatabase& db, const QString& textKind, int ownerId, QString& text);
    static void WriteText(DbDatabase& db, const QString& textKind, int ownerId, const QString& text);
    // After a save of the set's row: the links of each (kind, text) of the
    // row brought in line with its codes. Nothing when the save failed. The
    // texts are read before the save: after adding a row the set stands
    // again on the row it stood on before.
    static void SyncSavedTexts(CIDNameSet& set, const QList<QPair<QString, QString>>& texts);

    // Writes the references of one text to the program log: a heading line
    // naming the text, then one line per referenced record, those that do not
    // exist marked "**\t... not found **". Nothing for a text without
    // references. The number of references to missing records.
    int LogTextLinks(const QString& textKind, int ownerId, const QString& text);

    // A referenced record for the log: the kind's label, the id as text and
    // the record's display name. False when the record does not exist (or the
    // letter is none of kFieldCodeRefLetters).
    static bool DescribeReferencedRecord(DbDatabase& db, QChar refType, int id, QString& label, QString& idText,
        QString& name);
    // A text for the log: the label of its kind, the owner id as text and the
    // text as one plain line. False when the owner does not exist.
    static bool DescribeText(DbDatabase& db, const QString& textKind, int ownerId, const QString& text,
        QString& label, QString& idText, QString& shown);

    // The letter of kFieldCodeRefLetters whose records live in table; a null
    // character for a table no field code names.
    static QChar RefLetterOfTable(const QString& table);
    // A record of a named table is going: the codes that point at it in
    // every text are rewritten (a citation's markers are taken out, another
    // record leaves its name) and their link rows go. Nothing to do costs
    // one read. The number of link rows that went; -1 when the engine
    // failed (nothing changed).
    static int ExpandCodesOfDeletedRecord(DbDatabase& db, QChar letter, int id);

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    QString m_NoteRefType; // [Note Ref Type]
    qint32 m_NoteRef = 0; // [Note Ref]
};

// The kinds of records a field code can refer to, by position: place, individual,
// individual name, event, citation, place name. The letter is what [Ref Type]
// stores; a reference packs into one key as position + 8 * id. Inside a text a
// place name is written "[LN<id>]".
inline constexpr char kFieldCodeRefLetters[] = "LINESA";
