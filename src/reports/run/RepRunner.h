// The writer of the body of one kind of report: a narrative about people,
// a tree of short entries, pedigree charts, the family sheets of the whole
// database. The report document keeps its sections, page objects,
// pagination and files; what a kind writes into a section is its runner's.
//
// Guarantees:
//   * Run writes into the context's section only and returns 0 when the
//     run was cancelled or refused (the reason was shown), else 1.
//   * A runner has no state of its own: one instance per kind serves every
//     report.
#pragma once

struct RepRunContext;

class RepRunner
{
public:
    virtual ~RepRunner() = default;
    virtual int Run(RepRunContext& context) const = 0;

    // The runner of a report type with its subtype, for a section about the
    // key person given (0: none, as in a report of the whole database);
    // connection: a descendant report of two people.
    static const RepRunner& For(int reportType, int subtype, int keyPerson, bool connection);
};
