// The output writer of a report: tokens, the text buffer and the paragraph
// primitives, the styles, the font table and the colour table.
#include "reports/GenRepDoc.h"

#include "reportdefs/ReportKinds.h"
#include "reports/MarkupCodes.h"

#include "foundation/RichText.h"
#include "foundation/TextEncoding.h"
#include "layout/DrawTable.h"
#include "layout/Measurement.h"
#include "layout/RichBox.h"
#include "layout/RichTextFormatter.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace {

// Line spacing in twips, rounded through whole page units as the page
// layout measures it.
int LineSpacingTwips(int mode, int height)
{
    double v = 0.0;
    // Twice the height is single spacing: a height of 120, written as 12 point text by AddStyle,
    // gives 240 twips. Mode 2 doubles that, and all other modes widen it by a ninth, so 120 gives
    // 267.
    if (mode == 0)
        v = 2.0 * height;
    else if (mode == 2)
        v = 4.0 * height;
    else
        v = std::round(height * 2.2222222222222223);
    // The spacing is rounded to whole page units here and turned back into twips by a truncating
    // integer division, so the result can differ slightly from v.
    const int units = int(std::lround(v * CGenRepDoc::kUnitsPerInch / 1440.0));
    return units * 1440 / CGenRepDoc::kUnitsPerInch;
}

CLogFontEx NineTenths(const CLogFontEx& font)
{
    // The division truncates towards zero, so a negative height shrinks in size just as a positive
    // one does: -115 becomes -103.
    CLogFontEx reduced = font;
    reduced.lfHeight = font.lfHeight * 9 / 10;
    return reduced;
}

QString FontFamilyWord(int pitchAndFamily)
{
    // Only the family bits are compared here. The pitch sits in the low bits of the same value,
    // and AddFontEntry reads it separately.
    switch (pitchAndFamily & 0xF0) {
    case 16: return QStringLiteral("roman");
    case 32: return QStringLiteral("swiss");
    case 48: return QStringLiteral("modern");
    case 64: return QStringLiteral("script");
    case 80: return QStringLiteral("decor");
    default: return QStringLiteral("nil");
    }
}

} // namespace

// --- Tokens and paragraph primitives ------------------------------------------------------

QString CGenRepDoc::GetLineBreak(int count) const
{
    return Format().LineBreak(count);
}

QString CGenRepDoc::GetParagraphEnd(int count) const
{
    return Format().ParagraphEnd(count);
}

// Only alignment 0 has something to close. The flag records that its closing text was handed out,
// so SwitchStyle, GetAlignment and FlushText cannot close the same centring twice; it stays false
// when the format's closing text is empty.
QString CGenRepDoc::CloseOpenCentring()
{
    if (m_currentAlignment != 0 || m_centreClosedInBox)
        return {};
    const QString close = Format().CentreClose();
    m_centreClosedInBox = !close.isEmpty();
    return close;
}

// Returns the text that ends the current style and starts another; the caller must put it in the
// output, as the state has already moved on. A negative style closes the old one and opens
// nothing. Flag 2 asks for a font run only, and flag 1 for the style's opening without its leading
// style tag.
QString CGenRepDoc::SwitchStyle(int style, int flags)
{
    const RepFormat& format = Format();
    if (!format.OpensStyleWithoutTag())
        flags &= ~1;
    // A centring opened inside the style ends before the style does, so
    // that elements nest.
    QString result = CloseOpenCentring();
    // FlushText may have closed this style at the end of the last box; the flag then stops a
    // second closing here. It is reset for the style about to open.
    if (m_currentStyle >= 0 && m_currentStyle < m_styleClose.size() && !m_styleClosedInBox)
        result += m_styleClose[m_currentStyle];
    m_styleClosedInBox = false;
    m_currentStyle = style;
    if (!format.WritesStyles() || style < 0)
        return result;
    if (flags & 2) {
        // Kept apart from the current style so that BeginParagraph can reopen the run even when
        // the current style is negative.
        m_fontRunStyle = style;
        if (const CLogFontEx* font = GetStyleFont(style))
            result += format.FontRun(*font, style);
        return result;
    }
    result += format.StyleLead(style);
    const QString opening = style < m_styleOpen.size() ? m_styleOpen[style] : QString();
    if (flags & 1) {
        // AddStyle begins each RTF opening with this tag, so its length is what to cut: for style
        // 12 the tag is four characters and the rest starts at "\plain". The two must keep the
        // same form.
        const qsizetype tag = QStringLiteral("\\s%1").arg(style).size();
        result += opening.mid(tag);
    } else {
        result += opening;
    }
    return result;
}

