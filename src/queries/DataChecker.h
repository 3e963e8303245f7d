// The data-problem check: walks the individuals of a database and lists the
// ones with implausible data in the data-problems list (list -1), each with
// the message of its first problem. This first form checks the lifespan
// against the maximum age and the number of children against its maximum.
//
// Guarantees:
// - The list is emptied first; then it holds at most one row per individual.
// - The rows are written in one transaction: an engine failure leaves the
//   list as it was, is shown, and gives -1. A cancel in the progress window
//   keeps the rows found so far.
// - A limit of -1 turns its test off.
#pragma once

#include <QString>

#include <array>

class CTamrixDoc;

class CDataChecker
{
public:
    // The limits in the order the options dialog hands them over.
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

    // Checks every individual; the number of individuals listed, -1 when the
    // list could not be written.
    int Run(const Options& options);
    // The message of an individual's first problem under the options last
    // given to Run; empty when it has none.
    QString CheckIndividual(int individualId);

    int checkedCount() const { return m_checked; }
    bool wasCancelled() const { return m_cancelled; }

private:
    CTamrixDoc& m_document;
    Options m_options{};
    int m_checked = 0;
    bool m_cancelled = false;
};
