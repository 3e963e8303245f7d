// The flag list of the pickers: one check box row per flag the database
// defines for a kind of record, the flag's id as the row's data. Checking a
// row tells the picker its filter changed (signal flagsChanged).
#pragma once

#include <QList>
#include <QListWidget>

class CTamrixDoc;

class CPickerFlagList : public QListWidget
{
    Q_OBJECT

public:
    explicit CPickerFlagList(QWidget* parent = nullptr);

    // The flags of the database's flag-name table chosen by cacheFlags
    // (kCacheMediaFlags, kCachePlaceFlags or neither for individuals), in
    // the document's order, all unchecked.
    void Fill(CTamrixDoc* document, int cacheFlags);
    QList<int> CheckedIds() const;
    bool AnyChecked() const;
    // Checks exactly the rows of the ids, without telling the picker.
    void SetCheckedIds(const QList<int>& ids);

signals:
    void flagsChanged();
};
