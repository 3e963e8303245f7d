// Pictures of windows for scripts/screenshots. Each area of the program adds
// its windows in a file of its own (tools/screenshots/*Shots.cpp) through a
// registration, so that new windows never touch another area's pictures.
//
// Guarantees:
// - Registered shots run after the main window's picture, in the order of
//   their names, with the main window still open on a scratch copy of the
//   sample family.
// - A shot that cannot draw its window calls SaveShot(nullptr, name), which
//   counts as a failure and makes the program exit non-zero.
#pragma once

#include <functional>

class CMainFrame;
class CTamrixDoc;
class DbDatabase;
class QString;
class QWidget;

struct ShotContext {
    CMainFrame* frame = nullptr;   // the main window, 1100 x 760
    CTamrixDoc* doc = nullptr;     // the sample family, open and writable
    const QString* scratch = nullptr; // a folder the shot may write files into
};

// Saves the widget's picture as <folder>/<name>.png.
void SaveShot(QWidget* widget, const char* name);

// The id of the person whose stored name is name, 0 when there is none.
int PersonNamed(DbDatabase& db, const char* name);

struct ShotRegistration {
    ShotRegistration(const char* name, std::function<void(const ShotContext&)> shot);
};
