/*
 * Answers the preferences' questions about the system from one installed SystemValues set and from
 * Qt. Language queries call the functions of that set and fall back to a fixed answer or the
 * system locale while a function is missing; colours, fonts and screen depth need a GUI
 * application. The set and the program folder override are process-wide, so installing either one
 * affects later calls everywhere.
 */
#include "prefs/SystemValues.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <utility>

namespace {

SystemValues& Installed()
{
    static SystemValues values;
    return values;
}

QString& PrefsFolderOverride()
{
    static QString folder;
    return folder;
}

// With no application at all, instance() is null and so is the cast, which gives false as well.
bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Red goes into the lowest byte: red 255, green 128 and blue 0 give 0x0080FF. Alpha is dropped.
unsigned FromQColor(const QColor& colour)
{
    return unsigned(colour.red()) | (unsigned(colour.green()) << 8) | (unsigned(colour.blue()) << 16);
}

} // namespace

const SystemValues& GetSystemValues()
{
    return Installed();
}

// References handed out earlier by GetSystemValues show the new set from here on.
SystemValues SetSystemValues(SystemValues values)
{
    return std::exchange(Installed(), std::move(values));
}

int SystemDefaultLanguage()
{
    const SystemValues& values = Installed();
    // Calling an empty std::function throws, hence the test.
    return values.defaultLanguage ? values.defaultLanguage() : 0;
}

int LanguageAnsiCodePage(int languageId)
{
    const SystemValues& values = Installed();
    const int codePage = values.ansiCodePage ? values.ansiCodePage(languageId) : 0;
    return codePage > 0 ? codePage : 1252;
}

QLocale LanguageSortLocale(int languageId)
{
    const SystemValues& values = Installed();
    return values.locale ? values.locale(languageId) : QLocale::system();
}

int CharsetFromCodePage(int codePage)
{
    switch (codePage) {
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    // Code page 1252, the fallback of LanguageAnsiCodePage, ends up here.
    default: return 0;
    }
}

unsigned SystemWindowTextColour()
{
    return HasGuiApplication() ? FromQColor(QGuiApplication::palette().color(QPalette::WindowText)) : 0x000000;
}

unsigned SystemButtonTextColour()
{
    return HasGuiApplication() ? FromQColor(QGuiApplication::palette().color(QPalette::ButtonText)) : 0x000000;
}

QString SystemGuiFontFace()
{
    return HasGuiApplication() ? QGuiApplication::font().family() : QString();
}

QString SystemFontFace()
{
    return HasGuiApplication() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : QString();
}

bool ScreenHasColourTable()
{
    if (!HasGuiApplication())
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() <= 8;
}

QString PrefsProgramFolder()
{
    // A copy, so that the slash added below does not get into the override.
    QString folder = PrefsFolderOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetPrefsProgramFolder(const QString& folder)
{
    PrefsFolderOverride() = folder;
}
