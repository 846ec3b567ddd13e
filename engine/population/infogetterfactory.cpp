#include "engine/population/infogetterfactory.h"

#include "engine/population/infogetter.h"
#include "engine/population/salmongetterfactory.h"
#include "toolkit/base/alert.h"

namespace Vantor {

const std::vector<InfoGetterFactory::Entry>& InfoGetterFactory::table()
{
    // The searches, position getters and value getters come with their own
    // classes; their names are reserved here in the order they are matched.
    static const std::vector<Entry> entries = {
        {"Random Individual Search (Single Species)", nullptr},
        {"Closest Individual Search NS (Single Species)", nullptr},
        {"Circular Individual Search (Single Species)", nullptr},
        {"Circular Individual Search (Multiple Species)", nullptr},
        {"Fixed Rectangular Individual Search (Single Species)", nullptr},
        {"Fixed Rectangular Individual Search (Multiple Species)", nullptr},
        {"Floating Rectangular Individual Search 1 (Single Species)", nullptr},
        {"Floating Rectangular Individual Search 1 (Multiple Species)", nullptr},
        {"Floating Rectangular Individual Search 2 (Single Species)", nullptr},
        {"Floating Rectangular Individual Search 2 (Multiple Species)", nullptr},
        {"Closest Individual Search (Single Species)", nullptr},
        {"Similar Trait Individual Search", nullptr},
        {"Closest Individual Search (Multiple Species)", nullptr},
        {"Closest Individual Search (Ordered Species)", nullptr},
        {"Closest Preferred Individual Search", nullptr},
        {"Pick Random From All", nullptr},
        {"Trajectory Individual Search (Multiple Species)", nullptr},
        {"Species Individual Trait Value", nullptr},
        {"Closest Position in Discrete Environment Search", nullptr},
        {"Self Position", nullptr},
        {"Random in Rect Search", nullptr},
        {"Species Ahead", nullptr},
        {"Species Constant", nullptr},
        {"Site Constant", nullptr},
        {"String Constant", nullptr},
        {"Number Constant", nullptr},
        {"Current Timestep", nullptr},
        {"Species Quant Trait Value", nullptr},
        {"Site Quant Trait Value", nullptr},
        {"Site Trait Value", nullptr},
        {"Site Of Individual", nullptr},
        {"Species Discrete Trait Value", nullptr},
        {"Discrete Environment State Value", nullptr},
        {"Site Discrete Trait Value", nullptr},
    };
    return entries;
}

const InfoGetterFactory::Entry* InfoGetterFactory::find(const std::vector<Entry>& entries,
                                                        const kelString& name)
{
    for (const Entry& entry : entries) {
        if (name == kelString(entry.name))
            return &entry;
    }
    return nullptr;
}

InfoGetter* InfoGetterFactory::make(const kelString& name, const kelString& nickname,
                                    VisibleModel* model)
{
    const Entry* entry = find(table(), name);
    if (!entry) {
        if (InfoGetter* salmon = makeInfoGetterSalmon(name, nickname, model))
            return salmon;
        entry = find(SalmonGetterFactory::table(), name);
    }
    if (!entry) {
        kelTools::alert("Information Getter '" + name + "' is not a known rule.", "");
        return nullptr;
    }
    if (!entry->make) {
        kelTools::alert("Information Getter '" + name + "' cannot be made yet.", "");
        return nullptr;
    }
    return entry->make(name, nickname, model);
}

} // namespace Vantor
