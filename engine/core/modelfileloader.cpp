// Model: reading the model file (root "FenwoldModel").
//
// The root's children are looked up by tag, so their order in the file does
// not matter; the order in which the sections are read does: traits before
// sites, sites before species (species rules name sites), environments
// before events, and the name bindings and link groups after everything.
// No section stops the load: every problem is a message in the caller's list
// and the load goes on, except for a missing or refused "ModelName".

#include "engine/core/model.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/environmentbase.h"
#include "engine/functions/modelfunction.h"
#include "engine/parameters/modelparameterowners.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/io/kelbinaryfile.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/maths/integratortype.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace Vantor {

namespace {

kelXMLElementVector childrenOf(kelXMLElement* element, const char* tag)
{
    kelXMLElementVector children;
    element->getChildren(children, {kelString(tag)});
    return children;
}

kelString folderOf(const kelString& path)
{
    const int slash = path.lastIndexOf("/");
    return slash < 0 ? kelString() : path.left(slash);
}

// "MinPoint"/"MaxPoint" with "X" and "Y"; false when a part is missing.
bool readSiteRect(kelXMLElement* rectElement, kelRect& rect)
{
    kelXMLElement* minPoint = rectElement->getChild("MinPoint");
    kelXMLElement* maxPoint = rectElement->getChild("MaxPoint");
    if (!minPoint || !maxPoint)
        return false;
    kelXMLElement* minX = minPoint->getChild("X");
    kelXMLElement* minY = minPoint->getChild("Y");
    kelXMLElement* maxX = maxPoint->getChild("X");
    kelXMLElement* maxY = maxPoint->getChild("Y");
    if (!minX || !minY || !maxX || !maxY)
        return false;
    // Taken as they are: the site itself refuses a corner order it cannot use.
    rect.min = kelPosition(float(minX->getFloatValue()), float(minY->getFloatValue()));
    rect.max = kelPosition(float(maxX->getFloatValue()), float(maxY->getFloatValue()));
    return true;
}

// One memory budget for what a model file makes: the element tree of its file
// (compressed files unfold) and the grids of all its sites and grid
// environments, which are made together when its simulation data are. Each is
// estimated and charged before it is made, so that a file of kilobytes cannot
// ask for gigabytes in many parts that each stay within their own limit.
constexpr qint64 kModelMemoryBudget = qint64(256) << 20;
constexpr int kModelMemoryBudgetMB = int(kModelMemoryBudget >> 20);
// Estimated bytes per cell of a site's individual grid and of an
// environment's grid layer on a site.
constexpr qint64 kBytesPerSiteCell = 24;
constexpr qint64 kBytesPerLayerCell = 16;

// What is left of the budget of the load in progress on this thread: the
// file's tree is charged by the outermost load, which parsed it, and the
// grids by the sections read within it.
struct LoadBudget
{
    qint64 left = kModelMemoryBudget;
    bool charge(qint64 bytes)
    {
        if (bytes > left)
            return false;
        left -= bytes;
        return true;
    }
};
thread_local LoadBudget* tLoadBudget = nullptr;

// Makes budget the current one unless a load further out has one already.
class LoadBudgetScope
{
public:
    explicit LoadBudgetScope(LoadBudget& budget)
        : mOwn(tLoadBudget == nullptr)
    {
        if (mOwn)
            tLoadBudget = &budget;
    }
    ~LoadBudgetScope()
    {
        if (mOwn)
            tLoadBudget = nullptr;
    }
    LoadBudgetScope(const LoadBudgetScope&) = delete;
    LoadBudgetScope& operator=(const LoadBudgetScope&) = delete;

private:
    bool mOwn;
};

// The cells of a grid of cellSize over a width by height area (as the site
// counts them), in double so that no count overflows.
double gridCells(float width, float height, float cellSize)
{
    return std::ceil(double(height / cellSize)) * std::ceil(double(width / cellSize));
}

kelString budgetMessage(const char* what, const kelString& name)
{
    return kelString(what) + name + ": the model's grids would need more than "
           + kelString::fromInt(kModelMemoryBudgetMB) + " MB";
}

// Which step of the load is running, for the message of an exception that
// escapes it.
enum class LoadStage { Reading, CreatingData, InitializingData };

const char* stageMessage(LoadStage stage)
{
    switch (stage) {
    case LoadStage::CreatingData:
        return "Exception during creation of simulation data.";
    case LoadStage::InitializingData:
        return "Exception during initialization of simulation data.";
    case LoadStage::Reading:
        break;
    }
    return "Unknown exception occurred.";
}

} // namespace

