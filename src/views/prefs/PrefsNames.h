// The names page: how names and places are shown and entered.
#pragma once

#include "views/prefs/PrefsPage.h"

class QCheckBox;
class QLineEdit;

class CPrefsNames : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsNames(COptionsDoc& options, QWidget* parent = nullptr);

    // The check box of a preference, by its member.
    QCheckBox* box(const int& member) const;
    QLineEdit* prefixEdit() const { return m_prefix; }
    QLineEdit* suffixEdit() const { return m_suffix; }

private:
    QList<std::pair<const int*, QCheckBox*>> m_boxes;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_suffix = nullptr;
};
