#include "model/RecordDeletion.h"

#include "foundation/CountStrings.h"
#include "foundation/StringLoader.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IDNameSet.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "model/ReferenceCatalogue.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVariant>

#include <utility>

namespace {

constexpr int kAskFirst = 0x01;
constexpr int kStrAskDeleteRecord = 2622;
constexpr int kStrDeleteCaption = 41659;
constexpr int kStrRowsDeleted = 41835;

QString Bracketed(const char* name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// One record's deletion, in two steps: first every row that goes is found
// (reads only), then the references to them from rows that stay are
// cleared and the rows are deleted. Finding all first means that a row
// is never cleared and then deleted, and that a reference between two
// rows that both go is left alone.
class CatalogueDeletion
{
public:
    explicit CatalogueDeletion(DbDatabase& db)
        : m_db(db)
    {
    }

    // Finds the record and all it owns; false when there is no such record.
    bool CollectOwned(const QString& table, int id)
    {
        if (!HasTable(table))
            return false;
        const QList<QVariantList> found
            = m_db.Query(QStringLiteral("SELECT rowid FROM [%1] WHERE [ID] = ?").arg(table), {id});
        if (found.isEmpty())
            return false;
        Doom(table, found.first().value(0).toLongLong());
        // The list grows while it is walked: owned rows own rows in turn.
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const Row row = m_rows.at(i);
            for (const RecordReference* entry : LiveReferencesTo(row.table)) {
                if (entry->ownership != ReferenceOwnership::kOwned)
                    continue;
                const QVariant target = ReferencedValue(row, *entry);
                if (!target.isValid())
                    continue;
                for (const QVariantList& referring : m_db.Query(ReferringRowsSql(*entry), {target}))
                    Doom(QLatin1String(entry->table), referring.value(0).toLongLong());
            }
        }
        return true;
    }

    // Clears the references of the rows that stay, then deletes the rows
    // found, the record itself (the first row) only with withRecord. The
    // number of rows changed or deleted.
    int Apply(bool withRecord)
    {
        // Texts that stay must not keep codes of records that go: they are
        // rewritten while the records can still be read for their names.
        int linksGone = 0;
        if (HasTable(QStringLiteral("Field Codes Link"))) {
            for (const Row& row : std::as_const(m_rows)) {
                const QChar letter = CFieldCodesLinkSet::RefLetterOfTable(row.table);
                if (letter.isNull())
                    continue;
                // Inside this deletion's transaction an engine error throws,
                // so the whole deletion fails as one.
                linksGone += CFieldCodesLinkSet::ExpandCodesOfDeletedRecord(m_db, letter, IdOf(row));
            }
        }
        QSet<QPair<QString, qint64>> changed;
        for (const Row& row : std::as_const(m_rows)) {
            for (const RecordReference* entry : LiveReferencesTo(row.table)) {
                const QVariant target = ReferencedValue(row, *entry);
                if (!target.isValid())
                    continue;
                const QString table = QLatin1String(entry->table);
                // An excluded list entry holds the negated id; it goes too.
                if (table == QLatin1String("List Links") && qstrcmp(entry->column, "Ref") == 0)
                    m_excluded += m_db.Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref] = -?1 AND (%1)")
                                                   .arg(QLatin1String(entry->condition)),
                        {target});
                const QString clear = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2")
                                          .arg(Bracketed(entry->table), Bracketed(entry->column));
                const QVariant none = IsTextReference(*entry) ? QVariant() : QVariant(0);
                for (const QVariantList& referring : m_db.Query(ReferringRowsSql(*entry), {target})) {
                    const qint64 rowid = referring.value(0).toLongLong();
                    if (m_doomed.contains({table, rowid}))
                        continue;
                    m_db.Execute(clear, {none, rowid});
                    changed.insert({table, rowid});
                }
            }
        }
        int deleted = 0;
        for (qsizetype i = withRecord ? 0 : 1; i < m_rows.size(); ++i) {
            const Row& row = m_rows.at(i);
            const RecordKindInfo* kind = FindKindOfTable(row.table);
            if (kind && kind->markKind >= 0 && kind->recordType >= 0)
                m_marksGone.append({IdOf(row), kind->recordType});
            deleted += m_db.Execute(QStringLiteral("DELETE FROM [%1] WHERE rowid = ?").arg(row.table), {row.rowid});
        }
        return int(changed.size()) + deleted + m_excluded + linksGone;
    }

    // After the deletion is kept: the marks of the rows it deleted go, so
    // that no mark names a row that is no more.
    void RemoveMarks() const
    {
        CRecordsetOwner* document = CRecordsetOwner::Find(&m_db);
        if (!document)
            return;
        for (const auto& [id, recordType] : m_marksGone)
            document->SetRecordMark(id, recordType, CRecordsetOwner::kMarkRemove);
    }

