// The interface actions of the population views: the landscape's and the
// sequence comparator's own actions (handed to their action tables), the
// crossing tool's creation, the info windows, the global mouse mode and the
// pen colour.
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/core/modelreadgate.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/infowindow.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/landscapeactions.h"
#include "app/ui/population/sequencecomparator.h"
#include "app/ui/population/sequencecomparatoractions.h"
#include "app/ui/population/zuveeroro.h"
#include "engine/core/species.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/keltextimageinfo.h"
#include "toolkit/views/kelviewable.h"

#include <memory>

namespace nuvelo {

int UIActionPerformer::landscapeAction(Action& action)
{
    return LandscapeActions::perform(action);
}

int UIActionPerformer::sequenceComparatorAction(Action& action)
{
    return SequenceComparatorActions::perform(action);
}

int UIActionPerformer::createZuveREroro(Action& action)
{
    // The creation reports success as true, while actions report it as 0, hence the reversal.
    return ZuveREroro::createZuveREroro(action.getParam("name"), action.getParam("species"),
                                        action.getParam("trait"), action.getParam("model"))
               ? 0
               : 1;
}

int UIActionPerformer::setInfoWindowConfig(Action& action)
{
    // Sets one configuration for the InfoWindow class as a whole, not for a particular window. The
    // text is not checked here, and the action always succeeds.
    InfoWindow::setCurrentConfiguration(action.getParam("config"));
    return 0;
}

int UIActionPerformer::deleteInfoWindow(Action& action)
{
    const kelString id = action.getParam("id").trimmed();
    bool ok = false;
    const int number = id.toInt(&ok);
    // Both "all" in any case and a negative number such as "-1" delete every window. Testing ok
    // first keeps a text that could not be read from being judged as a number.
    if (id.toLower() == "all" || (ok && number < 0)) {
        InfoWindow::deleteAll();
        return 0;
    }
    // A text that is no number counts as 0, which no window has.
    return InfoWindow::deleteNumber(ok ? number : 0) ? 0 : 1;
}

int UIActionPerformer::configureNucleotides(Action& action)
{
    // A named comparator supplies whichever of the species, index and
    // sequence name is not given.
    const kelString landscape = action.getParam("landscape", true);
    kelString species = action.getParam("species", true);
    kelString index = action.getParam("index", true);
    kelString sequenceName = action.getParam("sequencename", true);
    // May be null, in which case the texts are sent on just as given, empty ones included.
    SequenceComparator* comparator = SequenceComparatorActions::comparatorOf(action);
    if (comparator) {
        // A comparator can be without a reference species; the name "none" is then sent in its
        // place.
        Vantor::Species* reference = comparator->getReferenceSpecies();
        if (species.isEmpty())
            species = reference ? reference->getName() : kelString("none");
        // The index is kept as text so that a missing one can be told from a given "0", which must
        // not be replaced.
        if (index.isEmpty())
            index = kelString::fromInt(comparator->getPointerIndex());
        if (sequenceName.isEmpty())
            sequenceName = comparator->getSequenceName();
    }
    // Nothing is drawn here: the settings go out as texts and the receivers act on them. An empty
    // landscape is sent as "all", so leaving it out addresses every landscape instead of none.
    Broadcaster::broadcastGlobal("ConfigureNucleotideDrawing", action.getParam("model", true),
                                 {{"Species", species},
                                  {"Index", index},
                                  {"SequenceName", sequenceName},
                                  {"NucleotidesOn", action.getParam("drawnucleotides", true)},
                                  {"Landscape", landscape.isEmpty() ? kelString("all") : landscape}},
                                 3);
    return 0;
}

int UIActionPerformer::showSiteTraitValue(Action& action)
{
    kelString siteName = action.getParam("site", true);
    // The landscape is consulted only when no site is named, so a given site name always wins.
    if (siteName.isEmpty())
        if (auto* landscape = UiReadings::viewNamed<Landscape>(action, "landscape", "Landscape"))
            siteName = landscape->getSiteName();
    Vantor::VisibleModel* model = findModel(action.getParam("model", true));
    // Each step depends on the one before, so an unknown model, an empty name or an unknown site
    // all end in a null simulation site. The action then returns 0 without showing a box.
    Vantor::ModelSite* site = model && !siteName.isEmpty() ? model->getModelSite(siteName) : nullptr;
    Vantor::SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    if (!running)
        return 0;
    const kelString traits = action.getParam("trait", true);
    // A comma takes precedence: "a+b" is split into a and b, but "a,b+c" into a and "b+c". A
    // single name holding neither sign comes through whole.
    const char separator = traits.indexOf(',') < 0 && traits.indexOf('+') >= 0 ? '+' : ',';
    const kelString figures = action.getParam("sigfigs", true);
    // Three figures are used when sigfigs is not given; the last text names the parameter for
    // messages.
    const int precision = modelaction::figures(figures, 3, "showsitetraitvalue sigfigs");
    kelString text;
    for (const kelString& trait : kelString::split(traits, separator)) {
        if (!site->getTrait(trait)) {
            text = "Trait not defined in model: " + trait;
            continue;
        }
        if (!text.isEmpty())
            text.append("\n");
        text.append(trait + ": " + running->getTraitValueAsString(trait, precision));
    }
    kelTools::alert("Site Trait", text);
    return 0;
}

int UIActionPerformer::addLandscapeImage(Action& action)
{
    // Any view under the id is taken as a landscape, as labs have used it.
    auto* landscape = kelViewable::findViewableAs<Landscape>(action.getParam("landscape", true));
    const kelString siteName = action.getParam("site", true);
    LandscapeSiteData* record = landscape ? landscape->findSiteData(siteName) : nullptr;
    if (!record)
        return 1;
    // The pictures are drawn while the model steps: wait for its end.
    if (modelInStep(landscape->getVisibleModel()))
        return 2;
    const kelString clear = action.getParam("clearprevious", true);
    // Clearing is the usual case and has to be declined, for example with "false", to keep the
    // earlier pictures.
    if (clear.toBool(BoolReading::NotStartingWithF))
        record->clearImages();
    auto picture = std::make_unique<kelTextImageInfo>(nullptr);
    const kelString x = action.getParam("x", true);
    const kelString y = action.getParam("y", true);
    // Both coordinates are needed; with only one given, the picture goes to the centre of the
    // site's bounds. If the model or site is not found either, the position stays as constructed.
    if (!x.isEmpty() && !y.isEmpty()) {
        picture->setPosition(kelPosition(UiReadings::number(x), UiReadings::number(y)));
    } else {
        Vantor::VisibleModel* model = findModel(action.getParam("model", true));
        if (Vantor::ModelSite* site = model ? model->getModelSite(siteName) : nullptr)
            picture->setPosition(site->getLandscapeBounds().getCenter());
    }
    const kelString image = action.getParam("image", true);
    // An image wins over a label; the label is read only when no image is given.
    picture->isImage = !image.isEmpty();
    picture->content = picture->isImage ? image : action.getParam("label", true);
    // The record owns the picture from here on and the local pointer is null, so all its fields
    // must be filled in before this line.
    record->pictures.push_back(std::move(picture));
    landscape->setSiteData(record);
    landscape->update();
    return 0;
}

int UIActionPerformer::setMouseMode(Action& action)
{
    // The mode is set before the broadcast, so a receiver that asks for it gets the new one. The
    // mode is global, although the message names one model.
    kelTools::setMouseMode(action.getParam("mode", true).toLower());
    broadcast("MouseModeChanged", action.getParam("model", true));
    return 0;
}

int UIActionPerformer::setScribbleColor(Action& action)
{
    kelColor color;
    // A colour that cannot be read stops the action before anyone is told of a change.
    if (!UiReadings::namedColor(action, color))
        return 1;
    // The result is not used; asking for the tool ahead of the broadcast makes sure it exists when
    // the colour is announced, so the order has to stay.
    DrawTool::instance();
    broadcast("PenColorChanged", "ALL_MODELS", 0,
              {{"Red", kelString::fromFloat(color.red)},
               {"Green", kelString::fromFloat(color.green)},
               {"Blue", kelString::fromFloat(color.blue)}});
    return 0;
}

} // namespace nuvelo
