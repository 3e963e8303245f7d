// Rich text on the page: the formatter every rich-text object, title, table
// cell and caption measures and draws through. A stored text or a whole RTF
// document is read by the program's one RTF reader into a QTextDocument laid
// out on the reference device, so that the screen, the printer and every
// test break lines alike; drawing scales that layout to the device context.
//
// Character positions count what the text shows, a paragraph or line break
// as one character, from 0. Rectangles are page units (hundredths of an
// inch).
//
// Guarantees:
//   * Measuring never needs a painter and never depends on the screen: it
//     uses ReferenceDevice(): the printer the program prints on once the
//     program installs it as the device source, else a 600 dpi PDF device.
//     A text laid out on one device is laid out again when the device
//     changes.
//   * Pieces are made of whole lines: a measured range ends at a line start
//     (or the text's end), so consecutive ranges never draw a line twice.
//   * The last few texts stay laid out; asking again for the same text and
//     width does no work.
//   * One formatter serves one thread. The process's formatter (the page
//     views, the report writer) is the user-interface thread's; a worker
//     measuring ahead has its own, pinned to the device the user-interface
//     thread measures on, and hands over what it measured (plain numbers
//     and lines, never a document) for that formatter to adopt.
#pragma once

#include "layout/PageRect.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CLogFontEx;
class CMyDC;
class QPaintDevice;
class QTextDocument;

class CRichTextFormatter
{
public:
    // DrawRichText flags.
    enum : unsigned {
        kCentreVertically = 0x4, // a text shorter than the rectangle is centred in it
        kAlignBottom = 0x8,      // ... or put at its bottom
        kMeasure = 0x400,        // measure only: the rectangle gets the text's size
        kKeepBottom = 0x2000,    // drawing stops at the rectangle's bottom
        kKeepWidth = 0x4000,     // measuring keeps the rectangle's width
    };
    // FindRichText flags.
    enum : int { kFindWholeWord = 0x2, kFindMatchCase = 0x4 };
    // The rectangle bottom measuring starts from (page units).
    static constexpr int kMeasureBottom = 200000;
    // The average line height before anything was measured, and after a
    // text without lines (page units).
    static constexpr int kDefaultLineHeight = 18;

    CRichTextFormatter();
    ~CRichTextFormatter();
    CRichTextFormatter(const CRichTextFormatter&) = delete;
    CRichTextFormatter& operator=(const CRichTextFormatter&) = delete;

    // The device text is measured on; SetReferenceDevice (null: back to the
    // PDF device) returns the one it replaces.
    static QPaintDevice* ReferenceDevice();
    static QPaintDevice* SetReferenceDevice(QPaintDevice* device);
    // Where the device comes from when none is set: the source is asked at
    // every measurement (the program's printer may be made on first use);
    // a source that answers null, or none, means the PDF device. Returns
    // the source it replaces.
    using DeviceSource = std::function<QPaintDevice*()>;
    static DeviceSource SetReferenceDeviceSource(DeviceSource source);
    // Device units of the reference device per page unit.
    static double DeviceUnitsPerPageUnit();

    // The font a stored fragment is shown in when it names none.
    void SetRichTextFont(const CLogFontEx& font);

    // Draws (or with kMeasure measures) the characters cpFirst to cpLast
    // (-1: to the end) of a stored text or RTF document in rect; returns
    // the first character that did not fit (the character count when all
    // did) and gives rect the text's width and height, keeping its left and
    // top. A null or painterless context only measures.
    int DrawRichText(CMyDC* dc, const QString& text, int cpFirst, int cpLast, PageRect* rect, unsigned flags,
        quint32 background, int key = 0, const PageRect* clip = nullptr);
    // Lays the range out into rect's width and height without drawing:
    // returns the first character whose line does not fit (cpFirst when
    // none fits; 0 without work when the rectangle has no height) and pulls
    // rect's bottom up to the lines that fit.
    int MeasureRichText(const QString& text, int cpFirst, int cpLast, PageRect* rect, int key = 0);
    // The first character of every line at the width (page units); returns
    // the line count.
    int GetRichTextLineStarts(const QString& text, int width, int key, QList<int>* starts);
    // The first match of what at or after cpMin and before cpMax (-1: the
    // end); -1 when none.
    int FindRichText(const QString& text, int cpMin, int cpMax, const QString& what, int key = 0, int flags = 0);
    // Grows leader by copies of its first text until prefix + leader +
    // suffix is at least width wide (a table-of-contents line).
    void FillLeader(CMyDC* dc, QString& leader, const QString& prefix, const QString& suffix, int width);

    // The superscript runs of the text (footnote numbers): position and text.
    struct Run {
        int position = 0;
        QString text;
    };
    QList<Run> SuperscriptRuns(const QString& text);

