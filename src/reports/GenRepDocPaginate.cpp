// Pagination of a generated report in its least form: the blocks keep the
// pages the generation gave them.
#include "reports/GenRepDoc.h"

#include "layout/MyDC.h"

int CGenRepDoc::Paginate(CMyDC&)
{
    return 1;
}
