/*
 * Answers which class, label and slot an identifier type has by reading [Identifier Types]. The
 * look-ups of one type go through ReadType, which takes the row from the types read once when the
 * database has a live scope, and runs cached statements otherwise. The scopes share one map, keyed
 * by database, that counts them and holds the rows: the first look-up fills it, ForgetNameTypes
 * empties it and the last scope removes the entry. GetNameTypeSlot stands apart: it reads the
 * whole table at each call and scores the types against the slots.
 */
#include "model/NameTypes.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <QHash>

#include <array>
#include <optional>

namespace {

// One type as read. For a type without a row found stays false, so callers test it before they use
// the other fields.
struct TypeRow
{
    int typeClass = kNameClassUnknown;
    int flags = 0;
    QString name;
    bool found = false;
};

// The types of each database with a read-once scope: the number of
// scopes, and the first row of every type once read (in [Sequence], [ID]
// order, as the look-up of one type takes it).
struct ReadOnceTypes
{
    int scopes = 0;
    // Unset means not read yet or forgotten. A set but empty hash means the table was read and
    // held no types, and it is not read again.
    std::optional<QHash<int, TypeRow>> rows;
};

// The key is the bare address, so an entry must not outlive its database: another one at the same
// address would be given its types.
QHash<DbDatabase*, ReadOnceTypes>& ReadOnceTypesByDatabase()
{
    static QHash<DbDatabase*, ReadOnceTypes> byDatabase;
    return byDatabase;
}

// The types read once, read now when they are not; null without a scope or
// when the table cannot be read (each look-up then reads its own row).
const QHash<int, TypeRow>* ReadOnceTypesOf(DbDatabase* database)
{
    auto& byDatabase = ReadOnceTypesByDatabase();
    const auto it = byDatabase.find(database);
    if (it == byDatabase.end())
        return nullptr;
    if (!it->rows) {
        QHash<int, TypeRow> rows;
        try {
            DbStatement stmt(database->Handle(),
                QStringLiteral("SELECT [Type ID], [Class], [Flags], [Name] FROM [Identifier Types] "
                               "ORDER BY [Type ID], [Sequence], [ID]"));
            while (stmt.Step()) {
                const int typeId = stmt.IsNull(0) ? 0 : int(stmt.Int64(0));
                // The first row met for a type is kept and later ones are passed over; a NULL or 0
                // type number is no type.
                if (typeId == 0 || rows.contains(typeId))
                    continue;
                TypeRow row;
                row.typeClass = stmt.IsNull(1) ? 0 : int(stmt.Int64(1));
                row.flags = stmt.IsNull(2) ? 0 : int(stmt.Int64(2));
                row.name = stmt.Text(3);
                row.found = true;
                rows.insert(typeId, row);
            }
        } catch (const DbException&) {
            // The partly filled hash is dropped, so the entry stays unset and the next look-up
            // tries the table again.
            return nullptr;
        }
        it->rows = std::move(rows);
    }
    // The pointer leads into the map and holds only until the map changes, so a caller copies what
    // it needs at once.
    return &*it->rows;
}

TypeRow ReadType(DbDatabase* database, int typeId)
{
    TypeRow row;
    if (!database || !database->IsOpen() || typeId == 0)
        return row;
    // Inside a scope a missing type comes back as a default row with found false, without a query
    // of its own.
    if (const QHash<int, TypeRow>* known = ReadOnceTypesOf(database))
        return known->value(typeId);
    try {
        // A type has one row as a rule: it is read without the sort, which
        // costs more than the look-up itself at every name of a bulk load.
        // Only a type of several rows takes the first in their order.
        DbStatement& single = database->CachedStatement(QStringLiteral(
            "SELECT [Class], [Flags], [Name] FROM [Identifier Types] WHERE [Type ID] = ? LIMIT 2"));
        single.BindInt64(1, typeId);
        // Ends as 0, 1 or 2: 0 leaves the type unknown, 1 keeps the row just read, 2 has the
        // ordered query below overwrite the values.
        int rows = 0;
        if (single.Step()) {
            rows = 1;
            row.typeClass = single.IsNull(0) ? 0 : int(single.Int64(0));
            row.flags = single.IsNull(1) ? 0 : int(single.Int64(1));
            row.name = single.Text(2);
            if (single.Step())
                rows = 2;
        }
        single.Reset();
        if (rows == 2) {
            DbStatement& stmt = database->CachedStatement(QStringLiteral(
                "SELECT [Class], [Flags], [Name] FROM [Identifier Types] WHERE [Type ID] = ? "
                "ORDER BY [Sequence], [ID] LIMIT 1"));
            stmt.BindInt64(1, typeId);
            if (stmt.Step()) {
                row.typeClass = stmt.IsNull(0) ? 0 : int(stmt.Int64(0));
                row.flags = stmt.IsNull(1) ? 0 : int(stmt.Int64(1));
                row.name = stmt.Text(2);
            }
            stmt.Reset();
        }
        // Set last, so a read that fails on the way leaves found false whatever fields were filled
        // by then.
        row.found = rows > 0;
    } catch (const DbException&) {
        // No such table in a damaged file: the type is unknown.
    }
    return row;
}

} // namespace

CNameTypesReadOnce::CNameTypesReadOnce(DbDatabase* database)
    : m_database(database)
{
    // The first scope creates the entry with a count of 0 and raises it to 1; nothing is read
    // until a look-up asks.
    if (m_database)
        ++ReadOnceTypesByDatabase()[m_database].scopes;
}

