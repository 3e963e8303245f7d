// A group tree by names for the family-pair tests: each name heads a group
// of one box, 100 wide, on the level given, below the root or below the
// group of another name.
#pragma once

#include "charts/BoxGroup.h"
#include "layout/DrawObj.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class NamedGroupTree
{
public:
    NamedGroupTree() : m_root(std::make_unique<CBoxGroup>(1, nullptr, nullptr)) {}

    CBoxGroup* Add(const QString& name, const QString& parent, int level, int list = CBoxGroup::kMembers)
    {
        auto head = std::make_unique<CDrawObj>();
        head->m_nLevel = level;
        head->m_nWidth = 100;
        auto group = std::make_unique<CBoxGroup>(int(m_groups.size()) + 2, head.get(), nullptr);
        CBoxGroup* made = group.get();
        (parent.isEmpty() ? m_root.get() : m_byName.value(parent))->AddBox(made, list);
        m_byName.insert(name, made);
        m_names.insert(made, name);
        m_heads.push_back(std::move(head));
        m_groups.push_back(std::move(group));
        return made;
    }
    // Adds "name<parent" entries: each child below its parent, one level down.
    void AddChildren(const QString& parent, const QStringList& names)
    {
        const int level = m_byName.value(parent)->GetLevel() + 1;
        for (const QString& name : names)
            Add(name, parent, level);
    }
    CBoxGroup* operator[](const QString& name) const { return m_byName.value(name); }
    CBoxGroup* Root() const { return m_root.get(); }
    // "a b c" of a list.
    QString Names(const QList<CBoxGroup*>& list) const
    {
        QStringList out;
        for (const CBoxGroup* group : list)
            out.append(m_names.value(group));
        return out.join(QLatin1Char(' '));
    }
    QString Name(const CBoxGroup* group) const { return m_names.value(group); }
    // The members of a name's group, or of the root for an empty name.
    QString Members(const QString& name) const { return Names(name.isEmpty() ? m_root->m_Members : m_byName.value(name)->m_Members); }
    int Level(const QString& name) const { return m_byName.value(name)->GetLevel(); }
    int X(const QString& name) const { return m_byName.value(name)->m_pHead->m_nPageX; }
    QStringList All() const { return m_byName.keys(); }

    // No two heads of one level overlap once placed.
    bool NoOverlaps() const
    {
        const QStringList all = All();
        for (const QString& a : all)
            for (const QString& b : all)
                if (a != b && Level(a) == Level(b) && X(a) < X(b) + 100 && X(b) < X(a) + 100)
                    return false;
        return true;
    }
    // The heads of a's level strictly between two heads once placed.
    int HeadsBetween(const QString& a, const QString& b) const
    {
        const int from = std::min(X(a), X(b)), to = std::max(X(a), X(b));
        int between = 0;
        for (const QString& name : All())
            if (Level(name) == Level(a) && X(name) > from && X(name) < to)
                ++between;
        return between;
    }

private:
    std::unique_ptr<CBoxGroup> m_root;
    std::vector<std::unique_ptr<CDrawObj>> m_heads;
    std::vector<std::unique_ptr<CBoxGroup>> m_groups;
    QHash<QString, CBoxGroup*> m_byName;
    QHash<const CBoxGroup*, QString> m_names;
};
