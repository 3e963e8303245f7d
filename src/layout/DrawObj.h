// A drawing object of a page-layout document (a chart box, a picture, a
// legend, a title, an annotation, a freehand drawing). This is the part the
// find object dialog uses: whether the object is hidden, and its answer to a
// text search.
#pragma once

#include <QString>

class CDrawObj
{
public:
    virtual ~CDrawObj() = default;

    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }

    // Whether one of the object's texts contains the text. Without match
    // case the text comes upper-cased and the object compares its texts
    // upper-cased too. An object without texts never contains it.
    virtual bool ContainsText(const QString& text, bool matchCase) const
    {
        Q_UNUSED(text);
        Q_UNUSED(matchCase);
        return false;
    }

protected:
    bool m_bHidden = false;
};
