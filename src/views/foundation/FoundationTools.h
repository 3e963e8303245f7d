// The date and name tools of the Tools menu: the date converter, the date
// calculator and the phonetic codes. Each is made on first use, kept
// between uses and opened pinned, without the pin; they go when the user
// closes the windows together and are made again on their next use.
//
// Guarantees:
// - One instance per main window, a child of it, made by Install from the
//   folder's RegisterViews; the tool windows are children of the main
//   window and die with it.
#pragma once

#include <QObject>
#include <QPointer>

class CDateCalculatorDlg;
class CDateConverterDlg;
class CSoundexDlg;

class CFoundationTools : public QObject
{
    Q_OBJECT

public:
    // Installs the commands on the main window (once; a second call returns
    // the first instance). None without a main window.
    static CFoundationTools* Install();
    // The instance of the main window; none before Install.
    static CFoundationTools* Current();
    ~CFoundationTools() override;

    // The tool windows made so far (none before first use).
    CDateConverterDlg* dateConverter() const;
    CDateCalculatorDlg* dateCalculator() const;
    CSoundexDlg* phoneticCodes() const;

    void ShowDateConverter();
    void ShowDateCalculator();
    void ShowPhoneticCodes();
    // Deletes the tool windows; the next use makes them again.
    void DestroyToolDialogs();

private:
    explicit CFoundationTools(QWidget* frame);

    QWidget* m_frame;
    QPointer<CDateConverterDlg> m_dateConverter;
    QPointer<CDateCalculatorDlg> m_dateCalculator;
    QPointer<CSoundexDlg> m_phoneticCodes;
};
