/*
 * Tests on disk, at each call, which language's archive exists, and registers that search with the
 * string loader as its resource locator.
 */
#include "foundation/LanguageResources.h"

#include "foundation/StringLoader.h"
#include "platform/ResourceFiles.h"

#include <QFileInfo>

namespace {

QString ResourceFileOf(const QString& code, const QString& type, int id)
{
    // The folder is joined without a separator, so it has to end in one; "deu", "tips" and 3 give
    // "TamrixDEU-TIPS3.zip".
    return LanguageFileFolder() + QStringLiteral("Tamrix%1-%2%3.zip").arg(code.toUpper(), type.toUpper()).arg(id);
}

} // namespace

QString LanguageResourceFile(const QString& type, int id)
{
    const QString code = UiLanguageCode();
    if (!code.isEmpty()) {
        const QString own = ResourceFileOf(code, type, id);
        if (QFileInfo::exists(own))
            return own;
    }
    const QString english = ResourceFileOf(QStringLiteral("ENU"), type, id);
    return QFileInfo::exists(english) ? english : QString();
}

void InstallLanguageResources()
{
    SetLanguageResourceLocator(LanguageResourceFile);
}
