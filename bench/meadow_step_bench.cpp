// Cost of a step of the demo lab's meadow model per individual, with the
// meadow enlarged to hold 1,000, 10,000 and 100,000 animals at the demo's
// density (300 rabbits and 12 foxes on 100 x 100 metres): the side, the
// grass patches and the numbers settled grow together, the rules stay as the
// lab has them. The model is loaded from the lab's own file, seeded, and
// stepped a few times before the clock starts, so that the rabbits have
// spread and the foxes hunt; each timed step is divided by the animals alive
// at its start (per_individual_step); the
// time of the benchmark is that of one whole step.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "toolkit/maths/random.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Vantor;

constexpr int kDemoAnimals = 312;
constexpr int kWarmUpSteps = 5;
constexpr long kMostSettledByOneRule = 32767;

int animalsOn(Model& model)
{
    int count = 0;
    for (SimulationSiteImp* site : model.getSimulationData()->getAllSimulationSites()) {
        for (Species* species : model.getAllSpecies()) {
            if (SimulationSite::IndividualList* list = site->getIndividuals(species))
                count += int(list->size());
        }
    }
    return count;
}

// The text with each match of the pattern replaced by what replacement
// makes of it.
template <typename Replacement>
QString replaceEach(const QString& text, const QRegularExpression& pattern, Replacement replacement)
{
    QString out;
    int last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart(0) - last) + replacement(m);
        last = m.capturedEnd(0);
    }
    return out + text.mid(last);
}

// The match with its second part, a number, multiplied by the factor.
auto scaledBy(double factor)
{
    return [factor](const QRegularExpressionMatch& m) {
        return m.captured(1) + QString::number(std::lround(m.captured(2).toDouble() * factor));
    };
}

// The lab's model text with every length scaled by `scale` (the site, the
// patches) and every number of settlers by `scale` squared.
QByteArray enlargedMeadow(double scale)
{
    QFile file(KEL_DEMO_DIR "/labs/meadow/Meadow/model.xml");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text = replaceEach(text, QRegularExpression(QStringLiteral("(<[XY]>)(\\d+)")), scaledBy(scale));
    text = replaceEach(text,
                       QRegularExpression(QStringLiteral(
                           "(<ParameterName>(?:Min|Max) [XY]</ParameterName><ParameterValue>)(\\d+)")),
                       scaledBy(scale));
    // A settling rule places at most 32,767 animals: a larger number is
    // shared among copies of the rule.
    const QRegularExpression settling(
        QStringLiteral("(<InitModelRule>(?:(?!</InitModelRule>).)*?"
                       "<ParameterName>Number of immigrants</ParameterName><ParameterValue>)(\\d+)"
                       "(</ParameterValue>(?:(?!</InitModelRule>).)*?</InitModelRule>)"),
        QRegularExpression::DotMatchesEverythingOption);
    text = replaceEach(text, settling, [scale](const QRegularExpressionMatch& m) {
        const long total = std::lround(m.captured(2).toDouble() * scale * scale);
        const long copies = (total + kMostSettledByOneRule - 1) / kMostSettledByOneRule;
        QString rules;
        for (long i = 0; i < copies; ++i)
            rules += m.captured(1) + QString::number(total / copies + (i < total % copies ? 1 : 0)) +
                     m.captured(3);
        return rules;
    });
    return text.toUtf8();
}

void meadowStep(benchmark::State& state)
{
    const double scale = std::sqrt(double(state.range(0)) / kDemoAnimals);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.xml"));
    QFile file(path);
    const QByteArray text = enlargedMeadow(scale);
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("the meadow model could not be read or written");
        return;
    }
    file.close();
    Model model;
    if (kelTools::isNormalSparePending())
        kelTools::randomGaussian(0.f, 1.f);
    kelTools::sRandomState = -77;
    kelStringVector errors;
    if (!model.loadModel(kelString::fromQString(path), &errors) || !errors.empty()) {
        state.SkipWithError("the enlarged meadow did not load");
        return;
    }
    state.counters["animals_settled"] = animalsOn(model);
    for (int i = 0; i < kWarmUpSteps; ++i)
        model.doStep();
    double animalSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        animalSteps += animalsOn(model);
        state.ResumeTiming();
        model.doStep();
    }
    state.counters["animals_at_end"] = animalsOn(model);
    state.counters["per_individual_step"] =
        benchmark::Counter(animalSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Ten timed steps: the populations rise and fall, and a longer run would
// measure another density than the one asked for.
BENCHMARK(meadowStep)
    ->Iterations(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace
