// What the data controls ask of the record pickers: whether the records a
// field links to have a picker, the picker's choice for a field, and the
// place details dialog for F5 on a place field. The pickers themselves are
// the windows of their kinds, above this layer; the program installs them
// here, and until then (tests of the controls alone, pictures) the controls
// keep to their resolver.
//
// Guarantees:
// - A cancelled picker leaves the caller's record as it was (answer -1,
//   id 0).
#pragma once

#include <QString>

class CTamrixDoc;
class QWidget;

// What a control asks of a picker.
struct RecordPickRequest
{
    CTamrixDoc* doc = nullptr;
    int typeCode = -1;      // the view-kind code of the linked table
    unsigned linkFlags = 0; // the field's link flags: kNoCreate and kMustExist forbid adding
    QString caption;        // empty: the type's own
    QString text;           // the typed text: the picker's name filter
    int chosenId = 0;       // the record preselected
    // Places: the levels the field holds and the name they lie under.
    int highestLevel = 6;
    int lowestLevel = 1;
    int parentFilter = 0;
    QWidget* parent = nullptr;
};

class CRecordPickService
{
public:
    virtual ~CRecordPickService() = default;

    // Whether a picker serves records of the type.
    virtual bool PicksType(int typeCode) const = 0;
    // Runs the picker of the request's type: 1 chosen (id set), 0 no picker
    // for the type, -1 cancelled (id 0).
    virtual int PickRecord(const RecordPickRequest& request, int& id) = 0;
    // F5 on a place field: false when there is no dialog or the user
    // cancelled.
    virtual bool EditPlaceParts(CTamrixDoc* doc, int nameId, QString& detail, int& chosenName, QWidget* parent) = 0;
};

// The installed pickers; null until the program installs them.
CRecordPickService* GetRecordPickService();
// The pickers the controls reach from now on (null: none); the caller keeps
// them alive while they are set.
void SetRecordPickService(CRecordPickService* service);
