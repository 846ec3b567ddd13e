// Golden runs: each seeded model file of tests/data/golden/ is loaded and
// stepped 50 times; a digest of its stored simulation data must equal the
// digest kept beside it (<name>.digest). A change that is meant to change the
// results updates the digests in the same commit: run this test with
// KEL_UPDATE_GOLDEN=1 and it writes the digests instead of comparing them.
#include "engine/core/model.h"
#include "engine/core/modelaccess.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "tests/support/test_paths.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantor;

constexpr int kSteps = 50;
constexpr int32_t kSeed = -4242;

struct GoldenRun {
    QByteArray digest;
    int individuals = 0;
    kelString error;
};

QString goldenDir() { return QString(kelTest::dataPath("/golden")); }

// Starts the process-wide generator afresh: a normal deviate left over from
// earlier draws would otherwise be handed out first.
void seedGenerator()
{
    if (kelTools::isNormalSparePending())
        kelTools::randomGaussian(0.f, 1.f);
    kelTools::sRandomState = kSeed;
}

// Loads the model, steps it and digests the simulation-data file it stores:
// bytes written in a fixed order, with names and numbers only, so the digest
// is the same on every run and every machine.
GoldenRun runModel(const QString& modelFile,
                   const std::function<void(Model&)>& betweenSteps = {})
{
    GoldenRun result;
    // A new model seeds the generator from the clock: the seed comes after.
    Model model;
    seedGenerator();
    kelStringVector errors;
    if (!model.loadModel(kelString::fromQString(modelFile), &errors) || !errors.empty()) {
        result.error = "load failed: " + kelString::joinWithCommaSpace(errors);
        return result;
    }
    for (int i = 0; i < kSteps; ++i) {
        model.doStep();
        if (betweenSteps)
            betweenSteps(model);
    }
    if (!model.getLastStepError().isEmpty()) {
        result.error = "step failed: " + model.getLastStepError();
        return result;
    }
    SimulationData* data = model.getSimulationData();
    for (SimulationSiteImp* site : data->getAllSimulationSites()) {
        for (Species* species : model.getAllSpecies()) {
            if (SimulationSite::IndividualList* list = site->getIndividuals(species))
                result.individuals += int(list->size());
        }
    }
    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("stored.dat"));
    QFile file(stored);
    if (!data->saveSimulationData(kelString::fromQString(stored)) ||
        !file.open(QIODevice::ReadOnly)) {
        result.error = "simulation data not stored";
        return result;
    }
    result.digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    return result;
}

QStringList goldenModels()
{
    return QDir(goldenDir()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

TEST(GoldenRuns, EachModelSteppedFiftyTimesGivesItsKeptDigest)
{
    const QStringList models = goldenModels();
    ASSERT_GE(models.size(), 3);
    const bool update = qEnvironmentVariableIntValue("KEL_UPDATE_GOLDEN") == 1;
    for (const QString& name : models) {
        SCOPED_TRACE(name.toStdString());
        const QString path = goldenDir() + "/" + name;
        const GoldenRun first = runModel(path);
        ASSERT_TRUE(first.error.isEmpty()) << first.error.constData();
        // Something happened: individuals were made and are still there.
        EXPECT_GT(first.individuals, 0);

        QString digestPath = path;
        digestPath.replace(QStringLiteral(".xml"), QStringLiteral(".digest"));
        QFile digestFile(digestPath);
        if (update) {
            ASSERT_TRUE(digestFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            digestFile.write(first.digest + "\n");
            continue;
        }
        ASSERT_TRUE(digestFile.open(QIODevice::ReadOnly))
            << "no digest beside the model; run with KEL_UPDATE_GOLDEN=1 to write it";
        EXPECT_EQ(first.digest.toStdString(), digestFile.readAll().trimmed().toStdString())
            << "the results of this model changed; if that is intended, run with "
               "KEL_UPDATE_GOLDEN=1 and commit the digest with the reason";
    }
}

TEST(GoldenRuns, ARunRepeatsItselfInOneProcess)
{
    // Nothing of the process (earlier runs, the addresses its objects get,
    // the spare deviate) leaks into the digest.
    const QStringList models = goldenModels();
    ASSERT_GE(models.size(), 2);
    const QString path = goldenDir() + "/" + models.value(0);
    const GoldenRun first = runModel(path);
    runModel(goldenDir() + "/" + models.value(1));
    std::vector<std::unique_ptr<char[]>> shifted;
    for (int i = 1; i < 50; ++i)
        shifted.emplace_back(new char[size_t(i * 24)]);
    kelTools::randomGaussian(0.f, 1.f);
    const GoldenRun second = runModel(path);
    ASSERT_TRUE(first.error.isEmpty()) << first.error.constData();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.individuals, second.individuals);
}

TEST(GoldenRuns, ListingTheIndividualsBetweenStepsChangesNothing)
{
    // What a view reads between steps (the landscape lists every individual
    // of its site) must not draw random numbers nor reorder the next step.
    for (const QString& name : goldenModels()) {
        SCOPED_TRACE(name.toStdString());
        const GoldenRun plain = runModel(goldenDir() + "/" + name);
        size_t listed = 0;
        const GoldenRun watched = runModel(goldenDir() + "/" + name, [&](Model& model) {
            for (SimulationSiteImp* site : model.getSimulationData()->getAllSimulationSites())
                listed += livingIndividuals(site).size();
        });
        ASSERT_TRUE(watched.error.isEmpty()) << watched.error.constData();
        EXPECT_GT(listed, 0u);
        EXPECT_EQ(plain.digest, watched.digest);
    }
}

} // namespace
