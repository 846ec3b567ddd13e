/*
 * Evaluates expressions such as "ViewGeometry{view=v,dimension=w}" to text by calling a function
 * object registered under the name before the brace. setData only stores the expression; getData
 * parses it, calls the function and, when a "dh" argument names a data holder, writes the result
 * there as well. The functions read the state of the moment: the current landscape and its clicked
 * individual, views found by id, graph data, the environment, files. A failed lookup gives an
 * empty string, or "false" for a selection test, and no error. install makes an evaluator the one
 * kelDataHolder uses, and the destructor withdraws it.
 */
#include "app/top/dataholderfunction.h"

#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/ui/diagram/boxarrowdiagram.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/uiindividual.h"
#include "app/web/networkutils.h"
#include "engine/core/individual.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/keltabview.h"
#include "toolkit/views/kelviewable.h"

#include <cctype>
#include <cmath>

namespace nuvelo {

namespace {

using Arguments = DataHolderFunction::ArgumentMap;

// Used both to look up the species' trait and to read the value, so the two cannot differ in
// spelling.
const char* const kEnergyTraitName = "Energy";

// Short form of getArg for the functions below: a missing argument and an empty one both come back
// as an empty string.
kelString arg(const char* key, const Arguments& arguments)
{
    return DataHolderFunction::getArg(key, arguments);
}

// Turns a "sigfigs" argument into a number of figures through the shared range, with the caller's
// fallback: 4 for trait values, 3 for graph values and slopes.
int figuresOr(const kelString& text, int fallback)
{
    return kelTools::kFiguresRange.otherwise(fallback).cut(text, "Data-holder function sigfigs");
}

// Null both without a current landscape and without a clicked individual, so callers need a single
// test.
UIIndividual* clickedIndividual()
{
    Landscape* landscape = Landscape::current();
    return landscape ? landscape->getClickedIndividual() : nullptr;
}

// Answers "true" as soon as one of the named landscapes has a selected individual. Ids that match
// no landscape are passed over, so a list of unknown ids gives "false".
class LandscapeHasSelections : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        kelString list = arg("landscapes", arguments);
        if (list.isEmpty())
            list = arg("landscape", arguments);
        kelStringVector ids = kelString::split(list, ';');
        // Without a "landscapes" or "landscape" argument each argument value is taken as an id,
        // whatever its key. "LandscapeHasSelections{a}" therefore tests landscape a, since a part
        // without "=" is stored under the empty key.
        if (list.isEmpty()) {
            ids.clear();
            for (const auto& entry : arguments)
                ids.push_back(entry.second.trimmed());
        }
        for (const kelString& id : ids) {
            auto* landscape = kelViewable::findViewableAs<Landscape>(id.trimmed(), "Landscape");
            if (landscape && landscape->countSelectedIndividuals() > 0)
                return "true";
        }
        return "false";
    }
};

// Gives the view id of the page in front in a tab view. Exactly one argument is accepted, and its
// key does not matter: "ActiveTabView{tabs}" and "ActiveTabView{tabview=tabs}" ask for the same
// view.
class ActiveTabView : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        if (arguments.size() != 1)
            return kelString();
        kelString id = arg("tabview", arguments);
        if (id.isEmpty())
            id = arguments.begin()->second.trimmed();
        auto* tabs = kelViewable::findViewableAs<kelTabView>(id, "TabView");
        // A tab view without pages has no active page to ask for.
        if (!tabs || tabs->pageCount() == 0)
            return kelString();
        kelViewable* page = tabs->getPage(tabs->getActivePageIndex());
        return page ? page->getViewId() : kelString();
    }
};

class NetworkIsAvailable : public DataHolderFunction
{
public:
    // The configured network check of the process-wide network utility object.
    kelString evaluate(const Arguments&) const override
    {
        return kelNetworkUtils::instance()->isNetworkAvailable() ? "true" : "false";
    }
};

// Gives the picture of the clicked individual, as a file URL or, with "nameOnly", as the bare file
// name.
class ImagePathForClickedIndividual : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        Landscape* landscape = Landscape::current();
        // The landscape itself is needed below for its current key, so clickedIndividual is not
        // enough here.
        UIIndividual* record = landscape ? landscape->getClickedIndividual() : nullptr;
        if (!record)
            return kelString();
        const kelString scale = arg("drawScale", arguments);
        // Only the first character of "drawScale" counts; without the argument the landscape's
        // current key is used.
        const char key = scale.isEmpty() ? landscape->currentKey() : scale.at(0);
        // The update comes before the list is read, and both use the same key, so the list belongs
        // to the scale asked for.
        record->updateImage(key);
        const std::vector<kelString>& pictures = record->normalList(key);
        if (pictures.empty())
            return kelString();
        const kelString file = DrawTool::instance()->getImageFile(pictures.front());
        // An empty file name must not reach fileUrl, which would be asked to make a URL out of
        // nothing.
        if (!arg("nameOnly", arguments).toBool())
            return file.isEmpty() ? kelString() : kelFileUtils::fileUrl(file);
        // For "a/b/c.png" this gives "c.png"; a path without a slash gives an empty string.
        return file.indexOf('/') < 0 ? kelString() : file.afterLastChar('/', false);
    }
};

