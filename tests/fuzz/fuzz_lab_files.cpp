// A lab's files as the experiment loader reads them without a window: the
// demo lab (its experiment "Meadow" and model) is copied as the module "lab",
// and the input's files are laid over it, each beginning with a line
// "== <path>" below the base folder's "labs" ("kelProps.xml",
// "lab/interface_files.xml", "lab/Meadow/interface.xml", "lab/scenes.xml",
// "lab/exps.xml", ...; a path that climbs out is passed over). Then the
// loader's headless steps run on it: the application's and the
// interface files' properties, the experiment chosen, the interface files
// listed and read, the scene list and scenes, the models the files list, the
// statistics, combo actions, scripts and output logs. What they made goes
// before the next input, and the server addresses are pointed at the closed
// port again, whatever the properties said.
#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "app/core/modelmanager.h"
#include "app/core/nuveloapp.h"
#include "app/core/statloader.h"
#include "app/core/statowner.h"
#include "app/core/tabledataformatter.h"
#include "app/top/experimentloader.h"
#include "app/ui/scenes.h"
#include "engine/core/model.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/appfuzz.h"

#include <QDir>

#include <memory>
#include <vector>

namespace {

// Writes each "== <path>" section of the input below the labs folder.
void writeLab(const kelString& labs, const kelString& input)
{
    const kelString marker = "== ";
    for (const kelString& section : kelString::splitAt("\n" + input, "\n" + marker)) {
        const int end = section.indexOf('\n');
        const kelString path = (end < 0 ? section : section.left(end)).trimmed();
        if (path.isEmpty() || path.size() > 128 || path.startsWith("/") || path.indexOf("..") >= 0 ||
            path.indexOf('\\') >= 0)
            continue;
        appfuzz::writeBytes(labs + "/" + path, end < 0 ? kelString() : section.mid(end + 1));
    }
}

void loadProperties(const kelString& path)
{
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(path));
    if (root)
        kelProperty::loadProperties(root.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const appfuzz::Folders& folders = appfuzz::setUp();
    const kelString labs = folders.base + "/labs";
    QDir(folders.module.toQString()).removeRecursively();
    kelFileUtils::copyFolder(KEL_FUZZ_DEMO_LAB, folders.module, true);
    kelTextFile::writeTextFile(labs + "/kelProps.xml", "<Properties/>");
    writeLab(labs, fuzzText(data, size));
    {
        loadProperties(labs + "/kelProps.xml");
        nuvelo::NuveloApp::setCurrentModulePath(folders.module);
        kelString experiment;
        std::unique_ptr<kelXMLElement> exps(kelXMLDocument::loadRootElement(folders.module + "/exps.xml"));
        if (exps)
            experiment = exps->getChildText("Exp");
        if (experiment.isEmpty() || experiment.indexOf('/') >= 0 || experiment.indexOf("..") >= 0)
            experiment = "Meadow";
        const kelString experimentPath = folders.module + "/" + experiment;

        nuvelo::ExperimentLoader loader;
        std::vector<std::unique_ptr<kelXMLElement>> roots;
        for (kelXMLElement* root : loader.loadInterfaceFiles(folders.module, experiment))
            roots.emplace_back(root);
        std::vector<kelXMLElement*> elements;
        for (const auto& root : roots) {
            elements.push_back(root.get());
            if (kelXMLElement* properties = root->getChild("kelProperties"))
                kelProperty::loadProperties(properties);
        }
        nuvelo::loadSceneList(folders.module + "/scene_list.xml");
        bool scenes = false;
        for (kelXMLElement* element : elements)
            scenes = loader.loadSceneFiles(element, experimentPath) || scenes;
        if (!scenes)
            loader.loadSceneFiles(nullptr, experimentPath);

        nuvelo::ModelManager models;
        std::vector<kelXMLElement*> containers = elements;
        if (!models.loadModelList(containers, experimentPath)) {
            kelStringVector errors;
            auto* model = new Vantor::Model();
            if (model->loadModel(experimentPath + "/model.xml", &errors))
                models.addModel("Lab", model, true);
            else
                delete model;
        }
        nuvelo::StatOwner stats;
        for (kelXMLElement* element : elements) {
            nuvelo::StatLoader::loadStats(&stats, element);
            kelComboAction::loadAll(element);
            nuvelo::Script::loadAll(element);
            nuvelo::TableDataFormatter::createFromXML(element);
        }
        nuvelo::TableDataFormatter::deleteAll();
        kelComboAction::deleteAll();
        nuvelo::clearScenes();
    }
    appfuzz::pointServersAtClosedPort();
    appfuzz::finishInput();
    return 0;
}
