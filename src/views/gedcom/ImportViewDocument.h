// The document the frame opens an import view on: the prepared import's
// options and what the view's commands do beyond the view. Whoever prepared
// the import (the main frame's import commands) owns it for as long as the
// view may be open.
#pragma once

#include "views/gedcom/ImportView.h"

#include <QObject>

class CImportViewDocument : public QObject
{
    Q_OBJECT
public:
    CImportViewDocument(CGEDCOMImportOptionsDoc& options, CImportView::Actions actions, QObject* parent = nullptr)
        : QObject(parent)
        , m_options(options)
        , m_actions(std::move(actions))
    {
    }

    CGEDCOMImportOptionsDoc& options() const { return m_options; }
    const CImportView::Actions& actions() const { return m_actions; }

private:
    CGEDCOMImportOptionsDoc& m_options;
    CImportView::Actions m_actions;
};
