#pragma once

#include "database/BrowserCategories.h"

#include <QList>
#include <QString>

class CTamrixDoc;

// Records copied from the browser's record list: the source of a paste when
// the tree's own clipboard is empty.
struct CopiedRecords
{
    QList<ListMember> members; // the description holds the row's name
    int recordType = 0;        // 6-18
    QString letter;            // the category's [Ref Type] letter
    QString categoryName;      // without its count
    int categoryCode = 0;
    bool isEmpty() const { return members.isEmpty(); }
};

// The clipboard of the database browser and its paste engine: a category, a
// user list, a flag, a role kind, the marked records or a browse list (or
// records copied from the record list) combined with a target by one of five
// set operations: the members of a user list, the records carrying a flag or
// a role kind, the marked records, a browse list. A cut or deleted user list
// stays a hidden [Lists] row ([Flags] bit 0) until the delete is committed,
// so that one undo brings it back.
//
// Plain code under the browser's tree: every rule can be run without
// widgets. The tree asks the user (the paste dialog, confirmations) and
// passes the answers in.
//
// Guarantees:
// - A paste that writes the database runs in one transaction: an engine
//   error leaves every list, link and flag as it was, and the paste reports
//   failure with the engine's text. Nothing is ever left hidden by a failed
//   or a refused step.
// - A cut list pasted onto a target that takes records but is not a new list
//   gives its members to the target and is shown again: a paste never loses
//   a list.
// - Undo of a paste into an existing list, flag, role kind, the marked
//   records or a browse list puts the target's members back as they were;
//   undo of a paste that made a new list hides that list again (pending).
// - Links of user lists are matched on their full key (list, type, record,
//   second reference); user text reaches SQL only as bound parameters.
class CBrowserClipboard
{
public:
    // The last clipboard operation.
    enum : int { kOpNone = 0, kOpCut = 1, kOpPasted = 2, kOpDeleted = 3, kOpRenamed = 4, kOpCreated = 5 };
    // Paste operations, as the paste dialog numbers them.
    enum : int { kPasteReplace = 0, kPasteAdd = 1, kPasteKeepCommon = 2, kPasteToggle = 3, kPasteRemove = 4 };
    enum class Target { NewList, Flag, BrowseList, Marked, ExistingList };

    // What a paste onto an item will do, before the user chooses.
    struct PastePlan
    {
        Target kind = Target::NewList;
        int targetCode = 0;   // the item the paste fills (browse and marked kinds name their type's item)
        int sourceType = 0;
        QString sourceLetter;
        QString name;         // default name of a new list, else the target's label
        bool nameRequired = true;
        int promptId = 0;
        int image = 13;
    };
    struct PasteResult
    {
        bool ok = false;
        int targetCode = 0;   // the item to select afterwards
        QString error;        // the engine's text when !ok
        int messageId = 0;    // a refusal (41449: the name is taken)
    };

    explicit CBrowserClipboard(CTamrixDoc& doc);

    int ClipboardCode() const { return m_clipboardCode; }
    QString ClipboardLabel() const { return m_clipboardLabel; }
    int LastOperation() const { return m_lastOperation; }
    int PendingCode() const { return m_pendingCode; }
    int LastCode() const { return m_lastCode; }
    bool KeepName() const { return m_keepName; }

    // The item's code and label (its count dropped) become the clipboard.
    void CopyItem(int code, const QString& label);
    // Cut (user lists only): copies, hides the list and makes it pending.
    // False for anything else or on an engine error (nothing changes).
    bool CutList(int code, const QString& label);
    // As cut, with the last operation "deleted" and the name not kept.
    bool DeleteList(int code, const QString& label);
    // Deletes a pending list with all its links for good and empties the
    // clipboard. False on an engine error (the list stays pending).
    bool CommitPendingDelete();

    // Whether records of the source type may be pasted or dropped onto the
    // target code.
    bool CanDropOn(int targetCode, int sourceType);
    // Whether paste is offered on the target: from the clipboard, else from
    // the copies of the record list (refused while they were removed).
    bool CanPaste(int targetCode, const CopiedRecords* copies, bool copiesRemoved, bool readOnly);
    PastePlan PlanPaste(int targetCode, const CopiedRecords* copies);
    // 0 when the name may be given to a new list, else the message to show.
    int CheckNewListName(const QString& name);
    // Applies the operation (kPaste...) chosen for the plan; name is the
    // dialog's name for a new list.
    PasteResult Paste(const PastePlan& plan, int operation, const QString& name, const CopiedRecords* copies);
    // Removes records from the category they are shown in: list entries
    // whose full key matches, a flag or role kind, marks, rows of an
    // in-memory list. All or nothing; false for categories whose records
    // cannot be removed (record tables, folders) or on an engine error.
    bool RemoveFromCategory(int code, const QList<ListMember>& members);
    // Adds records to the category they are shown in (the inverse of
    // RemoveFromCategory): only those it does not hold yet, which are
    // returned in added. All or nothing; false on an engine error or for
    // categories that take no records.
    bool AddToCategory(int code, const QList<ListMember>& members, QList<ListMember>* added);
    // Undoes the last cut, delete, paste, creation or rename; false when
    // there is nothing to undo or an engine error stopped it.
    bool Undo();

    // A new user list of the letter's type (individuals for "", "L" and "?");
    // its code, 0 on an engine error.
    int CreateList(const QString& letter, const QString& baseName);
    // Renames a user list: false with message 41449 when another list has
    // the name, false without one for an empty name.
    bool RenameList(int code, const QString& name, int* messageId);
    // The name, or, while a [Lists] row or a reserved name has it, the name
    // followed by " (1)", " (2)" and so on; the typed name itself is never
    // changed.
    QString MakeUniqueListName(const QString& name);
    // Names a new list may not take besides those in use.
    void SetReservedNames(const QStringList& names) { m_reservedNames = names; }

    // The members to add and remove so that target becomes the operation's
    // result with source (members compare on reference and second reference).
    static void PlanSetOperation(const QList<ListMember>& target, const QList<ListMember>& source, int operation,
        QList<ListMember>* add, QList<ListMember>* remove);

private:
    QList<ListMember> SourceMembers(const CopiedRecords* copies, int* sourceType, QString* letter, QString* name);
    // The kind of change a category takes; false for records, folders and
    // the history.
    bool KindOfCategory(int code, Target* kind);
    bool ChangeCategory(int code, const QList<ListMember>& members, bool adding, QList<ListMember>* added);
    QList<ListMember> TargetMembers(Target kind, int targetCode, int sourceType);
    bool ApplyChange(Target kind, int targetCode, int sourceType, const QString& letter,
        const QList<ListMember>& add, const QList<ListMember>& remove);
    bool SetListHidden(int listId, bool hidden);
    QString ListName(int listId);
    int ListIdOf(int code) const;

    CTamrixDoc& m_doc;
    int m_clipboardCode = 0;
    QString m_clipboardLabel;
    int m_lastOperation = kOpNone;
    bool m_keepName = false;
    int m_pendingCode = 0;
    int m_lastCode = 0;
    QString m_previousName;
    QStringList m_reservedNames;
    // The target's members before the last paste, for its undo.
    Target m_undoKind = Target::NewList;
    int m_undoType = 0;
    QString m_undoLetter;
    QList<ListMember> m_undoMembers;
    bool m_lastPasteMadeList = false;
};
