// Takes one frame of a video through the media framework, for videos shown
// on charts and reports. The program installs it as the media objects'
// frame grabber at start-up.
//
// Guarantees:
//   * Never waits longer than the timeout; a file the framework cannot play
//     gives a null image and the reason.
#pragma once

#include <QImage>
#include <QString>

QImage GrabVideoFrame(const QString& path, double seconds, QString* reason, int timeoutMs = 5000);
// Makes GrabVideoFrame the grabber of every media object.
void InstallVideoFrameGrabber();
