// kelFunctionResponder: an observer told when a function's data were set.
//
// The observer appends itself with kelFunction::addResponder when it starts
// to watch a function and removes itself with kelFunction::removeResponder
// when it stops; the function does not own its responders and drops the list
// without telling them when it is destroyed.
#pragma once

class kelFunction;

class kelFunctionResponder
{
public:
    virtual ~kelFunctionResponder() = default;

    // Called after kelFunction::setDataAndNotify has set the function's data.
    virtual void functionDataChanged(kelFunction* function) = 0;
};
