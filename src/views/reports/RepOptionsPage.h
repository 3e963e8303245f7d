// The base of the pages of the report options window: each page edits the
// window's report options through rows and is attached to the window once
// it opens its options.
#pragma once

#include "ui/OptionsPage.h"

class CRepOptionsDoc;
class CRepOptionsView;

class CRepOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    CRepOptionsPage(int templateId, const QString& caption, QWidget* parent = nullptr);

    // Keeps the view and its options; pages configure themselves for the
    // report type here.
    virtual void Attach(CRepOptionsView* view);
    CRepOptionsView* view() const { return m_view; }
    CRepOptionsDoc& options() const { return *m_options; }
    bool attached() const { return m_options != nullptr; }

private:
    CRepOptionsView* m_view = nullptr;
    CRepOptionsDoc* m_options = nullptr;
};
