// The correlated draw of the salmon block: the A values of new fish from a
// multivariate normal around their parents' (or the initial) means, the R
// values from one around zero, over the block's value columns.
#include "engine/rules/salmon/salmonmetaparameter.h"

#include "engine/core/species.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/rules/rulefile.h"
#include "engine/rules/salmon/salmoncovariance.h"
#include "toolkit/base/alert.h"
#include "toolkit/values/kelmatrix.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>
#include <memory>

namespace Vantor {

namespace {

// Writes into the existing target cell by cell, so the target must be at least as large as the
// source.
void copyInto(const kelMatrix& from, kelMatrix& to)
{
    for (int r = 0; r < from.getRows(); ++r)
        for (int c = 0; c < from.getColumns(); ++c)
            to.setAt(r, c, from.getAt(r, c));
}

} // namespace

// The caller passes the flag for its kind of trouble, so a message that would return with every
// batch of fish appears once while that flag stays set.
void SalmonMetaParameter::reportOnce(bool& reported, const kelString& message)
{
    if (reported)
        return;
    reported = true;
    kelTools::alert("MODEL ERROR", message);
}

// Replaces both correlation matrices from the file, or leaves them untouched and answers false. A
// missing file, one that does not load and a wrong number of rows all end in the same message.
bool SalmonMetaParameter::readCorrelationFile(const kelString& name)
{
    const kelString path = RuleFile::findExisting(getModel(), name);
    kelXMLDocument document;
    const kelXMLElement* root =
        !path.isEmpty() && document.load(path, false) ? document.getRootElement() : nullptr;
    kelXMLElementVector rows;
    if (root)
        root->getChildrenWithTags(rows, "Row");
    if (!root || int(rows.size()) != mColumns) {
        reportOnce(mFileReported,
                   "Salmon trait parameters of species '" + getSpecies()->getName() +
                       "': the correlation file '" + name +
                       "' cannot be read in the experiment or lab folder, or does not hold one "
                       "Row for each of the " + kelString::fromInt(mColumns) + " trait columns.");
        return false;
    }
    kelMatrix genetic(mColumns, mColumns);
    kelMatrix phenotypic(mColumns, mColumns);
    // Only values right of the diagonal are read, and each is mirrored to keep the matrices
    // symmetric. With three columns, row 0 gives the pairs (0,1) and (0,2), row 1 gives (1,2) and
    // row 2 nothing. The index k counts from the row's first Val, so a row must also hold entries
    // for the columns up to its diagonal. A short row sets fewer pairs and is not reported.
    for (int r = 0; r < mColumns; ++r) {
        kelXMLElementVector values;
        rows[size_t(r)]->getChildrenWithTags(values, "Val");
        for (int k = r + 1; k < mColumns && k < int(values.size()); ++k) {
            const float a = float(values[size_t(k)]->getChildFloat("A"));
            const float p = float(values[size_t(k)]->getChildFloat("P"));
            genetic.setAt(r, k, a);
            genetic.setAt(k, r, a);
            phenotypic.setAt(r, k, p);
            phenotypic.setAt(k, r, p);
        }
    }
    // The member matrices change only now, after the whole file has been taken in.
    copyInto(genetic, *mGeneticCorrelations);
    copyInto(phenotypic, *mPhenotypicCorrelations);
    return true;
}

bool SalmonMetaParameter::namesAllTraits(const kelString& type)
{
    return type == "AllTraits";
}

bool SalmonMetaParameter::namesNoFile(const kelString& filename)
{
    // No file named means constant correlations, as "None" does.
    return filename.isEmpty() || filename == "None";
}

// Makes the two correlation matrices ready for a draw and records in mCorrelationSource where they
// came from: 'G' for the constants, 'F' for the file.
bool SalmonMetaParameter::fillCorrelations()
{
    const kelString name = mCorrelationFilename->getString();
    if (mNoCorrelationFile.of(name)) {
        const double genetic = mCorrelationR->getFloat();
        const double phenotypic = mCorrelationA->getFloat();
        // The constants are written afresh at each call, so a changed parameter takes effect at
        // the next draw. The diagonal is filled too, but the draw uses only pairs of different
        // columns.
        for (int r = 0; r < mColumns; ++r)
            for (int c = 0; c < mColumns; ++c) {
                mGeneticCorrelations->setAt(r, c, genetic);
                mPhenotypicCorrelations->setAt(r, c, phenotypic);
            }
        mCorrelationSource = 'G';
        return true;
    }
    // With 'F' set the matrices still hold the file's values, and the file is not read again. A
    // pass through the constants overwrites them and sets 'G', which forces a new read.
    if (mCorrelationSource == 'F')
        return true;
    // The source mark stays as it was on failure, so the next call tries the file again.
    if (!readCorrelationFile(name))
        return false;
    mCorrelationSource = 'F';
    return true;
}

// Gives all the fish new A and R values from one shared pair of means and covariances, so one call
// must hold only fish with the same parents, or only founders. It fills variances and means per
// column, adds the covariances, factors both matrices, draws, and writes the rows back. Either
// parent may be null.
void SalmonMetaParameter::salmonSelectMultivariateNormalValues(
    const std::vector<IndividualImp*>& fish, IndividualImp* parent1, IndividualImp* parent2,
    float factor, SimulationSite* site)
{
    if (fish.empty())
        return;
    const int n = mColumns;
    const float f = factor;
    std::vector<double> meanA(size_t(n), 0.0);
    const std::vector<double> meanR(size_t(n), 0.0);
    std::vector<float> variance(size_t(n), 0.0f);
    kelMatrix genetic(n, n);
    kelMatrix environmental(n, n);
    const bool allTraits = mAllTraits.of(mCorrelationType->getString());

    // The columns run trait by trait, each trait followed by its influencer slopes. If trait 0 has
    // two influencers and trait 1 none, trait 0 is column 0, its slopes are 1 and 2, and trait 1
    // is column 3. The inner loop moves c on, and the total must equal mColumns.
    int c = 0;
    for (int i = 0; i < getNumPhenotypicTraits(); ++i, ++c) {
        const float vp = getPhenotypicVariance(i);
        const float h2 = getHeritability(i);
        // An absent parent is replaced by the initial mean, so with one parent known the mean lies
        // halfway between that parent's A value and the initial mean.
        const float a1 = parent1 ? getPhenoTraitAValue(parent1, i) : getInitialMeanA(i, site);
        const float a2 = parent2 ? getPhenoTraitAValue(parent2, i) : getInitialMeanA(i, site);
        meanA[size_t(c)] = (a1 + a2) / 2.0f;
        variance[size_t(c)] = vp;
        // The factor scales the genetic variance: heritability 0.4, variance 10 and factor 0.5
        // give 2.
        genetic.setAt(c, c, h2 * vp * f);
        environmental.setAt(c, c, (1.0f - h2) * vp);
        for (int j = 0; j < getNumEnvInfluencers(i); ++j) {
            ++c;
            const float pv = getPlasticityPhenotypicVariance(i, j);
            const float ph2 = getPlasticityHeritability(i, j);
            const float s1 = parent1 ? getPlasticityTraitAValue(parent1, i, j)
                                     : getPlasticityInitialMeanA(i, j, site);
            const float s2 = parent2 ? getPlasticityTraitAValue(parent2, i, j)
                                     : getPlasticityInitialMeanA(i, j, site);
            meanA[size_t(c)] = (s1 + s2) / 2.0f;
            // A zero here only removes the slope's covariances with other columns, since they are
            // built from this vector. The slope's own variance comes from the diagonals set below
            // and stays.
            variance[size_t(c)] = allTraits ? pv : 0.0f;
            genetic.setAt(c, c, pv * ph2 * f);
            environmental.setAt(c, c, pv - pv * ph2 * f);
        }
    }

    // Without correlations no value is written, and the fish keep what they had.
    if (!fillCorrelations())
        return;

    for (int r = 0; r < n; ++r) {
        for (int d = r + 1; d < n; ++d) {
            const float p = float(mPhenotypicCorrelations->getAt(r, d)) * f *
                            std::sqrt(variance[size_t(r)] * variance[size_t(d)]);
            // A pair with no phenotypic covariance gets no genetic one either, whatever its
            // genetic correlation says. This also keeps slopes left out of the correlations
            // independent in both matrices.
            const float g = p == 0.0f ? 0.0f
                                      : float(mGeneticCorrelations->getAt(r, d)) * f *
                                            std::sqrt(float(genetic.getAt(r, r)) *
                                                      float(genetic.getAt(d, d)));
            genetic.setAt(r, d, g);
            genetic.setAt(d, r, g);
            // The environmental part is the rest of the phenotypic covariance, so the two add up
            // to p: with p = 3 and g = 1 it is 2. It turns negative when g exceeds p.
            environmental.setAt(r, d, p - g);
            environmental.setAt(d, r, p - g);
        }
    }

    // A covariance the correlations make impossible is drawn column by
    // column instead, so every fish still gets numbers.
    auto factorOf = [&](const kelMatrix& covariance, const char* which) {
        auto factorMatrix = std::make_unique<kelMatrix>(n, n);
        if (!SalmonCovariance::choleskyFactor(covariance, *factorMatrix)) {
            // Both matrices share one flag, so if both fail only the genetic message appears.
            reportOnce(mCovarianceReported,
                       "Salmon trait parameters of species '" + getSpecies()->getName() +
                           "': the " + which +
                           " covariance of the trait correlations is not positive definite; "
                           "the values are drawn independently.");
            // The failed attempt may have left the factor partly filled; this call writes every
            // cell, so none of that reaches the draw.
            SalmonCovariance::diagonalFactor(covariance, *factorMatrix);
        }
        return factorMatrix;
    };
    const auto geneticFactor = factorOf(genetic, "genetic");
    const auto environmentalFactor = factorOf(environmental, "environmental");
    std::vector<std::vector<double>> rowsA;
    std::vector<std::vector<double>> rowsR;
    // A and R come from separate draws and are therefore independent of each other. Drawing them
    // in the other order would give different fish from the same random sequence.
    SalmonCovariance::drawRows(int(fish.size()), *geneticFactor, meanA, rowsA);
    SalmonCovariance::drawRows(int(fish.size()), *environmentalFactor, meanR, rowsR);

    // Walks the columns in the same layout as the loop that filled them; a change to one must be
    // made in the other, or values land on the wrong trait.
    c = 0;
    for (int i = 0; i < getNumPhenotypicTraits(); ++i) {
        const int column = c;
        for (size_t k = 0; k < fish.size(); ++k) {
            setPhenoTraitAValue(fish[k], i, float(rowsA[k][size_t(column)]));
            setPhenoTraitRValue(fish[k], i, float(rowsR[k][size_t(column)]));
        }
        for (int j = 0; j < getNumEnvInfluencers(i); ++j) {
            const int slope = column + 1 + j;
            for (size_t k = 0; k < fish.size(); ++k) {
                setPlasticityTraitAValue(fish[k], i, j, float(rowsA[k][size_t(slope)]));
                setPlasticityTraitRValue(fish[k], i, j, float(rowsR[k][size_t(slope)]));
            }
        }
        // Steps over the trait's own column and its slopes to the next trait.
        c = column + 1 + getNumEnvInfluencers(i);
    }
}

} // namespace Vantor
