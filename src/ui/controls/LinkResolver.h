// How a linked-record field reaches the records it links to: the text a
// record is shown by, the resolution of typed text (which may ask the user
// through a picker or a question), completion of a typed prefix and opening
// a record's view. The GUI installs the database-backed resolver; tests
// install their own, so the field's rules run without dialogs.
//
// Guarantees:
// - Typed text reaches the database only as a bound parameter; prefix
//   searches escape LIKE's own characters (EscapeLikeLiteral).
#pragma once

#include <QString>

#include <functional>
#include <memory>

class CTamrixDoc;

struct LinkCompletion
{
    int id = 0;       // 0: no completion
    QString text;     // the whole text the field shows for the record
};

class CLinkResolver
{
public:
    virtual ~CLinkResolver() = default;

    // The text a record is shown by; empty when there is no such record.
    virtual QString DisplayText(CTamrixDoc* doc, int typeCode, int id) = 0;
    // Resolves typed text to a record of the type: 1 resolved (id set), 0
    // nothing found (id 0), -1 cancelled by the user. The flags are the
    // field's link flags (kNoCreate, kMustExist, kResolveOption1).
    virtual int Resolve(CTamrixDoc* doc, int typeCode, unsigned linkFlags, const QString& text,
                        const QString& prompt, int& id) = 0;
    // The first record whose text begins with the prefix (letter case
    // ignored); id 0 when none.
    virtual LinkCompletion Complete(CTamrixDoc* doc, int typeCode, unsigned linkFlags, const QString& prefix) = 0;
    // Shows the record in its view (a place name in its place's); false
    // when there is none to show it in.
    virtual bool OpenRecord(CTamrixDoc* doc, int typeCode, int id) = 0;
};

// What opens a record in its view: the view kind and the record's id; false
// when nothing could show it. The main window installs it (the record views
// live above this layer); until then records are not opened.
using RecordOpener = std::function<bool(CTamrixDoc* doc, int viewKind, int id)>;
void SetRecordOpener(RecordOpener opener);

// The installed resolver: the database-backed one until another is
// installed.
CLinkResolver& GetLinkResolver();
// Installs a resolver and returns the previous one; an empty pointer goes
// back to the database-backed one.
std::unique_ptr<CLinkResolver> InstallLinkResolver(std::unique_ptr<CLinkResolver> resolver);

// The database-backed resolver: names from the linked table, prefix
// completion on its [Name], resolution by name (asking before adding where
// the field may create a record), individuals through the name lookup.
class CDbLinkResolver : public CLinkResolver
{
public:
    QString DisplayText(CTamrixDoc* doc, int typeCode, int id) override;
    int Resolve(CTamrixDoc* doc, int typeCode, unsigned linkFlags, const QString& text, const QString& prompt,
                int& id) override;
    LinkCompletion Complete(CTamrixDoc* doc, int typeCode, unsigned linkFlags, const QString& prefix) override;
    bool OpenRecord(CTamrixDoc* doc, int typeCode, int id) override;

    // The table of a type code; empty for types without one.
    static QString TableOf(int typeCode);
};
