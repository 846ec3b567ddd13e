// StatLoader: reads the "Stat" elements of an owner's configuration and has
// each one's model build its statistic.
//
// The model of a "Stat" is named by its "Model" child and found through the
// model manager (an empty or missing id, or one beginning "default", is the
// default model). An element whose model is unknown is alerted and skipped;
// loading goes on with the next. Statistics are appended to the owner's list;
// an owner that reloads clears its statistics first.
#pragma once

class kelXMLElement;

namespace nuvelo {

class StatOwner;

class StatLoader
{
public:
    static void loadStats(StatOwner* owner, kelXMLElement* element);
};

} // namespace nuvelo
