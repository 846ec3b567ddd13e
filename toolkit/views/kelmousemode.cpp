#include "toolkit/views/kelmousemode.h"

#include "toolkit/data/keldataholder.h"

namespace kelTools {

namespace {
kelString& modeText()
{
    static kelString mode = "select";
    return mode;
}
} // namespace

kelString getFullMouseMode() { return modeText(); }

kelString getMouseMode() { return modeText().beforeChar(':', false); }

kelString getMouseModeArgument() { return modeText().afterChar(':', true); }

void setMouseMode(const kelString& mode)
{
    kelDataHolder::setDataHolderValue("previous_mousemode", modeText());
    kelDataHolder::setDataHolderValue("MouseMode", mode);
    modeText() = mode;
}

} // namespace kelTools
