/*
 * Spends the report's pending paragraph end on the first non-empty sentence; empty ones leave it
 * set.
 */
#include "reports/ParagraphBuffer.h"

#include "reports/GenRepDoc.h"

QString TakePendingParagraphEnd(CGenRepDoc& report, const QString& sentence)
{
    if (!report.m_pendingParagraphEnd || sentence.isEmpty())
        return {};
    report.m_pendingParagraphEnd = 0;
    return report.GetLineBreak(2);
}