// An open centring is closed first, even when the new code is 0 again. The closed flag then starts
// afresh, since it only spoke of the previous alignment.
QString CGenRepDoc::GetAlignment(int code, int page)
{
    QString result;
    if (m_currentAlignment == 0 && !m_centreClosedInBox)
        result += Format().CentreClose();
    m_centreClosedInBox = false;
    m_currentAlignment = code;
    return result + Format().Alignment(code, page);
}

QString CGenRepDoc::GetIndent(int level, int step) const
{
    return Format().Indent(level, step);
}

QString CGenRepDoc::GetTabStop(int position, bool rightAligned, bool dotLeader) const
{
    return Format().TabStop(Twips(position), rightAligned, dotLeader);
}

QString CGenRepDoc::MakeBold(const QString& text, bool enable) const
{
    return enable ? Format().Bold(text) : text;
}

namespace {

// A name-group word: everybody (0x1), the primary (0x2) or the other
// mentions (0x4) of every kind, else the kind's own bit of the mention.
int NameGroupBitsSet(int word, int kind, bool primary)
{
    // The two general tests come first, so an unknown kind still counts when bit 0x1 or the
    // matching primary or other bit is set.
    if ((word & 0x1) || (word & (primary ? 0x2 : 0x4)))
        return 1;
    int bit = 0;
    switch (kind) {
    case 1: bit = 0x8; break;
    case 2: bit = 0x10; break;
    case 4: bit = 0x20; break;
    case 8: bit = 0x40; break;
    default: return 0;
    }
    // The bits for other mentions lie four places above those for the primary: kind 4 tests 0x20
    // for the primary and 0x200 otherwise.
    return (word & (primary ? bit : bit << 4)) != 0 ? 1 : 0;
}

} // namespace

int CGenRepDoc::GetNameEmphasis(int kind, bool primary) const
{
    return m_options ? NameGroupBitsSet(m_options->m_PersonGroupMask1, kind, primary) : 0;
}

int CGenRepDoc::GetNameFormFlags(int kind, bool primary) const
{
    if (!m_options)
        return 0;
    const int flags = m_options->m_NarrativeSwitch[1] != 0 ? 12 : 4;
    return NameGroupBitsSet(m_options->m_PersonGroupMask2, kind, primary) ? flags : 0;
}

QString CGenRepDoc::EmphasiseName(const QString& name, int kind, bool primary, const QString& surname) const
{
    if (name.isEmpty())
        return name;
    QString text = name;
    // Capitals go in before the bold, so the surname is looked for in the plain name and not among
    // bold markup.
    if (GetNameFormFlags(kind, primary) != 0)
        ApplyCapsRun(text, true, surname);
    return MakeBold(text, GetNameEmphasis(kind, primary) != 0);
}

int CGenRepDoc::ApplyCapsRun(QString& name, bool enable, const QString& part) const
{
    if (!enable)
        return 0;
    // With this switch on, only the given part is capitalised and the result is 0. Otherwise the
    // whole name is, and the result is 7 if the format writes capitals as markup, 0 if it changes
    // the letters themselves.
    const bool partOnly = m_options && m_options->m_NarrativeSwitch[1] != 0;
    int result = partOnly ? 0 : 7;
    QString changed = partOnly ? part : name;
    changed = Format().Caps(changed);
    if (!Format().CapsAreMarkup())
        result = 0;
    if (partOnly) {
        // An empty search text would match between all the characters of the name, so it must not
        // reach replace. Every occurrence of the part is changed, not just the first.
        if (!part.isEmpty())
            name.replace(part, changed);
    } else {
        name = changed;
    }
    return result;
}

void CGenRepDoc::ApplyStyleCase(QString& text, int style) const
{
    if (const CLogFontEx* font = GetStyleFont(style))
        font->ApplyCase(text);
}

QString CGenRepDoc::EscapeText(const QString& text, int outputFormat)
{
    return RepFormat::EscapeIn(outputFormat, text);
}

QString CGenRepDoc::EscapeText(const QString& text) const
{
    return Format().Escape(text);
}

