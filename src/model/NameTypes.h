#pragma once

#include <QString>

class DbDatabase;

// What the name code needs to know of the identifier types that name rows
// carry in [Type]: the class that steers parsing and composing, the label
// shown before a name, and the type chosen for each kind of name. Read from
// [Identifier Types] of the given database (rows of every language; the first
// row of a [Type ID] in [Sequence] order speaks for it).
//
// Guarantees:
// - The class and slot numbers below are the stored ones and never change.
// - Slots run from 1 to kNameSlotCount - 1; GetNameTypeSlot answers 0 for
//   any other slot.

// Classes of name types.
enum : int {
    kNameClassUnknown = -1,
    kNameClassPrefix = 1,   // joined in front ("Dr.")
    kNameClassFull = 2,     // given names, surname, suffix
    kNameClassNickname = 3,
    kNameClassSuffix = 4,
    kNameClassPlain = 5,    // 5 and above are stored without parsing
    kNameClassBracket = 6,  // shown in square brackets
};

// Slots of the name kinds.
enum : int {
    kNameSlotNick = 1,
    kNameSlotAlias = 5,
    kNameSlotSuffix = 6,
    kNameSlotOther = 7,
    kNameSlotRefn = 12,
    kNameSlotBirth = 14,
    kNameSlotDefault = 15, // the type of new names
    kNameSlotFormer = 16,  // the type of earlier names and of the selection mode
    kNameSlotCount = 17,
};

// [Class] of the type; -1 when the type is unknown.
int GetNameTypeClass(DbDatabase* database, int typeId);
// The label of a type: its [Name] when its [Flags] has 0x01, else empty;
// "?" for an unknown type.
QString GetNameTypeLabel(DbDatabase* database, int typeId);
// Both of one type from one reading of its row.
struct NameTypeClassAndLabel
{
    int typeClass = kNameClassUnknown;
    QString label;
};
NameTypeClassAndLabel GetNameTypeClassAndLabel(DbDatabase* database, int typeId);
// The [Type ID] chosen for a name-kind slot (1 to 16); 0 when none fits.
int GetNameTypeSlot(DbDatabase* database, int slot);

// While one lives for a database, the look-ups above read its name types
// once, all rows together, and answer from them: a bulk load asks at every
// name it saves. A write of the types through CIdentTypesSet (a save, a
// deletion, the language rows made alike) has them read again at the next
// look-up. Scopes nest; the last one to end drops what was read.
class CNameTypesReadOnce
{
public:
    explicit CNameTypesReadOnce(DbDatabase* database);
    ~CNameTypesReadOnce();
    CNameTypesReadOnce(const CNameTypesReadOnce&) = delete;
    CNameTypesReadOnce& operator=(const CNameTypesReadOnce&) = delete;

private:
    DbDatabase* m_database;
};
// Has the types of database read again at the next look-up of a scope
// (nothing without one).
void ForgetNameTypes(DbDatabase* database);
