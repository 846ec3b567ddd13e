// LoadContext: what every loader of a model file's parts shares while one
// file is read: the model being built, the link groups that parameters join
// (their pending names), and the one list that collects what went wrong.
//
// It travels by reference through every loader, so a message is recorded
// once, where it arose, and nothing is lost because one loader was handed no
// error list. The context owns nothing; it lives no longer than the read.
#pragma once

#include "engine/parameters/templinkedparamvalue.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class VisibleModel;

struct LoadContext {
    VisibleModel* model;
    std::vector<TempLinkedParamValue>& links;
    kelStringVector& errors;

    LoadContext(VisibleModel* m, std::vector<TempLinkedParamValue>& l, kelStringVector& e)
        : model(m), links(l), errors(e)
    {
    }

    void report(const kelString& message) { errors.push_back(message); }
};

// A context for the callers that read one part on its own (a test, an editor
// adding one rule): it keeps its own link groups and error list.
struct OwnedLoadContext {
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context;

    explicit OwnedLoadContext(VisibleModel* model) : context(model, links, errors) {}
    OwnedLoadContext(const OwnedLoadContext&) = delete;
    OwnedLoadContext& operator=(const OwnedLoadContext&) = delete;
};

} // namespace Vantor
