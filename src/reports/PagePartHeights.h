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
// Most such runs need no layout at all: a part whose run's paragraph was
// measured as one line, every character of it in the first font its format
// names, has that height again for any run whose characters that font has
// and whose width, summed from the font's advances with room to spare,
// leaves the line room. Characters of other scripts, formats that change
// the font (superscript, capitals) and tabs are laid out as before.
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
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <array>
#include <limits>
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
    // The same for the document head + body. Every part of a pagination
    // begins with the report's one head: a place compares the head it keeps
    // by identity (contents only when another text is given) and the
    // bodies alone, and joins the two only when the document is read.
    int Height(int place, const QString& head, const QString& body, int width);

    // How the last Height was found (for tests): read whole, the kept
    // document with its run replaced, the height its run had before, the
    // height the kept document itself had, or the height of one line of
    // the run's paragraph found without a layout.
    enum class Way { Read, Replaced, Again, Same, OneLine };
    Way LastWay() const { return m_lastWay; }

private:
    // What one measured layout of the place's pattern proves about every
    // run: while the run's paragraph stays one line, with every character
    // in the first font of the run's format, the part keeps its height.
    struct OneLine {
        bool known = false;
        int width = -1;                   // the width asked (page units)
        QPaintDevice* device = nullptr;
        int height = 0;                   // the part's height (page units)
        double room = 0;                  // device units a run may take
        QRawFont font;                    // the run's first font
        // Its characters' advances, or -1: the first few hundred (the
        // Latin scripts) in a table, NaN until looked up, the rest hashed.
        std::array<double, 0x250> latinAdvances;
        QHash<char16_t, double> advances;
        OneLine() { latinAdvances.fill(std::numeric_limits<double>::quiet_NaN()); }
    };
    struct Kept {
        QString head;        // the head current begins with
        QString current;     // the document the formatter keeps for the place
        // The height of current, once measured, at one width on one device
        // (a page's part most often reads as the page's before it).
        int currentHeight = -1;
        int currentWidth = -1;
        QPaintDevice* currentDevice = nullptr;
        bool variant = false; // current is head, the pattern's prefix, a run, its suffix
        QString prefix, suffix; // of the body, after the head
        int shownAt = 0;      // where the run shows
        int runLength = 0;    // the run's characters in current
        bool afterWord = false; // a control word without its space ends the prefix
        // Heights of runs measured in the pattern (names come again), at
        // one width on one device.
        QHash<QString, int> heights;
        int heightsWidth = -1;
        QPaintDevice* heightsDevice = nullptr;
        OneLine oneLine;
    };

    // The run of a document made by the place's pattern; empty when the
    // document is not one of its variants.
    QStringView RunOf(const Kept& kept, QStringView body) const;
    static bool SameHead(Kept& kept, const QString& head);
    static QStringView BodyOf(const Kept& kept) { return QStringView(kept.current).mid(kept.head.size()); }
    bool Replace(Kept& kept, const QString& document);
    bool MakePattern(Kept& kept, const QString& head, const QString& document);
    int Measure(const QString& document, int width);
    void LearnOneLine(Kept& kept, int width, int height);
    bool OneLineHeight(Kept& kept, QStringView run, int width, int& height) const;
    void FollowProcessFont();

    CRichTextFormatter m_formatter;
    std::array<Kept, kPlaces> m_kept;
    std::unique_ptr<CLogFontEx> m_font;
    Way m_lastWay = Way::Read;
};
