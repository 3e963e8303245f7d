/*
 * Holds a tree of checkable items as a flat list in which each item is followed by its
 * deeper-levelled descendants, and keeps parents and children in step. A change sets one item,
 * PropagateDown copies its state to its descendants, and PropagateUp then works out the parents
 * again. Selections come in as a bit mask or a text of codes and are read back in the same two
 * forms, or as text for display. A default selection can be kept beside them, and m_marked tells
 * that it is the one showing.
 */
#include "ui/controls/CheckComboItems.h"

#include <QStringList>

void CCheckComboItems::AddItem(const QString& text, int idBit, int level, const QString& code, int flags)
{
    // A negative level adds no item: it sets the text shown when nothing is chosen.
    if (level < 0) {
        m_emptyText = text;
        return;
    }
    Item item;
    item.text = text;
    item.code = code;
    item.idBit = idBit;
    item.level = level;
    item.flags = flags;
    // The parent is the nearest earlier item of a smaller level, so items must be added parent
    // first. For levels 0, 1, 2, 1 the fourth item gets index 0 as its parent.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (m_items.at(i).level < level) {
            item.parent = i;
            break;
        }
    }
    m_deepestLevel = std::max(m_deepestLevel, level);
    m_items.append(item);
}

void CCheckComboItems::RemoveAll()
{
    // The empty text and the default selection survive.
    m_items.clear();
    m_deepestLevel = 0;
    m_lastTyped = -1;
}

// Gives the index just past the item's descendants. For levels 0, 1, 2, 1, 0 the subtree of index
// 0 ends at 4 and that of index 1 at 3.
int CCheckComboItems::SubtreeEnd(int index) const
{
    int end = index + 1;
    while (end < m_items.size() && m_items.at(end).level > m_items.at(index).level)
        ++end;
    return end;
}

void CCheckComboItems::PropagateDown(int index)
{
    const int state = m_items.at(index).state;
    // A partly checked state says nothing about the single children, so it is not passed down.
    if (state != kUnchecked && state != kChecked)
        return;
    const int end = SubtreeEnd(index);
    for (int i = index + 1; i < end; ++i)
        m_items[i].state = state;
}

void CCheckComboItems::PropagateUp()
{
    // Deepest parents first, so that a partly checked child is seen by its parent.
    for (int level = m_deepestLevel; level >= 1; --level) {
        for (int parent = int(m_items.size()) - 1; parent >= 0; --parent) {
            if (m_items.at(parent).level != level - 1)
                continue;
            bool anyChecked = false, anyUnchecked = false;
            const int end = SubtreeEnd(parent);
            for (int i = parent + 1; i < end; ++i) {
                // Only direct children count, as they already sum up what lies below them. A
                // parent without a child exactly one level deeper keeps its own state.
                if (m_items.at(i).level != level)
                    continue;
                const int state = m_items.at(i).state;
                anyChecked |= state == kChecked || state == kPartly;
                anyUnchecked |= state == kUnchecked || state == kPartly;
            }
            if (anyChecked && anyUnchecked)
                m_items[parent].state = kPartly;
            else if (anyChecked)
                m_items[parent].state = kChecked;
            else if (anyUnchecked)
                m_items[parent].state = kUnchecked;
        }
    }
}

void CCheckComboItems::SetItemState(int index, int state)
{
    if (index < 0 || index >= m_items.size())
        return;
    if (state == kChecked) {
        // Checking an exclusive item clears all the others. The other way round only the first
        // item is looked at, so an exclusive item has to stand first to be cleared when another is
        // checked.
        if (m_items.at(index).flags & kExclusive) {
            for (Item& item : m_items)
                item.state = kUnchecked;
        } else if (!m_items.isEmpty() && (m_items.first().flags & kExclusive)) {
            m_items.first().state = kUnchecked;
        }
    }
    m_items[index].state = state;
    PropagateDown(index);
    PropagateUp();
    m_marked = false;
}

