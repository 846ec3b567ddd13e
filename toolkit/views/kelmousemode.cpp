/*
 * Keeps the current mouse mode text and a count of its settings in two function-local statics,
 * which setMouseMode updates together and the getters read; the pointer position comes straight
 * from Qt.
 */
#include "toolkit/views/kelmousemode.h"

#include "toolkit/data/keldataholder.h"

#include <QCursor>

namespace kelTools {

namespace {
kelString& modeText()
{
    static kelString mode = "select";
    return mode;
}

unsigned& modeRevision()
{
    static unsigned count = 0;
    return count;
}
} // namespace

kelString getFullMouseMode() { return modeText(); }

kelString getMouseMode() { return modeText().beforeChar(':', false); }

kelString getMouseModeArgument() { return modeText().afterChar(':', true); }

void setMouseMode(const kelString& mode)
{
    // Must run before the text is overwritten below, or the old mode would be lost.
    kelDataHolder::setDataHolderValue("previous_mousemode", modeText());
    kelDataHolder::setDataHolderValue("MouseMode", mode);
    modeText() = mode;
    ++modeRevision();
}

unsigned getMouseModeRevision() { return modeRevision(); }

kelPosition getCursorPosition()
{
    const QPoint p = QCursor::pos();
    return kelPosition(float(p.x()), float(p.y()));
}

} // namespace kelTools
