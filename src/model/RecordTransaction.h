#pragma once

class DbDatabase;

// One transaction around a multi-row change of records: rolled back when it
// goes out of scope without Commit, so that a change that fails half-way
// leaves the database as it was. Nests inside an outer transaction as a
// savepoint.
class CRecordTransaction
{
public:
    explicit CRecordTransaction(DbDatabase* database);
    ~CRecordTransaction();
    CRecordTransaction(const CRecordTransaction&) = delete;
    CRecordTransaction& operator=(const CRecordTransaction&) = delete;

    void Commit();

private:
    DbDatabase* m_pDatabase = nullptr;
    bool m_bOpen = false;
};
