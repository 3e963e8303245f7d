/*
 * Fills, selects from and searches a Qt combo box whose entries carry a number, a mark, a state
 * and a picture. Marks, pictures and data live in the model's item roles, while disabled entries
 * and states are kept by index beside it. Code selects through SetCurSel or SetSelection; the
 * user's choices arrive through OnSelectionChanged, which ends the default display. Both paths
 * hand the entry's data and state to the edit part, if there is one. The link flags decide what
 * may be edited or opened, and requests leave as notify codes for the owner to act on.
 */
#include "ui/controls/MyComboBox.h"

#include "prefs/OptionsDoc.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"

#include <QBrush>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QStandardItemModel>

CMyComboBox::CMyComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Qt emits activated only for the user's choices, so SetCurSel does not pass through here and
    // a default entry set by code keeps its style.
    connect(this, qOverload<int>(&QComboBox::activated), this, &CMyComboBox::OnSelectionChanged);
}

void CMyComboBox::ResetContent()
{
    clear();
    // These two are keyed by index outside the model, so clear() does not touch them; left over,
    // they would apply to the new entries.
    m_disabled.clear();
    m_itemStates.clear();
    if (m_editPart) {
        m_editPart->SetLinkedRecord(m_emptyValue);
        m_editPart->SetRecordState(false);
    }
}

int CMyComboBox::AddString(const QString& text)
{
    addItem(text, QVariant::fromValue<qint64>(0));
    return count() - 1;
}

int CMyComboBox::InsertString(int index, const QString& text)
{
    // -1 appends; an index equal to count() is valid too and does the same.
    if (index == -1)
        index = count();
    if (index < 0 || index > count())
        return -1;
    insertItem(index, text, QVariant::fromValue<qint64>(0));
    return index;
}

int CMyComboBox::DeleteString(int index)
{
    if (!IsValid(index))
        return -1;
    removeItem(index);
    // Answers how many entries remain, not an index.
    return count();
}

int CMyComboBox::GetCount() const
{
    return count();
}

QString CMyComboBox::GetLBText(int index) const
{
    return IsValid(index) ? itemText(index) : QString();
}

bool CMyComboBox::SetItemData(int index, qint64 data)
{
    if (!IsValid(index))
        return false;
    setItemData(index, QVariant::fromValue<qint64>(data), Qt::UserRole);
    return true;
}

// Answers -1 for an index out of range, which a caller cannot tell from a stored -1.
qint64 CMyComboBox::GetItemData(int index) const
{
    return IsValid(index) ? itemData(index, Qt::UserRole).toLongLong() : -1;
}

// Leaves kShowingDefault alone: SetSelection sets or clears that flag around this call. An invalid
// index clears the selection and unlinks the edit part with -1.
int CMyComboBox::SetCurSel(int index)
{
    setCurrentIndex(IsValid(index) ? index : -1);
    if (m_editPart) {
        m_editPart->SetLinkedRecord(IsValid(index) ? int(GetItemData(index)) : -1);
        m_editPart->SetRecordState(IsValid(index) && GetItemState(index) != 0);
    }
    return IsValid(index) ? currentIndex() : -1;
}

int CMyComboBox::GetCurSel() const
{
    if (m_linkFlags & kShowingDefault)
        return -1;
    return currentIndex();
}

void CMyComboBox::MarkItem(int index, bool set)
{
    if (!IsValid(index))
        return;
    setItemData(index, set ? QVariant(true) : QVariant(), kMarkedRole);
    if (set) {
        QFont marked = font();
        marked.setItalic(true);
        setItemData(index, marked, Qt::FontRole);
        setItemData(index, QBrush(palette().color(QPalette::Link)), Qt::ForegroundRole);
    } else {
        // An empty QVariant removes the entry's own font and colour, so it is drawn in the combo's
        // again.
        setItemData(index, QVariant(), Qt::FontRole);
        setItemData(index, QVariant(), Qt::ForegroundRole);
    }
}

bool CMyComboBox::IsItemMarked(int index) const
{
    return IsValid(index) && itemData(index, kMarkedRole).toBool();
}

// ---- Linked values, disabled entries, default entry

void CMyComboBox::SetEditable(bool editable)
{
    if (!editable) {
        setEditable(false);
        // Qt disposes of the line edit when the combo stops being editable, so the pointer must
        // not outlive it.
        m_editPart = nullptr;
        return;
    }
    if (m_editPart)
        return;
    setEditable(true);
    m_editPart = new CMyEdit(this);
    m_editPart->setFrame(false);
    // Replaces the plain line edit that setEditable(true) made; the combo owns the new one from
    // here.
    setLineEdit(m_editPart);
    m_editPart->SetMenuTexts(m_openText, m_chooseText);
    connect(m_editPart, &CMyEdit::notify, this, [this](int code, int) { emit notify(code); });
}

