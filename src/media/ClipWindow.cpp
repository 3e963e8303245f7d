/*
 * Fits a clip's start, stop and still frame to the length of its file, converts times to frames
 * and decides whether playing resumes or starts over. The functions keep no state.
 */
#include "media/ClipWindow.h"

#include <cmath>

namespace ClipWindow {

Positions Normalise(double start, double stop, double preview, double length)
{
    Positions clip{start, stop, preview};
    if (clip.preview < 0.0)
        clip.preview = 0.0;
    if (clip.start < 0.0)
        clip.start = 0.0;
    // The order matters: the stop is settled before the start is checked against it, and the
    // preview last, as it may take the final start. Start 12, stop 5, length 10 become 0 and 10.
    if (clip.stop <= clip.start || clip.stop > length)
        clip.stop = length;
    if (clip.start > clip.stop)
        clip.start = 0.0;
    if (clip.preview > length)
        clip.preview = clip.start;
    return clip;
}

double FramesPerSecond(double frameTime)
{
    if (frameTime <= 0.0)
        return 1.0;
    // Truncated to two decimals; the small allowance keeps a rate such as
    // 29.97 from losing its last digit to the rounding of 1 / frame time.
    return std::floor(100.0 / frameTime + 1e-6) / 100.0;
}

int FrameOf(double seconds, double framesPerSecond)
{
    return static_cast<int>(std::floor(seconds * framesPerSecond + 0.5));
}

double Clamp(double position, double length)
{
    if (position < 0.0)
        return 0.0;
    return position > length ? length : position;
}

bool RestartsFromStart(int unit, double current, const Positions& clip, double length, double frameTime)
{
    if (current >= length || current < clip.start)
        return true;
    if (unit == kFrames)
        return (clip.stop > 0.0 && current >= clip.stop) || current == clip.preview;
    // Seconds are compared with a tolerance, unlike frames: less than one frame before the stop,
    // or within half a frame of the still, counts as there.
    return (clip.stop > 0.0 && current + frameTime > clip.stop) || std::fabs(current - clip.preview) < frameTime / 2.0;
}

} // namespace ClipWindow
