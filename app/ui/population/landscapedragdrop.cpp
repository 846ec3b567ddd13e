// The landscape as a drop target and as a drag source. A drop of its own
// selection moves it; a drop from another landscape transplants that
// landscape's selection to this site. Both go through the action system,
// as a user's action would.
#include "app/ui/population/landscape.h"

#include "app/ui/drawtool.h"
#include "toolkit/events/listener.h"

#include <QImage>
#include <QPixmap>

namespace nuvelo {

// Only looks at the drag through active(), so it can be asked repeatedly while the pointer moves;
// dropAt is what calls take().
bool Landscape::canAcceptDrag()
{
    DragSource* source = DragSource::active();
    return source && (source == this || source->getKind() == "individual");
}

bool Landscape::acceptsDragAt(const kelPosition&)
{
    return canAcceptDrag();
}

bool Landscape::dropAt(const kelPosition& p)
{
    DragSource* source = DragSource::take();
    if (!source)
        return false;
    if (source != this && source->getKind() != "individual")
        return false;
    // The actions below name no individuals and work on the selection, so a highlight still
    // pending on this landscape has to become selection first.
    commitHighlight();
    if (source == this) {
        // Both points are converted before they are subtracted, so the action gets model units,
        // not pixels. A drag from model (10, 5) to (14, 3) sends deltax=4 and deltay=-2.
        const kelPosition to = screenToModel(p);
        const kelPosition from = screenToModel(gesture_.dragStart);
        performAction(
            "action=moveselectedindividuals*landscape=" + kelTools::escapeForAction(getViewId()) +
            "*deltax=" + kelString(to.x - from.x) + "*deltay=" + kelString(to.y - from.y));
        performAction("action=updatedosteppers");
    } else if (auto* other = dynamic_cast<Landscape*>(source)) {
        const kelPosition at = screenToModel(p);
        performAction(
            "action=transplanttosite*landscape=" + kelTools::escapeForAction(other->getViewId()) +
            "*tosite=" + kelTools::escapeForAction(getSiteName()) + "*dropx=" + kelString(at.x) +
            "*dropy=" + kelString(at.y));
    }
    update();
    return true;
}

QPixmap Landscape::getDragPixmap()
{
    if (getKind() != "individual")
        return QPixmap();
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    DrawTool* tool = DrawTool::instance();
    // The draw tool is one shared instance. If it is already painting, the picture stays
    // transparent, and endPainting runs only for a painting begun here.
    if (!tool->isPainting() && tool->beginPainting(&picture)) {
        for (UIIndividual* record : getSelectedIndividuals())
            tool->drawIndividual(record, currentKey());
        tool->endPainting();
    }
    return QPixmap::fromImage(picture);
}

void Landscape::dragFinished()
{
    gesture_.hideDragRect();
}

// Copies each selected record by value, so later changes to a record's own flags do not show in
// the result.
std::vector<UIIndividual> Landscape::getUIIndividuals()
{
    std::vector<UIIndividual> copies;
    for (UIIndividual* record : getSelectedIndividuals())
        copies.push_back(*record);
    return copies;
}

} // namespace nuvelo
