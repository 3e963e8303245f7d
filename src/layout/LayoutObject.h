// The base of everything a page-layout file stores as a tagged object: the
// drawing objects, the box groups and the report sections. Each kind has a
// class name and a schema number; both are written in front of the first
// object of the kind in an archive, and the class registry turns the name back
// into an empty object when the file is read.
#pragma once

class CLayoutArchive;

class CLayoutObject
{
public:
    CLayoutObject() = default;
    virtual ~CLayoutObject() = default;
    CLayoutObject(const CLayoutObject&) = delete;
    CLayoutObject& operator=(const CLayoutObject&) = delete;

    // The name the kind is stored under (at most 63 ASCII characters).
    virtual const char* GetClassName() const = 0;
    virtual int GetSchema() const = 0;
    // Writes or reads the object's own record. A read that meets a fault
    // marks the archive failed and returns; the caller drops the object.
    virtual void Serialize(CLayoutArchive& archive) = 0;
};
