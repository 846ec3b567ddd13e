// kelUsageContext: who is working on which lab, for the attributes of a
// usage block.
//
// The application provides it (the logged-in users of the web layer's user
// sessions, the current module and experiment of the application object) and
// installs it on the recorder; the recorder sits below both and knows them
// only through this interface. Asked on the main thread.
#pragma once

#include "toolkit/text/kelstring.h"

class kelUsageContext
{
public:
    struct User
    {
        kelString id;
        kelString name;
    };

    virtual ~kelUsageContext() = default;

    // The primary user, the first of the logged-in users; false when nobody
    // is logged in.
    virtual bool getPrimaryUser(User& user) const = 0;
    // The name of the current lab (module); "" before any has loaded.
    virtual kelString getCurrentModule() const = 0;
    // The name of the current experiment; "" before any has loaded.
    virtual kelString getCurrentExperiment() const = 0;
};
