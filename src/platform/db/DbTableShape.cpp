#include "platform/db/DbTableShape.h"

namespace {

int fieldIndexIgnoringCase(const QHash<QString, int>& columnByName, const QString& name)
{
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')))
        key = key.mid(1, key.size() - 2);
    return columnByName.value(key.toLower(), -1);
}

} // namespace

int DbTableShape::FieldIndex(const QString& name) const
{
    // Names as the table stores them (how sets bind and read their fields)
    // are found as given; any other spelling the slow way.
    if (const auto exact = columnByExactName.constFind(name); exact != columnByExactName.constEnd())
        return exact.value();
    return fieldIndexIgnoringCase(columnByName, name);
}

int DbTableShape::BoundColumn(size_t place, const QString& name) const
{
    if (place < boundColumns.size()) {
        const int guess = boundColumns[place];
        if (guess >= 0 && foundAsStored[size_t(guess)] && fields[guess].name == name)
            return guess;
    } else {
        boundColumns.resize(place + 1, -1);
    }
    const int column = FieldIndex(name);
    boundColumns[place] = column;
    return column;
}

std::shared_ptr<DbTableShape> MakeDbTableShape(const QString& table, const QList<DbFieldInfo>& fields,
    const QStringList& origins, const QList<DbIndexInfo>& indexes)
{
    auto shape = std::make_shared<DbTableShape>();
    shape->table = table;
    shape->quotedTable = table.isEmpty() ? QString() : DbQuoteName(table);
    shape->fields = fields;
    shape->origins = origins;
    QStringList select;
    for (int i = 0; i < fields.size(); ++i) {
        const QString& name = fields[i].name;
        const QString key = name.toLower();
        if (shape->columnByName.contains(key))
            continue;
        shape->columnByName.insert(key, i);
        // Only the first of the names equal but for case: a later one found
        // as given would answer otherwise than the look-up ignoring case.
        shape->columnByExactName.insert(name, i);
        shape->columnByExactName.insert(QLatin1Char('[') + name + QLatin1Char(']'), i);
    }
    // A name that itself holds brackets or spaces could stand for another
    // column once they are removed: only the answers of the full look-up stay.
    for (auto it = shape->columnByExactName.begin(); it != shape->columnByExactName.end();) {
        if (fieldIndexIgnoringCase(shape->columnByName, it.key()) != it.value())
            it = shape->columnByExactName.erase(it);
        else
            ++it;
    }
    for (int i = 0; i < fields.size(); ++i)
        shape->foundAsStored.push_back(shape->columnByExactName.value(fields[i].name, -1) == i ? 1 : 0);
    for (int i = 0; i < origins.size(); ++i)
        select << DbQuoteName(origins[i]);
    shape->selectList = select.join(QStringLiteral(", "));
    shape->indexes = indexes;
    for (int slot = 0; slot < indexes.size(); ++slot) {
        const DbIndexInfo& index = indexes[slot];
        std::vector<int> columns;
        if (!index.sqliteName.isEmpty()) {
            for (const QString& f : index.fields)
                columns.push_back(shape->FieldIndex(f));
        }
        if (index.primary && !index.sqliteName.isEmpty()) {
            for (const QString& f : index.fields)
                shape->primaryColumns.push_back(shape->FieldIndex(f));
        }
        if (index.name == QLatin1String("PrimaryKey"))
            shape->primaryKeySlot = slot; // the last of the name, as SetCurrentIndex takes it
        shape->keyColumns.push_back(std::move(columns));
    }
    return shape;
}
