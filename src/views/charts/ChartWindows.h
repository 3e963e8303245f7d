// The chart options windows of the program: the options documents they
// edit (one unnamed document per chart kind, kept until it is saved under a
// name, and one per option file opened), the commands that open them and
// the opener of chart option files (.tco) for the frame's Open command.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class CChartOptionsDoc;

// The frame's document of a chart options window: it owns the options.
class CChartOptionsHolder : public QObject
{
    Q_OBJECT

public:
    explicit CChartOptionsHolder(QObject* parent = nullptr);
    ~CChartOptionsHolder() override;
    CChartOptionsDoc& options() const { return *m_options; }

private:
    std::unique_ptr<CChartOptionsDoc> m_options;
};

class CChartWindows : public QObject
{
    Q_OBJECT

public:
    // Made once, as a child of the main window; none without one.
    static CChartWindows* Install();
    static CChartWindows* Current();
    // The command of a chart kind's template menu entry: 0 the kind's
    // unnamed options, 1 and on its saved option files; 0 for none.
    static int TemplateCommand(int kind, int entry);
    ~CChartWindows() override;

    // The window on the unnamed options of a kind (1 to 5); none when no
    // family database is open.
    QWidget* OpenNew(int kind);
    // The window on an option file's options; none when it is refused.
    QWidget* OpenFile(const QString& path);
    // The options of an option file that are open here (in a window or
    // in the application's cache of options documents); none when none is.
    CChartOptionsHolder* FindOpen(const QString& path) const;
    // The unnamed options of a kind, made on first use.
    CChartOptionsHolder* DefaultOptions(int kind);
    const std::vector<std::unique_ptr<CChartOptionsHolder>>& holders() const { return m_holders; }

private:
    explicit CChartWindows(QObject* frame);
    void RegisterOptionsKind();

    std::vector<std::unique_ptr<CChartOptionsHolder>> m_holders;
};
