// Application-wide flags that steer what record views do when they are
// activated while a modal picker or a list's pop-up moves the activation
// around: views neither save nor refresh their record while a picker is
// open, and the view activated after a pop-up choice clears both flags
// instead of refreshing.
#pragma once

class ActivationFlags
{
public:
    static bool pickerOpen();
    static void setPickerOpen(bool open);
    static bool skipActivation();
    static void setSkipActivation(bool skip);
};
