// The colours page: the colour of each kind of window and of the marked
// kinds of text; a change tells the windows of that kind only.
#pragma once

#include "views/prefs/PrefsPage.h"

class CColorChooserButton;
class QCheckBox;

class CPrefsColors : public CPrefsPage
{
    Q_OBJECT

public:
    struct Entry
    {
        int controlId;
        unsigned COptionsDoc::*colour;
        const char* label;
        // The windows that follow a change; empty with kNoticeAll (flag 8 to
        // every window) or kNoNotice.
        int viewKind; // the windows that take the colour
        int notice;
    };
    enum : int { kNoticeClass = 0, kNoticeAll = 1, kNoNotice = 2 };
    static const QList<Entry>& Entries();

    explicit CPrefsColors(COptionsDoc& options, QWidget* parent = nullptr);

    CColorChooserButton* button(int controlId) const;
    QCheckBox* noColorsBox() const { return m_noColors; }
    // A button reported a new colour (it already wrote it).
    void OnColourChanged(int controlId);
    void OnDefaults();

protected:
    void LoadOptions() override;

private:
    QList<std::pair<int, CColorChooserButton*>> m_buttons;
    QCheckBox* m_noColors = nullptr;
};
