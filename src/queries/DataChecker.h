// The data-problem check: walks the individuals of a database in surname
// order and lists the ones with implausible data in the data-problems list
// (list -1), each with the message of its first problem, in this order of
// tests: too long a life, a marriage too young, events before the birth,
// events that belong after the death before it, events after the death, too
// many marriages, a parent too young or too old at a child's birth, too many
// children, a burial too long after the death.
//
// Guarantees:
// - The list is emptied first; then it holds at most one row per individual.
// - The rows are written in one transaction: an engine failure leaves the
//   list as it was, is shown, and gives -1. A cancel in the progress window
//   keeps the rows found so far.
// - A limit of -1 turns its test off.
// - Individuals flagged "XPRB" are left out (the flag is created when the
//   database lacks it).
// - Only an individual's own events count for the death and the burial
//   (where the individual is the principal), and the burial interval is
//   the exact number of days.
// - The data is read in a few passes over whole tables, not per individual,
//   so that large databases are checked in seconds; nothing but the list
//   (and the exclusion flag's definition) is written.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class CTamrixDoc;

class CDataChecker
{
public:
    // The limits in the order the options dialog hands them over; the last
    // is the switch of the event-order tests (0 off).
    enum Option : int {
        kBurialDays,
        kMaxAge,
        kMaxChildren,
        kMaxParentAge,
        kMinParentAge,
        kMinMarriageAge,
        kMaxMarriages,
        kEventOrder,
        kOptionCount
    };
    using Options = std::array<int, kOptionCount>;
    static constexpr int kProblemsList = -1;

    explicit CDataChecker(CTamrixDoc& document);
    ~CDataChecker();

    // Checks every individual; the number of individuals listed, -1 when the
    // list could not be written.
    int Run(const Options& options);
    // The message of an individual's first problem under the options last
    // given to Run (or SetOptions); empty when it has none.
    QString CheckIndividual(int individualId);
    void SetOptions(const Options& options) { m_options = options; }

    int checkedCount() const { return m_checked; }
    int excludedCount() const { return m_excluded; }
    bool wasCancelled() const { return m_cancelled; }
    // The summary of a run that found nothing: the number checked and, when
    // some were left out, their number on a second line.
    QString SummaryText() const;

private:
    struct Event;
    struct Person;
    struct Family;
    struct Data;
    struct Walk;

    void Load();
    // The message of the first problem; none when there is none (a found
    // problem always counts, even if its message text is missing).
    std::optional<QString> CheckLoaded(int individualId);
    int TagClass(const QString& tag);
    std::optional<QString> CheckLifeAndEvents(int id, const Person& person, Walk& walk);
    std::optional<QString> CheckChildren(int id, const Person& person, const Walk& walk);
    std::optional<QString> CheckBurial(int deathDate, int burialDate);
    bool On(Option option) const { return m_options[option] >= 0; }

    CTamrixDoc& m_document;
    Options m_options{};
    std::unique_ptr<Data> m_data; // loaded on first use
    QHash<QString, int> m_tagClasses;
    int m_checked = 0;
    int m_excluded = 0;
    bool m_cancelled = false;
};
