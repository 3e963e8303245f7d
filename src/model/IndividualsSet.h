#pragma once

#include "model/IDNameSet.h"

#include <QHash>

#include <QString>

#include <memory>

class CEventsSet;
class CIndNamesSet;

// The recordset on [Individuals]: one row per person, with the person's
// summary kept up to date from the names and the events: the composed display
// name and surname, their upper-case search forms, the sex letter and the sort
// dates of birth and death with their range ends.
//
// It gives the program the display name of a person under the name
// preferences (FormatName), the life dates, the living test, the typed-name
// lookup of pickers and the cascading delete of a person.
class CIndividualsSet : public CIDNameSet
{
public:
    // Name options of FormatName.
    enum : int {
        kNameLifeDates = 0x01,
        kNameYearRange = 0x02,
        kNameSurnameFirst = 0x04,
        kNameSurnameOnly = 0x08,
        kNameFirstInitial = 0x10,
        kNameLaterInitials = 0x20,
        kNameSurnameInitial = 0x40,
        kNameInitialsToo = 0x80, // acts as kNameLaterInitials
        kNameNoHidden = 0x100,
    };
    // Style options of FormatName.
    enum : int {
        kStylePrefsMask = 0x03, // 0 all name preferences, 1 all but IDNumbers, 2 marks and capitals only, 3 none
        kStyleNoPreferences = 0x03,
        kStyleCaseMask = 0x0C,
        kStyleAllCapitals = 0x04,
        kStyleAllSmall = 0x08,
        kStyleSurnameCapitals = 0x0C,
        kStyleWithId = 0x10,
        kStyleSurnameMarks = 0x20,
        kStyleRtfEscape = 0x400,
    };
    // [Surety] bit: the person has a hidden name.
    enum : int { kSuretyHiddenName = 0x08 };

    explicit CIndividualsSet(DbDatabase* database);
    ~CIndividualsSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    void AddNew() override;
    // ID = highest + 1 for a new row without one, null surname, sex "U";
    // a new person gets the "RECENT" flag.
    void Update() override;
    QString GetDisplayName() override;
    QString FormatDisplayName(int nameOptions, int styleOptions, const QString& text) override;
    // Deletes the person and every row that names it (see the source); the
    // number of rows removed and changed, 0 when not found or declined.
    // Option 0x01 asks first and reports the count. All or nothing.
    int DeleteWithLinks(int id, int options) override;
    // The id of a new individual: above every id of the table and every id
    // ever issued in the database (the file remembers the highest).
    int IssueNewID();
    // The highest id ever issued, as the file remembers it (0 when it does
    // not), and raising it to id.
    int IssuedID();
    void RememberIssuedID(int id);
    int GetItemSurety(int item, int subItem) override;

    // The typed-name lookup: ID, -1 when ambiguous (with checkAmbiguity), 0.
    int FindByTypedText(const QString& text, bool allowPrefix, bool checkAmbiguity, bool searchForms);
    // The next match of the same lookup, or 0.
    int FindNextTyped();
    // The first person an ambiguous lookup matched: what the picker shows
    // selected.
    int GetFirstTypedMatch() const { return m_FirstTypedMatch; }

    QString FormatName(int nameOptions, int styleOptions, const QString& text, int nameType);
    // FormatDisplayName(0, kStyleNoPreferences, QString()) of person id,
    // which needs no more than the stored [Name]: read alone, without
    // moving the set. found tells whether the person is there. False (the
    // caller seeks the person instead) when the name needs the whole row:
    // under a source focus people are named from their name rows.
    bool PlainDisplayNameOf(int id, QString& name, bool& found);
    // Whether FormatName(nameOptions, styleOptions, text, 0) gives for the
    // current person what it gives without a text (their own name), known
    // without formatting either.
    bool FormatsAsOwnName(const QString& text, int nameOptions, int styleOptions);
    QString FormatLifeDates(int nameOptions, unsigned dateFlags);
    // Re-composes Name and Surname from the name rows and the search forms;
    // saves when anything changed. The result of the composition.
    bool UpdateSearchFields();
    // UpdateSearchFields for a person whose one name row is principal and
    // stored with these columns, by a caller that wrote it and knows it is
    // the only one: composed as from the table, without reading it.
    bool UpdateSearchFieldsFromOnlyName(const QString& name, const QString& surname, int flags, int type);
    // UpdateSearchFields for each of the people (ids may repeat; ids not
    // found are passed over): after their name rows changed.
    static void RecomposeNames(DbDatabase* database, QList<int> people);
    // Rewrites the search forms of every row, keeping the change stamps.
    void RebuildSearchNames();
    // Recomputes the birth and death summary from the person's events; the
    // number of changes. (The events set is not needed: the events are read
    // in date order directly.)
    int UpdateVitalSummary(CEventsSet* events = nullptr);

