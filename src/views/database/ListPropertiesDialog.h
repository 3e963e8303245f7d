#pragma once

#include <QDialog>

class CTamrixDoc;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The properties of a user list: its record type and id (shown), its name
// and description (edited) and the time of its last change (shown).
//
// Guarantees:
// - Save writes [Name], [Description] and the change time of the one list
//   in one statement, or nothing: an empty name or a name another list has
//   is refused (message 41449 for the latter) and the row stays as it was.
// - The dialog reads and writes through bound parameters only.
class CListPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    CListPropertiesDialog(CTamrixDoc& document, int listId, QWidget* parent = nullptr);

    // False when the list does not exist (any more).
    bool IsLoaded() const { return m_loaded; }
    QLineEdit* nameEdit() const { return m_name; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    QString typeText() const;
    QString changeText() const;

    // Writes the edits; false with the reason in messageId (0: nothing to
    // say, e.g. an engine error already shown).
    bool Save(int* messageId);
    bool NameChanged() const { return m_nameChanged; }

    void accept() override;

private:
    CTamrixDoc& m_document;
    int m_listId = 0;
    bool m_loaded = false;
    bool m_nameChanged = false;
    QString m_loadedName;
    QLabel* m_type = nullptr;
    QLabel* m_id = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_changed = nullptr;
};
