// The site functions that give the dynamics of numbers a site keeps in its
// quantitative traits: growth of one population, predator and prey, grass
// growth with multiplicative noise, the compartments of an epidemic, one
// locus with two alleles in discrete generations, one compartment of an
// excitable membrane, and the functions whose single rate is a toolkit
// function of site traits. Each constructor sizes its variables and
// declares its parameters, then its variables.
#pragma once

#include "engine/rules/site/sitefunction.h"

class kelFunction;

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class StringParameter;

// "Exponential Growth": dN = r N.
class ExponentialGrowthFunction : public SiteFunction
{
public:
    ExponentialGrowthFunction(kelString name, kelString nickname, VisibleModel* model,
                              ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mRate = nullptr;
};

// "Logistic Growth": logistic growth of N lowered by a competing M, counted
// in "Flow site trait" as well.
class LogisticGrowthFunction : public SiteFunction
{
public:
    LogisticGrowthFunction(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mRate = nullptr;
    FloatParameter* mCapacity = nullptr;
    FloatParameter* mCompetition = nullptr;
};

// "Lotka-Volterra Predator": dP = b a P H − m P.
class LV_PredatorFunction : public SiteFunction
{
public:
    LV_PredatorFunction(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mPredation = nullptr;
    FloatParameter* mConversion = nullptr;
    FloatParameter* mDeath = nullptr;
};

// "Lotka-Volterra Prey": dH = r H f − a H P, f logistic only with density
// dependence.
class LV_PreyFunction : public SiteFunction
{
public:
    LV_PreyFunction(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mPredation = nullptr;
    FloatParameter* mGrowth = nullptr;
    BoolParameter* mDensityDependent = nullptr;
    FloatParameter* mCapacity = nullptr;
};

// "Grass Growth": a cubic in temperature times 1 + noise · (u − 0.5), with
// one uniform draw at every evaluation.
class GrassGrowthFunction : public SiteFunction
{
public:
    GrassGrowthFunction(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mA = nullptr;
    FloatParameter* mB = nullptr;
    FloatParameter* mC = nullptr;
    FloatParameter* mD = nullptr;
    FloatParameter* mTemperature = nullptr;
    FloatParameter* mNoise = nullptr;
};

// "Susceptibles": births into S, infections and deaths out of it.
class SusceptibleFunction : public SiteFunction
{
public:
    SusceptibleFunction(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mTransmission = nullptr;
    FloatParameter* mBirth = nullptr;
    FloatParameter* mDeath = nullptr;
};

// "Infecteds": infections into I, recoveries and deaths out of it.
class InfectedFunction : public SiteFunction
{
public:
    InfectedFunction(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mTransmission = nullptr;
    FloatParameter* mDeath = nullptr;
    FloatParameter* mRecovery = nullptr;
};

// "Recovereds": recoveries into R, deaths out of it.
class RecoveredFunction : public SiteFunction
{
public:
    RecoveredFunction(kelString name, kelString nickname, VisibleModel* model,
                      ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mRecovery = nullptr;
    FloatParameter* mDeath = nullptr;
};

// "Allele Frequencies": one Wright-Fisher generation of N diploids with
// mutation, island migration and selection; the rate is the new state less
// the current one, so the discrete-time integrator steps one generation.
// A population below 1 or without fitness contributes nothing.
class AlleleFrequencyFunction : public SiteFunction
{
public:
    AlleleFrequencyFunction(kelString name, kelString nickname, VisibleModel* model,
                            ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    FloatParameter* mW11 = nullptr;
    FloatParameter* mW12 = nullptr;
    FloatParameter* mW22 = nullptr;
    FloatParameter* mMigrationRate = nullptr;
    FloatParameter* mMigrationSource = nullptr;
    StringParameter* mMigrationType = nullptr;
    FloatParameter* mMutation12 = nullptr;
    FloatParameter* mMutation21 = nullptr;
    IntParameter* mPopulation = nullptr;
};

// "UpdateCompartmentFunction": membrane potential and the h, m and n gates
// of one compartment coupled to its neighbours. At the points where a gate
// rate is 0/0 it takes its limit.
class UpdateCompartmentFunction : public SiteFunction
{
public:
    UpdateCompartmentFunction(kelString name, kelString nickname, VisibleModel* model,
                              ModelSiteImp* site);
    void initParameters() override;
    void computeDerivatives(const float* values, float* derivatives) override;

private:
    enum Constant { gk, gna, gleak, gstim, gspreadL, gspreadR, vk, vna, vleak, C, ts, th, tm, tn,
                    kConstants };
    FloatParameter* mConstants[kConstants] = {};
};

// The functions whose one rate, "Derivative", is a toolkit function bound
// under "Function", of up to two site traits given to its roles "x1" and
// "x2"; optionally only while a discrete trait holds "True value". Without
// a function (or without a role it needs) nothing is contributed.
class SiteKelFunction : public SiteFunction
{
public:
    void setFunction(kelString useName, kelFunction* function) override;
    void computeDerivatives(const float* values, float* derivatives) override;

protected:
    SiteKelFunction(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site,
                    int inputs);
    void initParameters() override;

private:
    int mInputs;
    kelFunction* mFunction = nullptr;
    SiteTraitParameter* mConditional = nullptr;
    StringParameter* mTrueValue = nullptr;
};

// "Site 0 Variable Kel Function" to "Site 3 Variable Kel Function".
template <int Inputs>
class SiteNVarKelFunction : public SiteKelFunction
{
public:
    SiteNVarKelFunction(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site)
        : SiteKelFunction(std::move(name), std::move(nickname), model, site, Inputs)
    {
        initParameters();
    }
};

using Site0VarKelFunction = SiteNVarKelFunction<0>;
using Site1VarKelFunction = SiteNVarKelFunction<1>;
using Site2VarKelFunction = SiteNVarKelFunction<2>;
using Site3VarKelFunction = SiteNVarKelFunction<3>;

} // namespace Vantor
