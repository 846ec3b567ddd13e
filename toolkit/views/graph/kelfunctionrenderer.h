// kelFunctionRenderer: samples one function of x over the visible x range (or
// a fixed interval) and draws the samples as a scatter plot joined by lines.
// It keeps a single data-set group whose samples every layout replaces, so
// resizing, dragging and scrolling add nothing. It lays itself out again
// whenever its function reports a change.
//
// Ownership: the renderer owns its function. Main thread only.
#pragma once

#include "toolkit/maths/functions/kelfunctionresponder.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"

#include <memory>
#include <optional>

class kelFunction;

class kelFunctionRenderer : public kelScatterGraphRenderer, public kelFunctionResponder
{
public:
    kelFunctionRenderer(kelGraph* graph, kelXMLElement* element);
    ~kelFunctionRenderer() override;

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void layout() override;
    // Its points are the function's samples, not the run's.
    bool followsRun() const override { return false; }
    void functionDataChanged(kelFunction*) override { layout(); }

    // Takes ownership; the previous function is no longer listened to.
    void setFunction(kelFunction* function);
    kelFunction* getFunction() const { return function_.get(); }
    void setInterval(std::optional<float> min, std::optional<float> max);

private:
    std::unique_ptr<kelFunction> function_;
    std::optional<float> intervalMin_, intervalMax_;
};

// Sets a "float" role of the function, when it has the role.
void kelSetFunctionRole(kelFunction* function, const char* role, float value);
// The function's "float" role, or 0 without it.
float kelFunctionRole(kelFunction* function, const char* role);
// Evaluates and reads the function's value.
float kelEvaluateFunction(kelFunction* function);
