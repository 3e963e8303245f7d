#include "reports/PreviewReport.h"

#include "database/TamrixDoc.h"
#include "eventtags/FootnoteSection.h"
#include "model/NoteMarkup.h"
#include "model/NotesSet.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/MarkupCodes.h"

#include <QFile>

namespace {

// The output format of the preview: rich text.
constexpr int kPreviewRichText = 0;

} // namespace

bool OpenPreviewReport(CPreviewReport& preview)
{
    preview.options.reset();
    CTamrixDoc* database = AppServices::activeDatabase();
    if (!database || !database->GetDatabase())
        return false;
    auto options = std::make_unique<CRepOptionsDoc>();
    // The named file's options; a file that is missing or cannot be read
    // leaves the defaults (its reason is shown when it is refused).
    const QString path = GetOptionsDoc().PreviewOptionsFile.trimmed();
    if (!path.isEmpty() && QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !options->LoadBytes(file.readAll(), path))
            options = std::make_unique<CRepOptionsDoc>();
    }
    options->m_pDatabaseDoc = database;
    preview.options = std::move(options);
    return true;
}

void ClosePreviewReport(CPreviewReport& preview)
{
    preview.options.reset();
}

QString ExpandWithPreviewReport(const QString& sentence, int ownerId, int /*sample1*/, int /*sample2*/,
                                unsigned /*options*/)
{
    CPreviewReport preview;
    if (!OpenPreviewReport(preview))
        return sentence;
    // Private passages as the options' first content switch keeps them in
    // a report's notes; the text is then told as it stands.
    const QString kept = FilterBracedText(sentence, preview.options->ContentSwitch(1) | kBracesKeepLiterals);
    QString told = BuildFootnoteSection(kept, ownerId, nullptr, kFootnoteKeepPrivate,
                                        preview.options->m_pDatabaseDoc->GetDatabase());
    // The punctuation the sentence leaves for the report is written as a
    // report written as rich text writes it.
    CRepMarkupResolver(kPreviewRichText).Apply(told);
    ClosePreviewReport(preview);
    return told;
}
