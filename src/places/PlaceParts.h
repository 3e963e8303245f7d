// A place cut into the levels of the place-name hierarchy: levels 1 (the
// highest, a country) to 5, the local sites (level 6 names, comma-separated,
// lowest first), a postal code (a level 6 name with the postal flag) and the
// text not yet assigned. The move rules push texts from field to field; the
// store finds or adds each level's name under the one above.
//
// Guarantees:
//   * Store writes all its names in one transaction: it succeeds whole, or
//     (engine failure, or the user cancelling a confirmation) leaves the
//     database as it was and reports failure.
//   * The "ConfirmNewPlaces" preference is off while the store runs and is
//     restored afterwards, whatever happens.
//   * Typed names reach the engine only as bound parameters.
#pragma once

#include <QString>

#include <array>
#include <functional>

class DbDatabase;

class CPlaceParts
{
public:
    enum Field { kLevel1 = 1, kLevel2, kLevel3, kLevel4, kLevel5, kSites, kPostal, kUnassigned, kFieldCount };
    static constexpr int kPostalFlag = 0x20;

    void SetPart(int field, const QString& text);
    QString GetPart(int field) const;
    void Clear();

    // Puts text into a field; an occupied field pushes its old text on in the
    // same direction (upward: towards level 1).
    void Put(int field, const QString& text, bool upward);

    // The move buttons of the dialog.
    void UnassignedToSites();  // the last part of the unassigned text, up
    void SitesToUnassigned();  // the first site, down
    void SitesToLevel5();      // the last site, up
    void SitesToPostal();      // the last site, up
    void PostalToSites();
    void PostalToLevel5();
    void Level5ToPostal();
    void Level5ToSites();
    void LevelUp(int level);   // level 2 to 5 into the one above
    void LevelDown(int level); // level 2 to 4 into the one below
    void EmptyIntoLevel1();    // the first name of level 1 goes down to level 2

    // Fills the fields from a stored place name and its parents.
    bool LoadPlace(DbDatabase& db, int nameId);

    // The first field whose name is not in the database yet (every field
    // below it is new too); kFieldCount when all exist. newSites: how much of
    // the sites text (from its start) is new.
    struct Marks
    {
        int firstNewField = kFieldCount;
        int newSitesLength = 0;
        bool postalNew = false;
    };
    Marks FindNewNames(DbDatabase& db) const;

    // Asked before a name is added: (level, name, parent's full name); false
    // stops the store.
    using Confirm = std::function<bool(int level, const QString& name, const QString& parentName)>;
    // Stores the place; the id of the lowest name stored, 0 on failure or
    // cancel (nothing written then).
    int Store(DbDatabase& db, const Confirm& confirm);
    // The confirmation that asks the user before each new name ("Add the
    // town X under Y?").
    static Confirm AskBeforeAdding();
    // The engine's description of the last failed store; empty after a cancel.
    QString LastError() const { return m_lastError; }

    // Name lookups of the hierarchy (exact names, compared as the database does).
    static int FindChildName(DbDatabase& db, const QString& name, int parentId, int level);
    static int AddName(DbDatabase& db, const QString& name, int parentId, int level);

private:
    int FindOrAdd(DbDatabase& db, const QString& name, int parentId, int level, const Confirm& confirm, bool& cancelled);
    int StoreChain(DbDatabase& db, const QString& text, int parentId, int level, const Confirm& confirm, bool& cancelled);

    std::array<QString, kFieldCount> m_parts;
    QString m_lastError;
};
