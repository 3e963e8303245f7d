// The transparent, growing multi-line edit in which the user types the text
// of a text box on a chart or report page: it carries its own font
// description, draws its text in the box's colour over the page behind it,
// grows downward instead of scrolling, and makes the page repaint the area
// behind it as the text changes.
#pragma once

#include "platform/LogFontEx.h"

#include <QPlainTextEdit>

class CObjectTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CObjectTextEdit(QWidget* parent = nullptr);

    CLogFontEx m_Font;        // Arial, -100, blue, until the owner sets another
    QString m_InitialText;

    // Creation: the font, the initial text, no margins, the focus.
    void Create();
    int LineCount() const;

signals:
    // The editing ended (Esc or Tab): the owner reads the text back.
    void editingEnded();
    // The page behind the edit must repaint that area.
    void backgroundChanged(const QRect& area);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void GrowToFit();
    void TellBackground();

    QString m_lastText;
    int m_lineCount = 1;
    int m_lastLineLength = 0;
    bool m_painted = false;
};