QString CGenRepDoc::ExpandHeaderText(QString text, int keyIndividual, int keyNumber, bool noLineBreaks, int style)
{
    // The options' own words first ([TYPE], [DATATYPE], [OF], [FOR], the
    // researcher...), so that a title or header made of them reads as words
    // and is escaped with the rest of the text.
    text = HeaderTextWithTitle(std::move(text));
    // Looked for after the title went in, so a key token inside the title text counts too.
    const bool hasKey = text.contains(QLatin1String("[KEY]"));
    const QString keyName = HeaderKeyName(hasKey, keyIndividual);
    return HeaderTextWithKey(HeaderTextBeforeKey(std::move(text), hasKey && keyName.isEmpty()), hasKey, keyName,
                             keyNumber, noLineBreaks, style);
}

QString CGenRepDoc::HeaderTextWithTitle(QString text) const
{
    if (m_options && text.contains(QLatin1String("[TITLE]")))
        text.replace(QLatin1String("[TITLE]"), m_options->m_TitleText);
    return text;
}

QString CGenRepDoc::HeaderKeyName(bool hasKey, int keyIndividual) const
{
    return (hasKey && keyIndividual > 0 && m_nameSource) ? m_nameSource(keyIndividual) : QString();
}

// Keeps one entry for each header text as typed, with the title put in and the key token looked
// for once. The steps that depend on whether somebody is named are filled in later by the callers,
// through the returned reference, so the entry itself must be returned and not a copy.
CGenRepDoc::HeaderTextBeforeKeyParts& CGenRepDoc::HeaderTextPartsOf(const QString& text)
{
    auto kept = m_headerTextsBeforeKey.find(text);
    if (kept == m_headerTextsBeforeKey.end()) {
        HeaderTextBeforeKeyParts parts;
        parts.typed = HeaderTextWithTitle(text);
        parts.hasKey = parts.typed.contains(QLatin1String("[KEY]"));
        kept = m_headerTextsBeforeKey.insert(text, parts);
    }
    return *kept;
}

// Tells whether the same header text can come out differently from one section to the next. It
// shares the cached entry with SectionHeaderText, so the work done here is not repeated there.
bool CGenRepDoc::SectionHeaderTextVaries(const QString& text)
{
    HeaderTextBeforeKeyParts& parts = HeaderTextPartsOf(text);
    if (parts.hasKey)
        return true;
    // Without the person's name only the section's number can differ.
    std::optional<QString>& before = parts.before[0];
    if (!before)
        before = HeaderTextBeforeKey(parts.typed, false);
    return before->contains(QLatin1String("[KEYNUM]"));
}

QString CGenRepDoc::SectionHeaderText(const QString& text, int keyIndividual, int keyNumber, int style)
{
    HeaderTextBeforeKeyParts& parts = HeaderTextPartsOf(text);
    const QString keyName = HeaderKeyName(parts.hasKey, keyIndividual);
    const bool nobodyNamed = parts.hasKey && keyName.isEmpty();
    // Slot 0 holds the text for a named person and slot 1 the text with the joining word removed.
    // One slot would not do, as the same header can be asked for with and without a name.
    std::optional<QString>& before = parts.before[nobodyNamed ? 1 : 0];
    if (!before)
        before = HeaderTextBeforeKey(parts.typed, nobodyNamed);
    return HeaderTextWithKey(*before, parts.hasKey, keyName, keyNumber, true, style);
}

