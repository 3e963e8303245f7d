// The base of the report option pages after the selection: each page takes
// its texts from one ";"-separated string, names its controls by words
// (their numbers kept beside them), binds its rows once it
// is attached to the view (when the report type is known), shows lengths in
// the unit the preferences chose when it loaded, and answers the font and
// colour buttons' changes by telling the view.
#pragma once

#include "ui/ControlNames.h"
#include "views/reports/RepOptionsPage.h"

#include <QStringList>

class CColorChooserButton;
class CLogFontEx;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CRepBodyPage : public CRepOptionsPage
{
    Q_OBJECT

public:
    // The pages' places in the caption string.
    enum Caption : int { kSort, kContent, kNarrative, kHeaders, kMedia, kCalendar, kCalendarMedia, kFormat, kFrames,
        kFront, kBack, kDetail };

    CRepBodyPage(int templateId, Caption caption, int textsId);

    void Attach(CRepOptionsView* view) override;
    bool TransferData(bool save) override;

    template <typename T> T* control(int id) const
    {
        return FindControl<T>(this, id);
    }
    // The window read its options again or reset them: selections kept
    // aside are rebuilt.
    virtual void OptionsReplaced() {}
    // Whether lengths were shown in millimetres at the last load.
    bool metric() const { return m_metric; }

protected:
    // Once, at the first attach: per-type set-up and the rows.
    virtual void BindOptions() = 0;

    // The page's text of that place.
    QString Text(int part) const;
    static QStringList Items(int stringId);

    QButtonGroup* MakeGroup(const QList<QRadioButton*>& buttons, int firstId = 0);
    QLabel* MakeLabel(QStringView word, int id, const QString& text);
    QPushButton* MakeButton(QStringView word, int id, const QString& text);
    // A font button bound to the entry; the ring is closed by MakeRing.
    CColorChooserButton* MakeFont(QStringView word, int id, CLogFontEx& entry, int dialogFlags,
                                  const QString& title);
    void MakeRing(const QList<CColorChooserButton*>& ring);
    // Lengths in the unit read at the last load.
    MeasureUnits Units();
    // Store, do the change, tell the view, load again (the section switches
    // and presets); nothing when the store is refused.
    void StoreChangeLoad(const std::function<void()>& change);
    // The unit's name for the labels of lengths.
    QString UnitName() const;

private:
    struct FontBinding
    {
        CColorChooserButton* button;
        CLogFontEx* entry;
        int flags;
        QString title;
    };
    QList<FontBinding> m_fonts;
    int m_textsId;
    bool m_bound = false;
    bool m_metric = false;
};
