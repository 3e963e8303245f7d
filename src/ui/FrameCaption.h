// Captions of the windows inside the main window. Every view that names
// itself in its frame (the database window, the browser, the record views,
// the page layouts) goes through SetFrameCaption, so the frame's caption is
// redrawn at once and the view keeps the same title as its frame.
#pragma once

#include <QString>

class QWidget;

// The frame a view lives in: the MDI child window around it, or the view
// itself when it has none (a view on its own, in a test or a picture).
QWidget* FrameOfView(QWidget* view);

// Sets the frame's caption and repaints it; the view inside an MDI child
// frame gets the same title. Nothing for no frame.
void SetFrameCaption(QWidget* frame, const QString& text);
