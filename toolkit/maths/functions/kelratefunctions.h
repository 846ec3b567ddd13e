// The rate kinds of cell-cycle and decay models: the rate of change of one
// level x1, often gated by a second level x2 and by thresholds. x1 and x2
// are ordinary float roles, normally bound by id to the levels they follow;
// the inherited "x" takes no part.
//
// Every role is a float of default 1. Every kind but "linear capped"
// returns false from evaluate() exactly when the rate is 0; a comparison
// with NaN counts as not holding.
#pragma once

#include "toolkit/maths/functions/kelcalcintervalmathfunction.h"

// "linear capped": slope while x1 is below maximum.
class kelLinearCappedFunction : public kelCalcIntervalMathFunction
{
public:
    kelLinearCappedFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* x1_ = nullptr;
    kelValue* maximum_ = nullptr;
    kelValue* slope_ = nullptr;
};

// "simple decay": first-order decay of x1.
class kelSimpleDecayFunction : public kelCalcIntervalMathFunction
{
public:
    kelSimpleDecayFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* rate_ = nullptr;
    kelValue* x1_ = nullptr;
};

// "synthesis": constant synthesis that balances decay at max level.
class kelSynthesisFunction : public kelCalcIntervalMathFunction
{
public:
    kelSynthesisFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* maxLevel_ = nullptr;
    kelValue* decayRate_ = nullptr;
};

// The shared shape of "cycd synthesis", "apc synthesis" and "cyca
// synthesis": decay rate * level while x1 is on the active side of the
// threshold and x2 (p53) is below its threshold. The three differ in their
// names, their elements and the side of the threshold.
class kelGatedSynthesisFunction : public kelCalcIntervalMathFunction
{
public:
    bool evaluate() override;

protected:
    // The role names must be literals: they double as data keys.
    kelGatedSynthesisFunction(const char* typeName, const char* levelRole,
                              const char* thresholdRole, bool activeAtOrBelow,
                              kelValueManager* manager);

private:
    bool activeAtOrBelow_;
    kelValue* x1_ = nullptr;
    kelValue* x2_ = nullptr;
    kelValue* level_ = nullptr;
    kelValue* threshold_ = nullptr;
    kelValue* p53Threshold_ = nullptr;
    kelValue* decayRate_ = nullptr;
};

// "cycd synthesis": active while x1 >= cycd threshold.
class kelCycDSynthesisFunction : public kelGatedSynthesisFunction
{
public:
    kelCycDSynthesisFunction(kelValueManager* manager, kelXMLElement* element);
};

// "apc synthesis": active while x1 <= cycd threshold (it shares the cycd
// role names).
class kelAPCSynthesisFunction : public kelGatedSynthesisFunction
{
public:
    kelAPCSynthesisFunction(kelValueManager* manager, kelXMLElement* element);
};

// "cyca synthesis": active while x1 >= cyca threshold.
class kelCycASynthesisFunction : public kelGatedSynthesisFunction
{
public:
    kelCycASynthesisFunction(kelValueManager* manager, kelXMLElement* element);
};

// "rb synthesis": a negative rate -(decay rate * max level) once x1 reaches
// the threshold.
class kelRbSynthesisFunction : public kelCalcIntervalMathFunction
{
public:
    kelRbSynthesisFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* x1_ = nullptr;
    kelValue* maxLevel_ = nullptr;
    kelValue* threshold_ = nullptr;
    kelValue* decayRate_ = nullptr;
};

// "cyca decay": decay of x2 once x1 reaches the threshold.
class kelCycADecayFunction : public kelCalcIntervalMathFunction
{
public:
    kelCycADecayFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* x1_ = nullptr;
    kelValue* x2_ = nullptr;
    kelValue* threshold_ = nullptr;
    kelValue* decayRate_ = nullptr;
};

// "dna replication": growth while DNA (x1) and p53 (x2) are below their
// thresholds.
class kelDNAReplicationFunction : public kelCalcIntervalMathFunction
{
public:
    kelDNAReplicationFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* x1_ = nullptr;
    kelValue* x2_ = nullptr;
    kelValue* dnaThreshold_ = nullptr;
    kelValue* p53Threshold_ = nullptr;
    kelValue* dnaGrowth_ = nullptr;
};

// "repair damage": repairs x1 at "repair rate", never by more than x1.
class kelRepairDamageFunction : public kelCalcIntervalMathFunction
{
public:
    kelRepairDamageFunction(kelValueManager* manager, kelXMLElement* element);
    bool evaluate() override;

private:
    kelValue* x1_ = nullptr;
    kelValue* repairRate_ = nullptr;
};
