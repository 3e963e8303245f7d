/*
 * Keeps the program-wide registrations that connect the main window with the folders supplying its
 * windows. Each registry is a static inside an accessor function, shared by all hosts; the
 * Register functions write to it and the lookups hand back copies. The main window pointer is kept
 * the same way, set by BecomeMain and cleared by ResignMain. Nothing here locks, so concurrent
 * registration and lookup need outside ordering.
 */
#include "ui/FrameHost.h"
#include "ui/FrameRegistrations.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <map>

namespace {

CFrameHost*& MainHost()
{
    static CFrameHost* host = nullptr;
    return host;
}

// The map is made on the first call, so a registration run by another source file's static
// initialiser already finds it constructed.
std::map<int, CFrameHost::ViewFactory>& ViewFactories()
{
    static std::map<int, CFrameHost::ViewFactory> factories;
    return factories;
}

std::map<int, CFrameHost::FrameFactory>& FrameFactories()
{
    static std::map<int, CFrameHost::FrameFactory> factories;
    return factories;
}

std::map<int, CFrameHost::OptionsDocumentKind>& OptionsDocumentKinds()
{
    static std::map<int, CFrameHost::OptionsDocumentKind> kinds;
    return kinds;
}

CFrameHost::LanguageWidgets& RegisteredLanguageWidgets()
{
    static CFrameHost::LanguageWidgets widgets;
    return widgets;
}

CFrameHost::DialogRunner& InstalledDialogRunner()
{
    static CFrameHost::DialogRunner runner;
    return runner;
}

std::map<QString, CFrameHost::FileOpener>& FileOpeners()
{
    static std::map<QString, CFrameHost::FileOpener> openers;
    return openers;
}

// An empty factory erases its entry instead of being stored, because HasViewFactory only counts
// keys and would otherwise report a kind that cannot be made.
template <class Key, class Factory>
void Put(std::map<Key, Factory>& factories, const Key& kind, Factory factory)
{
    if (factory)
        factories[kind] = std::move(factory);
    else
        factories.erase(kind);
}

template <class Key, class Factory>
Factory Find(const std::map<Key, Factory>& factories, const Key& kind)
{
    const auto found = factories.find(kind);
    // The caller gets a copy, which stays usable if the kind is registered again meanwhile; an
    // unknown key gives an empty function to test before calling.
    return found == factories.end() ? Factory() : found->second;
}

} // namespace

CFrameHost::~CFrameHost()
{
    // Without this, Main would go on returning a destroyed host if the implementation had not
    // resigned itself.
    ResignMain();
}

CFrameHost* CFrameHost::Main()
{
    return MainHost();
}

void CFrameHost::RegisterLanguageWidgets(LanguageWidgets widgets)
{
    RegisteredLanguageWidgets() = std::move(widgets);
}

CFrameHost::LanguageWidgets CFrameHost::LanguageWidgetsOf()
{
    return RegisteredLanguageWidgets();
}

CFrameHost::DialogRunner CFrameHost::SetDialogRunner(DialogRunner runner)
{
    // After the swap runner holds the previous function, so a caller can put it back by passing
    // the result to a second call.
    std::swap(InstalledDialogRunner(), runner);
    return runner;
}

int CFrameHost::RunDialog(QDialog& dialog)
{
    return InstalledDialogRunner() ? InstalledDialogRunner()(dialog) : dialog.exec();
}

void CFrameHost::BecomeMain()
{
    MainHost() = this;
}

void CFrameHost::ResignMain()
{
    // Only the current main window clears the pointer: if B became main after A, destroying A
    // leaves B in place.
    if (MainHost() == this)
        MainHost() = nullptr;
}

void CFrameHost::RegisterViewFactory(int kind, ViewFactory factory)
{
    Put(ViewFactories(), kind, std::move(factory));
}

bool CFrameHost::HasViewFactory(int kind)
{
    return ViewFactories().count(kind) != 0;
}

CFrameHost::ViewFactory CFrameHost::ViewFactoryOf(int kind)
{
    return Find(ViewFactories(), kind);
}

void CFrameHost::RegisterFrameFactory(int kind, FrameFactory factory)
{
    Put(FrameFactories(), kind, std::move(factory));
}

CFrameHost::FrameFactory CFrameHost::FrameFactoryOf(int kind)
{
    return Find(FrameFactories(), kind);
}

void CFrameHost::RegisterFileOpener(const QString& extension, FileOpener opener)
{
    // Lower-cased here and in FileOpenerOf, so "TQY" and "tqy" are one key.
    Put(FileOpeners(), extension.toLower(), std::move(opener));
}

CFrameHost::FileOpener CFrameHost::FileOpenerOf(const QString& extension)
{
    return Find(FileOpeners(), extension.toLower());
}

// Copies the four keyed registries; the main window, dialog runner and language widgets are not
// part of the snapshot.
FrameRegistrations SaveFrameRegistrations()
{
    return {ViewFactories(), FrameFactories(), FileOpeners(), OptionsDocumentKinds()};
}

void RestoreFrameRegistrations(FrameRegistrations saved)
{
    // Whole maps are replaced, so kinds registered since the snapshot disappear as well.
    ViewFactories() = std::move(saved.views);
    FrameFactories() = std::move(saved.frames);
    FileOpeners() = std::move(saved.openers);
    OptionsDocumentKinds() = std::move(saved.optionsKinds);
}

void CFrameHost::RegisterOptionsDocumentKind(int kind, OptionsDocumentKind functions)
{
    // Stored even when its functions are all empty, unlike Put, which erases; callers must test
    // each function before using it.
    OptionsDocumentKinds()[kind] = std::move(functions);
}

CFrameHost::OptionsDocumentKind CFrameHost::OptionsDocumentKindOf(int kind)
{
    const auto found = OptionsDocumentKinds().find(kind);
    return found == OptionsDocumentKinds().end() ? OptionsDocumentKind{} : found->second;
}

int CFrameHost::ViewKindOf(const QWidget* view)
{
    const QVariant kind = view ? view->property(kViewKindProperty) : QVariant();
    // A null view and a widget without the property both give -1, so kind 0 remains a usable
    // value.
    return kind.isValid() ? kind.toInt() : -1;
}
