/*
 * Turns a request for a record into the pick dialog of its type, runs it and hands back the chosen
 * id. PickRecord calls MakePicker and then Run; a view's browse list takes its dialog from
 * MakeBrowseListPicker and gets Run as a callback. One CRecordPickers object at a time is
 * installed for the program, owned by a static pointer and also registered as the pick service.
 * InstallProgramPickers creates it, connects views as the main frame opens them, and removes it
 * when that frame is destroyed.
 */
#include "views/RecordPickers.h"

#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "places/PlaceParts.h"
#include "views/research/ContactPickDialog.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/individuals/IndividualPickService.h"
#include "ui/controls/LinkFlags.h"
#include "views/media/MediaPickDialog.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "views/places/PlacePartsDialog.h"
#include "views/places/PlacePickDialog.h"

#include <QObject>

using namespace LinkFlags;

namespace {

constexpr int kStrRecordPickersPickIndividual = 1851;
constexpr int kStrRecordPickersPickPlace = 1861;
constexpr int kStrPickPlaceLevel = 1862;
constexpr int kStrRecordPickersMedia = 467;
constexpr int kStrPickGroup = 1809;
constexpr int kStrRecordPickersPickEvent = 1921;

// Empty until something is installed, so GetRecordPickers returns null before that and after
// removal.
std::unique_ptr<CRecordPickers>& Installed()
{
    static std::unique_ptr<CRecordPickers> pickers;
    return pickers;
}

// Equal limits, such as highest 3 and lowest 3, leave one level to choose and take the level
// caption as it is; a range takes the general caption with a colon.
QString PlaceCaption(int highest, int lowest)
{
    return highest == lowest ? ResString(kStrPickPlaceLevel) : ResString(kStrRecordPickersPickPlace) + QLatin1Char(':');
}

} // namespace

// m_context is the receiver of the view connections. It is destroyed with the pickers, which ends
// those connections before their lambdas could use a dead this.
CRecordPickers::CRecordPickers()
    : m_context(std::make_unique<QObject>())
{
}

CRecordPickers::~CRecordPickers() = default;

CRecordPickers* GetRecordPickers()
{
    return Installed().get();
}

// The caller owns the returned pickers; ignoring the result destroys them, by which time the
// service already points to the new ones. An empty argument uninstalls.
std::unique_ptr<CRecordPickers> InstallRecordPickers(std::unique_ptr<CRecordPickers> pickers)
{
    std::unique_ptr<CRecordPickers> previous = std::move(Installed());
    Installed() = std::move(pickers);
    SetRecordPickService(Installed().get());
    return previous;
}

// Lists the same codes as the switch in MakePicker; a type added to one must be added to the
// other.
bool CRecordPickers::HasPicker(int typeCode)
{
    return typeCode == kCodeIndividuals || typeCode == kCodePlaceNames || typeCode == kCodePlaces
        || typeCode == kCodeMedia || typeCode == kTypeContact || typeCode == kTypeEvent;
}

std::unique_ptr<CPickDialog> CRecordPickers::MakePicker(const RecordPickRequest& request)
{
    // Either flag alone is enough to forbid adding a record.
    const bool mayCreate = !(request.linkFlags & (kNoCreate | kMustExist));
    const QString typed = request.text.trimmed();
    std::unique_ptr<CPickDialog> picker;
    switch (request.typeCode) {
    case kCodeIndividuals: {
        auto individuals = std::make_unique<CIndividualPickDialog>(request.parent);
        IndividualPickRequest ask;
        ask.title = request.caption.isEmpty() ? ResString(kStrRecordPickersPickIndividual) : request.caption;
        ask.filter = typed;
        ask.mayAdd = mayCreate;
        ask.preselected = request.chosenId;
        CIndividualPickService::Configure(*individuals, ask);
        picker = std::move(individuals);
        break;
    }
    case kCodePlaceNames:
    case kCodePlaces: {
        auto places = std::make_unique<CPlacePickDialog>(request.parent);
        places->m_Caption =
            request.caption.isEmpty() ? PlaceCaption(request.highestLevel, request.lowestLevel) : request.caption;
        places->m_HighestLevel = request.highestLevel;
        places->m_LowestLevel = request.lowestLevel;
        places->m_ParentFilter = request.parentFilter;
        // A place-names field links the name chosen, a places field its place.
        places->m_ReturnNameRows = request.typeCode == kCodePlaceNames;
        places->m_AllowNew = mayCreate;
        picker = std::move(places);
        break;
    }
    case kCodeMedia: {
        auto media = std::make_unique<CMediaPickDialog>(request.parent);
        media->m_Caption = request.caption.isEmpty() ? ResString(kStrRecordPickersMedia) : request.caption;
        media->m_AllowNew = mayCreate;
        picker = std::move(media);
        break;
    }
    case kTypeContact: {
        // Only group contacts are offered: the page shares one address.
        auto groups = std::make_unique<CContactPickDialog>(request.parent);
        groups->m_Caption = request.caption.isEmpty() ? ResString(kStrPickGroup) : request.caption;
        picker = std::move(groups);
        break;
    }
    case kTypeEvent: {
        // Every event of the database: a field code names any event.
        auto events = std::make_unique<CEventTagPickDialog>(request.parent);
        events->m_Caption = request.caption.isEmpty() ? ResString(kStrRecordPickersPickEvent) + QLatin1Char(':') : request.caption;
        picker = std::move(events);
        break;
    }
    default:
        // An empty pointer tells the callers that this type has no picker; PickRecord answers 0
        // for it.
        return {};
    }
    // Common to every type, so set once after the switch. m_ChosenID goes in as the preselected
    // record and comes out as the chosen one.
    picker->m_InitialNameFilter = typed;
    picker->m_NameFilter = typed;
    picker->m_UseListAllowed = false;
    picker->m_ChosenID = request.chosenId;
    if (request.doc)
        picker->m_Document = request.doc;
    return picker;
}

