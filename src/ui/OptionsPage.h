// The base of the pages that edit an options document (chart and report
// options, preferences, database setup, import and export options): each
// page binds option members to its controls through a table of rows instead
// of writing its load, store and change handlers by hand.
//
// A row ties one control to one member: the load shows the member in the
// control, the store puts the control's value into the member, and a change
// the user makes runs one of four shapes:
//   - Notify: tell the owner view that the page changed; the value is taken
//     at the next store (when the page is left or the options are used);
//   - StoreNotifyReload: store the page, tell the view, load the page again;
//   - StoreReloadNotify: store, load again, then tell the view;
//   - None: nothing at once; the value is taken at the next store (a
//     control whose change the page handles itself, or one the view
//     learns of only when the options are used).
// The two store shapes serve the controls on which other controls' enabling
// depends, so the dependent controls follow at once (the page applies its
// enabling rules in LoadOptions).
//
// Guarantees:
// - A store first checks every row; when one value does not parse (a number
//   out of its range, a measurement that is no number) the user is told
//   what is wrong, nothing is stored, the control takes the focus, and the
//   store answers false so that the user stays on the page.
// - Loading never counts as a change: the rows react only to the user's own
//   clicks, choices and typing.
// - As every page, a page that holds no data stores and loads nothing.
#pragma once

#include "ui/MyPage.h"

#include <QList>
#include <QString>

#include <functional>

class CColorChooserButton;
class CLogFontEx;
class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;

class COptionsPage : public CMyPage
{
    Q_OBJECT

public:
    enum class ChangeShape { Notify, StoreNotifyReload, StoreReloadNotify, None };

    // One control bound to one member. show puts the member into the
    // control; refusal says what is wrong with the control's value, empty
    // when it can be stored (a row without one always can); store puts it
    // into the member.
    struct Row
    {
        QWidget* control = nullptr;
        std::function<void()> show;
        std::function<QString()> refusal;
        std::function<void()> store;
    };

    // Stored measurements shown in the user's unit: the conversions of the
    // options document in use.
    struct MeasureUnits
    {
        std::function<double(int stored)> toDisplay;
        std::function<int(double shown)> fromDisplay;
    };

    explicit COptionsPage(int templateId = 0, const QString& caption = QString(), QWidget* parent = nullptr);
    ~COptionsPage() override;

    // --- The rows -----------------------------------------------------------
    // A check box or a radio button on while the member is not 0; it
    // stores 1 or 0.
    void BindCheck(QAbstractButton* box, int& member, ChangeShape shape = ChangeShape::Notify);
    // A check box for one bit (or several) of the member; the other bits stay.
    void BindBits(QAbstractButton* box, int& member, int bits, ChangeShape shape = ChangeShape::Notify);
    // Radio buttons of a group, their ids the member's values; a value
    // without its button shows none checked and is kept by a store.
    void BindChoice(QButtonGroup* group, int& member, ChangeShape shape = ChangeShape::Notify);
    // A combo box's selected index; a member outside the items shows no
    // selection and is kept by a store.
    void BindIndex(QComboBox* combo, int& member, ChangeShape shape = ChangeShape::Notify);
    // A combo box's item whose data is the member's value.
    void BindItemData(QComboBox* combo, int& member, ChangeShape shape = ChangeShape::Notify);
    void BindText(QLineEdit* edit, QString& member, ChangeShape shape = ChangeShape::Notify);
    // A whole number typed in an edit, refused outside minimum to maximum.
    void BindNumber(QLineEdit* edit, int& member, int minimum, int maximum, ChangeShape shape = ChangeShape::Notify);
    void BindSpin(QSpinBox* spin, int& member, ChangeShape shape = ChangeShape::Notify);
    // A length typed in the user's unit (a number with the decimal point),
    // shown without trailing zeros; a text that is no number is refused.
    void BindMeasure(QLineEdit* edit, int& member, MeasureUnits units, ChangeShape shape = ChangeShape::Notify);
    // A row of the page's own making; its control's changes call Changed.
    void BindRow(Row row);

    // What a change of the given shape does; between runs after the store
    // and before the view is told or the page loads again (a section
    // switched on, an enabling recomputed). None does nothing.
    void Changed(ChangeShape shape, const std::function<void()>& between = {});

    // The row of a control; none for a control without one.
    const Row* RowOf(const QWidget* control) const;

protected:
    // Controls of a page, named by their words with their ids kept beside
    // them (ui/ControlNames.h: FindControl finds them by id).
    QCheckBox* MakeCheck(QStringView word, int id, const QString& text);
    QRadioButton* MakeRadio(QStringView word, int id, const QString& text);
    QComboBox* MakeCombo(QStringView word, int id, const QStringList& items, bool editable = false);
    // A width above 0 caps the edit's width.
    QLineEdit* MakeEdit(QStringView word, int id, int width = 0);
    // A button that shows a colour of the options (a 0x00bbggrr number) and
    // edits it in place; a choice runs the change of the shape.
    CColorChooserButton* MakeColour(QStringView word, int id, int& colour, ChangeShape shape = ChangeShape::Notify);
    // A button that shows a font of the options and edits it in place, the
    // caption its dialog's title and its tip; a choice runs the change.
    CColorChooserButton* MakeFontButton(QStringView word, int id, CLogFontEx& font, const QString& caption,
        ChangeShape shape = ChangeShape::Notify);
    // Pages apply their enabling rules here, after the rows were shown.
    virtual void LoadOptions() {}
    // Pages copy what no row holds into their options here, after the rows
    // were stored.
    virtual void StoreOptions() {}

    void DoDataExchange(CDataExchange& dx) override;

private:
    void AddRow(Row row, ChangeShape shape, const std::function<void(const std::function<void()>&)>& connectChange);

    QList<Row> m_rows;
};