CNameTypesReadOnce::~CNameTypesReadOnce()
{
    if (!m_database)
        return;
    auto& byDatabase = ReadOnceTypesByDatabase();
    const auto it = byDatabase.find(m_database);
    if (it != byDatabase.end() && --it->scopes <= 0)
        byDatabase.erase(it);
}

void ForgetNameTypes(DbDatabase* database)
{
    auto& byDatabase = ReadOnceTypesByDatabase();
    // Only the rows go. The count stays, so the live scopes still end in balance.
    if (const auto it = byDatabase.find(database); it != byDatabase.end())
        it->rows.reset();
}

int GetNameTypeClass(DbDatabase* database, int typeId)
{
    const TypeRow row = ReadType(database, typeId);
    return row.found ? row.typeClass : kNameClassUnknown;
}

QString GetNameTypeLabel(DbDatabase* database, int typeId)
{
    const TypeRow row = ReadType(database, typeId);
    if (!row.found)
        return QStringLiteral("?");
    return (row.flags & 0x01) ? row.name : QString();
}

NameTypeClassAndLabel GetNameTypeClassAndLabel(DbDatabase* database, int typeId)
{
    const TypeRow row = ReadType(database, typeId);
    if (!row.found)
        return {kNameClassUnknown, QStringLiteral("?")};
    return {row.typeClass, (row.flags & 0x01) ? row.name : QString()};
}

int GetNameTypeSlot(DbDatabase* database, int slot)
{
    if (slot < 1 || slot >= kNameSlotCount || !database || !database->IsOpen())
        return 0;
    std::array<int, kNameSlotCount> slotIds {};
    std::array<int, kNameSlotCount> scores {};
    // Pairs of tag and slot number, fenced by semicolons so that a search for ;NICK; cannot hit
    // part of a longer tag.
    static const QString tagSlots = QStringLiteral(
        ";NICK;1;NPFX;2;NAME_CHNG;3;NAME_VAR;4;ALIAS;5;NSFX;6;OTHER;7;AFN;8;RFN;9;SSN;10;IDNO;11;REFN;12;_UID;12;BIRTH;14;");
    QList<QVariantList> rows;
    try {
        rows = database->Query(QStringLiteral(
            "SELECT [Type ID], [Tag], [Class], [Flags] FROM [Identifier Types] ORDER BY [Sequence], [ID]"));
    } catch (const DbException&) {
        return 0;
    }
    // Scores start at 1 against an initial 0, and only a strictly higher one replaces the holder,
    // so on a tie the earlier row in [Sequence] order keeps the slot.
    auto compete = [&](int s, int typeId, int score) {
        if (score > scores[size_t(s)]) {
            scores[size_t(s)] = score;
            slotIds[size_t(s)] = typeId;
        }
    };
    for (const QVariantList& r : rows) {
        const int typeId = r.value(0).toInt();
        const QString tag = r.value(1).toString();
        const int typeClass = r.value(2).toInt();
        const int flags = r.value(3).toInt();
        // The default and former slots go to the first type with the flag. No class or tag leads
        // to them, so the scoring below never overwrites them.
        if ((flags & 0x10) && slotIds[kNameSlotDefault] == 0)
            slotIds[kNameSlotDefault] = typeId;
        if ((flags & 0x20) && slotIds[kNameSlotFormer] == 0)
            slotIds[kNameSlotFormer] = typeId;
        static const int byClass[] = {0, 2, 14, 1, 6};
        static const char* expected[] = {"", "NPFX", "NAME", "NICK", "NSFX"};
        if (typeClass >= 1 && typeClass <= 4) {
            // Runs from 1 to 3. A type of class 3 with the tag NICK and flag 0x2 clear scores 1 +
            // 1 + 1 = 3 for slot 1.
            const int score = 1 + ((flags & 0x2) ? 0 : 1)
                + (tag.compare(QLatin1String(expected[typeClass]), Qt::CaseInsensitive) == 0 ? 1 : 0);
            compete(byClass[typeClass], typeId, score);
        }
        if (!tag.isEmpty()) {
            const qsizetype at = tagSlots.indexOf(QLatin1Char(';') + tag.toUpper() + QLatin1Char(';'));
            if (at >= 0) {
                // For NICK the match is at 0 and the number starts at 0 + 4 + 2 = 6, where the 1
                // stands.
                const qsizetype numberStart = at + tag.size() + 2;
                const int s = tagSlots.mid(numberStart, tagSlots.indexOf(QLatin1Char(';'), numberStart) - numberStart)
                                  .toInt();
                // A tag that is itself a number, such as 1, matches a number in the list; the NPFX
                // behind it converts to 0 and is turned away here.
                if (s > 0 && s < kNameSlotCount) {
                    // Here flag 0x2 counts for the type, not against it: a type tagged ALIAS of
                    // class 2 with the flag scores 3 for slot 5.
                    const int score = 1 + ((flags & 0x2) ? 1 : 0) + ((typeClass == 2 || typeClass == 5) ? 1 : 0);
                    compete(s, typeId, score);
                }
            }
        }
    }
    // The fallbacks build on each other in this order: default from birth, former from slot 4 or
    // the default, then each empty slot from former. With a single class 2 type numbered 7, every
    // slot ends at 7.
    if (slotIds[kNameSlotDefault] == 0)
        slotIds[kNameSlotDefault] = slotIds[kNameSlotBirth];
    if (slotIds[kNameSlotFormer] == 0)
        slotIds[kNameSlotFormer] = slotIds[4] != 0 ? slotIds[4] : slotIds[kNameSlotDefault];
    for (int& s : slotIds) {
        if (s == 0)
            s = slotIds[kNameSlotFormer];
    }
    return slotIds[size_t(slot)];
}
