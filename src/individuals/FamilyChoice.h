// Which of a person's families the pages show, and how the pages caption a
// list of families or parent links.
#pragma once

#include "model/SpousetoFamSet.h"

#include <QList>
#include <QString>

// The family to show: the candidate when it is one of the person's
// families; else the last one the person prefers (spouse-link bit 2); else
// the first; 0 when the person has none.
int ChooseCurrentFamily(int candidate, const QList<SpouseFamilyEntry>& entries);

// The caption beside a list of families or parent links: "label:" while
// there are fewer than two (counting a new one being entered), else the
// numbered label and the position from 1 ("Family 2:"). numberedFormat is
// the language's word for a numbered entry.
QString NumberedCaption(const QString& single, const QString& numbered, int count, int position);
