#pragma once

#include "model/IDNameSet.h"

#include <QString>

#include <memory>

class CPlaceFlagNamesSet;

// The recordset on [Places]: places.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CPlacesSet : public CIDNameSet
{
public:
    explicit CPlacesSet(DbDatabase* database);
    ~CPlacesSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;
    // DeleteWithLinks: the place (0: the current row) with its names, notes,
    // flags, contact links, list entries and place targets; the references
    // to its names are cleared. Option 0x01 asks first and reports.
    int DeletePlace(int placeId, int options) { return DeleteWithLinks(placeId, options); }
    // Joins the merged place into the kept one, all or nothing: everything
    // that refers to the merged place refers to the kept one, the kept place
    // takes over what it lacks, the merged place's names follow the kept
    // place's names (none of them its standard name) and the merged row
    // goes. The rows changed (the two place rows count two); 0 when either
    // place is missing, the set is read-only or the engine failed.
    int MergePlaces(int keptId, int mergedId);
    // The name a place is shown by: its standard name, else its first name
    // by sequence; 0 when it has no name.
    static int StandardNameOf(DbDatabase& db, int placeId);
    // A new place: level 5 (a settlement), no type, coordinates, date or
    // flags.
    void AddNew() override;
    // Saves; a place saved for the first time gets the RECENT place flag.
    void Update() override;
    // GetDisplayName(32).
    QString GetDisplayName() override;
    // The full name of the current place's standard name (the first by
    // sequence whose [Flags] has bit 1, else its first name), or string
    // 2027 when it has no name.
    QString GetDisplayName(int flags);
    // The higher-level names of that name, or string 2027.
    QString GetParentNames();
    // "Historical ", "Default ", "Wellknown " for the bits set.
    QString FormatFlagWords() const;
    // [Flags] from those words, each followed by a blank, in the text.
    void ParseFlagWords(const QString& text);
    // The surety the current place's general (37) or research (38) note
    // gives a citation: the letter after its marker; 0 otherwise.
    int GetItemSurety(int item, int citation) override;
    // Sets that letter; false when the note or its marker is missing.
    bool SetItemSurety(int item, int citation, int value);
    // Takes over what the current place lacks from the other place: type,
    // the fixed flags, each coordinate, the date; then saves.
    void MergeFrom(const CPlacesSet& other);

    qint32 m_Level = 0; // [Level]
    QString m_ADM; // [ADM]
    qint32 m_Type = 0; // [Type]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_PlaceSortDate = 0; // [Place Sort Date]
    QString m_PlaceDate; // [Place Date]
    qint32 m_Latitude = 0; // [Latitude]
    qint32 m_Longitude = 0; // [Longitude]

private:
    // The flag names the RECENT flag of a new place is found in, opened at
    // the first place added and kept open for the next ones.
    std::unique_ptr<CPlaceFlagNamesSet> m_recentFlagNames;
};
