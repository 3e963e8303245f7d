/*
 * Rebuilds a text one line at a time: Begin resets the state, AddLine appends to the text or
 * gathers a field code, and Finish puts back a code still open and returns the text, so it comes
 * last.
 */
#include "gedcom/format/GEDCOMLongTextReader.h"

#include "gedcom/format/GEDCOMTags.h"

void CGEDCOMLongTextReader::Begin(int level, const QString& value, const QString& contJoiner, const QString& concJoiner)
{
    m_level = level;
    m_text = value;
    m_contJoiner = contJoiner;
    m_concJoiner = concJoiner;
    m_lastJoiner.clear();
    m_skipping = false;
    m_collectingCode = false;
    m_code.clear();
    m_codeDrop = 0;
    m_pendingDrop = 0;
}

bool CGEDCOMLongTextReader::AddLine(int level, int tagCode, int numberSuffix, const QString& value)
{
    if (level <= m_level)
        return false;
    const bool continuation = tagCode == kTagCont || tagCode == kTagConc;
    const QString& joiner = tagCode == kTagCont ? m_contJoiner : m_concJoiner;
    if (m_collectingCode && level == m_level + 3 && continuation) {
        m_code += joiner + value;
        return true;
    }
    // The code goes back before the line that ends it is handled, so that this same line already
    // meets the ended skip and the new drop.
    if (m_collectingCode && level <= m_level + 2)
        PutCodeBack();
    if (level == m_level + 1 && continuation) {
        // Kept even for a skipped line, since PutCodeBack joins the code with it.
        m_lastJoiner = joiner;
        if (m_skipping)
            return true;
        QString part = value;
        // With a drop of 2, "  and" becomes "and"; a value shorter than the drop stays whole.
        if (m_pendingDrop > 0 && part.size() >= m_pendingDrop)
            part.remove(0, m_pendingDrop);
        m_pendingDrop = 0;
        m_text += joiner + part;
        return true;
    }
    if (level == m_level + 1 && tagCode == kTagValu) {
        m_text += QString(qMax(numberSuffix, 0), u' ');
        m_skipping = true;
        m_pendingDrop = 0;
        return true;
    }
    if (level == m_level + 2 && tagCode == kTagCode) {
        m_collectingCode = true;
        m_code = value;
        m_codeDrop = numberSuffix;
        return true;
    }
    m_skipping = false;
    m_pendingDrop = 0;
    return true;
}

void CGEDCOMLongTextReader::PutCodeBack()
{
    // A code at the very start of the text gets no joiner.
    if (!m_text.isEmpty())
        m_text += m_lastJoiner;
    m_text += m_remap ? m_remap(m_code) : m_code;
    m_collectingCode = false;
    m_code.clear();
    m_skipping = false;
    m_pendingDrop = m_codeDrop;
}

QString CGEDCOMLongTextReader::Finish()
{
    if (m_collectingCode)
        PutCodeBack();
    return m_text;
}
