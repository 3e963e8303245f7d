// A child frame whose window can serve as a modal picker: the main window
// runs it while the rest of the program waits, and ends the run when the
// program closes meanwhile. The database browser's frame is one.
#pragma once

#include <QString>

class CModalPickFrame
{
public:
    // Results of a run.
    enum : int { kModalCancelled = 0, kModalAccepted = 1, kModalAcceptedOther = 2, kModalLoopEnded = -1 };

    virtual ~CModalPickFrame() = default;
    // Runs the picker with the modes and the record letters the caller
    // accepts (empty: any) until the user or EndModal ends it; the result.
    virtual int RunPropertiesModal(int mode, int mode2, const QString& letters) = 0;
    virtual void EndModal(int result) = 0;
};
