#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

// What a narrative remembers of the places it has named, so that a phrase can
// say "there" for the place just named: the place name shown last, the
// language of the sentence words (0: the output language) and the text shown
// for each place name.
struct PlacePhraseContext
{
    int lastPlace = 0;
    int language = 0;
    QHash<int, QString> shown;
};

// Flags of FormatPlacePhrase.
enum : int {
    kPhraseThisNameOnly = 0x8000,
    kPhraseThereWhenLast = 0x80000,
    kPhraseAlwaysThere = 0x100000,
    kPhrasePrepositions = 0x200000,
};

// The recordset on [Place Names]: the names of places, one per level and period.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CPlacesNamesSet : public CIDNameSet
{
public:
    explicit CPlacesNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // The place name with its higher levels, joined by ", " (id 0: the
    // current row); empty when the name is not found.
    QString GetFullName(int id, int level, int flags);
    // The name of one level (1 country ... 6 local site) of the place name or
    // of its higher names; empty when the name lies above that level or is
    // not found. A site under another site gives both, the lower first.
    QString GetLevelName(int id, int level, int flags);
    // The place phrase of a narrative sentence: with kPhrasePrepositions the
    // preposition of the lowest name shown ("at" a site, "in" otherwise),
    // then the names from the lowest level shown up to the country, joined by
    // ", "; levels deeper than deepestLevel are left out. "there" (sentence
    // word 5) for kPhraseAlwaysThere, and for kPhraseThereWhenLast when the
    // context named this place last. Empty for a name not found.
    QString FormatPlacePhrase(int id, PlacePhraseContext* context, int flags, int deepestLevel);
    // Resolves a typed place (levels separated by commas, compared without
    // case) to a stored place name; true when found, positioned on it.
    bool LookupPlaceText(const QString& text);

    qint32 m_PlaceID = 0; // [Place ID]
    qint32 m_Level = 0; // [Level]
    qint32 m_ParentID = 0; // [Parent ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_NameSortDate = 0; // [Name Sort Date]
    QString m_NameDate; // [Name Date]
    qint32 m_Output = 0; // [Output]
    QString m_Wording; // [Wording]
    qint32 m_FullID = 0; // [Full ID]
    quint8 m_Surety = 0; // [Surety]
};
