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

#include <utility>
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

// Where the messages of a stretch of the read arose: every message recorded
// while the place lives gets the place appended when it ends, innermost
// first, so "Parameter name not recognized: Sped" becomes "... [rule 'Random
// Movement', species 'Rabbit']"; a message that names the place already is
// left as it is. Places nest with the parts of the file.
class LoadPlace
{
public:
    // kind "species", name "Rabbit": the place "species 'Rabbit'".
    LoadPlace(LoadContext& context, const char* kind, kelString name)
        : mErrors(context.errors), mName(std::move(name)), mPlace(kind + (" '" + mName + "'")),
          mFirst(context.errors.size())
    {
    }
    ~LoadPlace()
    {
        for (size_t i = mFirst; i < mErrors.size(); ++i) {
            kelString& message = mErrors[i];
            if (message.indexOf(mName) >= 0)
                continue; // it names the place already
            if (message.endsWith(']'))
                message.insert(message.size() - 1, ", " + mPlace);
            else
                message.append(" [" + mPlace + "]");
        }
    }
    LoadPlace(const LoadPlace&) = delete;
    LoadPlace& operator=(const LoadPlace&) = delete;

private:
    kelStringVector& mErrors;
    kelString mName;
    kelString mPlace;
    size_t mFirst;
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