// Reads a trait of the clicked individual. The first letter of "traittype" chooses the kind, in
// either case: "d" for discrete, "q" for quantitative, anything else gives an empty string.
class TraitValueForClickedIndividual : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        UIIndividual* record = clickedIndividual();
        Vantor::Individual* individual = record ? record->getIndividual() : nullptr;
        if (!individual)
            return kelString();
        const kelString type = arg("traittype", arguments).toLower();
        const kelString name = arg("traitname", arguments);
        const int figures = figuresOr(arg("sigfigs", arguments), 4);
        // A discrete value is returned as the individual gives it; "sigfigs" applies to
        // quantitative values only.
        if (type.startsWith("d"))
            return individual->getDiscreteTraitValue(name);
        if (!type.startsWith("q"))
            return kelString();
        if (name.toLower() != "energy")
            return kelTools::formatSignificant(individual->getQuantTraitValue(name), figures);
        // The species' energy trait is the one that holds the role's name,
        // "Energy", however the content spells it.
        Vantor::Species* species = individual->getSpecies();
        // The trait is looked up first so that a species without one gives an empty string and not
        // a number.
        Vantor::Trait* energy = species ? species->getTrait(kEnergyTraitName) : nullptr;
        return energy ? kelTools::formatSignificant(individual->getQuantTraitValue(kEnergyTraitName), figures)
                      : kelString();
    }
};

// Gives the species name held by the clicked record; unlike the trait function it does not need
// the individual behind the record.
class SpeciesNameForClickedIndividual : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments&) const override
    {
        UIIndividual* record = clickedIndividual();
        return record ? record->getSpeciesName() : kelString();
    }
};

class CensusForClickedIndividual : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments&) const override
    {
        Landscape* landscape = Landscape::current();
        if (!landscape || !landscape->getClickedIndividual())
            return kelString();
        // The click is kept in model coordinates while censusAt is given screen coordinates, hence
        // the conversion.
        return kelString::fromInt(landscape->censusAt(landscape->modelToScreen(landscape->getClickedPosition())));
    }
};

// One entry of the current data set of a graph's data-set renderer.
bool dataSetValue(const Arguments& arguments, const kelString& column, const kelString& index,
                  float& value)
{
    // Each step of the chain passes null on, and dynamic_cast of null is null, so the one test of
    // set covers a missing graph, renderer, group or data set.
    auto* graph = kelViewable::findViewableAs<kelGraph>(arg("graph", arguments), "Graph");
    auto* renderer = graph ? dynamic_cast<kelDataSetRenderer*>(graph->findRenderer(arg("renderer", arguments)))
                           : nullptr;
    kelFloatDataSetGroup* group = renderer ? renderer->getCurrentDataSetGroup() : nullptr;
    kelFloatDataSet* set = group ? group->getCurrentDataSet() : nullptr;
    if (!set)
        return false;
    int columnIndex = -1;
    const kelString lower = column.trimmed().toLower();
    // Columns go by letter or by a number counted from 1: "x" is column 0 and "z" column 2, while
    // "2" becomes 1, the same column as "y". "0" becomes -1 and is refused below.
    if (lower == "x" || lower == "y" || lower == "z")
        columnIndex = lower.at(0) - 'x';
    else if (lower.isNumber())
        columnIndex = kelWholeRange(0, INT_MAX).of(lower) - 1;
    if (columnIndex < 0 || columnIndex >= set->columnCount())
        return false;
    kelFloatData* data = set->getColumn(columnIndex, false);
    bool ok = false;
    const int i = index.trimmed().toInt(&ok);
    // Entries count from 1 and index 0 stands for the value 0. With 5 entries, index 5 reads
    // element 4 and index 6 fails. The sign is tested before the cast to size_t, where a negative
    // number would turn into a huge one.
    if (!data || !ok || i < 0 || size_t(i) > data->size())
        return false;
    value = i == 0 ? 0.0f : data->getValues()[size_t(i - 1)];
    return true;
}

