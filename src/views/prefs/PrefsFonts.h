// The fonts page: the eight fonts of the program (five base fonts and three
// styles that always take the primary font's face and height), whether the
// buttons show their fonts, and the text expansion of dialogs.
#pragma once

#include "views/prefs/PrefsPage.h"

#include "platform/LogFontEx.h"

class CColorChooserButton;
class QCheckBox;
class QComboBox;

class CPrefsFonts : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsFonts(COptionsDoc& options, QWidget* parent = nullptr);

    CColorChooserButton* button(int controlId) const;
    QComboBox* expansionCombo() const { return m_expansion; }
    QCheckBox* buttonDisplayBox() const { return m_buttonDisplay; }
    // A font button reported a changed font (it already wrote it).
    void OnFontChanged(int controlId);
    // With system fonts: the faces of the system's fonts.
    void OnDefaults(bool systemFonts);

protected:
    void LoadOptions() override;

private:
    QList<std::pair<int, CColorChooserButton*>> m_buttons;
    QCheckBox* m_buttonDisplay = nullptr;
    QComboBox* m_expansion = nullptr;
};
