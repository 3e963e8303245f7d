#include "views/layout/RegisterViews.h"

#include "views/layout/VideoFrameGrabber.h"

namespace LayoutViews {

void RegisterViews()
{
    // Videos on charts and reports show their frame through the media
    // framework.
    InstallVideoFrameGrabber();
}

} // namespace LayoutViews
