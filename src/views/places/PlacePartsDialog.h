// Cuts a place written as one comma-separated text into the levels of the
// place-name hierarchy, marks the levels that are new to the database, and
// stores the place. The rules are CPlaceParts'; this dialog shows the fields
// and the move buttons.
#pragma once

#include "places/PlaceParts.h"

#include <QDialog>

#include <array>

class CTamrixDoc;
class QLineEdit;
class QPushButton;

class CPlacePartsDialog : public QDialog
{
    Q_OBJECT
public:
    CPlacePartsDialog(CTamrixDoc* doc, QWidget* parent = nullptr);

    void SetPart(int field, const QString& text);
    QString GetPart(int field) const;
    void LoadPlace(int nameId);
    void SetQuiet(bool quiet);

    // After OK: the id of the lowest name stored.
    int m_nResultID = 0;

    QLineEdit* Field(int field) const { return m_fields[field]; }
    // Whether a field is shown as holding a new name.
    bool IsMarkedNew(int field) const;
    // Runs one of the move buttons by its rule (tests and the buttons).
    void Move(const std::function<void(CPlaceParts&)>& move);
    // The store button: true when the place was stored and the dialog ended.
    bool OnStore();
    void OnClear();

private:
    void ReadFields();
    void WriteFields();
    void RefreshMarks();
    QPushButton* MoveButton(bool upward, const std::function<void(CPlaceParts&)>& move);

    CTamrixDoc* m_doc;
    CPlaceParts m_parts;
    std::array<QLineEdit*, CPlaceParts::kFieldCount> m_fields{};
    std::array<bool, CPlaceParts::kFieldCount> m_new{};
    bool m_quiet = false;
    bool m_writing = false;
};
