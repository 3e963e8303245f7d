#include "model/KindRecordsets.h"

#include "model/CitationsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/RecordKinds.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"

std::unique_ptr<CIDNameSet> NewRecordsetOfKind(DbDatabase* db, int kind)
{
    switch (kind) {
    case kKindIndividual: return std::make_unique<CIndividualsSet>(db);
    case kKindFamily: return std::make_unique<CFamSet>(db);
    case kKindPlace: return std::make_unique<CPlacesSet>(db);
    case kKindCitation: return std::make_unique<CCitationsSet>(db);
    case kKindSource: return std::make_unique<CSourcesSet>(db);
    case kKindMedia: return std::make_unique<CMediaSet>(db);
    case kKindCorrespondence: return std::make_unique<CCorrespondenceSet>(db);
    case kKindResearcher: return std::make_unique<CResearchersSet>(db);
    case kKindResearch: return std::make_unique<CResearchSet>(db);
    case kKindObjective: return std::make_unique<CProjectSet>(db);
    case kKindNote: return std::make_unique<CNotesSet>(db);
    case kKindEvent: return std::make_unique<CEventsSet>(db);
    case kKindEventTag: return std::make_unique<CEventTagsSet>(db);
    default: return nullptr;
    }
}
