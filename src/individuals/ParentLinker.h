// Puts a person into the father or mother field of a child's pair of parent
// fields and makes the database agree: the couple's family (with a
// placeholder for a parent not known), the child's link to it with the
// relation the parental event's tag gives, and that event.
//
// Guarantees:
// - All or nothing: an engine failure at any row write leaves the database
//   as it was; the fields are then left as they were too.
// - The child is never linked to family 0; the family and the link always
//   match the two fields afterwards.
// - Replacing a known parent moves the child's link from the old couple's
//   family to the new couple's (found or made).
#pragma once

#include <QString>

#include <functional>

class CTamrixDoc;

struct ParentFields
{
    int father = 0; // 0 empty, -1 not known yet, below -1 a placeholder
    int mother = 0;
};

// What the linker asks the user.
struct ParentLinkQuestions
{
    // The person has one family whose partner exists: take the partner as
    // the other parent? (the family's name is given)
    std::function<bool(const QString& familyName)> takePartner;
    // Who is the other parent? wantMother tells which; 0 or -1 for nobody.
    std::function<int(int person, bool wantMother)> otherParent;
};

struct ParentLinkResult
{
    bool linked = false;
    ParentFields fields;   // the fields as they now stand
    int family = 0;
    int childLink = 0;
    int event = 0;         // the parental event of the child
};

class CParentLinker
{
public:
    CParentLinker(CTamrixDoc& doc, ParentLinkQuestions questions)
        : m_doc(doc)
        , m_questions(std::move(questions))
    {
    }

    // slot 0 the father field, 1 the mother field; tag the parental event's.
    // A caller that holds the parental event itself (the events page, on
    // the child's event) passes withEvent false: no event is sought or made.
    ParentLinkResult Link(int child, int slot, int person, ParentFields fields, const QString& tag,
        bool withEvent = true);

private:
    bool LinkInOneGo(int child, int slot, int person, ParentFields& fields, const QString& tag, bool withEvent,
        ParentLinkResult& result);

    CTamrixDoc& m_doc;
    ParentLinkQuestions m_questions;
};
