#pragma once

#include <QString>
#include <QStringList>

// The names of the bracketed field codes that sentence templates and citation
// templates may use. Editors that colour or check templates ask here whether a
// code exists; the formatters that expand the codes keep the same names in
// their own tables, in the same order.

// Loads the sentence vocabulary (later calls do nothing).
void LoadSentenceFieldCodes();
// The index of an upper-case code in the sentence vocabulary (exact,
// case-sensitive), -1 when absent or empty. Loads the vocabulary when needed.
int FindSentenceFieldCode(const QString& code);

// The sentence codes a user may insert, in the vocabulary's order (the
// escapes of single characters left out).
QStringList SentenceFieldCodeNames();

// Loads the citation-template vocabulary (later calls do nothing).
void LoadCitationFieldCodes();
// The index of an upper-case code in the citation-template vocabulary, -1 when
// absent or empty. Loads the vocabulary when needed.
int FindCitationFieldCode(const QString& code);
