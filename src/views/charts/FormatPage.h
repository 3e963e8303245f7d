// The format page of the chart options: the twelve chart colours, the
// background picture, box marks, the text before spouse numbers and the
// format choices and switches of boxes.
#pragma once

#include "views/charts/ChartOptionsPage.h"

#include <functional>

class CFormatPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CFormatPage(CChartOptionsDoc* options, QWidget* parent = nullptr);

    // The picture prompt, replaceable by tests: false when cancelled.
    using PicturePrompt = std::function<bool(QString& path)>;
    static PicturePrompt SetPicturePrompt(PicturePrompt prompt);

    // The colour controls on or off (the layout page's no-colour switch).
    void EnableColorControls(bool on);
    void OnDefaultColors();
    void OnChoosePicture();

protected:
    void LoadOptions() override;
};
