#pragma once

#include "platform/ComboBoxItems.h"

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QList>

class CMyEdit;

// The program's combo box: entries carry item data (Qt::UserRole), and
// entries marked by the code that fills the list are drawn in the marked
// style (italic, in a muted colour), e.g. a role shown in another language
// than the one asked for.
//
// Entries can also be disabled (never chosen by click or key), carry a
// document-mark state (bold), and the combo can show a default entry in the
// defaults style until the user chooses another. An editable combo's edit
// part is a linked-record edit, so a combo with a link type completes,
// resolves and opens records like a linked field.
//
// Guarantees:
// - GetCurSel answers -1 while the default entry is shown.
// - Keys never reach a disabled entry: any other key than movement is
//   swallowed while the combo has disabled entries or is read-only.
// The combo boxes' search over the rows of their items: wraps round from
// the item after start (from the first when start is negative); a
// whole-text match (case-insensitive) wins, else the first item the text
// starts, unless exact; -1 when none.
int FindComboString(const QAbstractItemModel& items, int start, const QString& text, bool exact);

class CMyComboBox : public QComboBox, public CComboBoxItems
{
    Q_OBJECT

public:
    // Set on marked entries beside their font and colour.
    static constexpr int kMarkedRole = Qt::UserRole + 1;
    // An entry's picture: its index in the image list.
    static constexpr int kImageRole = Qt::UserRole + 2;

    explicit CMyComboBox(QWidget* parent = nullptr);

    void ResetContent() override;
    int AddString(const QString& text) override;
    int InsertString(int index, const QString& text) override;
    int DeleteString(int index) override;
    int GetCount() const override;
    QString GetLBText(int index) const override;
    bool SetItemData(int index, qint64 data) override;
    qint64 GetItemData(int index) const override;
    int SetCurSel(int index) override;
    int GetCurSel() const override;
    void MarkItem(int index, bool set) override;
    bool IsItemMarked(int index) const override;

    // Combo-specific link flag bits.
    enum : unsigned {
        kHasDefault = 0x20000,        // Delete goes back to the default entry
        kShowingDefault = 0x4000000,  // the default entry is shown
        kNoItemShown = 0x8000000,
    };

    // ---- Linked values, disabled entries, default entry
    void SetLinkType(unsigned flags);
    unsigned GetLinkType() const { return m_linkFlags; }
    // The edit part of an editable combo (created with the first link type
    // or SetEditable); none for a drop-down list.
    CMyEdit* EditPart() const { return m_editPart; }
    void SetEditable(bool editable);
    void DisableValueRange(int from, int to);
    bool IsItemEnabled(int index) const;
    void SetItemState(int index, int state);
    void ClearItemStates();
    int GetItemState(int index) const { return m_itemStates.value(index, 0); }
    void SetEmptyValue(int value) { m_emptyValue = value; }
    // Shows the default entry (useDefault with index -1) in the defaults
    // style, or selects index in the normal style.
    void SetSelection(bool useDefault, int index, int defaultItem);
    void SetNoSelection(bool clear);
    bool IsSelectionShown() const { return !(m_linkFlags & kNoItemShown); }
    bool IsShowingDefault() const { return (m_linkFlags & kShowingDefault) != 0; }
    bool IsComboReadOnly() const;
    // What the record views ask: the open text when the selected entry may
    // be opened (else empty), and the open request itself (kNotifyOpen for
    // an entry with data, kNotifyValueChanged without one).
    QString OpenCommandText() const;
    void RequestOpen();
    void SetMenuTexts(const QString& open, const QString& choose, const QString& mark);
    // ---- Item images
    // The pictures the entries show; each entry shows the one its index was
    // given (SetItemImage). Replacing the list redraws the entries with the
    // new pictures; an empty list shows none.
    void SetImageList(const QList<QIcon>& images);
    // Gives an entry the picture of that index in the image list (negative:
    // none); false for an entry out of range.
    bool SetItemImage(int index, int image);
    int GetItemImage(int index) const;

    // The first entry after start (wrapping round) whose text equals text,
    // or with prefix begins with it, letter case ignored; -1 when none.
    int FindString(int start, const QString& text, bool exact) const;

signals:
    // kNotifyDelete, kNotifyOpen, kNotifyValueChanged.
    void notify(int code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool IsValid(int index) const { return index >= 0 && index < count(); }
    void ShowItemLooks(int index);
    void OnSelectionChanged(int index);

    unsigned m_linkFlags = 0;
    CMyEdit* m_editPart = nullptr;
    QList<int> m_disabled;
    QHash<int, int> m_itemStates;
    QList<QIcon> m_images;
    int m_emptyValue = -1;
    int m_defaultItem = -1;
    QString m_openText, m_chooseText, m_markText;
};
