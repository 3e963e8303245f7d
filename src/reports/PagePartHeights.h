// The heights of the header and footer parts of a report's pages.
//
// Every page measures its header and footer parts, and from page to page
// they mostly differ only in the page number or the name of the section's
// person: one run of plain characters in the same RTF document. A part
// that is such a variant of the one measured before in its place is not
// read into a document again: the document kept for that place has the
// run's characters replaced and only its paragraph is laid out again. The
// heights are those the process formatter would measure, to the unit.
//
// A run is replaced only where reading the new document would give the
// same document with just those characters changed: the run is a whole run
// of text between RTF tokens, holds only characters the reader passes on as
// they stand, cannot be taken into a control word before it, and a probe of
// the document with a marker in the run's place showed the marker exactly
// once. Anything else is measured by reading it whole.
#pragma once

#include "layout/RichTextFormatter.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

class CLogFontEx;
class QPaintDevice;

class CPagePartHeights
{
public:
    CPagePartHeights();
    ~CPagePartHeights();
    CPagePartHeights(const CPagePartHeights&) = delete;
    CPagePartHeights& operator=(const CPagePartHeights&) = delete;

    // The places a part is kept for: header or footer, cell, odd or even
    // page.
    static constexpr int kPlaces = 12;
    static int Place(bool header, int cell, bool oddPage) { return (header ? 0 : 6) + cell * 2 + (oddPage ? 0 : 1); }

    // The height (page units) of the RTF document at the width, measured as
    // the process formatter measures it with its width kept.
    int Height(int place, const QString& document, int width);

    // How the last Height was found (for tests): read whole, the kept
    // document with its run replaced, the height its run had before, or
    // the height the kept document itself had.
    enum class Way { Read, Replaced, Again, Same };
    Way LastWay() const { return m_lastWay; }

private:
    struct Kept {
        QString current;     // the document the formatter keeps for the place
        // The height of current, once measured, at one width on one device
        // (a page's part most often reads as the page's before it).
        int currentHeight = -1;
        int currentWidth = -1;
        QPaintDevice* currentDevice = nullptr;
        bool variant = false; // current is the pattern's prefix, a run, its suffix
        QString prefix, suffix;
        int shownAt = 0;      // where the run shows
        int runLength = 0;    // the run's characters in current
        bool afterWord = false; // a control word without its space ends the prefix
        // Heights of runs measured in the pattern (names come again), at
        // one width on one device.
        QHash<QString, int> heights;
        int heightsWidth = -1;
        QPaintDevice* heightsDevice = nullptr;
    };

    // The run of a document made by the place's pattern; empty when the
    // document is not one of its variants.
    QStringView RunOf(const Kept& kept, const QString& document) const;
    bool Replace(Kept& kept, const QString& document);
    bool MakePattern(Kept& kept, const QString& document);
    int Measure(const QString& document, int width);
    void FollowProcessFont();

    CRichTextFormatter m_formatter;
    std::array<Kept, kPlaces> m_kept;
    std::unique_ptr<CLogFontEx> m_font;
    Way m_lastWay = Way::Read;
};
