/*
 * Hides or shows the heads that go with a deleted box, walking down through picture sides and
 * listing for the caller what it hid.
 */
#include "charts/BoxGroup.h"

#include "layout/DrawObj.h"
#include "layout/PageEditState.h"
#include "layout/PictureBox.h"

namespace {

void HideOrShowWithBox(CDrawObj* object, bool hide, QList<CDrawObj*>* hidden)
{
    if (!object)
        return;
    if (hide) {
        // An object already hidden is not listed, so the list holds what this call itself hid.
        if (object->IsHidden())
            return;
        CPageEditState::HideObject(*object);
        if (hidden)
            hidden->append(object);
    } else if (object->IsHidden()) {
        CPageEditState::ShowObject(*object);
    }
}

} // namespace

void CBoxGroup::DeleteMembers(bool hide, QList<CDrawObj*>* hidden)
{
    for (CBoxGroup* attached : std::as_const(m_Attached))
        HideOrShowWithBox(attached->m_pHead, hide, hidden);
    for (const QList<CBoxGroup*>* sides : {&m_LeftSides, &m_RightSides}) {
        for (CBoxGroup* side : *sides) {
            // A side without a picture head is left alone, with everything attached to it.
            if (!dynamic_cast<CPictureBox*>(side->m_pHead))
                continue;
            HideOrShowWithBox(side->m_pHead, hide, hidden);
            side->DeleteMembers(hide, hidden);
        }
    }
}