bool Model::loadModel(kelString path, kelStringVector* errors)
{
    kelXMLDocument document;
    document.setTreeBudget(std::min(kModelMemoryBudget, kelXMLDocument::kDefaultTreeBudget));
    if (!document.load(path, false)) {
        if (errors) {
            // A file that is missing or cannot be opened is told apart from
            // one that was read and is not well-formed (where its XML
            // breaks) or too large.
            if (!document.exceededTreeBudget())
                errors->push_back((document.failedToOpen() ? "Could not find or open model xml file: "
                                                                 : "Model xml file is malformed: ") +
                                  document.getReason());
            else
                errors->push_back("Model xml file too large: its elements need more than "
                                  + kelString::fromInt(int(std::min(kModelMemoryBudget,
                                                   kelXMLDocument::kDefaultTreeBudget) >> 20))
                                  + " MB");
        }
        mLastLoadOk = false;
        return false;
    }
    // The tree stays while the model is read from it and its grids are made.
    LoadBudget budget;
    budget.charge(document.getTreeBytes());
    LoadBudgetScope scope(budget);
    return loadModel(document.getRootElement(), path, errors);
}

bool Model::loadModel(kelXMLElement* element, kelString path, kelStringVector* errors)
{
    if (element && element->getName() != "FenwoldModel")
        element = element->getChild("FenwoldModel");
    if (!element) {
        if (errors)
            errors->push_back("The file holds no FenwoldModel element");
        mLastLoadOk = false;
        return false;
    }
    if (mExpDir.isEmpty() && !path.isEmpty())
        mExpDir = folderOf(path);
    return loadModel(element, errors);
}

bool Model::loadModel(kelXMLElement* element, kelStringVector* errors)
{
    kelStringVector ownErrors;
    if (!errors)
        errors = &ownErrors;
    LoadBudget ownBudget;
    LoadBudgetScope budgetScope(ownBudget);
    // One context for the whole read: every section's messages and link
    // groups go through it.
    LoadContext context(this, mPendingLinks, *errors);
    mLastLoadOk = true;
    LoadStage stage = LoadStage::Reading;
    const auto fail = [this]() { mLastLoadOk = false; };
    try {
        mPendingLinks.clear();
        sLoadingModelFunctions.clear();
        loadLinkedParameterValues(childrenOf(element, "LinkedParameterValue"));

        kelXMLElement* nameElement = element->getChild("ModelName");
        if (!nameElement) {
            context.report("No model name");
            fail();
            return false;
        }
        if (!setModelName(nameElement->getText())) {
            context.report("Could not set model name");
            fail();
            return false;
        }

        if (kelXMLElement* edge = element->getChild("EdgeType")) {
            EdgeType edgeType;
            if (edgeTypeFromWord(edge->getText(), edgeType))
                setEdgeType(edgeType);
            else
                context.report("Edge type not recognized");
        }
        if (kelXMLElement* integrator = element->getChild("IntegratorType")) {
            kelTools::IntegratorType type;
            if (integratorTypeFromKeyword(integrator->getText(), &type))
                setIntegratorType(type);
            else
                context.report("Integrator type not recognized");
        }
        if (kelXMLElement* maxStep = element->getChild("MaxIntegratorTimestep"))
            mMaxIntegratorTimestep = float(maxStep->getFloatValue());
        if (kelXMLElement* reset = element->getChild("ResetMode")) {
            ResetMode mode;
            if (resetModeFromWord(reset->getText(), mode))
                setResetMode(mode);
            else
                context.report("Reset mode not recognized");
        }
        if (kelXMLElement* simulation = element->getChild("SiteSimulationType")) {
            SiteSimulationMode mode = SIMULATE_ALL_SITES;
            if (!siteSimulationModeFromWord(simulation->getText(), mode))
                context.report("Site simulation type not recognized");
            setSiteSimulationMode(mode);
        }
        if (kelXMLElement* transplant = element->getChild("TransplantToEmpty"))
            setTransplantToEmptySitesOnly(transplant->getBoolValue());
        if (kelXMLElement* tree = element->getChild("ConstructingTree"))
            setConstructingTree(tree->getBoolValue());

        kelXMLElementVector traits = childrenOf(element, "Trait");
        if (!mTraitOwner.loadTraitsFromXML(&traits, nullptr, context))
            fail();
        if (!loadSites(childrenOf(element, "Site"), context))
            fail();
        if (kelXMLElement* selected = element->getChild("SelectedSite"))
            setSelectedSite(selected->getText());
        if (!loadSpecies(childrenOf(element, "Species"), context))
            fail();
        if (!loadEnvironments(childrenOf(element, "Environment"), context))
            fail();

        // Events, then the model rules, each reader with all children of its
        // tag, in this order.
        using Reader = bool (Model::*)(const std::vector<kelXMLElement*>&, LoadContext&);
        static const std::pair<const char*, Reader> kLists[] = {
            {"EventPopulationRule", &Model::loadEventPopRules},
            {"EventBehaviorRule", &Model::loadEventBehRules},
            {"EventBehaviorRuleMF", &Model::loadEventBehMFs},
            {"EventImmigrationRule", &Model::loadEventImmRules},
            {"EventSiteRule", &Model::loadEventSiteRules},
            {"EventEnvironmentRule", &Model::loadEventEnvRules},
            {"EventEnvironmentRuleMF", &Model::loadEventEnvMFs},
            {"ModelRule", &Model::loadModelRules},
            {"InitModelRule", &Model::loadInitModelRules},
        };
        for (const auto& list : kLists) {
            if (!(this->*list.second)(childrenOf(element, list.first), context))
                fail();
        }
        if (kelXMLElement* succession = element->getChild("Succession")) {
            if (!loadSuccession(succession, context))
                fail();
        }

        setPtrParameterValues(&context.errors);
        linkParameters(&context.errors);

        mSimulationDataFileName = element->getChildText("SimulationDataFile");
        if (element->getChild("SimulationDataFile")) {
            if (!loadSimulationDataFile(mSimulationDataFileName, context)) {
                context.report("Simulation data file read error");
                fail();
                stage = LoadStage::CreatingData;
                createSimulationData(true);
                stage = LoadStage::InitializingData;
                initialize();
            }
        } else {
            stage = LoadStage::CreatingData;
            createSimulationData(true);
            stage = LoadStage::InitializingData;
            initialize();
        }
    } catch (...) {
        context.report(stageMessage(stage));
        mPendingLinks.clear();
        fail();
        return false;
    }
    return mLastLoadOk;
}

