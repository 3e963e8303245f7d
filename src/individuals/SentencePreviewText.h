#pragma once

#include <QString>

class CEventsSet;
struct PreviewWitness;

// A sentence template expanded for the event as a report would, shown as
// plain text: the punctuation the engine leaves for the report writer is
// written as the reader will see it. An empty template gives an empty text.
QString PlainSentencePreview(const QString& templateText, int principal, CEventsSet* event,
    const PreviewWitness* witness = nullptr);
