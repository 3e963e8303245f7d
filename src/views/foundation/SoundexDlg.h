#pragma once

#include <QString>

#include "ui/PinnableDialog.h"

class QLineEdit;

// The tool window that shows the phonetic key and the Soundex code of a name
// while the user types it. The main window creates it once, with itself as
// owner, and opens it pinned and without a pin icon (Open(true, true)).
class CSoundexDlg : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1659;
    static constexpr int kNameControl = 1039;
    static constexpr int kPhoneticKeyControl = 1947;
    static constexpr int kSoundexControl = 1946;

    explicit CSoundexDlg(QWidget* parent = nullptr);

    // save: controls into the members; otherwise members into the controls.
    void UpdateFields(bool save) override;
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
