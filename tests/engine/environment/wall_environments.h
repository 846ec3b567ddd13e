// The discrete object environments "Walls" (state "wall") and "Channels"
// (state "Fish") added to a rules-fixture model text after its site.
#pragma once

#include <string>

namespace WallEnvironments {

inline std::string withWallsAndChannels(std::string text)
{
    const std::string objects =
        "<Environment><EnvironmentName>Walls</EnvironmentName><VariableType>discrete"
        "</VariableType><LayerType>object</LayerType><State>wall</State>"
        "<DefaultState>wall</DefaultState></Environment>"
        "<Environment><EnvironmentName>Channels</EnvironmentName><VariableType>discrete"
        "</VariableType><LayerType>object</LayerType><State>Fish</State>"
        "<DefaultState>Fish</DefaultState></Environment>";
    const std::string siteEnd = "</Site>";
    text.insert(text.find(siteEnd) + siteEnd.size(), objects);
    return text;
}

} // namespace WallEnvironments