std::unique_ptr<CPickDialog> CRecordPickers::MakeBrowseListPicker(int viewKind, QWidget* parent)
{
    RecordPickRequest request;
    request.parent = parent;
    // The view kind serves as the type code. Contacts and events, which MakePicker knows, are
    // turned away below and get no browse list.
    request.typeCode = viewKind;
    // The places view browses places, whatever name the list shows.
    if (viewKind != kCodeIndividuals && viewKind != kCodePlaces && viewKind != kCodeMedia)
        return {};
    // A browse list only chooses among records; nothing is added from it.
    request.linkFlags = kNoCreate;
    return MakePicker(request);
}

// A runner in m_run takes the place of the modal loop for both record picking and browse lists.
int CRecordPickers::Run(CPickDialog& picker)
{
    return m_run ? m_run(picker) : picker.DoModal();
}

// Answers 1 with the id when a record was chosen, -1 when the dialog ended without a choice, and 0
// when the type has no picker; id is 0 in the last two cases.
int CRecordPickers::PickRecord(const RecordPickRequest& request, int& id)
{
    id = 0;
    std::unique_ptr<CPickDialog> picker = MakePicker(request);
    if (!picker)
        return 0;
    const int result = Run(*picker);
    // The id alone proves nothing, as it starts as the preselected one: a request with chosenId 7
    // that is cancelled may still hold 7, and the result is what makes it -1.
    if (result != CPickDialog::kPickOne || picker->m_ChosenID <= 0)
        return -1;
    id = picker->m_ChosenID;
    return 1;
}

bool CRecordPickers::EditPlaceParts(CTamrixDoc* doc, int nameId, QString& detail, int& chosenName, QWidget* parent)
{
    chosenName = 0;
    if (!m_placeParts)
        return false;
    // The editor works on copies, so detail keeps its text when the edit is refused or yields no
    // name.
    QString edited = detail;
    int chosen = 0;
    if (!m_placeParts(doc, nameId, edited, chosen, parent) || chosen <= 0)
        return false;
    detail = edited;
    chosenName = chosen;
    return true;
}

// Widgets of other classes are ignored. Connect a view only once: Qt keeps duplicate connections,
// and each would open the list again.
void CRecordPickers::ConnectBrowseList(QWidget* widget)
{
    auto* view = qobject_cast<CMyDaoRecordView*>(widget);
    if (!view)
        return;
    QPointer<CMyDaoRecordView> guarded(view);
    QObject::connect(view, &CMyDaoRecordView::browseListRequested, m_context.get(), [this, guarded] {
        if (guarded)
            EditBrowseList(*guarded);
    });
}

void CRecordPickers::ConnectViewsOpenedIn(CFrameHost& host)
{
    host.WhenViewOpened(m_context.get(), [this](QWidget* view) { ConnectBrowseList(view); });
}

int CRecordPickers::EditBrowseList(CMyDaoRecordView& view)
{
    std::unique_ptr<CPickDialog> picker = MakeBrowseListPicker(view.viewKind(), &view);
    if (!picker)
        return 0;
    if (view.database())
        picker->m_Document = view.database();
    // The view decides when to run the picker, but does so through Run, so a replaced runner
    // applies here too.
    return view.EditBrowseList(*picker, [this](CPickDialog& run) { return Run(run); });
}

void InstallProgramPickers()
{
    auto pickers = std::make_unique<CRecordPickers>();
    pickers->SetPlacePartsEditor([](CTamrixDoc* doc, int nameId, QString& detail, int& chosenName, QWidget* parent) {
        CPlacePartsDialog dialog(doc, parent);
        if (nameId > 0)
            dialog.LoadPlace(nameId);
        // Set after LoadPlace, so the unassigned part shows the text passed in and not what
        // loading put there.
        dialog.SetPart(CPlaceParts::kUnassigned, detail);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosenName = dialog.m_nResultID;
        detail = dialog.GetPart(CPlaceParts::kUnassigned);
        return chosenName > 0;
    });
    // Taken before the move, which leaves pickers empty.
    CRecordPickers* installed = pickers.get();
    InstallRecordPickers(std::move(pickers));
    CFrameHost* host = CFrameHost::Main();
    // Null when there is no main frame or it is not a QObject; the pickers then stay installed
    // without browse lists.
    auto* frame = dynamic_cast<QObject*>(host);
    if (!frame)
        return;
    installed->ConnectViewsOpenedIn(*host);
    QObject::connect(frame, &QObject::destroyed, [installed] {
        // Pickers installed later by someone else are left in place. The pointer is only compared
        // here, so it may already be stale.
        if (GetRecordPickers() == installed)
            InstallRecordPickers({});
    });
}
