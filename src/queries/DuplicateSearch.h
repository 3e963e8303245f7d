// The search for possible duplicates: pairs of individuals whose name rows
// (and, when asked, life-span dates) agree closely, filtered (opposite sex,
// siblings, parent and child), grouped by their first individual and stored
// as the possible-duplicates list (list -2) that the browser shows.
//
// Guarantees:
// - The pairing is one statement; the options enter it as numbers the
//   program holds, never as text.
// - Given-name test "up to the slash" compares a name without a slash
//   whole, so names without a surname part do not all match one another.
// - The day test keeps only pairs whose dates lie at most n days apart,
//   counted on the calendar (the statement's bound only narrows the pairs).
// - Without an indexed name test (surname test "phonetic" or "equal") every
//   name row meets every other: on a large database the user is asked first.
// - The list is written in one transaction: an engine failure leaves the old
//   list as it was and gives -1; a cancel keeps the groups stored so far.
#pragma once

#include <QHash>

#include <QList>
#include <QString>

class DbDatabase;

class CDuplicateSearch
{
public:
    static constexpr int kDuplicatesList = -2;
    // Above this many name rows an unindexed comparison is asked for first.
    static constexpr int kLargeNameCount = 20000;

    enum SurnameTest { kSurnameNone, kSurnameStart, kSurnamePhonetic, kSurnameEqual };
    enum GivenTest { kGivenNone, kGivenStart, kGivenPhonetic, kGivenUpToSlash };
    enum DateTest { kDateNone, kDateYears, kDateDays, kDateEqual };

    struct Options {
        int surnameTest = kSurnamePhonetic;
        int surnameChars = 1;
        int givenTest = kGivenPhonetic;
        int givenChars = 1;
        int birthTest = kDateYears;
        int birthCount = 5;
        int deathTest = kDateNone;
        int deathCount = 0;
        bool skipOppositeSex = true;
        bool skipSiblings = true;
        bool skipParentAndChild = true;
        int individual = 0; // > 0: pairs of this individual only; else all
    };
    // The options after the dialog's clear command: no test, no skip.
    static Options ClearedOptions(int individual = 0);

    explicit CDuplicateSearch(DbDatabase& database);

    // The pairing statement: Ref1, Ref2 ordered by both.
    static QString BuildSQL(const Options& options);
    // Searches and stores the groups; the number of groups stored, -1 when
    // the list could not be written, 0 also when the user declined.
    int Search(const Options& options);
    // The groups stored, head first.
    const QList<QList<int>>& Groups() const { return m_groups; }
    bool wasCancelled() const { return m_cancelled; }
    bool wasDeclined() const { return m_declined; }

private:
    bool KeepPair(const Options& options, int first, int second);
    bool DatesWithinDays(const QString& column, int first, int second, int days);
    void StoreGroup(const QList<int>& group);

    DbDatabase& m_db;
    QList<QList<int>> m_groups;
    QHash<int, int> m_headOfMember;
    bool m_cancelled = false;
    bool m_declined = false;
};