// Gives one graph value as text. "dataset" names the column within the current data set, not the
// data set itself.
class DataSetRendererValue : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        float value = 0.0f;
        if (!dataSetValue(arguments, arg("dataset", arguments), arg("index", arguments), value))
            return kelString();
        return kelTools::formatSignificant(value, figuresOr(arg("sigfigs", arguments), 3));
    }
};

// Gives the slope between two entries of the current data set, taking x from its first column and
// y from its second.
class DataSetRendererSlope : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        const kelString first = arg("index1", arguments);
        const kelString second = arg("index2", arguments);
        if (first.isEmpty() || second.isEmpty())
            return kelString();
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // One unreadable coordinate is enough to give up, so the arithmetic below works only on
        // four values that were read.
        if (!dataSetValue(arguments, "x", first, x1) || !dataSetValue(arguments, "y", first, y1) ||
            !dataSetValue(arguments, "x", second, x2) || !dataSetValue(arguments, "y", second, y2))
            return kelString();
        if (x2 - x1 < 1e-7f)
            return "INF";
        // From (2, 10) to (4, 16) this is 6 / 2 = 3. Equal x values have already returned, so the
        // divisor is not zero.
        const float slope = (y2 - y1) / (x2 - x1);
        return kelTools::formatSignificant(slope, figuresOr(arg("sigfigs", arguments), 3));
    }
};

class EnvVarValue : public DataHolderFunction
{
public:
    // Only variables that say nothing about secrets or the machine's set-up.
    kelString evaluate(const Arguments& arguments) const override
    {
        const kelString name = arg("var", arguments);
        if (name != "HOME" && name != "USER" && name != "USERNAME" && name != "LANG" && name != "TZ")
            return kelString();
        // An unset variable reads as empty, so the caller cannot tell it from a name that is not
        // on the list.
        return kelString(qgetenv(name.constData()));
    }
};

// Joins the parts of "strings" without a separator: "a;b;c" gives "abc". A comma cannot be part of
// the text, because getData has already split the arguments at commas.
class JoinStrings : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        kelString joined;
        for (const kelString& part : kelString::split(arg("strings", arguments), ';'))
            joined += part;
        return joined;
    }
};

class TextFile : public DataHolderFunction
{
public:
    // Read as plain text or a compressed envelope; an enciphered file stays
    // closed (no key is given).
    kelString evaluate(const Arguments& arguments) const override
    {
        // Macros are expanded before the path is confined, so the check applies to the path that
        // is then read. An empty path means it was refused.
        const kelString path =
            ContentFolders::confinedPath(kelDataHolder::expandMacros(arg("path", arguments)),
                                         ContentFolders::Use::Read, nuvelo::Action::Origin::InstalledContent);
        kelString text;
        if (path.isEmpty() || !kelTextFile::readTextFile(path, text))
            return kelString();
        return text;
    }
};

// Gives the text of a diagram found by its id; "format" is handed to the diagram, which decides
// what it means.
class BoxArrowDiagramConnections : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        auto* diagram = kelViewable::findViewableAs<BoxArrowDiagram>(arg("id", arguments), "BoxArrowDiagram");
        return diagram ? diagram->getDiagram(arg("format", arguments), true) : kelString();
    }
};

// Gives one edge or extent of a view's screen rectangle as a whole number.
class ViewGeometry : public DataHolderFunction
{
public:
    kelString evaluate(const Arguments& arguments) const override
    {
        const kelString id = arg("view", arguments);
        kelViewable* view = id.isEmpty() ? nullptr : kelViewable::findViewable(id);
        if (!view)
            return kelString();
        kelString dimension = arg("dimension", arguments);
        if (dimension.isEmpty())
            dimension = arg("dim", arguments);
        if (dimension.isEmpty())
            return kelString();
        const kelRect rect = view->getScreenRect();
        float value = 0.0f;
        // Only the first letter counts, and it must be lower case: "w" and "width" are the same,
        // "Width" gives an empty string.
        switch (dimension.at(0)) {
        case 'l': value = rect.min.x; break;
        case 't': value = rect.min.y; break;
        case 'r': value = rect.max.x; break;
        case 'b': value = rect.max.y; break;
        case 'w': value = rect.max.x - rect.min.x; break;
        case 'h': value = rect.max.y - rect.min.y; break;
        default: return kelString();
        }
        // The cast cuts towards zero: a view from x = 10 to x = 110.5 is 100.5 wide and gives
        // "100".
        return kelString::fromInt(int(value));
    }
};

} // namespace

DataHolderFunction::~DataHolderFunction() = default;