    // The number of characters the text shows.
    int CharacterCount(const QString& text, int key = 0);
    // What the text shows, character by character (a paragraph end as
    // U+2029), at the positions the other calls count.
    QString ShownCharacters(const QString& text);
    // Makes the kept text `kept` into `text` without reading `text`: the
    // caller vouches that reading it would show what `kept` shows with the
    // `length` characters from `position` replaced by `shown`, all in the
    // character format of the first of them. The paragraph is laid out
    // again at the next measurement. False, with nothing changed, when
    // `kept` is no longer kept or the range is not within what it shows.
    bool ReplaceShownCharacters(
        const QString& kept, const QString& text, int position, int length, const QString& shown);

    // A line of a laid-out text: its first character, its length and its
    // top and bottom (device units).
    struct Line {
        int start = 0;
        int length = 0;
        double top = 0, bottom = 0;
    };
    // What measuring a text (DrawRichText with kMeasure) gives, made by
    // one formatter for another to adopt: the answer and the text's lines
    // at the width it was measured at.
    struct Measured {
        QString text;
        QPaintDevice* device = nullptr;
        int from = 0;
        int width = 0; // the rectangle width asked (page units)
        unsigned flags = 0;
        int end = 0;
        int measuredWidth = 0, height = 0; // the rectangle's answer
        int averageLineHeight = kDefaultLineHeight;
        double lineWidth = -1; // device units the lines are made at
        std::vector<Line> lines;
        int characters = 0;
        // The text's superscript runs (SuperscriptRuns), read with it.
        QList<Run> superscripts;
    };
    // Measures the text from cpFirst at the width (page units) as
    // DrawRichText(kMeasure) does, for another formatter to adopt.
    Measured MeasureToHandOver(const QString& text, int cpFirst, int width, unsigned flags);
    // DrawRichText(kMeasure) of the text from cpFirst in rect's width,
    // taking the answer from a measurement handed over when it was made for
    // this very text, start, width, flags and device and the text is not
    // laid out here already (a handed-over text is read into a document
    // only when something needs more than its lines and its superscript
    // runs).
    int MeasureAdopting(const QString& text, int cpFirst, PageRect* rect, unsigned flags, Measured* handedOver);
    // The font set by SetRichTextFont, or null.
    const CLogFontEx* RichTextFont() const { return m_pFont.get(); }
    // Pins the reference device of the calling thread (a worker measuring
    // for the user-interface thread); null unpins it.
    static void PinThreadDevice(QPaintDevice* device);
    // Height / lines of the last measured text (page units).
    int AverageLineHeight() const { return m_nAverageLineHeight; }
    // The document a kept text was last measured in, laid out at the width
    // of its lines on the reference device; null when the text is not kept
    // so. For callers that read a layout's lines and fonts, never change it.
    const QTextDocument* LaidOutDocument(const QString& text) const;

private:
    struct Loaded {
        QString text;
        // Null while only the lines handed over by another formatter are
        // known: read from the text when first needed.
        std::unique_ptr<QTextDocument> document;
        QPaintDevice* device = nullptr; // the device it was laid out on
        double width = -1; // device units the lines were made at
        std::vector<Line> lines;
        double documentWidth = -1; // ... and the document is laid out at
        // The lines of another width, kept aside.
        double keptWidth = -1;
        std::vector<Line> keptLines;
        int characters = 0;
        // Handed over with the lines: what SuperscriptRuns answers, without
        // the document.
        std::optional<QList<Run>> superscripts;
    };
    struct Fit {
        int end = 0;        // first character not fitted
        double height = 0;  // device units
        int lines = 0;
        size_t firstLine = 0;
    };

    Loaded& Load(const QString& text);
    Loaded* Find(const QString& text);
    void Keep(std::unique_ptr<Loaded> loaded);
    QTextDocument& Document(Loaded& loaded);
    int MeasureLoaded(Loaded& loaded, int from, int cpLast, PageRect* rect, unsigned flags);
    void LayOut(Loaded& loaded, double width);
    void LayOutDocument(Loaded& loaded, double width);
    size_t LineAt(const Loaded& loaded, int position) const;
    Fit FitLines(const Loaded& loaded, int from, int to, double height) const;
    int PredictNarrowestWidth(const Loaded& loaded, int width) const;
    struct Rebreaker;
    bool KeepsLines(Loaded& loaded, int from, int to, int width, const Fit& full, Rebreaker* rebreaker);
    // The narrowest width (device units) that keeps the text's characters
    // and height, or any other width of the bracket once every width left
    // in it gives the same answer.
    int NarrowestWidth(Loaded& loaded, int from, int to, int width, const Fit& full,
        const std::function<int(int)>& answer);
    void Paint(CMyDC& dc, Loaded& loaded, const PageRect& target, const Fit& fit, const PageRect* clip);

    std::vector<std::unique_ptr<Loaded>> m_loaded; // most recent first
    std::unique_ptr<CLogFontEx> m_pFont;
    int m_nAverageLineHeight = kDefaultLineHeight;
};

// The formatter of the process (the page views, the report writer and the
// chart builder share it).
CRichTextFormatter& TheRichTextFormatter();

// Device units of the reference device in page units: lengths rounded to
// the nearest unit (halves up), heights of text rounded up.
int DeviceToPageUnits(double device);
int DeviceHeightToPageUnits(double device);