QString CGenRepDoc::HeaderTextBeforeKey(QString text, bool nobodyNamed)
{
    if (nobodyNamed) {
        // Nobody to name (a list of the whole file): "Individuals of" with
        // nothing after it would read as a fault, so the joining word goes,
        // as a token or as the word it became when the run began.
        QStringList words{QStringLiteral("\\[OF\\]"), QStringLiteral("\\[FOR\\]")};
        if (m_options) {
            for (const char* token : {"[OF]", "[FOR]"}) {
                const QString word = m_options->ExpandHeaderTokens(QString::fromLatin1(token));
                // An empty word would leave a bare word boundary among the alternatives, and one
                // still in brackets was not expanded. The boundary keeps a joining word "of" from
                // matching the end of "proof".
                if (!word.isEmpty() && !word.startsWith(u'['))
                    words << QStringLiteral("\\b") + QRegularExpression::escape(word);
            }
        }
        // The spaces before the joining word go with it, and so does a line-break code after it:
        // "Individuals [OF] [KEY]" becomes "Individuals[KEY]", and then "Individuals" once the
        // empty name is put in.
        const QRegularExpression joined(QStringLiteral(R"(\s*(?:%1)\s*(\\n)?\s*\[KEY\])").arg(words.join(u'|')));
        text.replace(joined, QStringLiteral("[KEY]"));
    }
    if (m_options && text.contains(u'['))
        text = m_options->ExpandHeaderTokens(text);
    // The typed text is text, not markup: escaped for the format, keeping
    // the backslash of the line-break code.
    text = Format().EscapeTyped(text);
    // Each token's text is made only when the text holds the token (every
    // page's header and footer come through here).
    if (m_options) {
        // The surrounding text is already escaped at this point, so the type name has to be
        // escaped by itself as it goes in.
        if (text.contains(QLatin1String("[REPTYPE]")))
            text.replace(QLatin1String("[REPTYPE]"), EscapeText(CRepOptionsDoc::GetReportTypeName(m_options->m_ReportType)));
        if (text.contains(QLatin1String("[PAGE]")))
            text.replace(QLatin1String("[PAGE]"), QCoreApplication::translate("Reports", "Page"));
    }
    return text;
}

QString CGenRepDoc::HeaderTextWithKey(QString text, bool hasKey, const QString& keyName, int keyNumber,
                                      bool noLineBreaks, int style)
{
    // The name goes in after the option tokens were expanded, so brackets in a name are not taken
    // for those tokens. It is escaped here because the text around it already was.
    if (hasKey)
        text.replace(QLatin1String("[KEY]"), EscapeText(keyName));
    // The number is written only where the text asks for it (every
    // section's header comes through here).
    if (keyNumber > 0 && text.contains(QLatin1String("[KEYNUM]")))
        text.replace(QLatin1String("[KEYNUM]"), QString::number(keyNumber));
    if (text.contains(QLatin1String("[TAMRIXVERSION]")))
        text.replace(QLatin1String("[TAMRIXVERSION]"), VersionText() + QStringLiteral(" U"));
    // The case is changed only after the tokens are replaced, since they are matched by exact
    // case, and before line breaks become markup, which must keep its own case.
    ApplyStyleCase(text, style);
    if (noLineBreaks) {
        if (text.contains(u'\\')) {
            // Both cases of the code are looked for because upper-casing the text turns "\n" into
            // "\N". The forms with a leading space come first, so that "A \nB" becomes "A B" with
            // one space and not two.
            for (const char* code : {" \\n", " \\N", "\\n", "\\N"})
                text.replace(QLatin1String(code), QStringLiteral(" "));
        }
    } else {
        const QString lineBreak = GetLineBreak(1);
        text.replace(QLatin1String("\\n"), lineBreak);
        text.replace(QLatin1String("\\N"), lineBreak);
        text += GetParagraphEnd(1);
    }
    return text;
}

// Empties the text buffer for the next box. With reopen, the current style or else the font run is
// written again, then the alignment, so the new text carries on in the look of the old.
void CGenRepDoc::BeginParagraph(bool reopen)
{
    m_text.clear();
    m_pendingBreak.clear();
    if (reopen) {
        if (m_currentStyle >= 0)
            m_text += SwitchStyle(m_currentStyle, 0);
        else if (m_fontRunStyle > 0)
            m_text += SwitchStyle(m_fontRunStyle, 2);
        if (m_currentAlignment >= 0)
            m_text += GetAlignment(m_currentAlignment, m_pageNumber);
    }
    // Remembers the opening markup, so that FlushText can tell a buffer holding nothing else from
    // one with real text.
    m_textStart = m_text;
}

// Stamps an object with the current place, page and section. The pending page break goes to the
// first object placed after it and is then cleared, so one break marks one object;
// WriteLaidOutPages cuts its runs at these marks.
void CGenRepDoc::PlaceAtFlow(CDrawObj& object)
{
    object.m_nXOnPage = m_flowX;
    object.m_nYOnPage = m_flowY;
    object.m_nFirstPage = m_pageNumber;
    object.m_bNewOutputPage = m_newPagePending;
    // The index counts output pages made, while the page number may skip: going from page 3 to 5
    // for an odd start raises the index by one only.
    if (m_newPagePending)
        ++m_pageIndex;
    object.m_nOutputPage = m_pageIndex;
    m_newPagePending = 0;
    object.m_pSection = m_currentSection;
}

