#include "ui/ToolsDialog.h"

#include <QApplication>
#include <QPalette>

#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"

CToolsDialog::CToolsDialog(int templateId, QWidget* parent)
    : CMyDialog(templateId, parent, Qt::Tool)
{
}

bool CToolsDialog::OnInitDialog()
{
    const COptionsDoc& options = GetOptionsDoc();
    const QFont primary = MakePointFont(options.PrimaryFont);
    const QFont labels = MakePointFont(options.LabelsFont);
    SetDialogFont(this, primary, &labels, kDialogFontResizeTopLeft);
    const bool ok = CMyDialog::OnInitDialog();
    SetBackColor(PreferredBackColor());
    return ok;
}

void CToolsDialog::SetBackColor(const QColor& colour)
{
    m_backColor = colour;
    // The window role paints the dialog and shows through the labels, which
    // draw on a transparent background; edits, lists and buttons use other
    // roles and keep the system's colours.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    // A labels font without a colour of its own writes in the system's colour.
    const unsigned text = GetOptionsDoc().LabelsFont.colour;
    palette.setColor(QPalette::WindowText,
                     text ? FromColorRef(text) : QApplication::palette().color(QPalette::WindowText));
    setPalette(palette);
    setAutoFillBackground(true);
    update();
}

QColor CToolsDialog::PreferredBackColor()
{
    const COptionsDoc& options = GetOptionsDoc();
    if (options.NoColors)
        return QApplication::palette().color(QPalette::Active, QPalette::Button);
    return FromColorRef(options.Tools);
}

QColor CToolsDialog::FromColorRef(unsigned colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
