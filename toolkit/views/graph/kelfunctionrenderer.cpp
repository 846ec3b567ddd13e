/*
 * Turns a function of x into scatter data. Each layout evaluates the function step by step across
 * an x range, writes the results into the first two columns of data set 0, and then hands over to
 * the scatter renderer's layout, which treats them like other points. A fixed interval end takes
 * precedence over the matching end of the graph's visible bounds. A change in the function leads
 * back to layout, so the samples must be rebuilt from scratch there.
 */
#include "toolkit/views/graph/kelfunctionrenderer.h"

#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

using namespace kelGraphXML;

void kelSetFunctionRole(kelFunction* function, const char* role, float value)
{
    if (kelValue* v = function->getValueForRole(role))
        v->setValue(&value, "float");
}

float kelFunctionRole(kelFunction* function, const char* role)
{
    float value = 0.f;
    if (kelValue* v = function->getValueForRole(role))
        v->getValue(&value, "float", -1);
    return value;
}

// The output is read only after evaluate(), so set the roles first. A function without an output
// gives 0.
float kelEvaluateFunction(kelFunction* function)
{
    function->evaluate();
    float value = 0.f;
    if (kelValue* out = function->getOutput())
        out->getValue(&value, "float", -1);
    return value;
}

kelFunctionRenderer::kelFunctionRenderer(kelGraph* graph, kelXMLElement* element)
    : kelScatterGraphRenderer(graph, nullptr)
{
    // The base constructor was handed a null element, so the configuration is applied here, once
    // this class's members exist.
    addKind(kFunctionRenderer);
    setExcludedFromRescale(true);
    if (element) {
        kelFunctionRenderer::configureWithXML(element);
        layout();
    }
}

kelFunctionRenderer::~kelFunctionRenderer()
{
    // Members are destroyed after this body, so the function is still alive to be told that its
    // responder is going.
    if (function_)
        function_->removeResponder(this);
}

const kelStringVector& kelFunctionRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelScatterGraphRenderer::readKeys()}, {"Function.ConnectPoints", "Function.PointImage", "Function.PointRadius", "Function", "Function.Interval.Min", "Function.Interval.Max"});
    return keys;
}

void kelFunctionRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelScatterGraphRenderer::configureWithXML(element);
    setConnectPoints(boolOr(element, "Function.ConnectPoints", true));
    setPointImage(element->getChildText("Function.PointImage"));
    setPointRadius(intOr(element, "Function.PointRadius", 1));
    // Without a "Function" element the current function stays in place.
    if (kelXMLElement* f = element->getChild("Function"))
        setFunction(kelFunction::makeFunction(f, getGraph()->getValueManager()));
    intervalMin_ = optionalFloat(element, "Function.Interval.Min");
    intervalMax_ = optionalFloat(element, "Function.Interval.Max");
}

void kelFunctionRenderer::setFunction(kelFunction* function)
{
    // Unhook before the reset, because the reset deletes the old function.
    if (function_)
        function_->removeResponder(this);
    function_.reset(function);
    if (function_)
        function_->addResponder(this);
}

void kelFunctionRenderer::setInterval(std::optional<float> min, std::optional<float> max)
{
    intervalMin_ = min;
    intervalMax_ = max;
}

void kelFunctionRenderer::layout()
{
    if (function_) {
        const kelRect b = getGraph()->getVisibleBounds();
        const float lo = intervalMin_.value_or(b.min.x);
        const float hi = intervalMax_.value_or(b.max.x);
        float step = kelFunctionRole(function_.get(), "calc interval");
        // A negative "calc interval" is a number of steps rather than a width: -100 over 0 to 50
        // gives steps of 0.5.
        if (step < 0.f)
            step = (hi - lo) / -step;
        // A step of 0 (or one that cannot advance) leaves the curve as it was.
        if (step > 0.f && std::isfinite(step) && std::isfinite(lo) && std::isfinite(hi)) {
            kelFloatDataSet* set = getDataSet(0, true);
            kelFloatData* xs = set->getColumn(0, true);
            kelFloatData* ys = set->getColumn(1, true);
            xs->clear();
            ys->clear();
            // The last step is shortened to land on the end: 0 to 1 by 0.4 samples 0, 0.4, 0.8 and
            // 1. If lo exceeds hi here, the cleared columns stay empty.
            for (float x = lo; x <= hi;) {
                kelSetFunctionRole(function_.get(), "x", x);
                xs->append(x, 0.f);
                ys->append(kelEvaluateFunction(function_.get()), 0.f);
                if (!(hi > x))
                    break;
                const float next = std::min(hi, x + step);
                // At large x a small step can vanish in float rounding; without this test the loop
                // would never end.
                if (next <= x)
                    break;
                x = next;
            }
        }
    }
    kelScatterGraphRenderer::layout();
}
