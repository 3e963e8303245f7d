// The fonts a test program measures text with: the pinned set of
// tests/fonts/pinned.conf and nothing else the machine has. With
// TAMRIX_TEST_EXTRA_FONTS naming a folder, that folder's fonts are made
// visible to the font system as well, as a machine with more fonts installed
// would have them; the pinned set must still be the only one used.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

inline QString PinnedFontConfig()
{
    return QStringLiteral(TAMRIX_SOURCE_DIR "/tests/fonts/pinned.conf");
}

// Call before the Qt application object exists: the font system reads its
// configuration once. scratchFolder holds the configuration written when
// extra fonts are asked for.
inline void PinTestFonts(const QString& scratchFolder)
{
    QString config = PinnedFontConfig();
    const QString extra = qEnvironmentVariable("TAMRIX_TEST_EXTRA_FONTS");
    if (!extra.isEmpty() && !scratchFolder.isEmpty()) {
        const QString path = QDir(scratchFolder).filePath(QStringLiteral("fonts-with-extra.conf"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            const QString text = QStringLiteral(
                "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                "<fontconfig>\n  <include>%1</include>\n  <dir>%2</dir>\n</fontconfig>\n")
                .arg(config.toHtmlEscaped(), QDir(extra).absolutePath().toHtmlEscaped());
            out.write(text.toUtf8());
            out.close();
            config = path;
        }
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
}
