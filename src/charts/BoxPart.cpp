#include "charts/BoxPart.h"

#include "foundation/RtfConverter.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"

namespace {

// The chart file version the archive reads or writes. A lone part (no
// document) is read as it is written: in the newest form.
int BoxPartVersion(const CLayoutArchive& archive)
{
    return archive.GetDocument() ? archive.GetDocument()->m_nFileVersion : CBoxPart::kVersionStyleIndex;
}

// value * factor + 0.5, truncated toward zero.
int ScaledMeasure(int value, double factor)
{
    return int(value * factor + 0.5);
}

// Layout shows the no-break blank U+FFA0 as a blank; search as it is shown.
QString Shown(const QString& text)
{
    QString out = text;
    out.replace(QChar(0xFFA0), QLatin1Char(' '));
    return out;
}

} // namespace

void CBoxSection::Serialize(CLayoutArchive& archive)
{
    int* const values[] = {&m_nKind, &m_nTextWidth, &m_nTextHeight, &m_nLeftPictureWidth, &m_nRightPictureWidth,
        &m_nMinHeight, &m_nSpare};
    for (int* value : values) {
        if (archive.IsStoring())
            archive.WriteInt(*value);
        else
            *value = archive.ReadInt();
    }
}

void CBoxPart::Serialize(CLayoutArchive& archive)
{
    const int version = BoxPartVersion(archive);
    if (archive.IsStoring()) {
        archive.WriteInt(m_nFlags);
        archive.WriteInt(m_nSection);
        archive.WriteString(m_strLabel);
        archive.WriteString(m_strText);
        archive.WriteString(m_strMarks);
        archive.WriteInt(qint32(m_lines.size()));
        for (const QString& line : m_lines)
            archive.WriteString(line);
        for (int value : {m_nLabelHeight, m_nLabelWidth, m_nLineHeight, m_nTextWidth, m_nMarksWidth, m_nHeight,
                 m_nWidth, m_nPicturePlace, m_nX, m_nY, m_nEventId, m_nContentOrder, m_nRichFitted})
            archive.WriteInt(value);
        // Written only where a reader of that version reads it, so that a
        // record written at an older version reads back in step.
        if (version >= kVersionStyleIndex)
            archive.WriteInt(m_nStyleIndex);
        for (int value : m_surety)
            archive.WriteInt(value);
        archive.WriteInt(qint32(m_citations.size()));
        for (int id : m_citations)
            archive.WriteInt(id);
        // Pictures are not made by this system's boxes yet: always none.
        archive.WriteInt(0);
        return;
    }
    m_nFlags = archive.ReadInt();
    m_nSection = archive.ReadInt();
    m_strLabel = archive.ReadString();
    m_strText = archive.ReadString();
    m_strMarks = archive.ReadString();
    m_lines.clear();
    const qint64 lineCount = archive.ReadCount(1);
    for (qint64 i = 0; i < lineCount && !archive.Failed(); ++i)
        m_lines.append(archive.ReadString());
    int* const measures[] = {&m_nLabelHeight, &m_nLabelWidth, &m_nLineHeight, &m_nTextWidth, &m_nMarksWidth,
        &m_nHeight, &m_nWidth, &m_nPicturePlace, &m_nX, &m_nY, &m_nEventId, &m_nContentOrder, &m_nRichFitted};
    for (int* value : measures)
        *value = archive.ReadInt();
    m_nStyleIndex = version >= kVersionStyleIndex ? archive.ReadInt() : -1;
    for (int& value : m_surety)
        value = archive.ReadInt();
    m_citations.clear();
    const qint64 citationCount = archive.ReadCount(4);
    for (qint64 i = 0; i < citationCount && !archive.Failed(); ++i)
        m_citations.append(archive.ReadInt());
    if (archive.ReadInt() == kPictureMarker)
        archive.Fail(QStringLiteral("A chart box holds a picture, which cannot be read."));
}

void CBoxPart::Scale(double factor)
{
    for (int* value : {&m_nHeight, &m_nWidth, &m_nLabelWidth, &m_nTextWidth, &m_nLabelHeight, &m_nLineHeight,
             &m_nMarksWidth, &m_nX, &m_nY})
        *value = ScaledMeasure(*value, factor);
}

bool CBoxPart::ContainsText(const QString& text, bool matchCase) const
{
    QString value = m_strText;
    if (Kind() == kRichNote) {
        CRtfConverter converter;
        value = converter.ToPlainText(m_strText, 0);
    }
    QStringList texts{Shown(value), Shown(m_strLabel)};
    for (const QString& line : m_lines)
        texts.append(Shown(line));
    for (const QString& candidate : texts) {
        if (matchCase ? candidate.contains(text) : candidate.toUpper().contains(text))
            return true;
    }
    return false;
}
