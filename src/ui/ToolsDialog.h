#pragma once

#include <QColor>

#include "ui/MyDialog.h"

// The base of the modeless tool windows: the preferences' dialog fonts and the
// preferences' tools colour as background ("Display"/"Tools"), or the
// system's button face when the preferences switch colours off.
class CToolsDialog : public CMyDialog
{
    Q_OBJECT

public:
    explicit CToolsDialog(int templateId = 0, QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // The background of the dialog and of its labels; labels are written in
    // the preferences' text colour. Other controls keep their own colours.
    void SetBackColor(const QColor& colour);
    const QColor& backColor() const { return m_backColor; }

    // The background the preferences give tool windows now.
    static QColor PreferredBackColor();
    // A stored palette-relative colour (0x02bbggrr, red lowest) as a colour.
    static QColor FromColorRef(unsigned colour);

private:
    QColor m_backColor = QColor(0xC0, 0xC0, 0xC0);
};
