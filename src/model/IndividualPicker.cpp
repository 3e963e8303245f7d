/*
 * Holds the one installed picker in a function-local static, made headless at first use, so a
 * picker can be fetched before any is installed.
 */
#include "model/IndividualPicker.h"

#include "platform/MessageBoxes.h"

namespace {

class HeadlessPicker : public CIndividualPicker
{
public:
    int Pick(const IndividualPickRequest& /*request*/, int& chosen) override
    {
        chosen = 0;
        return IDCANCEL;
    }
};

std::unique_ptr<CIndividualPicker>& InstalledIndividualPicker()
{
    static std::unique_ptr<CIndividualPicker> picker = std::make_unique<HeadlessPicker>();
    return picker;
}

} // namespace

CIndividualPicker& GetIndividualPicker()
{
    return *InstalledIndividualPicker();
}

std::unique_ptr<CIndividualPicker> InstallIndividualPicker(std::unique_ptr<CIndividualPicker> picker)
{
    std::unique_ptr<CIndividualPicker> previous = std::move(InstalledIndividualPicker());
    // The move above left the holder null, so it must be refilled here. References fetched earlier
    // stay valid only while the caller keeps the returned picker.
    InstalledIndividualPicker() = picker ? std::move(picker) : std::make_unique<HeadlessPicker>();
    return previous;
}
