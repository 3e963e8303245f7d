/*
 * Keeps one program-wide service pointer, null until set; the service is neither created nor
 * deleted here.
 */
#include "ui/RecordPickService.h"

namespace {

CRecordPickService*& Installed()
{
    static CRecordPickService* service = nullptr;
    return service;
}

} // namespace

CRecordPickService* GetRecordPickService()
{
    return Installed();
}

void SetRecordPickService(CRecordPickService* service)
{
    Installed() = service;
}
