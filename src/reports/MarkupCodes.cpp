#include "reports/MarkupCodes.h"

#include "layout/GenDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "reports/format/RepFormat.h"

#include <functional>

namespace {

const QString kCodeStart = QStringLiteral("[TMR");
constexpr qsizetype kCodeLength = 6;

// Where the next code starts at or after from, or -1. Its bracket is found
// by the vector scan for one character; a search for the whole start reads
// the text a character at a time, and paragraphs are long.
qsizetype FindCodeStart(const QString& text, qsizetype from)
{
    // The three letters after the bracket are compared in place: most
    // brackets found start a code, and a call per bracket costs more.
    const qsizetype size = text.size();
    for (qsizetype at = text.indexOf(QLatin1Char('['), from); at >= 0; at = text.indexOf(QLatin1Char('['), at + 1)) {
        if (at + 3 < size && text.at(at + 1) == QLatin1Char('T') && text.at(at + 2) == QLatin1Char('M')
            && text.at(at + 3) == QLatin1Char('R'))
            return at;
    }
    return -1;
}

bool HasCode(const QString& text)
{
    return FindCodeStart(text, 0) >= 0;
}

// The codes the resolver looks for or writes, made once: a paragraph with
// many citation groups asks for them again and again.
struct MarkupCodeTexts
{
    QString noteOpen = QStringLiteral("[TMR^]");
    QString noteClose = QStringLiteral("[TMR_]");
    QString groupOpen = QStringLiteral("[TMR+]");
    QString groupClose = QStringLiteral("[TMR-]");
    QString deferredClose = QStringLiteral("[TMR%]");
    QString anchor = QStringLiteral("[TMR#]");
    QString adjacentNotes = QStringLiteral("[TMR_][TMR^]");
};

const MarkupCodeTexts& ResolverCodes()
{
    static const MarkupCodeTexts codes;
    return codes;
}

// True when every character of text strictly between from and to is a
// closing brace (or there is none).
bool OnlyClosingBracesBetween(const QString& text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from + 1; i < to; ++i) {
        if (text.at(i) != QLatin1Char('}'))
            return false;
    }
    return true;
}

} // namespace

CRepMarkupResolver::CRepMarkupResolver(int outputFormat)
    : m_format(outputFormat)
{
}

int CRepMarkupResolver::Apply(QString& text)
{
    const qsizetype first = FindCodeStart(text, 0);
    if (first < 0)
        return -1;
    qsizetype pending = -1;  // where the sentence may end
    QChar endMark = QLatin1Char('.');
    QChar punctuation;       // to place at the pending position
    qsizetype lastStop = -1; // the last stop written here
    bool insideNote = false;
    const QString lineBreak = RepFormat::Of(m_format).LineBreak();

    qsizetype search = 0;
    for (;;) {
        qsizetype f = FindCodeStart(text, search);
        if (f < 0 || f + 5 >= text.size())
            break;
        if (text.at(f + 5) != QLatin1Char(']')) {
            search = f + kCodeLength;
            continue;
        }
        const char code = text.at(f + 4).toLatin1();
        switch (code) {
        case '*': pending = f; endMark = QLatin1Char('.'); break;
        case 'Q': pending = f; endMark = QLatin1Char('?'); break;
        case 'X': pending = f; endMark = QLatin1Char('!'); break;
        case ',': case '.': case ':': case ';': punctuation = QLatin1Char(code); break;
        case '#': break;
        case '$':
            MoveDeferredIds(text, f);
            search = f;
            continue;
        case '+':
            search = f + ExpandGroup(text, f, insideNote);
            continue;
        case '^':
        case '_':
            insideNote = code == '^';
            search = f + kCodeLength;
            continue;
        case 'a':
        case 'f':
            if (lastStop >= 0 && OnlyClosingBracesBetween(text, lastStop, f))
                break;
            lastStop = f;
            [[fallthrough]];
        case 'b':
            text.insert(f, endMark);
            endMark = QLatin1Char('.');
            ++f;
            break;
        case 'c':
            text.insert(f, lineBreak);
            f += lineBreak.size();
            break;
        case 'e':
            if (lastStop >= 0 && OnlyClosingBracesBetween(text, lastStop, f)) {
                text.remove(lastStop, 1);
                --f;
            }
            text.insert(f, QStringLiteral("..."));
            lastStop = f + 2;
            f += 3;
            break;
        case 't':
            text.insert(f, QLatin1Char('\t'));
            ++f;
            break;
        default:
            // Not a code of ours: left in the text.
            search = f + kCodeLength;
            continue;
        }
        if (!punctuation.isNull()) {
            if (pending >= 0) {
                text.insert(pending, punctuation == QLatin1Char('.') ? endMark : punctuation);
                ++f;
                // A stop written just before (an ellipsis, a note's own
                // full stop) takes the place of this one; a stop written
                // after the pending position is not touched.
                if (lastStop > 0 && lastStop < pending && punctuation == QLatin1Char('.') && endMark == QLatin1Char('.')
                    && OnlyClosingBracesBetween(text, lastStop, pending)) {
                    text.remove(lastStop, 1);
                    --f;
                }
                pending = -1;
                lastStop = -1;
            }
            punctuation = QChar();
            endMark = QLatin1Char('.');
        }
        text.remove(f, kCodeLength);
        search = f;
    }

    // Only note codes (and codes not of ours) can be left: a text without
    // any is spared the three passes below.
    if (HasCode(text) && !ReplaceNoteCodesInOnePass(text)) {
        JoinAdjacentNotes(text);
        text.replace(ResolverCodes().noteOpen, m_notes.open);
        text.replace(ResolverCodes().noteClose, m_notes.close);
    }
    return int(first);
}