private:
    struct Row {
        QString table;
        qint64 rowid;
        mutable int id = -1; // [ID], read once when first asked for
    };

    // The row's [ID], while the row is still there.
    int IdOf(const Row& row) const
    {
        if (row.id < 0)
            row.id = m_db.QueryValue(QStringLiteral("SELECT [ID] FROM [%1] WHERE rowid = ?").arg(row.table), {row.rowid}).toInt();
        return row.id;
    }

    void Doom(const QString& table, qint64 rowid)
    {
        if (m_doomed.contains({table, rowid}))
            return;
        m_doomed.insert({table, rowid});
        m_rows.append({table, rowid});
    }

    bool HasTable(const QString& table)
    {
        auto it = m_tables.constFind(table);
        if (it == m_tables.cend())
            it = m_tables.insert(table, m_db.HasTable(table));
        return it.value();
    }

    // The catalogue's entries naming rows of table whose referring table is
    // in this database (an older file may lack one).
    QList<const RecordReference*> LiveReferencesTo(const QString& table)
    {
        const auto it = m_references.constFind(table);
        if (it != m_references.cend())
            return it.value();
        QList<const RecordReference*> live;
        for (const RecordReference* entry : ReferencesTo(table)) {
            if (HasTable(QLatin1String(entry->table)))
                live.append(entry);
        }
        m_references.insert(table, live);
        return live;
    }

    // The value of the row that the entry's references hold; invalid when
    // the row holds none that can be referred to, or when another row that
    // stays holds the same value (rows of all languages share a flag's
    // number, and the references then still name a row).
    QVariant ReferencedValue(const Row& row, const RecordReference& entry)
    {
        const QString column = QLatin1String(entry.targetColumn);
        const QList<QVariantList> read = m_db.Query(
            QStringLiteral("SELECT %1 FROM [%2] WHERE rowid = ?").arg(Bracketed(entry.targetColumn), row.table), {row.rowid});
        const QVariant value = read.isEmpty() ? QVariant() : read.first().value(0);
        if (value.isNull())
            return QVariant();
        if (IsTextReference(entry) ? value.toString().isEmpty() : value.toLongLong() <= 0)
            return QVariant();
        if (column != QLatin1String("ID")) {
            const QList<QVariantList> sharing = m_db.Query(
                QStringLiteral("SELECT rowid FROM [%1] WHERE %2 = ?1 AND rowid <> ?2").arg(row.table, Bracketed(entry.targetColumn)),
                {value, row.rowid});
            for (const QVariantList& other : sharing) {
                if (!m_doomed.contains({row.table, other.value(0).toLongLong()}))
                    return QVariant();
            }
        }
        return value;
    }

    DbDatabase& m_db;
    int m_excluded = 0;
    QList<QPair<int, int>> m_marksGone; // id and record type of each deleted row that may be marked
    QList<Row> m_rows; // the record first, then what it owns
    QSet<QPair<QString, qint64>> m_doomed;
    QHash<QString, bool> m_tables;
    QHash<QString, QList<const RecordReference*>> m_references;
};

} // namespace

int DeleteRecordAndOwned(DbDatabase* db, const QString& table, int id)
{
    if (!db || !db->IsOpen() || id <= 0)
        return 0;
    int count = 0;
    bool found = false;
    CatalogueDeletion deletion(*db);
    const bool done = RunAllOrNothing(db, [&] {
        found = deletion.CollectOwned(table, id);
        if (!found)
            return false;
        count = deletion.Apply(true);
        return true;
    });
    if (!found)
        return 0;
    if (done)
        deletion.RemoveMarks();
    return done ? count : -1;
}

int DeleteWithCatalogue(CIDNameSet& set, int id, int options, const RecordDeletionRules& rules)
{
    if (id == 0)
        id = (set.IsOpen() && !set.IsEOF() && !set.IsBOF()) ? set.m_ID : 0;
    if (id <= 0 || !set.FindByID(id) || !set.CanUpdate())
        return 0;
    if (options & kAskFirst) {
        constexpr unsigned kQuotedBold = 0x80;
        if (rules.questionString != 0) {
            if (!WarnConfirmBox(ResString(rules.questionString, kQuotedBold), id, set.GetDisplayName()))
                return 0;
        } else if (rules.labelString == 0
            || !WarnConfirmBox(ResString(kStrAskDeleteRecord), ResString(rules.labelString), id, set.GetDisplayName())) {
            // A kind without a question of its own never deletes unasked.
            return 0;
        }
    }
    DbDatabase* db = set.GetDatabase();
    const QString table = set.GetTableName();
    int count = 0;
    CatalogueDeletion deletion(*db);
    const bool done = RunAllOrNothing(db, [&] {
        if (!deletion.CollectOwned(table, id))
            return false;
        count = deletion.Apply(false);
        // The record's own row goes through the set, which tells the
        // document that its counts and graph are stale.
        if (!set.FindByID(id))
            return false;
        set.Delete();
        ++count;
        return true;
    });
    if (!done)
        return 0;
    deletion.RemoveMarks();
    if (rules.markType >= 0) {
        if (CRecordsetOwner* document = GetRecordsetDocument(&set))
            document->SetRecordMark(id, rules.markType, CRecordsetOwner::kMarkRemove);
    }
    if (options & kAskFirst)
        MessageBoxRes(0, kStrDeleteCaption, FormatText(ResCountString(kStrRowsDeleted, {count}), count));
    return count;
}
