// kelCalculatorManager: the process-wide table of calculators by name.
//
// Created on first use together with the standard calculators
// ("chisquare_2var3obs", "ttest", "ftest", "multiply", "divide"); it owns every
// calculator registered with it and lives until destroyInstance (application
// shut-down). Names are compared byte-wise. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>

class kelCalculator;

class kelCalculatorManager
{
public:
    // The manager, created with the standard calculators on first use.
    static kelCalculatorManager* instance();
    // The calculator registered under `name`; null for an empty name, when no
    // manager exists yet, or when no calculator has that name.
    static kelCalculator* findCalculator(const kelString& name);
    // Deletes the manager and its calculators (a later instance() starts afresh).
    static void destroyInstance();
    // Called by a calculator that is being deleted: drops its entry, if any.
    static void forgetCalculator(kelCalculator* calculator);

    // Takes ownership; a calculator already registered under the name is deleted.
    void registerCalculator(const kelString& name, kelCalculator* calculator);

    ~kelCalculatorManager();
    kelCalculatorManager(const kelCalculatorManager&) = delete;
    kelCalculatorManager& operator=(const kelCalculatorManager&) = delete;

private:
    kelCalculatorManager() = default;

    std::map<kelString, kelCalculator*> mCalculators;
};
