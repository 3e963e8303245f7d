// What a shared tab asks of the window that shows it: the record shown and
// the database it lives in. Every record view is such a host, so a tab of
// ui/tabs/ serves every record kind without knowing its view.
#pragma once

class DbDatabase;

class CPageHost
{
public:
    virtual ~CPageHost() = default;
    // The shown record's id; 0 while none is shown or a new one is typed.
    virtual int HostRecordId() = 0;
    // The database of the shown record.
    virtual DbDatabase* HostDatabase() = 0;
};