void CCheckComboItems::Toggle(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // A partly checked item becomes checked, and its children with it.
    SetItemState(index, m_items.at(index).state == kChecked ? kUnchecked : kChecked);
}

void CCheckComboItems::SetAll(int state)
{
    for (Item& item : m_items)
        item.state = state;
}

void CCheckComboItems::SetItemById(int id, bool checked)
{
    // Compares the whole id, not single bits, and sets every item that has it.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).idBit == id)
            SetItemState(i, checked ? kChecked : kUnchecked);
}

int CCheckComboItems::SetSelection(int mask, const QString& text)
{
    m_blank = false;
    m_marked = false;
    // Both values clear all checks and ignore the text; -1 also makes the box show nothing, not
    // even the empty text.
    if (mask == -1 || mask == 0) {
        SetAll(kUnchecked);
        m_blank = mask == -1;
        return 0;
    }
    // The leading separator lets each code be sought with one on both sides: "11;2;" becomes
    // ";11;2;", where ";2;" is found but ";1;" is not. An item with a code is judged by the text
    // alone, one without by its bits in the mask.
    const QString codes = text.isEmpty() ? text : QLatin1Char(';') + text;
    const auto chosen = [&](const Item& item) {
        if (!item.code.isEmpty())
            return codes.contains(QLatin1Char(';') + item.code + QLatin1Char(';'));
        return (item.idBit & mask) != 0;
    };
    // Clearing comes before checking so that a chosen parent wins over children that are not
    // named. With only the parent chosen, its two children are cleared here and checked again in
    // the next loop; the count returned is then 1, though three items are checked.
    for (int i = 0; i < m_items.size(); ++i) {
        if (!chosen(m_items.at(i))) {
            m_items[i].state = kUnchecked;
            PropagateDown(i);
        }
    }
    int count = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (chosen(m_items.at(i))) {
            m_items[i].state = kChecked;
            PropagateDown(i);
            ++count;
        }
    }
    PropagateUp();
    return count;
}

void CCheckComboItems::ClearToDefault()
{
    SetAll(kUnchecked);
    if (m_defaultMask != -1) {
        SetSelection(m_defaultMask, m_defaultText);
        // Must follow SetSelection, which resets the mark.
        m_marked = true;
    }
}

void CCheckComboItems::SetValue(bool useDefault, int mask, int defaultMask, const QString& text,
                                const QString& defaultText)
{
    if (!useDefault) {
        m_defaultMask = -1;
        m_defaultText.clear();
        SetSelection(mask, text);
        return;
    }
    m_defaultMask = defaultMask;
    m_defaultText = defaultText;
    // With a default, a mask of -1 means no value of its own. Given mask -1 and default 6, the
    // items with bits 2 and 4 are checked and marked; given mask 2, only bit 2 is checked,
    // unmarked, and the default waits for ClearToDefault.
    if (mask == -1) {
        SetSelection(defaultMask, defaultText);
        m_marked = true;
    } else {
        SetSelection(mask, text);
    }
}

int CCheckComboItems::GetCheckedMask() const
{
    int mask = 0;
    for (const Item& item : m_items)
        if (item.state == kChecked)
            mask |= item.idBit;
    return mask;
}

QString CCheckComboItems::GetCheckedText() const
{
    QString text;
    for (int i = 0; i < m_items.size();) {
        const Item& item = m_items.at(i);
        if (item.state == kChecked) {
            if (!item.code.isEmpty())
                text += item.code + QLatin1Char(';');
            i = SubtreeEnd(i); // a checked parent stands for its children
        } else {
            ++i;
        }
    }
    return text.isEmpty() ? text : QLatin1Char(';') + text;
}

// Unlike GetCheckedText, this names the children of a checked parent too: a parent N with children
// A and B, all checked, gives ";N;A;B;" here and ";N;" there.
QString CCheckComboItems::GetAllCheckedText() const
{
    QString text;
    for (const Item& item : m_items)
        if (item.state == kChecked && !item.code.isEmpty())
            text += item.code + QLatin1Char(';');
    return text.isEmpty() ? text : QLatin1Char(';') + text;
}

