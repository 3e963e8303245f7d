/*
 * Keeps one picker for the whole program in a function-local static, which starts as the
 * cancelling one.
 */
#include "model/RecordPicker.h"

#include <utility>

namespace {

class HeadlessRecordPicker : public CRecordPicker
{
public:
    int Pick(const RecordPickerRequest&) override { return -1; }
};

std::unique_ptr<CRecordPicker>& InstalledPicker()
{
    static std::unique_ptr<CRecordPicker> picker = std::make_unique<HeadlessRecordPicker>();
    return picker;
}

} // namespace

CRecordPicker& GetRecordPicker()
{
    return *InstalledPicker();
}

std::unique_ptr<CRecordPicker> InstallRecordPicker(std::unique_ptr<CRecordPicker> picker)
{
    // The slot must never hold null, because GetRecordPicker dereferences it unchecked.
    if (!picker)
        picker = std::make_unique<HeadlessRecordPicker>();
    return std::exchange(InstalledPicker(), std::move(picker));
}
