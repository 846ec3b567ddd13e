/*
 * Carries a drag's payload from its source to the drop target through one static pointer.
 * startDrag makes the source active and blocks in the platform drag; a target calls take
 * meanwhile, and a pointer still left is cleared before dragFinished runs.
 */
#include "app/ui/population/dragsource.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace nuvelo {

namespace {

DragSource*& activeSource()
{
    static DragSource* source = nullptr;
    return source;
}

} // namespace

DragSource::~DragSource()
{
    if (activeSource() == this)
        activeSource() = nullptr;
}

void DragSource::setPayload(const kelString& kind, const std::vector<uint64_t>& serials)
{
    kind_ = kind;
    serials_ = serials;
}

void DragSource::startDrag(QWidget* widget, const kelString& kind,
                           const std::vector<uint64_t>& serials)
{
    setPayload(kind, serials);
    activeSource() = this;
    if (widget) {
        auto* drag = new QDrag(widget);
        drag->setMimeData(new QMimeData());
        const QPixmap picture = getDragPixmap();
        if (!picture.isNull()) {
            const kelPosition hot = getHotSpot();
            drag->setPixmap(picture);
            drag->setHotSpot(QPoint(int(hot.x), int(hot.y)));
        }
        // Blocks until the drop or the cancel, so a target's take has already happened when the
        // check below runs. Comparing with this spares another source made active meanwhile.
        drag->exec(Qt::MoveAction);
    }
    // A drag cancelled outside every target leaves no payload behind.
    if (activeSource() == this)
        activeSource() = nullptr;
    dragFinished();
}

DragSource* DragSource::active()
{
    return activeSource();
}

void DragSource::setActive(DragSource* source)
{
    activeSource() = source;
}

DragSource* DragSource::take()
{
    DragSource* source = activeSource();
    activeSource() = nullptr;
    return source;
}

} // namespace nuvelo
