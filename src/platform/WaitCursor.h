#pragma once

// Shows the wait cursor for its lifetime while a long operation runs; does
// nothing in a program without a graphical application (tests, tools).
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown;
};
