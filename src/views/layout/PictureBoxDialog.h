// The picture frame dialog: the frame and text settings the media tool of a
// page view gives to pictures — colours, shadow, sides, corners, frame width,
// margin, corner radius, text gap, title and caption positions and fonts.
// It can start from the tool's settings, from the options' defaults or from
// the selected pictures, where a value on which they differ shows as mixed
// and is left alone when stored.
#pragma once

#include "layout/PictureBox.h"

#include <QDialog>
#include <QList>

class CColorChooserButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPictureBoxDialog : public QDialog
{
    Q_OBJECT
public:
    // Markers of mixed values.
    static constexpr int kMixed = -1;
    static constexpr int kMixedMeasure = -98765;
    static constexpr int kMixedCheck = 2;

    // tool: the media tool's settings (read at start, written by Store);
    // defaults: the options' picture frame; selection: the selected objects.
    CPictureBoxDialog(PictureFrame* tool, const PictureFrame& defaults, QList<CDrawObj*> selection, bool metric,
        QWidget* parent = nullptr);

    // The working copy as the controls show it (measurements in display
    // units are converted on Store).
    const PictureFrame& Values() const { return m_values; }
    // Writes the values into the tool's settings.
    void Store();
    // Applies stored settings to a picture: mixed values leave the picture's
    // own; colours and fonts are always copied. The picture is fitted again.
    static void ApplyToPicture(const PictureFrame& settings, CPictureBox& box);

    void TakeFromSelection();
    void TakeDefaults();
    void ClearFrame();
    void accept() override;

    QPushButton* FromSelectionButton() const { return m_fromSelection; }
    QPushButton* DefaultsButton() const { return m_defaultsButton; }
    QPushButton* NoFrameButton() const { return m_noFrame; }
    QLineEdit* FrameWidthEdit() const { return m_frameWidth; }
    QLineEdit* MarginEdit() const { return m_margin; }
    QLineEdit* RadiusEdit() const { return m_radius; }
    QLineEdit* GapEdit() const { return m_gap; }
    QLineEdit* ShadowOffsetEdit() const { return m_shadowOffset; }
    QCheckBox* CornerFillCheck() const { return m_cornerFill; }
    QComboBox* SideCombo() const { return m_sides; }
    QComboBox* CornerCombo() const { return m_corners; }
    QComboBox* ShadowCombo() const { return m_shadowKind; }
    QComboBox* TitleCombo() const { return m_titlePosition; }
    QComboBox* CaptionCombo() const { return m_captionPosition; }
    CColorChooserButton* FrameColourButton() const { return m_frameColour; }
    QLabel* UnitLabel() const { return m_unit; }

private:
    void Load(const PictureFrame& stored);
    void FillControls();
    void ReadControls();

    PictureFrame* m_pTool;
    PictureFrame m_defaults;
    QList<CDrawObj*> m_selection;
    bool m_bMetric;
    PictureFrame m_values;
    // The three measurements in display units (or the mixed marker).
    double m_dMargin = 0, m_dRadius = 0, m_dGap = 0;
    unsigned m_frameRgb = 0, m_shadowRgb = 0, m_fillRgb = 0;

    CColorChooserButton *m_titleFont, *m_captionFont, *m_shadowColour, *m_frameColour, *m_fillColour;
    QLineEdit *m_frameWidth, *m_radius, *m_shadowOffset, *m_margin, *m_gap;
    QCheckBox* m_cornerFill;
    QComboBox *m_sides, *m_corners, *m_shadowKind, *m_captionPosition, *m_titlePosition;
    QLabel* m_unit;
    QPushButton *m_fromSelection, *m_defaultsButton, *m_noFrame;
};
