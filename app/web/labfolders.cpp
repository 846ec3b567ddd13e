/*
 * Reads the shown module's name afresh from the program data holder on each call.
 */
#include "app/web/labfolders.h"

#include "toolkit/data/keldataholder.h"

namespace nuvelo {

namespace LabFolders {

kelString currentModule()
{
    return kelDataHolder::getProgramValue("CurrentModule");
}

} // namespace LabFolders

} // namespace nuvelo
