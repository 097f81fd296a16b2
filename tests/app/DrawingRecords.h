#pragma once
// What the undo walks of the application's tests read of a drawing window:
// its view and document, and the records its drawing holds.

#include "app/ChildFrame.h"
#include "model/Document.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"

#include <algorithm>
#include <string>
#include <vector>

inline COrvikCadView* ViewOf(CChildFrame* child)
{
    return child ? dynamic_cast<COrvikCadView*>(child->GetActiveView()) : nullptr;
}

inline CDrawingDocument* DocumentOf(CChildFrame* child)
{
    return child ? dynamic_cast<CDrawingDocument*>(child->GetActiveDocument()) : nullptr;
}

// What the drawing holds, record by record, in no order.
inline std::vector<std::string> Records(const COrvikCadDoc& doc)
{
    std::vector<std::string> out;
    for (const CEntity* e = doc.list.first; e; e = e->next) {
        std::string s = std::to_string(e->type) + "/" + std::to_string(e->subtype) + " layer " +
                        std::to_string(e->layer) + " group " + std::to_string(e->group) +
                        (e->owner ? " member of " + std::to_string(e->owner->type) : std::string()) + ":";
        for (double v : e->values)
            s += " " + std::to_string(v);
        out.push_back(s + " '" + e->text.str() + "'");
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The records in drawing order, by address.
inline std::vector<const CEntity*> Order(const COrvikCadDoc& doc)
{
    std::vector<const CEntity*> out;
    for (const CEntity* e = doc.list.first; e; e = e->next)
        out.push_back(e);
    return out;
}

inline int Count(const COrvikCadDoc& doc, int type)
{
    int n = 0;
    for (const CEntity* e = doc.list.first; e; e = e->next)
        n += e->type == type;
    return n;
}