QString CCheckComboItems::QualifiedName(int index) const
{
    const Item& item = m_items.at(index);
    return item.parent >= 0 ? m_items.at(item.parent).text + QLatin1Char(' ') + item.text : item.text;
}

QString CCheckComboItems::DisplayText() const
{
    QStringList parts;
    int shownLevel = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items.at(i);
        // Once an item is shown, everything deeper below it is skipped, as its name stands for
        // them. A checked item without an id is passed over, and its children may still be shown.
        if (shownLevel >= 0 && item.level > shownLevel)
            continue;
        shownLevel = -1;
        if (item.state != kChecked || !item.HasId())
            continue;
        shownLevel = item.level;
        QString part = item.text;
        if (item.flags & kWithParentName) {
            part = QualifiedName(i);
        } else if (item.flags & kSharedText) {
            // Items under different parents may share a text. With "Date" under both "Birth" and
            // "Death", checking only the first shows "Birth Date"; with both checked, "Date"
            // appears once.
            const bool otherUnchecked = std::any_of(m_items.begin(), m_items.end(), [&](const Item& other) {
                return &other != &item && other.text == item.text && other.state != kChecked;
            });
            if (otherUnchecked)
                part = QualifiedName(i);
            else if (parts.contains(part))
                continue;
        }
        parts << part;
    }
    const QString joined = parts.join(QStringLiteral(", "));
    // ToolTipText recognises a list of several by this bracket, so the two must change together.
    return parts.size() >= 2 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

QString CCheckComboItems::ShownText() const
{
    if (m_blank)
        return QString();
    const QString text = DisplayText();
    return text.isEmpty() ? m_emptyText : text;
}

QString CCheckComboItems::ToolTipText() const
{
    const QString text = DisplayText();
    if (!text.startsWith(QLatin1Char('(')) || !text.contains(QLatin1Char(',')))
        return QString();
    // 997 characters and three dots make exactly 1000.
    return text.size() > 1000 ? text.left(997) + QStringLiteral("...") : text;
}

int CCheckComboItems::PickByCharacter(QChar ch)
{
    const int count = int(m_items.size());
    if (count == 0)
        return -1;
    const auto startsWith = [&](int index) {
        const Item& item = m_items.at(index);
        if (item.text.startsWith(ch, Qt::CaseInsensitive))
            return true;
        // An item that may be shown with its parent's name is also found by the first letter of
        // that name.
        return (item.flags & (kSharedText | kWithParentName)) && item.parent >= 0
               && m_items.at(item.parent).text.startsWith(ch, Qt::CaseInsensitive);
    };
    // The search goes on from the last pick only while that item is still checked and fits the
    // character; otherwise it starts at the top.
    if (m_lastTyped >= count || (m_lastTyped >= 0 && (m_items.at(m_lastTyped).state != kChecked || !startsWith(m_lastTyped))))
        m_lastTyped = -1;
    for (int step = 1; step <= count; ++step) {
        // Typing the same letter again moves to the next match and wraps round: with 5 items, a
        // last pick of 4 gives (4 + 1 + 5) % 5 = 0, and no last pick, -1, also gives 0. The final
        // step comes back to the last pick itself.
        const int index = (m_lastTyped + step + count) % count;
        if (!startsWith(index))
            continue;
        SetAll(kUnchecked);
        SetItemState(index, kChecked);
        // Items sharing this text are checked along with it, so the choice reads as the plain
        // text.
        if (m_items.at(index).flags & kSharedText)
            for (int i = 0; i < count; ++i)
                if (m_items.at(i).text == m_items.at(index).text && m_items.at(i).state != kChecked)
                    SetItemState(i, kChecked);
        m_lastTyped = index;
        return index;
    }
    return -1;
}