    // The summary columns of a person: [From Date], [Sequence] (the range end
    // of the from date), [To Date], [Generation] (the range end of the to date).
    struct VitalSummary
    {
        int fromDate = 0;
        int fromEnd = 0;
        int toDate = 0;
        int toEnd = 0;
        bool operator==(const VitalSummary&) const = default;
    };
    // The column order of the event rows VitalSummaryOf reads.
    static const char* const kVitalEventColumns;
    // The summary of person from the events that name the person as
    // [Primary], [Spouse] or [Other] (rows of kVitalEventColumns ordered by
    // [Sort Date], [ID]), given the stored [Sequence] and [Generation] whose
    // last digit chooses how a range end is read.
    static VitalSummary VitalSummaryOf(int person, int sequence, int generation, const QList<QVariantList>& events);
    // The current row's summary as its events give it now, before the
    // stored columns are brought up to date.
    VitalSummary CurrentVitalSummary();
    QString GetSurnameNaturalForm();
    QString GetSurnameFirstKey();
    QString GetFirstGivenName(int nameOptions, int styleOptions, const QString& text);
    bool IsLiving();
    // The date part of the living test: no death date and a birth within
    // livingYears (or no birth date, or livingYears 0).
    static bool IsLivingByDates(int fromDate, int toDate, int livingYears);
    bool IsNameUnique(int individual);
    bool SetSexFromText(const QString& text);
    bool SetItemSurety(int item, int subItem, int value);
    // The primary-name test of the link verification report for the current
    // person: true when the person has no name row (a line is appended to
    // log). Only reads.
    bool CheckPrimaryName(QString* log = nullptr);
    // The display name of the family when the person is linked to it as a
    // child; else empty.
    QString GetParentFamilyName(int family);
    // Sets the date of the person's birth event with the family's parents
    // (added when missing). With ask, a birth with other parents may be moved
    // to these parents instead (the date is then left alone). False when the
    // set cannot be updated or a database error was shown.
    bool SetBirthDate(const QString& dateText, int family, bool ask);
    // The date of that birth event, formatted with dateFlags (by default
    // the second row of the date styles); empty when none.
    QString GetBirthDateText(int family, unsigned dateFlags = 0x10);
    // Adds a copy of the source's current person with the new ID for another
    // database: sex, change date, surety and the range key of the birth date
    // copied, the researcher through the map. Mode 3 or 4 writes a
    // placeholder name of the person's sex instead of the name and copies no
    // dates or parents; mode 2 copies the name without dates and parents.
    // False after showing a database error.
    bool CopyFrom(CIndividualsSet& source, int newId, const QHash<qint32, qint32>& researcherMap, int mode);

    // The names set this set composes from (created on first use).
    CIndNamesSet& NamesSet();

    QString m_RefType; // [Ref Type]
    qint32 m_Parents = 0; // [Parents]
    QString m_SearchName; // [Search Name]
    QString m_SearchSurname; // [Search Surname]
    QString m_Sex; // [Sex]
    qint32 m_FromDate = 0; // [From Date]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_ToDate = 0; // [To Date]
    qint32 m_Generation = 0; // [Generation]
    quint8 m_Surety = 0; // [Surety]

private:
    bool HasIssuedIDStore();
    // The end of UpdateSearchFields once the name is composed.
    bool TakeComposedName(QString name, QString surname, int hidden, bool composed);
    // The steps of FormatName: the name it starts from (a passed text, the
    // source focus's name, the own or the composed name without hidden
    // names; ownName tells the own), and the preferences added to the options.
    QString NameToFormat(int nameOptions, const QString& text, int nameType, bool& ownName);
    void AddNamePreferences(int& nameOptions, int& styleOptions);
    // The rest of FormatName once the name to format is chosen.
    QString FinishName(QString name, bool own, int nameOptions, int styleOptions);
    bool TypedStage(int stage, bool resume);
    int FlagId(const QString& tag, int nameString, int definitionString, bool add);
    bool HasFlag(int flagId);

    std::unique_ptr<CIndNamesSet> m_pNames;
    int m_LivingFlag = 0;   // 0 not looked up, -1 none
    int m_RecentFlag = 0;
    // The typed-text lookup.
    QString m_TypedText;
    QString m_TypedSearch;
    int m_TypedStage = 0;
    bool m_TypedPrefix = false;
    bool m_TypedAmbiguity = false;
    bool m_TypedSearchForms = false;
    int m_FirstTypedMatch = 0;
    // Where a stage that found nothing leaves the set: after the last row
    // it read, or from the key on when it read none (no key: nowhere to
    // go). Made once, when the whole lookup ends without a match: a later
    // stage, or the first match the lookup falls back on, would move the
    // set again.
    struct TypedPosition
    {
        qint64 afterRow = 0;
        QString fromKey;
    };
    void PlaceAfterTypedLookup();
    TypedPosition m_TypedPosition;
};
