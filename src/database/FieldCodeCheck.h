// The check of the field codes in one free text of the active database, for
// the database's field-code report.
//
// Guarantees:
//   * Only reads the database; writes whole lines to the open program log.
//   * Agrees with the field-code links on which codes refer to records (the
//     same collector, CFieldCodesLinkSet::LogTextLinks).
//   Used on the user-interface thread only.
#pragma once

#include <QString>

// Owner codes of the texts that hold field codes ([Note Ref Type] of
// [Field Codes Link]).
inline constexpr char kFieldCodeOwnerNote[] = "N";
inline constexpr char kFieldCodeOwnerSentence[] = "E1";
inline constexpr char kFieldCodeOwnerReverse[] = "E2";
inline constexpr char kFieldCodeOwnerMedia[] = "MD";
inline constexpr char kFieldCodeOwnerObjective[] = "J";
inline constexpr char kFieldCodeOwnerLeadText[] = "TL";
inline constexpr char kFieldCodeOwnerRationale[] = "TR";

// Lists the field codes of a text in the program log: a heading naming the
// owner (once, and only when the text holds a code), one line per code with the
// record it refers to, and each code whose record does not exist as
// "**\t<code> <kind> not found **". The number of such codes; 0 without an
// active database.
int CheckFieldCodes(const QString& ownerCode, int recordId, const QString& text);
