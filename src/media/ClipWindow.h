// The play window of a sound or video record: its start, stop and still
// frame against the length of the file, in seconds or in frames.
//
// Guarantees: a normalised window lies inside the file: 0 <= start <=
// stop <= length, and the still frame inside it or at the start.
#pragma once

namespace ClipWindow {

// Units of the clip page.
enum : int { kFrames = 1, kSeconds = 2 };

struct Positions
{
    double start = 0.0;
    double stop = 0.0;
    double preview = 0.0;
};

// The stored positions made to fit a file of the given length (seconds):
// negative start and preview become 0; a stop not after the start, or
// beyond the end, becomes the end; a start after the stop becomes 0; a
// preview beyond the end becomes the start.
Positions Normalise(double start, double stop, double preview, double length);
// Frames per second for a frame time, truncated to two decimals.
double FramesPerSecond(double frameTime);
// A time in seconds as a frame number (rounded half up).
int FrameOf(double seconds, double framesPerSecond);
// A position clamped to 0..length.
double Clamp(double position, double length);
// Whether "play the clip" starts again from the clip start rather than
// going on from where the file stands (all values in the unit given).
bool RestartsFromStart(int unit, double current, const Positions& clip, double length, double frameTime);

} // namespace ClipWindow