// Replaces all flags, the display bits included, so a default entry is shown after this call, not
// before. A new type code also gives the edit part menu texts of its own; SetMenuTexts must follow
// to override them.
void CMyComboBox::SetLinkType(unsigned flags)
{
    m_linkFlags = flags;
    if (isEditable() && !m_editPart)
        SetEditable(true);
    // The combo's own bits mean nothing to the edit part and are taken out.
    if (m_editPart)
        m_editPart->SetLinkType(flags & ~(kHasDefault | kShowingDefault | kNoItemShown));
}

void CMyComboBox::SetMenuTexts(const QString& open, const QString& choose, const QString& mark)
{
    m_openText = open;
    m_chooseText = choose;
    m_markText = mark;
    if (m_editPart)
        m_editPart->SetMenuTexts(open, choose);
}

// Both ends are included and may come in either order: (5, 3) disables 3, 4 and 5.
void CMyComboBox::DisableValueRange(int from, int to)
{
    const int low = qMin(from, to);
    const int high = qMax(from, to);
    auto* items = qobject_cast<QStandardItemModel*>(model());
    for (int index = low; index <= high; ++index) {
        if (!m_disabled.contains(index))
            m_disabled.append(index);
        // The drop-down refuses clicks on it.
        if (items && items->item(index))
            items->item(index)->setEnabled(false);
    }
}

bool CMyComboBox::IsItemEnabled(int index) const
{
    if (index >= count())
        return true;
    return !m_disabled.contains(index);
}

void CMyComboBox::SetItemState(int index, int state)
{
    if (state)
        m_itemStates.insert(index, state);
    else
        m_itemStates.remove(index);
    ShowItemLooks(index);
}

void CMyComboBox::ClearItemStates()
{
    const QList<int> indexes = m_itemStates.keys();
    // Emptied before the redraw, because ShowItemLooks reads the states to choose the font.
    m_itemStates.clear();
    for (int index : indexes)
        ShowItemLooks(index);
}

void CMyComboBox::ShowItemLooks(int index)
{
    // A marked entry keeps its italic look; the bold of a state would overwrite it.
    if (!IsValid(index) || IsItemMarked(index))
        return;
    if (GetItemState(index)) {
        QFont marked = font();
        marked.setBold(true);
        setItemData(index, marked, Qt::FontRole);
    } else {
        setItemData(index, QVariant(), Qt::FontRole);
    }
}

// With (true, -1, 2) entry 2 appears in italics and GetCurSel answers -1; with (true, 3, 2) entry
// 3 is simply selected.
void CMyComboBox::SetSelection(bool useDefault, int index, int defaultItem)
{
    m_defaultItem = defaultItem;
    m_linkFlags &= ~kNoItemShown;
    QFont shown = font();
    if (useDefault && index == -1) {
        SetCurSel(defaultItem);
        m_linkFlags |= kShowingDefault;
        shown.setItalic(true);
        // Must follow SetCurSel: the new text makes the edit part drop its alternate font, as if
        // the user had typed.
        if (m_editPart)
            m_editPart->SetAlternateFont(true);
    } else {
        m_linkFlags &= ~kShowingDefault;
        SetCurSel(index);
        shown.setItalic(false);
        if (m_editPart)
            m_editPart->SetAlternateFont(false);
    }
    setFont(shown);
}

// Passing true only drops the flag and leaves the index as it is; passing false empties the
// selection and sets it.
void CMyComboBox::SetNoSelection(bool clear)
{
    if (clear) {
        m_linkFlags &= ~kNoItemShown;
        return;
    }
    setCurrentIndex(-1);
    m_linkFlags |= kNoItemShown;
}

void CMyComboBox::OnSelectionChanged(int index)
{
    m_linkFlags &= ~(kShowingDefault | kNoItemShown);
    QFont shown = font();
    shown.setItalic(false);
    setFont(shown);
    if (m_editPart) {
        m_editPart->SetAlternateFont(false);
        m_editPart->SetLinkedRecord(IsValid(index) ? int(GetItemData(index)) : -1);
        m_editPart->SetRecordState(IsValid(index) && GetItemState(index) != 0);
    }
}

bool CMyComboBox::IsComboReadOnly() const
{
    using namespace LinkFlags;
    if ((m_linkFlags & kReadOnlyBits) == kReadOnlyBits)
        return true;
    // No selection counts as data 0 when the read-only bit is chosen.
    const int index = currentIndex();
    const int value = IsValid(index) ? int(GetItemData(index)) : 0;
    if (m_linkFlags & ReadOnlyBitFor(value) & kReadOnlyBits)
        return true;
    return (m_linkFlags & kEditingLock) && GetOptionsDoc().Editing == 1;
}

