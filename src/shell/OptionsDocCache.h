#pragma once

#include "ui/FrameHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <vector>

// The application's cache of chart and report options documents: the
// default options of each chart and report type live in fixed slots (chart
// type t in slot t, report type t in slot t + 5), documents opened from files
// follow after slot 24. Charts and reports ask here for the options they run
// with, so that one document serves every window of a type.
//
// The options documents belong to the chart and report subsystems: each
// registers what the cache needs of its kind with the frame host
// (CFrameHost::RegisterOptionsDocumentKind).
//
// Guarantees:
// - Slots 0 to 24 always exist; a document sits in at most one of them, and
//   a document in a slot after 24 is in no fixed slot.
// - The cache deletes the documents it made or opened, when they leave it
//   through Clear (at exit); a document that was already open elsewhere is
//   only looked at. A document deleted elsewhere leaves its slot empty.
class COptionsDocCache
{
public:
    static constexpr int kFixedSlots = 25;
    static constexpr int kChartOptions = 41;
    static constexpr int kReportOptions = 57;
    static constexpr int kReportSlotOffset = 5;

    // What the cache needs of one kind of options document: the functions
    // the kind's folder registered with the frame host, unless set here.
    using Kind = CFrameHost::OptionsDocumentKind;

    COptionsDocCache();
    ~COptionsDocCache();
    COptionsDocCache(const COptionsDocCache&) = delete;
    COptionsDocCache& operator=(const COptionsDocCache&) = delete;

    void SetKind(int kind, Kind functions);

    // The options document for a kind (41 chart, 57 report options) and a
    // type: with a path, that file's document; without, the type's default
    // document. None for another kind, an unregistered one, a type without a
    // slot, or a file that cannot be opened.
    QObject* GetOptionsDocument(const QString& path, int kind, int type);
    // Takes the document out of the cache (its slot becomes empty); false
    // when it is not in it.
    bool ForgetOptionsDocument(QObject* document);
    bool IsCachedOptionsDocument(const QObject* document) const;
    // The slot holding the document; -1 when it is not in the cache.
    int SlotOf(const QObject* document) const;
    int SlotCount() const { return int(m_slots.size()); }
    // Deletes every document the cache made or opened and empties it.
    void Clear();

private:
    struct Entry
    {
        QPointer<QObject> document;
        bool owned = false;
    };

    QObject* FromFile(const QString& path, const Kind& functions, int type);
    QObject* Default(int kind, const Kind& functions, int type);
    void Append(QObject* document, bool owned);

    std::vector<Entry> m_slots;
    std::map<int, Kind> m_kinds;
};
