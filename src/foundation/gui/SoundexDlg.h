#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// The tool window that shows the phonetic key and the Soundex code of a name
// while the user types it.
// TODO(ui): derive from CPinnableDialog (pin, tool font, close on deactivate)
// once the framework has it; the main window opens it on command 34045.
class CSoundexDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1659;
    static constexpr int kNameControl = 1039;
    static constexpr int kPhoneticKeyControl = 1947;
    static constexpr int kSoundexControl = 1946;

    explicit CSoundexDlg(QWidget* parent = nullptr);

    // save: controls into the members; otherwise members into the controls.
    void UpdateFields(bool save);
    // The name field changed: recompute both codes and show them.
    void OnChangeName();

    const QString& name() const { return m_Name; }
    const QString& phoneticKey() const { return m_PhoneticKey; }
    const QString& soundex() const { return m_Soundex; }
    QLineEdit* nameEdit() const { return m_NameEdit; }

private:
    QString m_Name;
    QString m_PhoneticKey;
    QString m_Soundex;
    QLineEdit* m_NameEdit = nullptr;
    QLineEdit* m_PhoneticKeyEdit = nullptr;
    QLineEdit* m_SoundexEdit = nullptr;
};