// The key is trimmed and lowered because getData stores keys in lower case; "drawScale" is found
// under "drawscale". Code that fills an ArgumentMap itself must use lower-case keys too.
kelString DataHolderFunction::getArg(const kelString& key, const ArgumentMap& arguments)
{
    const auto found = arguments.find(key.trimmed().toLower());
    return found == arguments.end() ? kelString() : found->second.trimmed();
}

DataHolderFunctionEvaluator::DataHolderFunctionEvaluator() : kelDataHolder(kelString(), kelString(), false)
{
    // The map takes ownership of the function; order_ keeps the names in order of registration for
    // functionNames. A name added twice would replace the function but be listed twice.
    auto add = [this](const char* name, DataHolderFunction* function) {
        functions_[name].reset(function);
        order_.emplace_back(name);
    };
    add("LandscapeHasSelections", new LandscapeHasSelections);
    add("ActiveTabView", new ActiveTabView);
    add("NetworkIsAvailable", new NetworkIsAvailable);
    add("ImagePathForClickedIndividual", new ImagePathForClickedIndividual);
    add("TraitValueForClickedIndividual", new TraitValueForClickedIndividual);
    add("SpeciesNameForClickedIndividual", new SpeciesNameForClickedIndividual);
    add("CensusForClickedIndividual", new CensusForClickedIndividual);
    add("DataSetRendererValue", new DataSetRendererValue);
    add("DataSetRendererSlope", new DataSetRendererSlope);
    add("EnvVarValue", new EnvVarValue);
    add("JoinStrings", new JoinStrings);
    add("TextFile", new TextFile);
    add("BoxArrowDiagramConnections", new BoxArrowDiagramConnections);
    add("ViewGeometry", new ViewGeometry);
}

DataHolderFunctionEvaluator::~DataHolderFunctionEvaluator()
{
    // Only the evaluator still installed clears the pointer, so destroying an older one leaves a
    // newer one in place.
    if (kelDataHolder::sFunctionEvaluator == this)
        kelDataHolder::sFunctionEvaluator = nullptr;
}

void DataHolderFunctionEvaluator::install()
{
    // Replaces whichever evaluator was installed. No ownership passes, so this object must outlive
    // its use through kelDataHolder, or be destroyed to withdraw itself.
    kelDataHolder::sFunctionEvaluator = this;
}

kelStringVector DataHolderFunctionEvaluator::functionNames() const
{
    return order_;
}

void DataHolderFunctionEvaluator::setData(const kelString& text)
{
    // Nothing is parsed or checked here; getData does both on each call, so its result follows the
    // state at that time.
    expression_ = text;
}

kelString DataHolderFunctionEvaluator::getData()
{
    const kelString& text = expression_;
    kelString name;
    kelString argumentText;
    const int open = text.lastIndexOf("{");
    // "JoinStrings{strings=a;b}" has 24 characters and its brace at 11: the name is the first 11
    // characters and the arguments are the 24 - 11 - 2 = 11 from position 12. Without braces the
    // name stays empty and matches no function.
    if (text.indexOf('{') >= 0 && text.endsWith('}')) {
        name = text.left(open);
        const int first = text.indexOf('{');
        argumentText = text.mid(first + 1, text.size() - first - 2);
    }
    const auto found = functions_.find(name);
    if (found == functions_.end())
        return kelString();
    // One leading character that is neither letter nor digit is dropped, such as the space in "{
    // view=v}". The cast is needed because isalnum is undefined for negative char values.
    if (!argumentText.isEmpty() && !std::isalnum(static_cast<unsigned char>(argumentText.at(0))))
        argumentText = argumentText.mid(1);
    DataHolderFunction::ArgumentMap arguments;
    for (const kelString& part : kelString::split(argumentText, ',')) {
        // Empty braces must leave the map empty, since some functions count or list their
        // arguments.
        if (part.isEmpty() && argumentText.isEmpty())
            continue;
        const int equals = part.indexOf('=');
        const kelString key = equals < 0 ? kelString() : part.left(equals).toLower();
        // The value runs from the first "=" to the end of the part, so "a=b=c" stores "b=c" under
        // "a". A repeated key keeps the last value, and so do parts without "=", which share the
        // empty key.
        arguments[key] = equals < 0 ? part : part.mid(equals + 1);
    }
    const kelString result = found->second->evaluate(arguments);
    const kelString holder = DataHolderFunction::getArg("dh", arguments);
    // The holder is written even when the result is empty, so an old value does not stay behind
    // after a failed lookup.
    if (!holder.isEmpty())
        kelDataHolder::setDataHolderValue(holder, result);
    return result;
}

} // namespace nuvelo
