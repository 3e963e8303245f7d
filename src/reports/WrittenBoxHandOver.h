// A report's text blocks handed to the measuring pool as the body writes
// them, so that measuring them runs beside the writing of the rest rather
// than after it, while pagination waits.
//
// Pagination measures a block with its notes numbered through the report
// (each block's first note follows the last note before it) and with the
// report's document text in front. Both are foreseen here as the blocks are
// written in output order: the numbers are counted on from the blocks
// handed over before, and the document text is the one pagination will set.
// The notes of a block are only counted here; the worker that measures it
// numbers them. The measurer takes a measurement over only when the block
// asks for that very text when the walk comes to it, and placing takes the
// worker's numbering only for the same text and start, so a wrong guess
// costs the time of a second measurement (and numbering) and never changes
// a page.
//
// Guarantees:
//   * Nothing of the report changes: no block is numbered, no text set.
//   * Once the numbers before a block cannot be foreseen (a table or a
//     captioned picture with notes, an object put in before those handed
//     over), blocks with note marks are no longer handed over; blocks
//     without marks still are.
//   * Web reports (not paginated as a rule) hand nothing over.
#pragma once

#include <QtGlobal>

#include <memory>

class CDrawObj;
class CGenRepDoc;
class CRichBoxMeasurer;

class CWrittenBoxHandOver
{
public:
    explicit CWrittenBoxHandOver(CGenRepDoc& report);
    ~CWrittenBoxHandOver();
    CWrittenBoxHandOver(const CWrittenBoxHandOver&) = delete;
    CWrittenBoxHandOver& operator=(const CWrittenBoxHandOver&) = delete;

    // Hands over the blocks written since the last call.
    void HandOverWritten();
    // The measurer the blocks went to, for the first pagination to walk
    // with; null when nothing could be handed over.
    std::unique_ptr<CRichBoxMeasurer> TakeMeasurer();
    // The measurer, left in place (null when nothing can be handed over).
    CRichBoxMeasurer* Measurer() const { return m_measurer.get(); }
    // The first count objects of the report were taken out of its list
    // (written and freed): the objects after them keep their place in the
    // hand-over.
    void ObjectsTakenFromFront(qsizetype count);

    // The workers reports hand their blocks to as they are written: -1 the
    // measurer's own choice (the default), 0 none (blocks are measured
    // only as pages are laid out); settled: the pages wait until the
    // workers have measured every block handed over, rather than measuring
    // a block still waiting for a worker themselves. For tests; returns the
    // last worker setting.
    static int SetWorkersForTests(int workers, bool settled = false);

private:
    CGenRepDoc& m_report;
    std::unique_ptr<CRichBoxMeasurer> m_measurer;
    // The objects before m_nNext are handed over (or passed); the last of
    // them, to notice objects put in before it; the note number after them.
    qsizetype m_nNext = 0;
    const CDrawObj* m_pLast = nullptr;
    int m_nFootnote = 1;
    bool m_bNumbersKnown = true;
};