// Turns the buffer into a box and starts an empty buffer. Returns null, leaving the buffer as it
// is, when it holds only opening markup, or when the report has shown nothing yet and this text
// shows nothing either; force makes a box in both cases. Without addToDocument the caller owns the
// box and must delete it.
CRichBox* CGenRepDoc::FlushText(bool addToDocument, bool force)
{
    if ((m_text.isEmpty() || m_text == m_textStart) && !force)
        return nullptr;
    if (!m_hasContent) {
        if (Format().ShowsText(m_text, RtfProlog()))
            m_hasContent = 1;
        else if (!force)
            return nullptr;
    }
    // HTML: each box closes what it opened, so every page is well formed;
    // the next switch knows not to close it again.
    if (Format().ClosesElementsInBox()) {
        // The centring is closed before the style because it was opened inside it.
        m_text += CloseOpenCentring();
        if (m_currentStyle >= 0 && m_currentStyle < m_styleClose.size() && !m_styleClosedInBox) {
            m_text += m_styleClose[m_currentStyle];
            m_styleClosedInBox = true;
        }
    }
    auto box = std::make_unique<CRichBox>(m_options.get(), this);
    box->m_text = m_text;
    // A report keeps every box's text: without the room its writing left.
    box->m_text.squeeze();
    box->m_nWidth = m_textWidth;
    PlaceAtFlow(*box);
    // Taken before the box is moved into the document, as the unique pointer no longer holds it
    // afterwards.
    CRichBox* made = box.get();
    if (addToDocument)
        AddObject(std::move(box));
    else
        box.release(); // the caller takes it over
    m_bodyTextLast = true;
    m_sectionStartLast = false;
    // The style and alignment stay recorded although the buffer is emptied, so a later
    // BeginParagraph(true) can open them again.
    BeginParagraph(false);
    return made;
}

void CGenRepDoc::StartNewPage(bool oddPage)
{
    m_flowY = 0;
    m_flowX = 0;
    m_textWidth = m_nPaperWidth - m_marginRight - m_marginLeft;
    m_pictureWidth = m_nPaperWidth - m_pictureRight - m_pictureLeft;
    // Until something has been shown the page is still blank, so the flow and widths are reset but
    // no page number is used up.
    if (!m_hasContent)
        return;
    // A break already waiting is not counted again, so repeated calls before the next object make
    // one new page.
    if (!m_newPagePending) {
        ++m_pageNumber;
        m_newPagePending = 1;
    }
    // An even number is skipped to reach an odd one: from page 3 the break gives 4 and this makes
    // it 5.
    if (oddPage && m_pageNumber % 2 == 0)
        ++m_pageNumber;
}

// --- Styles, fonts and colours -------------------------------------------------------------

const CLogFontEx* CGenRepDoc::GetStyleFont(int style) const
{
    const CRepOptionsDoc* o = m_options.get();
    if (!o)
        return nullptr;
    // The numbers serve both as styles and, up to 20, as font table entries in AddFontEntry, so
    // the two must stay in step. Style 0 and those from 22 up give null; BuildStylesheet picks
    // their fonts itself.
    switch (style) {
    case 1: case 2: return &o->m_BodyFont;
    case 3: case 21: return &o->m_LabelFont;
    case 4: return &o->m_TitleFont;
    case 5: return &o->m_SubtitleFont;
    case 6: return &o->m_OddHeaderFont;
    case 7: return &o->m_EvenHeaderFont;
    case 8: return &o->m_GenerationHeadingFont;
    case 9: return &o->m_FooterFont;
    case 10: return &o->m_PageNumberFont;
    case 11: return &o->m_SectionHeaderFont;
    case 12: return &o->m_AuthorFont;
    case 13: return &o->m_Contents1Font;
    case 14: return &o->m_Contents2Font;
    case 15: case 16: return &o->m_IndexFont;
    case 17: return &o->m_GeneralNotesFont;
    case 18: return &o->m_ResearchNotesFont;
    case 19: return &const_cast<CRepOptionsDoc*>(o)->CaptionFont();
    case 20: return &const_cast<CRepOptionsDoc*>(o)->PictureTitleFont();
    default: return nullptr;
    }
}

