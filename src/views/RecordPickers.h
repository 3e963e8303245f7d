// The record pickers the running program offers to the controls: a linked
// field's choose action (an empty text resolved, or a place typed after a
// deletion) runs the picker of the field's record type, F5 on a place field
// runs the place details dialog, a record view's browse-list button runs
// the picker of the view's kind over its list, and the contact page asks
// for a group.
//
// The program installs one CRecordPickers at start-up; until then (tests of
// the controls alone, pictures) GetRecordPickers answers null and the
// controls keep to their resolver. Pickers run through a runner, DoModal
// unless a test gives its own, which drives the picker by its members.
//
// Guarantees:
// - A cancelled picker leaves the caller's record as it was (answer -1,
//   id 0).
// - The record handed back is one of the picker's type: an individual, a
//   place name for a place-names field (a place for a places field), a
//   media record, a group contact.
#pragma once

#include "ui/RecordPickService.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CFrameHost;
class CMyDaoRecordView;
class CPickDialog;
class CTamrixDoc;
class QObject;
class QWidget;

class CRecordPickers : public CRecordPickService
{
public:
    // Runs a picker and answers its result (CPickDialog::kPick...).
    using Runner = std::function<int(CPickDialog& picker)>;
    // Runs the place details dialog on a place name with its detail text;
    // true when the user confirmed, with the name stored and the detail.
    using PlacePartsEditor =
        std::function<bool(CTamrixDoc* doc, int nameId, QString& detail, int& chosenName, QWidget* parent)>;

    CRecordPickers();
    ~CRecordPickers() override;

    // Whether a picker serves records of the type.
    static bool HasPicker(int typeCode);
    bool PicksType(int typeCode) const override { return HasPicker(typeCode); }
    // The picker of the request's type set up as a linked field sets it up
    // (caption, typed text, preselection, levels, adding where the field
    // may create); null for types without a picker.
    static std::unique_ptr<CPickDialog> MakePicker(const RecordPickRequest& request);
    // The picker of a record view's kind for its browse list; null for
    // kinds without one.
    static std::unique_ptr<CPickDialog> MakeBrowseListPicker(int viewKind, QWidget* parent);

    // Runs the picker of the request's type: 1 chosen (id set), 0 no picker
    // for the type, -1 cancelled (id 0).
    int PickRecord(const RecordPickRequest& request, int& id) override;
    // F5 on a place field: false when there is no dialog or the user
    // cancelled.
    bool EditPlaceParts(CTamrixDoc* doc, int nameId, QString& detail, int& chosenName, QWidget* parent) override;

    // The browse-list button of a record view runs the picker of its kind.
    // Does nothing for widgets that are not record views.
    void ConnectBrowseList(QWidget* view);
    // Every record view the main window opens from now on, while these
    // pickers are installed, runs them from its browse-list button.
    void ConnectViewsOpenedIn(CFrameHost& host);
    // Runs the picker of the view's kind over its browse list, with the
    // extra filters it kept from the last run; the picker's result, 0 when
    // none ran.
    int EditBrowseList(CMyDaoRecordView& view);

    void SetRunner(Runner run) { m_run = std::move(run); }
    void SetPlacePartsEditor(PlacePartsEditor editor) { m_placeParts = std::move(editor); }

private:
    int Run(CPickDialog& picker);
    // The receiver of the views' signals: gone with the pickers, so no
    // view reaches pickers that were replaced.
    std::unique_ptr<QObject> m_context;
    Runner m_run;
    PlacePartsEditor m_placeParts;
};

// The installed pickers; null until the program installs them.
CRecordPickers* GetRecordPickers();
// Installs pickers (for the controls too) and returns the ones installed
// before; an empty pointer removes them.
std::unique_ptr<CRecordPickers> InstallRecordPickers(std::unique_ptr<CRecordPickers> pickers);
// Installs the record pickers of the running program: the pickers of the
// linked fields and browse lists (the record views the main window opens
// run them from their browse-list button), and the place details dialog for
// F5 on a place field. They are removed when the main window goes: no
// picker outlives the program's windows.
void InstallProgramPickers();
