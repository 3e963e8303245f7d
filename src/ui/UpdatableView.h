#pragma once

class QObject;

// A window that follows update hints: the main frame passes every hint it
// broadcasts to each open window that implements this (record views, page
// layouts, the database browser).
class CUpdatableView
{
public:
    virtual ~CUpdatableView() = default;
    // hint: the bits of the change (0 repaints); object: what changed, if any.
    virtual void OnUpdate(QObject* sender, int hint, QObject* object) = 0;
};