QString CGenRepDoc::ContentsTab() const
{
    // In RTF the tab's kind and leader must come before its position. The position is the paper
    // width less both margins, so page numbers line up at the right edge of the text.
    QString tab = QStringLiteral("\\tqr");
    if (m_options && m_options->m_ContentsSwitch)
        tab += QStringLiteral("\\tldot");
    return tab + QString::asprintf("\\tx%d", Twips(m_nPaperWidth - m_marginLeft - m_marginRight));
}

QString CGenRepDoc::ListTabs() const
{
    return GetTabStop(20, false, false) + GetTabStop(66, true, false) + GetTabStop(100, false, false)
        + QStringLiteral("\\notabind");
}

void CGenRepDoc::BuildStylesheet()
{
    if (!m_stylesheet.isEmpty() || !m_options)
        return;
    m_styleOpen.clear();
    m_styleClose.clear();
    m_stylesheet = QStringLiteral("\n{\\stylesheet");
    CRepOptionsDoc& o = *m_options;
    struct Row {
        int font;
        const char* name;
    };
    // A row's position is its style number, and its first value is the font table entry the style
    // uses. Styles from 21 up borrow the entry of an earlier font, as the font table built here
    // ends at 20.
    static const Row kRows[kStyleCount] = {{0, "arial"}, {1, "roman"}, {2, "body"}, {3, "label"}, {4, "title"},
        {5, "subtitle"}, {6, "oddheader"}, {7, "evenheader"}, {8, "genheader"}, {9, "footer"}, {10, "pagenum"},
        {11, "sectheader"}, {12, "author"}, {13, "toc 1"}, {14, "toc 2"}, {15, "index 1"}, {16, "index 2"},
        {17, "notesgen"}, {18, "notesres"}, {19, "caption"}, {20, "pictitle"}, {3, "index heading"}, {2, "reduced"},
        {2, "footnote text"}, {2, "footnote reference"}, {17, "reduced notesgen"}, {18, "reduced notesres"}};
    for (int style = 0; style < kStyleCount; ++style) {
        // Declared inside the loop so that the font pointer stays good until AddStyle has read it.
        CLogFontEx reduced;
        const CLogFontEx* font = nullptr;
        switch (style) {
        case 0: case 24: font = &o.m_BodyFont; break;
        case 22: case 23: reduced = NineTenths(o.m_BodyFont); font = &reduced; break;
        case 25: reduced = NineTenths(o.m_GeneralNotesFont); font = &reduced; break;
        case 26: reduced = NineTenths(o.m_ResearchNotesFont); font = &reduced; break;
        default: font = GetStyleFont(style); break;
        }
        // AddStyle appends to the lists of openings and closings, which are later indexed by style
        // number. The styles must therefore be added in order from 0 with none left out.
        AddStyle(style, kRows[style].font, QString::fromLatin1(kRows[style].name), font);
    }
    m_stylesheet += QStringLiteral("}");
}