bool Model::loadSimulationDataFile(const kelString& name, LoadContext& context)
{
    // The name comes from the model file: it may only reach files inside the
    // module's folder (the lab folder, else the experiment folder).
    const kelString moduleFolder = getLabDir().isEmpty() ? mExpDir : getLabDir();
    const kelString candidates[] = {mExpDir + "/" + name, getLabDir() + "/" + name};
    bool inside = false;
    for (const kelString& candidate : candidates) {
        if (moduleFolder.isEmpty() || !kelFileUtils::isPathInFolder(candidate, moduleFolder))
            continue;
        inside = true;
        kelBinaryFile probe;
        if (!probe.load(candidate))
            continue;
        return loadSimulationData(candidate, &context.errors);
    }
    if (!inside)
        context.report("Simulation data file outside the module folder: " + name);
    return false;
}

void Model::loadLinkedParameterValues(const std::vector<kelXMLElement*>& elements)
{
    for (kelXMLElement* element : elements)
        mPendingLinks.emplace_back(element->getChildText("LinkName"), element);
}

namespace {

// The shared walk of the site and species sections: an element without its
// name child is reported and skipped; make gives the new object (null when it
// cannot be made, reported with creationError + name), read loads the rest.
template <typename Make, typename Read>
bool readNamedElements(const std::vector<kelXMLElement*>& elements, LoadContext& context,
                       const char* nameTag, const char* noName, const char* creationError,
                       Make make, Read read)
{
    bool result = true;
    for (kelXMLElement* element : elements) {
        kelXMLElement* nameElement = element->getChild(nameTag);
        if (!nameElement) {
            context.report(noName);
            result = false;
            continue;
        }
        const kelString name = nameElement->getText();
        // Simulation data store names as texts that end at a NUL: a name
        // holding one would be saved as a name no part of the model has.
        if (name.indexOf('\0') >= 0) {
            kelString shown = name;
            shown.replace(kelString("\0", 1), kelString("\\0"));
            context.report(kelString(nameTag) + " refused: it holds a NUL character, which simulation data cannot store: " +
                           shown);
            result = false;
            continue;
        }
        decltype(make(element, name)) made = nullptr;
        try {
            made = make(element, name);
        } catch (const std::exception&) {
            made = nullptr;
        }
        if (!made) {
            context.report(creationError + name);
            result = false;
            continue;
        }
        if (!read(made, element))
            result = false;
    }
    return result;
}

} // namespace

