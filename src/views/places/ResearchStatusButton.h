// The small button beside a record or data item that shows whether research
// targets exist for it and how far their searches have got. The host page
// asks for the status each time it loads its record; what a click does is
// the host's.
//
// Guarantees:
// - The status picture is the first picture and the no-research picture
//   the second, so a record with research shows its status at all times.
// - Any status above 0 highlights the button, an unknown one too; its
//   picture is then the no-research one.
// - A tooltip id below 0, or one whose string is empty, leaves the tooltip
//   as it was.
#pragma once

#include "ui/controls/IconButton.h"

class CResearchStatusButton : public CIconButton
{
    Q_OBJECT

public:
    // The pictures: no research, a target without searches, an open search,
    // every search stopped.
    enum : int { kPictureNone = 271, kPictureTarget = 272, kPictureOpen = 399, kPictureStopped = 400 };

    explicit CResearchStatusButton(QWidget* parent = nullptr);

    void SetStatus(int status, int tipWithTarget, int tipWithout);
    int status() const { return m_status; }
    // The picture shown for a status.
    static int PictureOf(int status);
    // The picture drawn for a picture id.
    static QImage DrawPicture(int picture);

private:
    int m_status = 0;
};
