// The changes the event tag editor makes to whole tags: renaming a tag code,
// merging one tag into another, copying a tag (as a new tag or into another
// language), deleting listed rows and setting the flag word of several rows
// at once.
//
// Guarantees:
// - Tag codes are compared the same way everywhere here, without letter
//   case, as the tag index and the events' tag column compare them.
// - Each change is one all-or-nothing operation: an engine error at any row
//   write leaves the database as it was and the change reports failure
//   (shown here, or passed to an enclosing operation).
// - A merge loses no definition: rows of the merged tag in languages the kept
//   tag lacks become rows of the kept tag, with their roles and templates;
//   references to a merged row that goes now name the kept row of its
//   language.
// - After a rename or merge the tag's language-independent values are the
//   same in all its rows, and the events of the tag have the participants
//   its kind allows.
#pragma once

#include <QList>
#include <QString>

class CEventTagsSet;
class DbDatabase;

struct EventTagChangeCounts
{
    int definitionRows = 0; // tag, template and role rows changed
    int events = 0;
};

// The number of events of the tag.
int CountTagEvents(DbDatabase* db, const QString& tag);

// Gives every tag, template and role row and every event of oldCode the code
// newCode. False when the engine failed (nothing changed).
bool RenameEventTag(DbDatabase* db, const QString& oldCode, const QString& newCode, EventTagChangeCounts& counts);

// Folds mergedCode into keptCode: a merged row of a language the kept tag has
// fills the kept row's empty values and goes; the other merged rows, roles
// and templates move to the kept code; events follow. False when the engine
// failed (nothing changed) or either code has no row.
bool MergeEventTag(DbDatabase* db, const QString& keptCode, const QString& mergedCode, EventTagChangeCounts& counts);

// Copies the source's current row through target (see
// CEventTagsSet::DuplicateTag): a new tag with its roles and templates when
// language is 0 or the row's, else the same tag in that language. The rows
// written; 0 when nothing was (the engine failed).
int CopyEventTag(CEventTagsSet& target, CEventTagsSet& source, int language);

// Copies the language-independent values of the set's current row to the
// other rows of its tag; the other rows. Inside a change it throws on an
// engine error, as the saves do.
int PropagateTagValues(CEventTagsSet& row);

// How many rows the tag has in the language (letter case ignored).
int CountTagLanguageRows(DbDatabase* db, const QString& tag, int language);

// Deletes the rows by [ID], each with its roles and templates of its language
// (cascade) or alone; all or none. The rows deleted; -1 when the engine
// failed or the user declined a deletion.
int DeleteEventTagRows(DbDatabase* db, const QList<int>& ids, bool cascade);

// A three-state flag box: clear, set, or mixed over several rows.
enum class FlagBoxState { kClear = 0, kSet = 1, kMixed = 2 };

// The ten flag boxes of the general page by their bit.
struct FlagBoxes
{
    static const QList<qint32>& Bits();
    // The boxes over the rows' flag words: set where all have the bit, mixed
    // where some do.
    static FlagBoxes Of(const QList<qint32>& flagWords);
    FlagBoxState State(qint32 bit) const;
    void SetState(qint32 bit, FlagBoxState state);
    // The word with each set box's bit set and each clear box's cleared; a
    // mixed box leaves its bit.
    qint32 ApplyTo(qint32 flags) const;

    QList<FlagBoxState> states = QList<FlagBoxState>(Bits().size(), FlagBoxState::kClear);
};

// Applies the boxes to [Flags] of each row by [ID] and copies the new word to
// the row's other languages; nothing else of a row changes. The rows whose
// word changed; -1 when the engine failed (nothing changed).
int ApplyFlagBoxesToRows(DbDatabase* db, const QList<int>& ids, const FlagBoxes& boxes);

// Whether a tag of the secondary kind may be directional (a reverse side).
inline bool SecondaryAllowsDirection(int secondary)
{
    return secondary >= 1 && secondary <= 3;
}