void CGenRepDoc::AddStyle(int style, int fontNumber, const QString& name, const CLogFontEx* font)
{
    static const CLogFontEx kNoFont;
    if (!font)
        font = &kNoFont;
    const int height = std::abs(font->lfHeight);
    QString inlineOpen, inlineClose;
    // A format with inline styles gets its opening and closing texts here and no stylesheet entry.
    // Both branches append to both lists, which keeps them the same length.
    if (Format().InlineStyle(style, *font, inlineOpen, inlineClose)) {
        m_styleOpen.append(inlineOpen);
        m_styleClose.append(inlineClose);
        return;
    }
    int firstIndent = 0, leftIndent = 0, spaceBefore = 0, spaceAfter = 0;
    QString extra;
    int mode = m_options ? m_options->m_BodyFormatChoice : 0;
    // Reads the options without a check, so it may run only when they exist. A report kind with a
    // fact per line gets the wider line spacing whatever the body format says.
    const auto bodyRule = [&] {
        firstIndent = Twips(MeasureToDeviceUnits(m_options->m_NarrativeIndent1, 1.0));
        spaceBefore = Twips(MeasureToDeviceUnits(m_options->m_NarrativeIndent2, 1.0));
        if (ReportKindHas(m_options->m_ReportType, ReportKindFlag::kFactPerLine))
            mode = 1;
    };
    // A hanging indent of one inch: the first line starts at the margin (1440 - 1440 = 0) and the
    // following lines an inch in.
    const auto listTabs = [&] {
        leftIndent = 1440;
        firstIndent = -1440;
        extra = ListTabs();
    };
    switch (style) {
    case 2: case 3: case 17: case 18:
        if (m_options)
            bodyRule();
        break;
    case 14: leftIndent = 360; break;
    case 15: leftIndent = 360; firstIndent = -360; break;
    case 16: leftIndent = 360; firstIndent = -180; break;
    case 21: spaceBefore = 240; spaceAfter = 120; listTabs(); break;
    case 22: case 25: case 26: listTabs(); break;
    // Two twips per unit of height make the font's size, so five make a hanging indent of two and
    // a half times that size: 540 twips at a height of 108.
    case 23: leftIndent = 5 * height; firstIndent = -5 * height; break;
    default: break;
    }
    // RTF gives font sizes in half points, and heights here are tenths of a point: 120 gives 24,
    // which is 12 point. The style tag must stay first, because SwitchStyle cuts it off by length.
    QString open = QString::asprintf("\\s%d%s\\f%d\\fs%d", style, "\\plain", fontNumber, height / 5);
    open += QString::asprintf("\\fi%d\\li%d", firstIndent, leftIndent) + extra
        + QString::asprintf("\\ri%d\\sb%d\\sa%d", 0, spaceBefore, spaceAfter);
    if (style == 15 || style == 16 || style == 23)
        open += QStringLiteral("\\ql");
    else if (style == 21)
        open += QStringLiteral("\\qc\\b");
    // The minus sign makes RTF keep to exactly this spacing, even for characters that are taller.
    open += QString::asprintf("\\sl-%d", LineSpacingTwips(mode, height));
    if (font->lfWeight >= 700)
        open += QStringLiteral("\\b");
    if (font->lfItalic)
        open += QStringLiteral("\\i");
    if (font->lfUnderline)
        open += QStringLiteral("\\ul");
    if (font->lfStrikeOut)
        open += QStringLiteral("\\strike");
    // This may add a colour to the list, so a colour table built earlier lacks it until
    // BuildColourTable runs again.
    const int colour = GetColourIndex(font->colour & 0xFFFFFF);
    if (colour > 0)
        open += QString::asprintf("\\cf%d", colour);
    m_stylesheet += QStringLiteral("{") + open;
    if (style == 13 || style == 14)
        m_stylesheet += ContentsTab();
    if (!name.isEmpty())
        m_stylesheet += QStringLiteral(" ") + name;
    m_stylesheet += QStringLiteral(";}");
    // The space ends the last control word, so the text that follows is not read as part of it.
    m_styleOpen.append(open + QStringLiteral(" "));
    m_styleClose.append(QString());
}

void CGenRepDoc::BuildFontTable()
{
    if (m_fontTable.isEmpty()) {
        m_fontTable = QStringLiteral("\n{\\fonttbl");
        for (int font = 0; font <= 20; ++font)
            AddFontEntry(font);
        m_fontTable += QStringLiteral("}");
    }
    // Fonts 0 to 20 are taken by the fixed entries, so numbering of further fonts starts again
    // after them on each call.
    m_nextFont = 21;
}

void CGenRepDoc::AddFontEntry(int font)
{
    QString entry = QString::asprintf("{\\f%d\\f", font);
    const CLogFontEx* option = GetStyleFont(font);
    // Entry 1 is fixed, although GetStyleFont would return the body font for it, so this test has
    // to come before the one on the option.
    if (font == 1) {
        entry += QString::asprintf("roman\\fcharset%d\\fprq2 Times New Roman", 0);
    } else if (option) {
        QString face = option->lfFaceName;
        // Braces and backslashes in a font name would upset the table, and a semicolon would end
        // the entry early.
        EscapeRtfSpecials(face);
        face.remove(u';');
        entry += FontFamilyWord(option->lfPitchAndFamily) + QString::asprintf("\\fcharset%d", 0);
        const int pitch = option->lfPitchAndFamily & 3;
        if (pitch == 1)
            entry += QStringLiteral("\\fprq1");
        else if (pitch == 2)
            entry += QStringLiteral("\\fprq2");
        entry += QStringLiteral(" ") + face;
    } else {
        entry += QString::asprintf("swiss\\fcharset%d\\fprq2 Arial", 0);
    }
    m_fontTable += entry + QStringLiteral(";}");
}

