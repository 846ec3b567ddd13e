// A model stand-in that knows its species, sites and environments by name.
#pragma once

#include "engine/core/constructablemodel.h"
#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/species.h"

#include <vector>

namespace EngineDoubles {

using namespace Vantor;

// A model that knows its species and environments by name.
class TestModel : public ConstructableModel
{
public:
    // Hands back a copy of the list, but the pointers in it are the same species the test put in.
    std::vector<Species*> getAllSpecies() override { return species; }
    Species* getSpecies(kelString name) override
    {
        // Linear search in insertion order, so the first of two species with the same name wins; a
        // null entry would be dereferenced here.
        for (Species* s : species) {
            if (s->getName() == name)
                return s;
        }
        return nullptr;
    }
    ModelSite* getModelSite(kelString name) override
    {
        for (ModelSite* s : sites) {
            if (s->getName() == name)
                return s;
        }
        return nullptr;
    }
    Environment* getEnvironment(kelString name) override
    {
        for (Environment* e : environments) {
            if (e->getName() == name)
                return e;
        }
        return nullptr;
    }
    bool isProcessingStep() override { return processing; }
    void setIsProcessingStep(bool on) override { processing = on; }
    // Reports a failed load by null alone: nothing is added to the error list.
    kelStat* loadStatistic(kelXMLElement*, kelStringVector*) override { return nullptr; }
    kelValue* getValueForId(const kelString&) override { return nullptr; }
    // Refuses every value without storing or deleting it, which agrees with getValueForId finding
    // none.
    bool addValueForId(const kelString&, kelValue*) override { return false; }

    // Tests fill these lists directly. The pointers are not deleted here, so whoever made the
    // objects must keep them alive during lookups.
    std::vector<Species*> species;
    std::vector<Environment*> environments;
    std::vector<ModelSite*> sites;
    bool processing = false;
};

} // namespace EngineDoubles
