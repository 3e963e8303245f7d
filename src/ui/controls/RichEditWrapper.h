#pragma once

#include "foundation/RtfConverter.h"

#include <QList>
#include <QTextEdit>

class CLogFontEx;

// Makes rich edit controls available; true once they are (Qt's text edit
// needs only the application object, so this is true whenever one exists).
bool InitRichEdit20();

// The program's rich edit control base: a QTextEdit fed and read through the
// rich-text engine. It streams RTF (a stored fragment or a whole document) in
// and out, saves what was typed in the stored form, takes its default
// character format from a font description, finds text, and measures lines
// at a width on its document's paint device.
//
// Guarantees: the stored form written is what CRtfConverter::ConvertParagraph
// makes of the control's RTF, so a text saved and read back shows the same
// characters and formatting runs; the control keeps a private converter and
// never re-enters the application's one.
class CRichEditWrapper : public QTextEdit
{
    Q_OBJECT

public:
    // Style bits the callers pass (the rest are accepted and ignored).
    enum : unsigned { kMultiLine = 0x0004, kReadOnly = 0x0800, kWantReturn = 0x1000 };

    explicit CRichEditWrapper(QWidget* parent = nullptr);
    ~CRichEditWrapper() override;

    // Places the control in parent at rect with the given style; the id
    // becomes its object name ("richedit<id>"). False without rich edit
    // support (no application object).
    bool Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id);

    // Replaces the content by a stored text or RTF document (header flags and
    // font as CRtfConverter::WriteHeader takes them).
    bool StreamInRtf(const QString& richText, unsigned headerFlags = 0, const CLogFontEx* font = nullptr);
    // The content as a whole RTF document.
    QString StreamOutRtf() const;
    // The content in the stored form.
    QString StoredText() const;

    // The format new text takes: face, size (tenths of a point), weight,
    // italic, underline and colour of the description.
    void SetDefaultCharFormat(const CLogFontEx& font);

    // The position of the first occurrence of text at or after from (case
    // sensitive when asked, whole words when asked); -1 when there is none.
    int FindText(const QString& text, int from, bool matchCase = false, bool wholeWord = false) const;

    // Measuring at a width in the units of the document's paint device.
    int LineCount(qreal width);
    QList<int> LineStarts(qreal width);
    qreal RangeHeight(qreal width, int from, int to);
    int FirstUnfitCharacter(qreal width, qreal height);

    CRtfConverter& Converter() { return m_converter; }

private:
    mutable CRtfConverter m_converter; // saving converts, even from a const control
};