bool CRepMarkupResolver::ReplaceNoteCodesInOnePass(QString& text) const
{
    // One walk gives what joining adjacent notes and then replacing the
    // openers and the closers give, as long as no two notes are adjacent
    // and the opener cannot help make a closer code where it stands: a code
    // that took any of its characters would need one of them to be its
    // bracket, or all of them to fit between its brackets.
    const QString& open = m_notes.open;
    if (open.size() <= kCodeLength - 2 || open.contains(QLatin1Char('[')) || open.contains(QLatin1Char(']')))
        return false;
    const MarkupCodeTexts& codes = ResolverCodes();
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = FindCodeStart(text, 0); at >= 0;) {
        if (at + kCodeLength > text.size() || text.at(at + kCodeLength - 1) != QLatin1Char(']')) {
            at = FindCodeStart(text, at + 1);
            continue;
        }
        const QChar code = text.at(at + kCodeLength - 2);
        const bool opener = code == QLatin1Char('^');
        if (!opener && code != QLatin1Char('_')) {
            at = FindCodeStart(text, at + 1);
            continue;
        }
        if (!opener && QStringView(text).sliced(at + kCodeLength).startsWith(codes.noteOpen))
            return false;
        if (out.isEmpty())
            out.reserve(text.size() + 4 * open.size());
        out.append(QStringView(text).sliced(copied, at - copied));
        out.append(opener ? open : m_notes.close);
        copied = at + kCodeLength;
        at = FindCodeStart(text, copied);
    }
    if (copied == 0)
        return true;
    out.append(QStringView(text).sliced(copied));
    text = out;
    return true;
}

void CRepMarkupResolver::JoinAdjacentNotes(QString& text) const
{
    const MarkupCodeTexts& codes = ResolverCodes();
    if (m_notes.onePerCitation) {
        text.replace(codes.adjacentNotes,
                     codes.noteClose + m_notes.sepOpen + QLatin1Char(',') + m_notes.sepClose + codes.noteOpen);
    } else {
        text.remove(codes.adjacentNotes);
    }
}

void CRepMarkupResolver::MoveDeferredIds(QString& text, qsizetype pos) const
{
    const MarkupCodeTexts& codes = ResolverCodes();
    text.remove(pos, kCodeLength);
    const qsizetype close = text.indexOf(codes.deferredClose, pos);
    if (close < 0)
        return;
    const QString ids = text.mid(pos, close - pos);
    text.remove(pos, close + kCodeLength - pos);
    qsizetype anchor = text.indexOf(codes.anchor, pos);
    if (anchor < 0) {
        anchor = text.size();
        text += codes.anchor;
    }
    const qsizetype after = anchor + kCodeLength;
    const qsizetype group = text.indexOf(codes.groupOpen, after);
    if (group < 0) {
        text.insert(after, codes.groupOpen + ids + codes.groupClose);
        return;
    }
    const qsizetype groupEnd = text.indexOf(codes.groupClose, group);
    if (groupEnd >= 0)
        text.insert(groupEnd, ids);
}

qsizetype CRepMarkupResolver::ExpandGroup(QString& text, qsizetype pos, bool insideNote)
{
    text.remove(pos, kCodeLength);
    const qsizetype close = text.indexOf(ResolverCodes().groupClose, pos);
    if (close < 0)
        return 0;
    const QString ids = text.mid(pos, close - pos);
    text.remove(pos, close + kCodeLength - pos);
    if (!m_expandGroup)
        return 0;
    const QString note = m_expandGroup(ids, insideNote);
    text.insert(pos, note);
    return note.size();
}

QString NeutraliseMarkupCodes(const QString& escaped, int outputFormat)
{
    if (!HasCode(escaped))
        return escaped;
    QString text = escaped;
    // HTML shows a character reference as the bracket; rich text (which
    // text reports keep until written) shows an empty group as nothing.
    text.replace(kCodeStart, RepFormat::Of(outputFormat).NeutralCodeStart());
    return text;
}

int CGenRepDoc::ApplyMarkupCodes(QString& text)
{
    // Most texts carry no code: they are left before a resolver is set up.
    if (!HasCode(text))
        return -1;
    CRepMarkupResolver resolver(m_nOutputFormat);
    resolver.m_notes.open = m_noteOpen;
    resolver.m_notes.close = m_noteClose;
    resolver.m_notes.sepOpen = m_noteSepOpen;
    resolver.m_notes.sepClose = m_noteSepClose;
    resolver.m_notes.onePerCitation = m_options && m_options->m_CitationPlacement == 4;
    // Called through a reference: the report's function is not copied for
    // every paragraph. An empty one must stay empty (groups are dropped).
    if (m_citationGroupNotes)
        resolver.m_expandGroup = std::ref(m_citationGroupNotes);
    return resolver.Apply(text);
}
