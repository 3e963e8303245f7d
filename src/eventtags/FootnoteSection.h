#pragma once

#include "model/NotesSet.h"

#include <QString>

class CEventsSet;
class DbDatabase;

// A note text read for an individual (and an event: events stands on it, or
// none) in database (none: the active database's); options are the footnote
// builder's bits of NotesSet.h. Private passages are left out unless kept.
// Kept codes stay as written (field codes and citation markers alike: a copy
// maps them to the copied records). Otherwise the codes are expanded as the
// sentence formatter expands them for a report (its punctuation codes stay
// for the report writer), and the texts of the footnotes that makes move
// into a notes section behind the text, after "\par _______\line\par ",
// unless kFootnoteNoSection. An empty text gives an empty text.
QString BuildFootnoteSection(const QString& text, int individual, CEventsSet* events, int options,
    DbDatabase* database = nullptr);

// Makes BuildFootnoteSection the builder copied notes go through; the
// program and the tests call it once at start.
void InstallFootnoteBuilder();
