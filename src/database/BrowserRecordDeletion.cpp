#include "database/BrowserRecordDeletion.h"

#include "database/IdleWork.h"
#include "database/TamrixDoc.h"
#include "model/CitationsSet.h"
#include "model/ContactsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/KindRecordsets.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "platform/db/DbDatabase.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// The letters whose records the browser deletes: the record kinds with a
// deletion of their own, researchers also by their second letter "V", and
// contacts ("X"). Lists, event tags and the sub-records (names, place
// names, child links) are never deleted from here.
constexpr char kDeletableLetters[] = "EFIJKMOPRVSTXZ";

// The recordset through which records of the letter are deleted.
std::unique_ptr<CIDNameSet> RecordsetOfLetter(DbDatabase* db, char letter)
{
    if (letter == 'X')
        return std::make_unique<CContactsSet>(db);
    return NewRecordsetOfKind(db, RecordKindFromLetter(QLatin1Char(letter == 'V' ? 'R' : letter)));
}

// A family goes with all that hangs on it; the couple's events with a
// third party (a child's birth) stay without the couple.
int DeleteFamily(CIDNameSet& families, int id)
{
    return static_cast<CFamSet&>(families).DeleteFamily(id, 0);
}

// Deletes one record without asking; the rows deleted or changed, 0 when
// the id names no record.
int DeleteOneRecord(CIDNameSet& records, char letter, int id)
{
    switch (letter) {
    case 'E': {
        auto& events = static_cast<CEventsSet&>(records);
        return events.FindByID(id) ? events.DeleteEvent(0, 0) : 0;
    }
    case 'F': return DeleteFamily(records, id);
    // Notes have no DeleteWithLinks of their own; they follow the catalogue
    // directly.
    case 'O': return DeleteWithCatalogue(records, id, 0, {0, -1});
    default: return records.DeleteWithLinks(id, 0);
    }
}

char LetterOf(const QString& letter)
{
    return letter.size() == 1 ? letter.at(0).toLatin1() : '\0';
}

} // namespace

bool CanDeleteRecordsOfLetter(const QString& letter)
{
    const char code = LetterOf(letter);
    return code != '\0' && std::strchr(kDeletableLetters, code) != nullptr;
}

int DeleteRecordsByType(CTamrixDoc& document, const QString& letter, const QList<int>& ids)
{
    DbDatabase* db = document.GetDatabase();
    if (!db || !CanDeleteRecordsOfLetter(letter) || ids.isEmpty())
        return 0;
    const char code = LetterOf(letter);
    int deleted = 0;
    bool currentResearcherGone = false;
    const bool done = RunAllOrNothing(db, [&] {
        const std::unique_ptr<CIDNameSet> records = RecordsetOfLetter(db, code);
        if (!records || !records->OpenChecked())
            return false;
        for (const int id : ids) {
            if (id <= 0 || DeleteOneRecord(*records, code, id) <= 0)
                continue;
            ++deleted;
            if ((code == 'R' || code == 'V') && id == document.GetCurrentResearcher())
                currentResearcherGone = true;
        }
        return true;
    });
    if (!done)
        return -1;
    // New and changed rows are stamped with the current researcher, who
    // must not be one that is gone.
    if (currentResearcherGone)
        document.SetCurrentResearcher(-1);
    if (deleted > 0)
        document.IdleWork().FlushCountsChanged();
    return deleted;
}