QString CMyComboBox::OpenCommandText() const
{
    using namespace LinkFlags;
    const int index = currentIndex();
    const qint64 value = IsValid(index) ? GetItemData(index) : 0;
    // Data 12 needs kOpenPositive; data 0, negative data or no selection needs kOpenNonPositive.
    // An empty answer means opening is not allowed, which RequestOpen and the double click rely
    // on.
    if (!(m_linkFlags & (value > 0 ? kOpenPositive : kOpenNonPositive)))
        return {};
    if ((!IsValid(index) || value < 1) && !m_chooseText.isEmpty())
        return m_chooseText;
    return m_openText.isEmpty() ? QStringLiteral("&Open") : m_openText;
}

void CMyComboBox::RequestOpen()
{
    if (OpenCommandText().isEmpty())
        return;
    const int index = currentIndex();
    const bool withData = IsValid(index) && GetItemData(index) != 0;
    emit notify(withData ? kNotifyOpen : kNotifyValueChanged);
}

void CMyComboBox::SetImageList(const QList<QIcon>& images)
{
    m_images = images;
    for (int index = 0; index < count(); ++index)
        SetItemImage(index, GetItemImage(index));
}

bool CMyComboBox::SetItemImage(int index, int image)
{
    if (!IsValid(index))
        return false;
    const bool shown = image >= 0 && image < m_images.size();
    // The index is kept even when the list has no such picture, so a longer list given later shows
    // it.
    setItemData(index, image >= 0 ? QVariant(image) : QVariant(), kImageRole);
    setItemIcon(index, shown ? m_images.at(image) : QIcon());
    return true;
}

int CMyComboBox::GetItemImage(int index) const
{
    const QVariant image = IsValid(index) ? itemData(index, kImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

int FindComboString(const QAbstractItemModel& items, int start, const QString& text, bool exact)
{
    const int n = items.rowCount();
    if (n == 0 || text.isEmpty())
        return -1;
    int prefix = -1;
    for (int step = 1; step <= n; ++step) {
        // The item at start comes last: with 5 items and start 3 the order is 4, 0, 1, 2, 3. A
        // negative start begins at 0.
        const int i = ((start < 0 ? -1 : start) + step) % n;
        const QString item = items.index(i, 0).data(Qt::DisplayRole).toString();
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return i;
        // Only the first prefix match is kept, and the scan goes on because a later whole match
        // wins.
        if (!exact && prefix < 0 && item.startsWith(text, Qt::CaseInsensitive))
            prefix = i;
    }
    return prefix;
}

int CMyComboBox::FindString(int start, const QString& text, bool exact) const
{
    return FindComboString(*model(), start, text, exact);
}

void CMyComboBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool locked = (m_linkFlags & LinkFlags::kEditingLock) && GetOptionsDoc().Editing == 1;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_F1:
        if (!m_disabled.isEmpty() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // Step over disabled entries.
            int index = currentIndex();
            const int step = key == Qt::Key_Down ? 1 : -1;
            // With entry 2 disabled, Down from 1 lands on 3. If no enabled entry is left that way,
            // the selection stays and the key is used up.
            do
                index += step;
            while (IsValid(index) && !IsItemEnabled(index));
            if (IsValid(index)) {
                SetCurSel(index);
                OnSelectionChanged(index);
                // SetCurSel emits no activated, so listeners are told here as for a choice from
                // the list.
                emit activated(index);
            }
            return;
        }
        QComboBox::keyPressEvent(event);
        return;
    case Qt::Key_Escape:
        // An open list takes the key itself; a closed one passes it on to
        // the page or dialog, whose cancel it is.
        hidePopup();
        event->ignore();
        return;
    case Qt::Key_Delete:
        // Tested first because the lock also makes IsComboReadOnly true, which would send
        // kNotifyDelete.
        if (locked)
            return;
        if (IsComboReadOnly()) {
            emit notify(kNotifyDelete);
        } else if (m_linkFlags & kHasDefault) {
            SetSelection(true, -1, m_defaultItem);
        }
        return;
    default:
        break;
    }
    // The base class selects entries by typed letters, which could land on a disabled one.
    if (IsComboReadOnly() || !m_disabled.isEmpty())
        return;
    QComboBox::keyPressEvent(event);
}

void CMyComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if ((m_linkFlags & LinkFlags::kEditingLock) && GetOptionsDoc().Editing == 1)
        return;
    if (!OpenCommandText().isEmpty()) {
        RequestOpen();
        return;
    }
    QComboBox::mouseDoubleClickEvent(event);
}
