// LoopRounds: the rounds of the outermost loop under way. A `loop` action's
// rounds and a composite action's rounds ("Loops", "LoopsDataholder") draw
// on one count, and so do the loops and composites their rounds start (a
// combo action, a nested composite), so that nested loops cannot multiply
// past it. A round is taken before anything of it is made: a composite
// clones its sub-actions only for a round it got.
//
// Held on the stack by the code that loops, on the main thread; the count
// starts afresh when the outermost holder is made. Each loop stops at its
// first refusal, which says so in the log: one line for each loop cut.
#pragma once

namespace nuvelo {

class LoopRounds
{
public:
    // A thousand rounds of a plain action take a few milliseconds, and
    // well under a second in a build with the address sanitizer.
    static constexpr int kMaxRounds = 1000;

    LoopRounds();
    ~LoopRounds();
    LoopRounds(const LoopRounds&) = delete;
    LoopRounds& operator=(const LoopRounds&) = delete;

    // False once the count is used up, with a log line that names the loop by
    // `what`; the loop then stops.
    bool take(const char* what);

private:
    static int sDepth;
    static int sLeft;
};

} // namespace nuvelo
