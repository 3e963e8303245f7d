#pragma once

#include "platform/LogFontEx.h"

#include <QDialog>
#include <QFont>

class CColorChooserButton;
class QButtonGroup;
class QFontDialog;

// The font dialog run on a font description: the face, style, size and
// effects in Qt's font chooser, the text colour on a colour button and, with
// kChooseFontCase, the letter case (FontChoice.h has the options).
//
// Guarantees:
// - Only what the user touched reaches the description (the letter case
//   always), so a description shared by several items keeps its mixed
//   values: weight -1, colour 0xFFFFFFFF, character set 255.
// - A description with a mixed style, colour or case starts the dialog on
//   the plain style, no colour and "as typed".
class CFontDialog : public QDialog
{
    Q_OBJECT

public:
    CFontDialog(const CLogFontEx& description, int options, const QString& caption, QWidget* parent = nullptr);

    // The user's choice merged into the description.
    void MergeInto(CLogFontEx& description) const;
    // The attributes the user touched (kTouched... of FontChoice.h).
    unsigned touched() const;

    QFontDialog* fontChooser() const { return m_chooser; }
    CColorChooserButton* colourButton() const { return m_colourButton; }
    // The case button chosen (CLogFontEx letter cases); a mixed case with
    // none chosen keeps its value.
    int chosenCase() const;
    void setChosenCase(int letterCase);
    unsigned chosenColour() const { return m_colour; }

private:
    CLogFontEx m_start;
    int m_options = 0;
    QFont m_startFont;
    QFontDialog* m_chooser = nullptr;
    CColorChooserButton* m_colourButton = nullptr;
    QButtonGroup* m_cases = nullptr;
    unsigned m_colour = 0;
    bool m_colourTouched = false;
};