bool Model::loadSites(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    const auto make = [this, &context](kelXMLElement* element, const kelString& name) {
        const kelRect defaultBounds(0.f, 50.f, 0.f, 50.f, false);
        // A cell size that is no number or not above 0 would only fail later,
        // when the grid is made; the site's own default is used instead.
        kelXMLElement* cellElement = element->getChild("CellSize");
        bool cellSizeGiven = cellElement != nullptr;
        float cellSize = 0.f;
        if (cellElement) {
            bool number = false;
            cellSize = float(cellElement->getText().toDouble(&number));
            if (!number || !(cellSize > 0) || !std::isfinite(cellSize)) {
                context.report("Improper cell size for " + name);
                cellSizeGiven = false;
                cellSize = 0.f;
            }
        }
        kelRect bounds = defaultBounds;
        if (kelXMLElement* rectElement = element->getChild("SiteRect")) {
            kelRect read;
            if (readSiteRect(rectElement, read))
                bounds = read;
            else
                context.report("Improper site rect for " + name);
        }
        // A cell larger than a side of the site makes no grid: refused here
        // like any other unusable size, so that the rest of the model loads
        // and a save writes a size that loads again.
        if (cellSizeGiven && bounds.min.x < bounds.max.x && bounds.min.y < bounds.max.y
            && (cellSize > bounds.max.x - bounds.min.x || cellSize > bounds.max.y - bounds.min.y)) {
            context.report("Improper cell size for " + name);
            cellSizeGiven = false;
            cellSize = 0.f;
        }
        // A grid too large to make: the cell size is at fault when it is too
        // small for any landscape, otherwise the rectangle.
        if (!ModelSiteImp::gridFitsWithinLimits(bounds, cellSizeGiven, cellSize)) {
            if (cellSizeGiven &&
                !ModelSiteImp::gridFitsWithinLimits(defaultBounds, true, cellSize)) {
                context.report("Improper cell size for " + name);
                cellSizeGiven = false;
                cellSize = 0.f;
            }
            if (!ModelSiteImp::gridFitsWithinLimits(bounds, cellSizeGiven, cellSize)) {
                context.report("Improper site rect for " + name);
                bounds = defaultBounds;
            }
        }
        // All sites share the model's budget; past it a site gets the
        // default rectangle and cell size, which cost next to nothing.
        if (bounds.min.x < bounds.max.x && bounds.min.y < bounds.max.y) {
            const float width = bounds.max.x - bounds.min.x;
            const float height = bounds.max.y - bounds.min.y;
            const float used = cellSizeGiven ? cellSize : std::min(height, width) / 50.0f;
            const double cells = gridCells(width, height, used);
            if (tLoadBudget && !tLoadBudget->charge(qint64(cells) * kBytesPerSiteCell)) {
                context.report(budgetMessage("Site grid too large for ", name));
                bounds = defaultBounds;
                cellSizeGiven = false;
                cellSize = 0.f;
                tLoadBudget->charge(qint64(gridCells(50.f, 50.f, 1.f)) * kBytesPerSiteCell);
            }
        }
        kelXMLElement* simulatesElement = element->getChild("Simulates");
        const bool simulates = simulatesElement && simulatesElement->getBoolValue();
        kelXMLElement* coolerElement = element->getChild("Cooler");
        const bool cooler = coolerElement && coolerElement->getBoolValue();
        return addSite(name, cooler, &bounds, -1, cellSizeGiven, cellSize, simulates);
    };
    const auto read = [&context](ModelSiteImp* site, kelXMLElement* element) {
        return site->loadFromXML(element, context);
    };
    return readNamedElements(elements, context, "SiteName", "One of the sites was not given a name",
                             "Site creation error for ", make, read);
}

