// The base of the chart options pages: a page edits the options document of
// its chart options view through rows (load, store and the change shapes of
// COptionsPage), and tells the view of every change so that it enables its
// Revert and Defaults buttons and marks the options changed.
//
// Guarantees:
// - A page that has not been shown yet stores and loads nothing and
//   succeeds; a page without options refuses both.
// - Controls are named by words and keep their ids (control<T>(id) finds them).
#pragma once

#include "ui/ControlNames.h"
#include "ui/OptionsPage.h"

#include <QStringList>

#include <functional>

class CChartOptionsDoc;
class CChartOptionsView;
class CColorChooserButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CChartOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    CChartOptionsPage(CChartOptionsDoc* options, int templateId, const QString& caption, QWidget* parent = nullptr);

    CChartOptionsDoc* chartOptions() const { return m_options; }
    // Another options document (a view re-attached); the page loads again.
    void SetChartOptions(CChartOptionsDoc* options) { m_options = options; }

    bool TransferData(bool save) override;
    void NotifyViewChanged() override;

    // A control of the page by its id.
    template <typename T> T* control(int id) const
    {
        return FindControl<T>(this, id);
    }

protected:
    CChartOptionsView* view() const;
    // Store the page, run the change, tell the view, load again; nothing
    // when the store is refused.
    void StoreChangeLoad(const std::function<void()>& change);

    // Controls named by their words, their ids kept beside them.
    QLabel* MakeLabel(QStringView word, int id, const QString& text);
    // The font button of a font of the chart options (a font value number);
    // a choice stores the page, notifies and loads again.
    using COptionsPage::MakeFontButton;
    CColorChooserButton* MakeFontButton(QStringView word, int id, int fontValue, const QString& caption);
    // A group of radio buttons whose ids are 0, 1, ... in order.
    QButtonGroup* MakeRadioGroup(const QList<QRadioButton*>& buttons);
    // Numbered choices "1" to "n" where the texts come with a language.
    static QStringList Choices(int count);

private:
    CChartOptionsDoc* m_options = nullptr;
};
