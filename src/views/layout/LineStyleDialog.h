// The small dialog in which chart and report views set the pen of their
// freehand tool: width, dash style and colour. A dash style only applies to
// thin pens, so the style list is enabled only while the width is below 2.
#pragma once

#include <QDialog>

class CColorChooserButton;
class QComboBox;
class QLineEdit;

class CLineStyleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CLineStyleDialog(QWidget* parent = nullptr);

    // Set before the dialog runs, read after OK.
    int m_nWidth = 0;
    unsigned m_Color = 255;  // 0x00bbggrr
    int m_nStyle = -1;       // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot

    // Writes the members into the controls (true) or reads them back (false).
    void UpdateData(bool toControls);
    QLineEdit* WidthEdit() const { return m_widthEdit; }
    QComboBox* StyleCombo() const { return m_styleCombo; }
    CColorChooserButton* ColourButton() const { return m_colourButton; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateStyleEnabled();

    CColorChooserButton* m_colourButton;
    QComboBox* m_styleCombo;
    QLineEdit* m_widthEdit;
};
