// The record picker that core code asks when typed text names no single
// record of a kind: the GUI installs the real dialog, tests a scripted
// answer; until one is installed every pick is cancelled.
#pragma once

#include <QString>

#include <memory>

struct RecordPickerRequest
{
    int recordKind = 0;  // the kind of records offered (RecordKinds.h)
    QString caption;     // the picker's caption
    QString filter;      // the typed text, as the list's name filter
    bool mayAdd = false; // the picker may offer to add a record
};

class CRecordPicker
{
public:
    virtual ~CRecordPicker() = default;
    // The chosen record; -1 when the user cancelled.
    virtual int Pick(const RecordPickerRequest& request) = 0;
};

CRecordPicker& GetRecordPicker();
// Installs a picker and returns the one installed before; an empty pointer
// goes back to the one that cancels.
std::unique_ptr<CRecordPicker> InstallRecordPicker(std::unique_ptr<CRecordPicker> picker);
