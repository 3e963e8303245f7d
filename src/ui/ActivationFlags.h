// Application-wide flags that steer what record views do when they are
// activated while a modal picker, a list's pop-up or a font dialog moves the
// activation around: views neither save nor refresh their record while a
// picker or the font dialog is open, and the view activated after a pop-up
// choice clears both picker flags instead of refreshing. The modal flag is
// set while the browser serves as a modal picker (and while other modal
// runs do); deactivating the main window then does not save the record.
#pragma once

class ActivationFlags
{
public:
    static bool pickerOpen();
    static void setPickerOpen(bool open);
    static bool skipActivation();
    static void setSkipActivation(bool skip);
    static bool fontDialogOpen();
    static void setFontDialogOpen(bool open);
    static bool modal();
    static void setModal(bool modal);
};
