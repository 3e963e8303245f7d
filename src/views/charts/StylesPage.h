// The styles page of the chart options: the box styles as a list (the
// default style of every box first, then the styles of particular people,
// lists and saved queries) and the selected style's choices, numbers,
// margins, colours and fonts. A style other than the default shows the
// default's value, marked as inherited, wherever it sets none of its own.
//
// Guarantees:
// - A value shown as inherited is never stored as the style's own: the
//   style goes on following the default.
// - Changing a colour or a font makes it the style's own; the Delete key on
//   its button makes it inherited again. The default style inherits nothing.
#pragma once

#include "platform/LogFontEx.h"
#include "views/charts/ChartOptionsPage.h"

#include <array>

class CChartStyleSet;
class CColorChooserButton;
class QComboBox;
class QLineEdit;
class QListWidget;

class CStylesPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CStylesPage(CChartOptionsDoc* options, QWidget* parent = nullptr);
    bool TransferData(bool save) override;

    int currentStyle() const { return m_current; }
    QListWidget* list() const { return m_list; }
    // Whether the choice combo (0 to 6) shows the default's choice.
    bool choiceInherited(int index) const { return m_choiceInherited[size_t(index)]; }

    // The list is rebuilt from the sets at the next load.
    void ResetList();
    // The enabling that follows the layout page's switches.
    void RefreshEnabling();
    // --- The commands ---------------------------------------------------------
    void OnSelectStyle(int row);
    void OnResetStyle();
    void OnResetAll();
    void OnRemoveAdded();
    void OnAddBuiltIn(int firstCode);
    void OnAddSavedQuery();
    // Styles for individuals ("I") or event types ("Y") picked in the
    // database browser.
    void OnAddFromBrowser(const QString& letter);
    // A row opened: its saved query or list shown (see CContentPage).
    bool OnOpenRow(int row);
    // The rows now stand in this order of the styles as they were.
    void OnRowsMoved(const QList<int>& order);
    // The selected style removed (never the default).
    void OnDeleteStyle();
    // A colour (0 to 3) or font button (4 to 7) back to the default's value.
    void OnInheritElement(int element);

protected:
    void LoadOptions() override;
    void StoreOptions() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CChartStyleSet& Current() const;
    void RebuildList();
    void OnElementChanged(int element);

    QListWidget* m_list = nullptr;
    std::array<QComboBox*, 7> m_choices{};
    std::array<bool, 7> m_choiceInherited{};
    std::array<QLineEdit*, 3> m_numbers{};
    std::array<QLineEdit*, 2> m_measures{};
    std::array<unsigned, 4> m_colours{};
    std::array<CLogFontEx, 4> m_fonts{};
    std::array<CColorChooserButton*, 8> m_elements{};
    int m_current = 0;
    int m_variant = 2;      // which font variant the buttons edit (2 both)
    int m_shownVariant = 2; // the variant the last load showed
    bool m_metric = false;
    bool m_busy = false;
};
