// Pictures of the event tag window: its general page with the tag list, and
// the sentences, witnesses, notes and links pages of a tag made for them;
// a tag's English row under the French filter (the alternate look) and its
// rows of both languages in the sentences grid.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/EventTagsSet.h"
#include "ui/MySheet.h"
#include "views/eventtags/EvtTagsGeneralPage.h"
#include "views/eventtags/EvtTagsLinksPage.h"
#include "views/eventtags/EvtTagsNotesPage.h"
#include "views/eventtags/EvtTagsSentencesPage.h"
#include "views/eventtags/EvtTagsView.h"
#include "views/eventtags/EvtTagsWitnessesPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The sample family's event tags are the database's own English rows.
constexpr int kSampleEnglish = 9;

const ShotRegistration eventTags("eventtags", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "eventtags");
        return;
    }
    CEvtTagsView view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    CEvtTagsGeneralPage& general = *view.generalPage();
    if (view.NewTag()) {
        general.nameEdit->setText(QStringLiteral("Apprenticeship"));
        general.sentenceEdit->setPlainText(QStringLiteral("[P] was apprenticed< to [S]> [D+L]"));
        // Leaving the code field of a new tag saves and shows it.
        general.tagEdit->setText(QStringLiteral("APPR"));
        emit general.tagEdit->editingFinished();
    }
    QApplication::processEvents();
    SaveShot(&view, "eventtags");
    const struct
    {
        CMyPage* page;
        const char* name;
    } pages[] = {{view.sentencesPage(), "eventtags_sentences"}, {view.witnessesPage(), "eventtags_witnesses"},
        {view.notesPage(), "eventtags_notes"}, {view.linksPage(), "eventtags_links"}};
    for (const auto& shot : pages) {
        if (shot.page == view.linksPage()) {
            // The births of the sample family fill the links page.
            CEventTagsSet births(context.doc->GetDatabase());
            births.Open();
            if (births.SeekTag(QStringLiteral("BIRT"), kSampleEnglish, kSeekExact))
                view.GoToRecord(births.m_ID, true);
        }
        view.sheet()->SetActivePage(shot.page);
        if (shot.page == view.sentencesPage())
            view.sentencesPage()->AddNamedRow(QStringLiteral("Clerk"));
        if (shot.page == view.witnessesPage())
            view.witnessesPage()->AddNamedRow(QStringLiteral("MASTER"));
        QApplication::processEvents();
        SaveShot(&view, shot.name);
    }
    view.CancelRecord();
});

const ShotRegistration eventTagLanguages("eventtags_languages", [](const ShotContext& context) {
    if (!context.doc) {
        SaveShot(nullptr, "eventtags_foreign");
        return;
    }
    CEvtTagsView view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    CEventTagsSet births(context.doc->GetDatabase());
    births.Open();
    if (!births.SeekTag(QStringLiteral("BIRT"), kSampleEnglish, kSeekExact) || !view.GoToRecord(births.m_ID, true)) {
        SaveShot(nullptr, "eventtags_foreign");
        return;
    }
    const int english = births.m_ID;
    // Under French the English row shows in the alternate look; copied,
    // the French row stands beside it in the grid of all languages.
    view.generalPage()->ChooseLanguageFilter(1036);
    QApplication::processEvents();
    SaveShot(&view, "eventtags_foreign");
    view.CopyToFilterLanguage();
    view.GoToRecord(english, true);
    view.sheet()->SetActivePage(view.sentencesPage());
    view.sentencesPage()->ChooseLanguage(0);
    QApplication::processEvents();
    SaveShot(&view, "eventtags_sentences_languages");
    view.CancelRecord();
});

} // namespace
