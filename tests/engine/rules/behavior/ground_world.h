// The family world on a 20 x 10 site whose left half is "Land" and right
// half "Water" of the discrete grid environment "Ground".
#pragma once

#include "engine/core/environment.h"
#include "tests/engine/rules/behavior/family_world.h"

#include <string>

namespace FamilyWorld {

// extraFish: further trait elements of "Fish".
inline std::string groundWorld(const std::string& extraFish = std::string())
{
    // Edits the text of the family world rather than building a new one. The corner text must
    // occur in it: if find fails, replace throws std::out_of_range.
    std::string text = worldText(extraFish);
    const std::string corner = "<X>10</X><Y>10</Y>";
    text.replace(text.find(corner), corner.size(), "<X>20</X><Y>10</Y>");
    const std::string end = "</FenwoldModel>";
    // Searches from the back, so the environment goes in just before the last closing tag, which
    // is put back after it.
    text.replace(text.rfind(end), end.size(),
                 "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
                 "</VariableType><LayerType>grid</LayerType><CellSize>1</CellSize>"
                 "<State>Land</State><State>Water</State><DefaultState>Land</DefaultState>"
                 "</Environment>" +
                     end);
    return text;
}

struct Ground : World {
    Environment* ground = nullptr;

    explicit Ground(const std::string& extraFish = std::string()) : World(groundWorld(extraFish))
    {
        ground = model.getEnvironment("Ground");
        // State 1 is Water, the second State element; x from 10 to 20 is the right half. The check
        // avoids passing a null environment on when the model did not supply "Ground".
        if (ground)
            running()->setDiscreteEnvValueForRect(ground, kelRect(10.0f, 20.0f, 0.0f, 10.0f, true),
                                                  1, true);
    }
    void setStatesAndGround(BehaviorRule& rule, kelStringVector states)
    {
        // setValue takes the address of a value, hence the by-value list here and the local
        // pointer below.
        rule.getParameter("Death states")->setValue(&states, "string vector");
        Environment* environment = ground;
        rule.getParameter("Environment")->setValue(&environment, "environment");
    }
    std::unique_ptr<BehaviorRule> deathIn(kelStringVector states, const char* probability)
    {
        std::unique_ptr<BehaviorRule> rule = make("Chance Death in Discrete Environment");
        // make has already recorded a test failure; the null result lets the caller stop.
        if (!rule)
            return rule;
        FamilyWorld::set(*rule, "Probability of death", probability);
        setStatesAndGround(*rule, states);
        return rule;
    }
};

} // namespace FamilyWorld
