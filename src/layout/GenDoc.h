// The page-layout document of a chart or report: the part the find object
// dialog uses, its database and its ordered list of drawing objects.
#pragma once

#include <QList>

class CDrawObj;
class CTamrixDoc;

class CGenDoc
{
public:
    virtual ~CGenDoc() = default;

    CTamrixDoc* GetDatabaseDoc() const { return m_pDatabase; }
    void SetDatabaseDoc(CTamrixDoc* database) { m_pDatabase = database; }
    // The drawing objects in drawing order (the document owns them).
    const QList<CDrawObj*>& GetObjects() const { return m_objects; }
    QList<CDrawObj*>& GetObjects() { return m_objects; }
    // Set on documents whose objects hold no searchable text: the find
    // dialog then takes no text.
    bool IsTextSearchOff() const { return m_bNoTextSearch; }
    void SetTextSearchOff(bool off) { m_bNoTextSearch = off; }

private:
    CTamrixDoc* m_pDatabase = nullptr;
    QList<CDrawObj*> m_objects;
    bool m_bNoTextSearch = false;
};
