// DragSource: the payload of a drag of individuals and the questions a drop
// target may ask about it.
//
// Qt's drag object carries only the picture and the gesture (its mime data is
// empty); the payload travels through one process-wide pointer to the active
// source, set when a drag starts and taken (cleared) by the target that gets
// the drop, or by the source itself when the drag ends. The payload names its
// individuals by serial: the drop target resolves them in the source's site
// and skips any that died meanwhile. The active pointer is cleared when its
// source is destroyed. Main thread only.
#pragma once

#include "app/ui/population/uiindividual.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

class QPixmap;
class QWidget;

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class DragSource
{
public:
    virtual ~DragSource();

    virtual QPixmap getDragPixmap() = 0;
    virtual kelString getKind() const { return kind_; }
    virtual const std::vector<uint64_t>& getIndividuals() const { return serials_; }
    virtual kelPosition getHotSpot() = 0;
    virtual Vantor::VisibleModel* getDragModel() = 0;
    virtual void dragFinished() = 0;
    virtual std::vector<UIIndividual> getUIIndividuals() = 0;
    virtual kelString getSiteName() const { return kelString(); }
    virtual kelPosition getDropPosition() = 0;

    // Stores the payload, becomes active and runs the platform drag (modal),
    // then dragFinished.
    void startDrag(QWidget* widget, const kelString& kind, const std::vector<uint64_t>& serials);
    // Sets the payload without a platform drag (drops made by code).
    void setPayload(const kelString& kind, const std::vector<uint64_t>& serials);

    static DragSource* active();
    static void setActive(DragSource* source);
    // Gives the active source and clears it.
    static DragSource* take();

private:
    kelString kind_;
    std::vector<uint64_t> serials_;
};

} // namespace nuvelo