int CGenRepDoc::TableLineSpacing(int bodyFormatChoice)
{
    return bodyFormatChoice == 0 || bodyFormatChoice == 2 ? bodyFormatChoice : 1;
}

void CGenRepDoc::FillTableSettings(TableSettings& settings)
{
    // Both functions hold a pointer to this report, so the settings must not be used after it is
    // gone. They are set even without options; an index outside the colour list gives 0, which is
    // black.
    settings.colourIndex = [this](quint32 colour) { return GetColourIndex(colour & 0xFFFFFF); };
    settings.colourOf = [this](int index) { return m_colours.value(index, 0); };
    if (!m_options)
        return;
    settings.lineSpacing = TableLineSpacing(m_options->m_BodyFormatChoice);
    settings.pictureSpacing = m_options->m_nHorzSpacing;
}

int CGenRepDoc::GetColourIndex(quint32 colour)
{
    const qsizetype at = m_colours.indexOf(colour);
    if (at >= 0)
        return int(at);
    // New colours go at the end, so indexes already written into styles and text keep their
    // meaning.
    m_colours.append(colour);
    return int(m_colours.size() - 1);
}

void CGenRepDoc::BuildColourTable()
{
    // The fixed and font colours are registered only on the first build, and duplicates share an
    // index. The table text below is made afresh each time, so colours met since the last call are
    // included.
    if (m_colourTable.isEmpty()) {
        GetColourIndex(0);
        GetColourIndex(0xFFFFFF);
        GetColourIndex(DisplayColour(QStringLiteral("FieldCodes")));
        GetColourIndex(DisplayColour(QStringLiteral("UnknownCodes")));
        GetColourIndex(0xF4F4F4);
        if (m_options) {
            const CRepOptionsDoc& o = *m_options;
            for (const CLogFontEx* font : {&o.m_BodyFont, &o.m_TitleFont, &o.m_SubtitleFont, &o.m_OddHeaderFont,
                     &o.m_EvenHeaderFont, &o.m_GenerationHeadingFont, &o.m_FooterFont, &o.m_PageNumberFont,
                     &o.m_AuthorFont, &o.m_GeneralNotesFont, &o.m_ResearchNotesFont})
                GetColourIndex(font->colour & 0xFFFFFF);
        }
        GetColourIndex(DisplayColour(QStringLiteral("Excluded")));
    }
    m_colourTable = QStringLiteral("\n{\\colortbl");
    // The lowest byte is red: 0xFF0000 is written as red 0, green 0, blue 255.
    for (quint32 colour : std::as_const(m_colours))
        m_colourTable += QString::asprintf("\\red%d\\green%d\\blue%d;", int(colour & 0xFF), int((colour >> 8) & 0xFF),
            int((colour >> 16) & 0xFF));
    m_colourTable += QStringLiteral("}");
}

quint32 CGenRepDoc::DisplayColour(const QString& name)
{
    // The display colours of the preferences: blue field codes, red unknown
    // codes, grey excluded text (0x00BBGGRR).
    if (name == QLatin1String("FieldCodes"))
        return 0xFF0000;
    if (name == QLatin1String("UnknownCodes"))
        return 0x0000FF;
    return 0x808080;
}

QString CGenRepDoc::VersionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QString CGenRepDoc::RtfProlog() const
{
    // The document's opening brace is left open, so whoever uses the prolog must add the closing
    // one, as MeasuredTextHeight does. The tables are empty here until they have been built.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720") + m_fontTable + m_colourTable;
}

int CGenRepDoc::MeasuredTextHeight(const QString& body, int width) const
{
    // The body is measured behind a full document head, because its font and colour numbers mean
    // nothing without the tables.
    const QString document = (m_DocText.isEmpty() ? RtfProlog() : m_DocText) + body + QStringLiteral("\n\\par }");
    // The width is kept at 1 or more, and the height starts at 0 for the formatter to fill in.
    // With no device and the measure flag, nothing is drawn.
    PageRect rect{0, 0, std::max(1, width), 0};
    TheRichTextFormatter().DrawRichText(nullptr, document, 0, -1, &rect,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    return std::max(0, rect.Height());
}
