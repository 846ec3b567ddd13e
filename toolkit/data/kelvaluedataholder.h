// kelValueDataHolder: a data holder that shows a typed value (an engine
// parameter given a "ParameterID") as text, so content can read and set it by
// name.
//
// The value is not owned; whoever owns it (a rule, a statistic) must outlive
// the holder or delete it first. A value that cannot be read or written as
// "string" reads as "" and ignores texts.
#pragma once

#include "toolkit/data/keldataholder.h"

class kelValue;

class kelValueDataHolder : public kelDataHolder
{
public:
    kelValueDataHolder(kelValue* value, const kelString& name, const kelString& group, bool ownedByRegistry);

    kelString getData() override;
    void setData(const kelString& text) override;

    kelValue* getValue() const { return mValue; }

private:
    static constexpr int kTextFigures = 4;
    kelValue* mValue;
};
