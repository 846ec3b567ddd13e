/*
 * Computes rates of change from current levels, gates and rate constants. Each concrete
 * constructor declares its float roles, maps XML element names and data keys to them by role name,
 * and loads the XML last, when those tables are complete. Each evaluate() reads its roles again
 * and keeps nothing between calls, so a result depends on the current role values alone. Three
 * synthesis kinds share one evaluate() and differ in what their constructors pass to the common
 * base.
 */
#include "toolkit/maths/functions/kelratefunctions.h"

kelLinearCappedFunction::kelLinearCappedFunction(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelCalcIntervalMathFunction("linear capped", manager)
{
    addFloatRole("x1", 1.0f, &x1_);
    addFloatRole("maximum", 1.0f, &maximum_);
    addFloatRole("slope", 1.0f, &slope_);
    // The second string of each pair must match a role name declared above exactly; the same holds
    // for the data keys and for the other kinds here.
    setKindElements({{"LinearCapped.X1", "x1"},
                     {"LinearCapped.Maximum", "maximum"},
                     {"LinearCapped.Slope", "slope"}});
    setDataKeys({"x1", "slope", "maximum"});
    loadFunctionXML(element);
}

bool kelLinearCappedFunction::evaluate()
{
    const float x1 = readFloat(x1_);
    const float maximum = readFloat(maximum_);
    const float slope = readFloat(slope_);
    // The comparison is strict, so the slope stops at the maximum itself: with maximum 10 and
    // slope 2, x1 = 9.9 gives 2 and x1 = 10 gives 0. A zero goes through writeResult here, so it
    // is not singled out as it is in the other kinds.
    return writeResult(x1 < maximum ? slope : 0.0f);
}

kelSimpleDecayFunction::kelSimpleDecayFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("simple decay", manager)
{
    addFloatRole("rate", 1.0f, &rate_);
    addFloatRole("x1", 1.0f, &x1_);
    setKindElements({{"SimpleDecay.Rate", "rate"}, {"SimpleDecay.X1", "x1"}});
    setDataKeys({"x1", "rate"});
    loadFunctionXML(element);
}

bool kelSimpleDecayFunction::evaluate()
{
    const float rate = readFloat(rate_);
    const float x1 = readFloat(x1_);
    // The minus sign makes this a loss for positive inputs: rate 0.5 and x1 = 4 give -2. If x1 is
    // negative the rate turns positive and pulls the level back towards 0.
    return writeNonZeroResult(-(rate * x1));
}

kelSynthesisFunction::kelSynthesisFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("synthesis", manager)
{
    addFloatRole("max level", 1.0f, &maxLevel_);
    addFloatRole("decay rate", 1.0f, &decayRate_);
    setKindElements({{"Synthesis.MaxLevel", "max level"}, {"Synthesis.DecayRate", "decay rate"}});
    setDataKeys({"max level", "decay rate"});
    loadFunctionXML(element);
}

bool kelSynthesisFunction::evaluate()
{
    const float maxLevel = readFloat(maxLevel_);
    const float decayRate = readFloat(decayRate_);
    // No level is read, so the rate stays constant while the roles do. With max level 10 and decay
    // rate 0.2 it is 2, which is what a simple decay of rate 0.2 removes at level 10; below that
    // level synthesis wins, above it decay does.
    return writeNonZeroResult(maxLevel * decayRate);
}

// Declares the shared roles and data keys but leaves out loadFunctionXML, because the kind
// elements differ per derived class and are not set yet. Each derived constructor must therefore
// call setKindElements and then loadFunctionXML itself.
kelGatedSynthesisFunction::kelGatedSynthesisFunction(const char* typeName, const char* levelRole,
                                                     const char* thresholdRole,
                                                     bool activeAtOrBelow,
                                                     kelValueManager* manager)
    : kelCalcIntervalMathFunction(typeName, manager), activeAtOrBelow_(activeAtOrBelow)
{
    addFloatRole("x1", 1.0f, &x1_);
    addFloatRole("x2", 1.0f, &x2_);
    addFloatRole(levelRole, 1.0f, &level_);
    addFloatRole(thresholdRole, 1.0f, &threshold_);
    addFloatRole("p53 threshold", 1.0f, &p53Threshold_);
    addFloatRole("decay rate", 1.0f, &decayRate_);
    setDataKeys({"x1", "x2", levelRole, thresholdRole, "p53 threshold", "decay rate"});
}

bool kelGatedSynthesisFunction::evaluate()
{
    const float x1 = readFloat(x1_);
    const float x2 = readFloat(x2_);
    const float level = readFloat(level_);
    const float threshold = readFloat(threshold_);
    const float p53Threshold = readFloat(p53Threshold_);
    const float decayRate = readFloat(decayRate_);
    // Both directions include equality, so at x1 == threshold the kinds above and below the
    // threshold are active together. Writing one as the negation of the other would change that
    // case, and also NaN, for which both comparisons are false.
    const bool active = activeAtOrBelow_ ? x1 <= threshold : x1 >= threshold;
    // The x2 gate is strict: reaching the p53 threshold already stops synthesis. With the gate on
    // x1 open, x2 = 0.5, p53 threshold 1, decay rate 0.1 and level 10 give 1; x2 = 1 gives 0. With
    // all roles left at their default of 1 the result is therefore 0.
    return writeNonZeroResult(active && x2 < p53Threshold ? decayRate * level : 0.0f);
}

// Passing false selects the x1 >= threshold side in the shared evaluate().
kelCycDSynthesisFunction::kelCycDSynthesisFunction(kelValueManager* manager,
                                                   kelXMLElement* element)
    : kelGatedSynthesisFunction("cycd synthesis", "cycd level", "cycd threshold", false, manager)
{
    setKindElements({{"CycDSynthesis.X1", "x1"},
                     {"CycDSynthesis.X2", "x2"},
                     {"CycDSynthesis.CycdLevel", "cycd level"},
                     {"CycDSynthesis.CycdThresh", "cycd threshold"},
                     {"CycDSynthesis.P53Thresh", "p53 threshold"},
                     {"CycDSynthesis.DecayRate", "decay rate"}});
    loadFunctionXML(element);
}

// Passing true flips the gate, so synthesis runs at low x1 and stops once x1 exceeds the
// threshold.
kelAPCSynthesisFunction::kelAPCSynthesisFunction(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelGatedSynthesisFunction("apc synthesis", "cycd level", "cycd threshold", true, manager)
{
    setKindElements({{"APCSynthesis.X1", "x1"},
                     {"APCSynthesis.X2", "x2"},
                     {"APCSynthesis.CycdLevel", "cycd level"},
                     {"APCSynthesis.CycdThresh", "cycd threshold"},
                     {"APCSynthesis.P53Thresh", "p53 threshold"},
                     {"APCSynthesis.DecayRate", "decay rate"}});
    loadFunctionXML(element);
}

kelCycASynthesisFunction::kelCycASynthesisFunction(kelValueManager* manager,
                                                   kelXMLElement* element)
    : kelGatedSynthesisFunction("cyca synthesis", "cyca level", "cyca threshold", false, manager)
{
    // The threshold elements end in "Threshold" here but in "Thresh" for the other two gated
    // kinds; copying a table between them would break the lookup by name.
    setKindElements({{"CycASynthesis.X1", "x1"},
                     {"CycASynthesis.X2", "x2"},
                     {"CycASynthesis.CycaLevel", "cyca level"},
                     {"CycASynthesis.CycaThreshold", "cyca threshold"},
                     {"CycASynthesis.P53Threshold", "p53 threshold"},
                     {"CycASynthesis.DecayRate", "decay rate"}});
    loadFunctionXML(element);
}

kelRbSynthesisFunction::kelRbSynthesisFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("rb synthesis", manager)
{
    addFloatRole("x1", 1.0f, &x1_);
    addFloatRole("max level", 1.0f, &maxLevel_);
    addFloatRole("threshold", 1.0f, &threshold_);
    addFloatRole("decay rate", 1.0f, &decayRate_);
    setKindElements({{"RbSynthesis.X1", "x1"},
                     {"RbSynthesis.MaxLevel", "max level"},
                     {"RbSynthesis.Threshold", "threshold"},
                     {"RbSynthesis.DecayRate", "decay rate"}});
    setDataKeys({"x1", "max level", "threshold", "decay rate"});
    loadFunctionXML(element);
}

bool kelRbSynthesisFunction::evaluate()
{
    const float x1 = readFloat(x1_);
    const float maxLevel = readFloat(maxLevel_);
    const float threshold = readFloat(threshold_);
    const float decayRate = readFloat(decayRate_);
    // x1 only opens the gate and does not scale the rate: with threshold 3, decay rate 0.1 and max
    // level 10, both x1 = 3 and x1 = 50 give -1, while x1 = 2.9 gives 0.
    return writeNonZeroResult(x1 >= threshold ? -(decayRate * maxLevel) : 0.0f);
}

kelCycADecayFunction::kelCycADecayFunction(kelValueManager* manager, kelXMLElement* element)
    : kelCalcIntervalMathFunction("cyca decay", manager)
{
    addFloatRole("x1", 1.0f, &x1_);
    addFloatRole("x2", 1.0f, &x2_);
    addFloatRole("threshold", 1.0f, &threshold_);
    addFloatRole("decay rate", 1.0f, &decayRate_);
    setKindElements({{"CycADecay.X1", "x1"},
                     {"CycADecay.X2", "x2"},
                     {"CycADecay.Threshold", "threshold"},
                     {"CycADecay.DecayRate", "decay rate"}});
    setDataKeys({"x1", "x2", "threshold", "decay rate"});
    loadFunctionXML(element);
}

bool kelCycADecayFunction::evaluate()
{
    const float x1 = readFloat(x1_);
    const float x2 = readFloat(x2_);
    const float threshold = readFloat(threshold_);
    const float decayRate = readFloat(decayRate_);
    // The gate and the decaying level are separate roles: x1 is compared, x2 sets the size. With
    // threshold 3 and decay rate 0.1, x1 = 4 and x2 = 20 give -2, however far x1 is above 3.
    return writeNonZeroResult(x1 >= threshold ? -(decayRate * x2) : 0.0f);
}

kelDNAReplicationFunction::kelDNAReplicationFunction(kelValueManager* manager,
                                                     kelXMLElement* element)
    : kelCalcIntervalMathFunction("dna replication", manager)
{
    addFloatRole("x1", 1.0f, &x1_);
    addFloatRole("x2", 1.0f, &x2_);
    addFloatRole("dna threshold", 1.0f, &dnaThreshold_);
    addFloatRole("p53 threshold", 1.0f, &p53Threshold_);
    addFloatRole("dna growth", 1.0f, &dnaGrowth_);
    setKindElements({{"DNAReplication.X1", "x1"},
                     {"DNAReplication.X2", "x2"},
                     {"DNAReplication.DnaThreshold", "dna threshold"},
                     {"DNAReplication.P53Threshold", "p53 threshold"},
                     {"DNAReplication.DnaGrowth", "dna growth"}});
    setDataKeys({"x1", "x2", "dna threshold", "p53 threshold", "dna growth"});
    loadFunctionXML(element);
}

bool kelDNAReplicationFunction::evaluate()
{
    const float x1 = readFloat(x1_);
    const float x2 = readFloat(x2_);
    const float dnaThreshold = readFloat(dnaThreshold_);
    const float p53Threshold = readFloat(p53Threshold_);
    const float dnaGrowth = readFloat(dnaGrowth_);
    // Both comparisons are strict and both must hold, so growth ends as soon as either level
    // reaches its threshold. The growth is a fixed amount, not scaled by x1 or x2.
    return writeNonZeroResult(x1 < dnaThreshold && x2 < p53Threshold ? dnaGrowth : 0.0f);
}

kelRepairDamageFunction::kelRepairDamageFunction(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelCalcIntervalMathFunction("repair damage", manager)
{
    addFloatRole("x1", 1.0f, &x1_);
    addFloatRole("repair rate", 1.0f, &repairRate_);
    setKindElements({{"RepairDamage.X1", "x1"}, {"RepairDamage.RepairRate", "repair rate"}});
    setDataKeys({"x1", "repair rate"});
    loadFunctionXML(element);
}

bool kelRepairDamageFunction::evaluate()
{
    const float x1 = readFloat(x1_);
    const float rate = readFloat(repairRate_);
    // A negative level has nothing to repair. Without this exit the last line would return -x1, a
    // positive rate, for a positive repair rate.
    if (x1 < 0.0f)
        return writeNonZeroResult(0.0f);
    // Caps the repair at what is left: with rate 2, x1 = 5 gives -2, but x1 = 1.5 gives -1.5. At
    // x1 == rate both branches agree, and x1 = 0 with a positive rate gives 0.
    return writeNonZeroResult(x1 - rate > 0.0f ? -rate : -x1);
}