bool Model::loadSpecies(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    const auto make = [this](kelXMLElement*, const kelString& name) {
        return dynamic_cast<SpeciesImp*>(addSpecies(name, -1));
    };
    const auto read = [&context](SpeciesImp* species, kelXMLElement* element) {
        // Whatever goes wrong inside says which species it was.
        const LoadPlace place(context, "species", species->getName());
        return species->loadFromXML(element, context);
    };
    return readNamedElements(elements, context, "SpeciesName",
                             "One of the species was not given a name",
                             "Species creation error for ", make, read);
}

bool Model::loadEnvironments(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    bool result = true;
    for (kelXMLElement* element : elements) {
        const kelString name = element->getChildText("EnvironmentName");
        if (!element->getChild("EnvironmentName")) {
            context.report("One of the environments was not given a name");
            result = false;
            continue;
        }
        kelXMLElement* variableElement = element->getChild("VariableType");
        kelXMLElement* layerElement = element->getChild("LayerType");
        VariableType variableType = VARIABLE_DISCRETE;
        EnvironmentLayerType layerType = LAYER_GRID;
        kelString problem;
        if (!variableElement)
            problem = "Variable type not specified for environment " + name;
        else if (variableElement->getText().equals("quantitative", false))
            variableType = VARIABLE_QUANTITATIVE;
        else if (!variableElement->getText().equals("discrete", false))
            problem = "Variable type not recognized for environment " + name;
        if (problem.isEmpty()) {
            // An unknown layer type is reported in the variable type's words.
            if (!layerElement)
                problem = "Layer type not specified for environment " + name;
            else if (layerElement->getText().equals("object", false))
                layerType = LAYER_OBJECT;
            else if (!layerElement->getText().equals("grid", false))
                problem = "Variable type not recognized for environment " + name;
        }
        if (!problem.isEmpty()) {
            context.report(problem);
            result = false;
            continue;
        }
        kelXMLElement* cellElement = element->getChild("CellSize");
        const float cellSize = cellElement ? float(cellElement->getFloatValue()) : 1.0f;
        // A grid environment has a layer on every site that can hold it.
        if (layerType == LAYER_GRID && tLoadBudget) {
            qint64 bytes = 0;
            for (ModelSiteImp* site : mSites) {
                int rows = 0;
                int columns = 0;
                if (!site->isCooler() && site->computeGridSize(cellSize, rows, columns))
                    bytes += qint64(rows) * qint64(columns) * kBytesPerLayerCell;
            }
            if (!tLoadBudget->charge(bytes)) {
                context.report(budgetMessage("Environment grid too large for ", name));
                result = false;
                continue;
            }
        }
        try {
            auto* environment = dynamic_cast<EnvironmentBase*>(
                addEnvironment(name, variableType, layerType, cellSize, -1));
            if (!environment) {
                context.report("Environment creation error for " + name);
                result = false;
                continue;
            }
            if (!environment->loadFromXML(element, context))
                result = false;
        } catch (const std::exception&) {
            result = false;
        }
    }
    return result;
}

void Model::setPtrParameterValues(kelStringVector* errors)
{
    // Names of sites, species, traits and environments that were read before
    // their objects existed are looked up now.
    ModelParameterOwners::bindPendingNames(this, *errors);
    kelValueManager* manager = this;
    for (ModelFunction* function : std::vector<ModelFunction*>(sLoadingModelFunctions))
        function->setPtrValue(manager);
}

void Model::linkParameters(kelStringVector* errors)
{
    for (TempLinkedParamValue& group : mPendingLinks)
        group.linkMembers(this, *errors);
    mPendingLinks.clear();
}

kelValue* Model::createValueFromXML(kelXMLElement* element)
{
    if (!element)
        return nullptr;
    if (kelXMLElement* functionElement = element->getChild("ModelFunction")) {
        kelXMLElement* type = functionElement->getChild("Type");
        if (!type)
            return nullptr;
        std::unique_ptr<ModelFunction> function(
            ModelFunction::makeModelFunction(type->getText(), this));
        if (!function)
            return nullptr;
        function->loadFunctionXML(functionElement);
        return function.release();
    }
    if (kelXMLElement* valueElement = element->getChild("ModelValue")) {
        kelXMLElement* type = valueElement->getChild("Type");
        kelValue* value =
            type ? ModelFunction::makeValueOfType(type->getText(), kelString(), kelString(), this)
                 : nullptr;
        if (value)
            value->configureWithXML(valueElement, this);
        return value;
    }
    return kelValueManager::createValueFromXML(element);
}

} // namespace Vantor
