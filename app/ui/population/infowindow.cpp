/*
 * Opens and runs the floating windows that show one individual's picture and traits. open admits
 * one window per serial into openBySerial, and build then lays out picture, rows and placement
 * from a named configuration. A window stores a record, not a pointer to a living individual:
 * resolveIndividual searches by serial again at each use, except for a fossil, whose pointer is
 * fixed. Events refresh the window or, through closeGone, retire it once the individual is gone,
 * and closing_ makes a window on its way out ignore later events. A sequence row is an editor view
 * that works through its window.
 */
#include "app/ui/population/infowindow.h"

#include "app/core/labsession.h"
#include "app/core/modelmanager.h"
#include "app/core/modelreadgate.h"
#include "app/core/nuveloapp.h"
#include "app/ui/actionslider.h"
#include "app/ui/actiontextedit.h"
#include "app/ui/drawtool.h"
#include "app/ui/mainframe.h"
#include "app/ui/population/sequenceview.h"
#include "app/ui/textchoicebutton.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/core/visiblemodel.h"
#include "engine/population/sequence.h"
#include "engine/population/traitkinds.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace nuvelo {

namespace {

struct InfoWindowConfigurations
{
    std::map<kelString, std::unique_ptr<kelXMLElement>> byName;
};

std::map<kelString, std::unique_ptr<kelXMLElement>>& configurations()
{
    return LabSession::owned<InfoWindowConfigurations>(LabSession::Stage::Windows).byName;
}

// A plain static, apart from the configurations themselves: clearConfigurations leaves the chosen
// name as it is.
kelString& currentName()
{
    static kelString name = "default";
    return name;
}

// Keyed by the individual's serial. deleteAll, deleteNumber and closeGone take a window out of the
// map before it is deleted; the destructor does so for a window deleted in another way.
std::map<uint64_t, InfoWindow*>& openBySerial()
{
    // The lab's open info windows close with it.
    static auto* open = LabSession::keep(new std::map<uint64_t, InfoWindow*>(),
                                         [](auto&) { InfoWindow::deleteAll(); }, LabSession::Stage::Windows);
    return *open;
}

// Counts up and is not set back, so a number noted earlier cannot come to mean a newer window.
int& windowCounter()
{
    static int counter = 0;
    return counter;
}

// A label used as plain text: it is disabled, and its background is not filled, so what lies
// behind stays visible.
kelLabel* textBox(kelView* parent, const kelString& text, int hAlign, const kelRect& rect)
{
    auto* label = new kelLabel(parent, parent->getGraphicsTool(), text, parent->getFontName());
    label->setScreenRect(rect);
    label->setEnabled(false);
    label->setHorizontalAlignment(hAlign);
    if (kelBackgroundRenderer* background = label->getBackgroundRenderer())
        background->setFillBackground(false);
    label->show();
    return label;
}

// The trait a row shows: the species' own of that name; for a row named
// "energy" (any case) the species' energy trait, whatever its capitals.
Vantor::Trait* rowTrait(Vantor::Species* species, const kelString& name)
{
    if (!species)
        return nullptr;
    if (name.toLower() != "energy")
        return species->getTrait(name);
    for (Vantor::Trait* trait : species->getAllTraits()) {
        if (trait && trait->getName().toLower() == "energy")
            return trait;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- configurations

void InfoWindow::addConfigurations(const std::vector<kelXMLElement*>& elements)
{
    for (const kelXMLElement* element : elements) {
        if (!element)
            continue;
        const kelString name = element->getChildText("ConfigName");
        // A name read again replaces and frees the earlier element, so a pointer obtained from
        // configuration() must not be kept across this call. The clone leaves the caller's element
        // untouched.
        configurations()[name].reset(element->clone());
    }
}

void InfoWindow::clearConfigurations()
{
    configurations().clear();
}

// An empty name stands for the current configuration. The result is null when there is none of
// that name, and open answers such a null by opening nothing.
const kelXMLElement* InfoWindow::configuration(const kelString& name)
{
    const auto found = configurations().find(name.isEmpty() ? currentName() : name);
    return found == configurations().end() ? nullptr : found->second.get();
}

void InfoWindow::setCurrentConfiguration(const kelString& name)
{
    currentName() = name;
}

const kelString& InfoWindow::currentConfiguration()
{
    return currentName();
}

// The configuration lists the exceptions: a species not named in a SkipSpecies element is shown.
// An unknown configuration shows no species.
bool InfoWindow::showsSpecies(const kelString& configName, const kelString& species)
{
    const kelXMLElement* config = configuration(configName);
    if (!config)
        return false;
    kelXMLElementVector skipped;
    config->getChildrenWithTags(skipped, "SkipSpecies");
    for (const kelXMLElement* skip : skipped) {
        if (skip->getText() == species)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- open windows

InfoWindow* InfoWindow::openFor(kelGraphicsTool* tool, const kelXMLElement* configuration,
                                Vantor::VisibleModel* model, const kelPosition& screenPosition,
                                const UIIndividual& record, Vantor::SimulationSite* site)
{
    return open(tool, configuration, model, screenPosition, record, site, nullptr);
}

InfoWindow* InfoWindow::openForFossil(kelGraphicsTool* tool, const kelXMLElement* configuration,
                                      Vantor::VisibleModel* model,
                                      const kelPosition& screenPosition,
                                      const UIIndividual& record, Vantor::SimulationSite* site)
{
    // A null fossil means a living individual to open, so without this test the window would
    // search the site instead of showing the record.
    if (!record.getIndividual())
        return nullptr;
    return open(tool, configuration, model, screenPosition, record, site, record.getIndividual());
}

void InfoWindow::closeFossilWindows(Vantor::Individual* fossil)
{
    // The numbers are gathered first because deleteNumber erases from the map that this loop
    // walks.
    std::vector<int> numbers;
    for (const auto& entry : openBySerial()) {
        if (fossil && entry.second->fossil_ == fossil)
            numbers.push_back(entry.second->number_);
    }
    for (int number : numbers)
        deleteNumber(number);
}

InfoWindow* InfoWindow::open(kelGraphicsTool* tool, const kelXMLElement* configuration,
                             Vantor::VisibleModel* model, const kelPosition& screenPosition,
                             const UIIndividual& record, Vantor::SimulationSite* site,
                             Vantor::Individual* fossil)
{
    // An individual that already has a window gets no second one: the old window stays and the
    // result is null. A serial of 0 counts as no individual. These tests come before deleteAll, so
    // a refused request closes nothing.
    if (!configuration || !record.getSerial() || openBySerial().count(record.getSerial()))
        return nullptr;
    // The configuration being opened decides whether others stay open.
    if (!configuration->getChildFlag("ShowMultiple", true))
        deleteAll();
    if (NuveloApp* app = NuveloApp::instance())
        app->stopSimulation(model);
    // The constructor takes a non-const element, so it is given a clone, which is freed when this
    // method returns.
    std::unique_ptr<kelXMLElement> element(configuration->clone());
    auto* window = new InfoWindow(MainFrame::instance(), tool, element.get(), record, site, model);
    openBySerial()[record.getSerial()] = window;
    // Has to be set before build, which calls resolveIndividual for the picture and the rows;
    // otherwise a fossil would be looked for among the living.
    window->fossil_ = fossil;
    window->build(configuration, screenPosition);
    return window;
}

void InfoWindow::deleteAll()
{
    // The map is emptied before the first delete, because the destructor erases its window from it
    // and would disturb a loop over it. The clear is needed since a moved-from map has unspecified
    // contents.
    const std::map<uint64_t, InfoWindow*> open = std::move(openBySerial());
    openBySerial().clear();
    for (const auto& entry : open) {
        entry.second->closing_ = true;
        delete entry.second;
    }
}

// Leaves the loop straight after the erase, since the iterator then points at a removed entry.
// False means that no open window has this number.
bool InfoWindow::deleteNumber(int number)
{
    for (const auto& entry : openBySerial()) {
        if (entry.second->number_ == number) {
            InfoWindow* window = entry.second;
            openBySerial().erase(entry.first);
            window->closing_ = true;
            delete window;
            return true;
        }
    }
    return false;
}

InfoWindow* InfoWindow::windowFor(uint64_t serial)
{
    const auto found = openBySerial().find(serial);
    return found == openBySerial().end() ? nullptr : found->second;
}

// A snapshot in the order of the serials, so the caller can close windows while walking it, though
// the pointers to those it closes are then dead.
std::vector<InfoWindow*> InfoWindow::openWindows()
{
    std::vector<InfoWindow*> out;
    for (const auto& entry : openBySerial())
        out.push_back(entry.second);
    return out;
}

// ---------------------------------------------------------------- window

InfoWindow::InfoWindow(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element,
                       const UIIndividual& record, Vantor::SimulationSite* site,
                       Vantor::VisibleModel* model)
    : FloatingWindow(parent, tool, element), record_(record), site_(site), model_(model)
{
    addType("InfoWindow");
    number_ = ++windowCounter();
    const kelString channel = model ? model->getModelName() : kelString();
    for (const char* name : {"IndividualListChanged", "ModelEvent", "IndividualTraitSet",
                             "SimulationReset"})
        listenTo(name, channel);
}

InfoWindow::~InfoWindow()
{
    auto& open = openBySerial();
    const auto found = open.find(record_.getSerial());
    // Comparing with this matters after closeGone: between that call and the delayed delete, a new
    // window may have taken the same serial, and its entry must stay.
    if (found != open.end() && found->second == this)
        open.erase(found);
}

// Scans the site's living individuals at each call, because a pointer kept from before could
// outlive its individual. Null means that it is no longer among them or that there is no site. The
// fossil is answered first, so a living individual with the same serial cannot take its place.
Vantor::Individual* InfoWindow::resolveIndividual() const
{
    if (fossil_)
        return fossil_;
    if (!site_)
        return nullptr;
    for (Vantor::Individual* individual : Vantor::livingIndividuals(site_)) {
        if (individual->getSerial() == record_.getSerial())
            return individual;
    }
    return nullptr;
}

void InfoWindow::build(const kelXMLElement* config, const kelPosition& at)
{
    const kelString key = config->getChildText("DrawScaleIndex");
    // Three cases: no DrawScaleIndex element gives '9', an empty one gives the backquote, and
    // otherwise the first character counts, so "12" gives '1'.
    drawKey_ = config->getChild("DrawScaleIndex") ? (key.isEmpty() ? '`' : key.at(0)) : '9';
    // A DefaultTitle element wins over the species name even when it is empty; a Title in the
    // matching Species entry replaces either one below.
    kelString title = config->getChild("DefaultTitle") ? config->getChildText("DefaultTitle")
                                                       : record_.getSpeciesName();
    sigFigs_ = config->getChildInt("SigFigs", 3);
    width_ = config->getChildInt("Width", 300);
    showImage_ = config->getChildFlag("ShowImage", false);
    minImageSize_ = config->getChildInt("MinImageHeight", 0);
    setWindowTitle(title.toQString());

    // Gives the height of the picture, or 0 when none is shown, and so the top of the first row.
    // The width is passed in because the window gets its final rectangle only at the end of this
    // method.
    int height = updateImage(width_);
    kelXMLElementVector species;
    config->getChildrenWithTags(species, "Species");
    for (const kelXMLElement* entry : species) {
        // The first Species entry of the right name decides the rows; without one the window is as
        // high as its picture.
        if (entry->getChildText("Name") != record_.getSpeciesName())
            continue;
        if (const kelXMLElement* own = entry->getChild("Title"))
            setWindowTitle(own->getText().toQString());
        height = buildRows(entry, height) + 5;
        break;
    }
    contentHeight_ = height;

    // Placement: centred over the individual, above it unless that leaves
    // less than 30 pixels to the top, and 30 pixels clear of the sides.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int w = width_, h = height;
    int left = int(at.x - float(w / 2));
    // For a window 300 wide on a screen 1920 wide, left stays between 30 and 1590: an individual
    // at x 100 gives -50, raised to 30. On a screen too narrow for both margins, the outer max
    // keeps the left one.
    left = std::max(30, std::min(left, screen.width() - w - 30));
    const std::vector<kelString>& names = record_.normalList(record_.lastDrawnKey);
    const float g =
        names.empty() ? -1.f : DrawTool::instance()->getImageSize(names.front()).y;
    // Here g is the height of the individual's picture on screen. With h 200 and g 40, an
    // individual at y 300 gives 300 - 200 - 20 - 10 = 70, which is kept. At y 150 the result is
    // -80, so the window goes below instead, at 20 + 150 + 20 + 10 = 200.
    int top = int(at.y - float(h) - g / 2.f - 10.f);
    if (top < 30)
        top = int(g / 2.f + at.y + 20.f + 10.f);
    setScreenRect(kelRect(float(left), float(left + w), float(top), float(top + h), false));
    show();
}

// Lays the Trait entries out from top to bottom. y is the top of the next row, and the value
// returned is the bottom of the last one, from which build gets the window height. The individual
// is resolved once for the whole pass, and it may be null.
int InfoWindow::buildRows(const kelXMLElement* species, int y)
{
    kelView* pane = this;
    const int w = width_;
    // The row height follows the window's font: a text height of 14 gives rows of 24 pixels.
    const int h = int(getGraphicsTool()->getTextSize("TestStringy", getFontName()).y) + 10;
    Vantor::Individual* individual = resolveIndividual();
    Vantor::Species* owner = record_.getSpecies();
    kelXMLElementVector traits;
    species->getChildrenWithTags(traits, "Trait");
    for (const kelXMLElement* trait : traits) {
        const kelString name = trait->getChildText("Name");
        // Four lower-case letters decide the kind, so "Discrete" and "disc" both give "disc", and
        // "Sequence" gives "sequ".
        const kelString type = trait->getChildText("Type").left(4).toLower();
        // The configuration and the species must both allow editing. This also guarantees that
        // owner is not null in the editing branches below.
        const bool editable =
            trait->getChildFlag("Editable", false) && owner && owner->isTraitEditable(name);
        // The arguments are left, right, top, bottom; the label takes the left half of the window
        // and the value the right half.
        const kelRect labelRect(0.f, float(w / 2), float(y), float(y + h), false);
        const kelRect valueRect(float(w / 2), float(w), float(y), float(y + h), false);
        if (type != "sequ")
            textBox(pane, name + ": ", 2, labelRect);
        if (!editable) {
            kelString value;
            // A trait the species does not have shows no value (the engine
            // answers a sentinel number for it).
            Vantor::Trait* shown = individual ? rowTrait(owner, name) : nullptr;
            if (shown && type == "disc") {
                value = individual->getDiscreteTraitValue(shown);
            } else if (shown && type == "quan") {
                // A read-only number uses the row's own SigFigs, 4 by default, while an edit field
                // gets the window's sigFigs_, 3 by default.
                value = kelTools::formatSignificant(individual->getQuantTraitValue(shown),
                                                    trait->getChildInt("SigFigs", 4));
                const kelString units = trait->getChildText("Units");
                if (!units.isEmpty())
                    value += " " + units;
            }
            textBox(pane, value, 1, valueRect);
            y += h;
            continue;
        }
        const kelRect editRect(float(w / 2), float(w - 10), float(y), float(y + h), false);
        if (type == "disc") {
            auto* button = new TextChoiceButton(pane, this, name);
            button->setFocusPolicy(Qt::NoFocus);
            std::vector<kelChoiceItem> items;
            Vantor::Trait* definition = owner->getTrait(name);
            Vantor::DiscreteTrait* discrete = definition ? definition->asDiscreteTrait() : nullptr;
            // A trait that is not discrete leaves the list empty, so the button has nothing to
            // offer.
            if (discrete) {
                for (const kelString& state : discrete->getStates())
                    items.emplace_back(state, state);
            }
            button->setItems(items, individual ? individual->getDiscreteTraitValue(name) : "");
            button->setScreenRect(editRect);
            button->show();
            // Filed by trait name so that itemChosen can find the button again through choiceFor.
            choices_[name] = button;
            y += h;
        } else if (type == "quan") {
            // Bound to the window's model, the edit sets the value it is
            // given back into the individual (on Return and on leaving it).
            ModelManager* manager = ModelManager::instance();
            const kelString modelId = manager && model_ ? manager->getModelId(model_) : kelString();
            kelXMLElement bound("TraitTextEdit");
            bound.addChild(new kelXMLElement("ModelId", modelId));
            auto* edit = new TraitTextEdit(pane, name, individual, site_, model_, sigFigs_,
                                           modelId.isEmpty() ? nullptr : &bound);
            edit->setScreenRect(editRect);
            edit->show();
            y += h + 5;
        } else if (type == "sequ") {
            Vantor::Sequence* sequence = owner->getSequence(name);
            if (!sequence || !individual)
                continue;
            auto* editor = new InfoWindowSequenceEditor(this, getGraphicsTool(), sequence, name);
            editor->setUp(kelPosition(0.f, float(y)), individual->getSequence1(sequence),
                          sequence->isRNA());
            // The editor works out its own height for the window's width, and the next row starts
            // below it.
            const int height = editor->layoutFor(w);
            editor->setScreenRect(kelRect(0.f, float(w), float(y), float(y + height), false));
            editor->show();
            editors_.push_back(editor);
            y += height;
        }
    }
    return y;
}

// Redraws the picture and returns its height, or 0 when images are off, the model is in a step or
// the individual is gone; in those cases an earlier picture is left as it was. A negative width
// means the window's present width, which later refreshes use.
int InfoWindow::updateImage(int width)
{
    if (!showImage_ || modelInStep(model_))
        return 0;
    // The picture and the sequence copy are the individual's as it is now.
    Vantor::Individual* individual = resolveIndividual();
    if (!individual)
        return 0;
    if (width < 0)
        width = this->width();
    // Made at the first call and reused afterwards, so refreshes do not pile up child views.
    if (!imageView_) {
        imageView_ = new kelView(this, getGraphicsTool(), true);
        if (kelBackgroundRenderer* background = imageView_->getBackgroundRenderer())
            background->setFillBackground(false);
    }
    record_.setIndividual(individual);
    // The record holds its own copy of the sequence, so the copy is renewed before the record
    // works out its image names.
    if (!record_.sequenceName.isEmpty())
        record_.sequence = individual->getSequence1(record_.sequenceName);
    record_.updateImage(drawKey_);
    const std::vector<kelString>& names = record_.normalList(drawKey_);
    int w = minImageSize_, ht = minImageSize_;
    if (!names.empty()) {
        const kelPosition size = DrawTool::instance()->getImageSize(names.front());
        // minImageSize_ is a lower limit for both sides: with 60 and a picture of 40 by 80, the
        // view is 60 wide and 80 high. In a window 300 wide its left edge is then 150 - 30 = 120.
        w = std::max(minImageSize_, int(size.x));
        ht = std::max(minImageSize_, int(size.y));
    }
    const int left = width / 2 - w / 2;
    imageView_->setScreenRect(kelRect(float(left), float(left + w), 0.f, float(ht), false));
    if (kelBackgroundRenderer* background = imageView_->getBackgroundRenderer()) {
        // The old layers go first, or the new picture would be stacked on them. The names of the
        // list are drawn as layers with one common centre.
        background->clearImages(true);
        for (const kelString& name : names)
            background->addImage(imageView_, name, kelPosition(float(w / 2), float(ht / 2)), 0, 0);
    }
    imageView_->show();
    return ht;
}

TextChoiceButton* InfoWindow::choiceFor(const kelString& trait) const
{
    const auto found = choices_.find(trait);
    return found == choices_.end() ? nullptr : found->second;
}

// Called by a trait's choice button, whose name is the trait's name. The individual is resolved
// afresh, since it may have died while the window stood open; in that case the window closes
// instead of setting anything.
void InfoWindow::itemChosen(const kelString& buttonName, const kelString& itemId)
{
    if (buttonName.toLower().startsWith("seq"))
        return;
    auto* constructable = dynamic_cast<Vantor::ConstructableModel*>(model_);
    // A fossil is a record of the past: nothing to set.
    if (fossil_)
        return;
    Vantor::Individual* individual = resolveIndividual();
    if (!individual) {
        closeGone();
        return;
    }
    // A change the model refuses leaves the picture as it is and sends no broadcast.
    if (!constructable || modelInStep(model_) ||
        !constructable->setIndivDiscreteTraitValue(site_, individual, buttonName, itemId))
        return;
    Vantor::Species* owner = record_.getSpecies();
    if (TextChoiceButton* button = choiceFor(buttonName))
        button->setEnabled(owner && owner->isTraitEditable(buttonName));
    // The trait can change how the individual looks, so the picture is redrawn at the window's
    // present width.
    updateImage(-1);
    // No nested event loop here: the broadcast and a repaint are all.
    Broadcaster::broadcastGlobal("IndividualEvent", model_ ? model_->getModelName() : kelString());
    update();
}

// The closing_ test is needed because a window retired by closeGone still exists until its delayed
// delete and can receive events. During a model step nothing is read, so the check for a vanished
// individual waits for a later event. A trait change just refreshes the picture; other events lead
// to that check, from which fossils are exempt.
void InfoWindow::handleEvent(kelEvent event, Broadcaster* sender)
{
    FloatingWindow::handleEvent(event, sender);
    if (closing_)
        return;
    if (modelInStep(model_))
        return;
    if (event.isEvent("IndividualTraitSet")) {
        updateImage(-1);
        update();
        return;
    }
    if (!fossil_ && !resolveIndividual())
        closeGone();
}

void InfoWindow::closeGone()
{
    // The individual is gone: the window leaves the map now and is deleted
    // once the event that found it out has been handled.
    if (closing_)
        return;
    // Set before hide, so a further call returns at the test above and deletion is not requested
    // twice.
    closing_ = true;
    auto& open = openBySerial();
    const auto found = open.find(record_.getSerial());
    // Taking the window out of the map now frees the serial, so the same individual can be opened
    // again before this window is deleted.
    if (found != open.end() && found->second == this)
        open.erase(found);
    hide();
    deleteLater();
}

// A close by the user ends on the same path as a vanished individual: out of the map at once,
// deleted later.
void InfoWindow::onClose()
{
    FloatingWindow::onClose();
    closeGone();
}

// ---------------------------------------------------------------- sequence editor

InfoWindowSequenceEditor::InfoWindowSequenceEditor(InfoWindow* window, kelGraphicsTool* tool,
                                                   Vantor::Sequence* sequence,
                                                   const kelString& name)
    : kelView(window, tool, true), window_(window), sequence_(sequence), name_(name)
{
    if (kelBackgroundRenderer* background = getBackgroundRenderer())
        background->setFillBackground(false);
    // Both letter choices are made once, and setUp shows the one that fits the sequence. Their
    // names are what itemChosen recognises them by.
    dnaChoice_ = new TextChoiceButton(this, this, "DNAChoice");
    rnaChoice_ = new TextChoiceButton(this, this, "RNAChoice");
    std::vector<kelChoiceItem> dna, rna;
    for (const char* letter : {"A", "C", "G", "T"})
        dna.emplace_back(letter, letter);
    for (const char* letter : {"A", "C", "G", "U"})
        rna.emplace_back(letter, letter);
    dnaChoice_->setItems(dna, "A");
    rnaChoice_->setItems(rna, "A");
    view_ = new SequenceView(this, tool, kelColor(0.2f, 0.8f, 0.2f, 1.f),
                             kelColor(0.3f, 0.3f, 0.3f, 1.f));
}

void InfoWindowSequenceEditor::setUp(const kelPosition& position, const std::vector<char>& letters,
                                     bool rna)
{
    letters_ = letters;
    rna_ = rna;
    // The slider runs over the letter indexes: 12 letters give values 0 to 11 and 12 stops. An
    // empty sequence is given the single value 0, so the slider's XML stays valid.
    const int last = std::max(0, int(letters.size()) - 1);
    // The range is fixed in the slider's XML, so a new sequence needs a new slider. On the first
    // call the pointer may be null, which delete accepts.
    delete slider_;
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<ActionSlider><MinValue>0</MinValue><MaxValue>" + kelString::fromInt(last) +
        "</MaxValue><NumberOfValues>" + kelString::fromInt(last + 1) +
        "</NumberOfValues><InitialValue>0</InitialValue></ActionSlider>",
        false, false));
    auto* slider = new ActionSlider(this, element.get());
    slider_ = slider;
    QObject::connect(slider, &QSlider::valueChanged, this,
                     [this](int value) { sliderMovedTo(value); });
    dnaChoice_->setVisible(!rna);
    rnaChoice_->setVisible(rna);
    index_ = 0;
    const kelString text(QByteArray(letters.data(), int(letters.size())));
    view_->setSequence(text, index_);
    // The current letter is looked up only when there is one; with no letters the choice keeps the
    // items from the constructor.
    if (!letters.empty())
        getShownChoice()->setItems(
            rna ? std::vector<kelChoiceItem>{{"A", "A"}, {"C", "C"}, {"G", "G"}, {"U", "U"}}
                : std::vector<kelChoiceItem>{{"A", "A"}, {"C", "C"}, {"G", "G"}, {"T", "T"}},
            kelString(QByteArray(1, letters[0])));
    move(int(position.x), int(position.y));
}

// Stacks two heading lines, the sequence, the slider and the letter choice, and returns the height
// they need. With text height 14, slider height 20 and button height 24, the sequence lies at 43
// to 67, the slider at 77 and the button at 107 to 131; the result, 141, leaves 10 pixels below.
int InfoWindowSequenceEditor::layoutFor(int width)
{
    const int t = int(getGraphicsTool()->getTextSize("Texty", getFontName()).y);
    view_->setScreenRect(kelRect(5.f, float(width - 5), float(2 * t + 15), float(2 * t + 39), false));
    const int s = slider_ ? slider_->sizeHint().height() : 0;
    if (slider_)
        slider_->setGeometry(17, 2 * t + 49, std::max(0, width - 34), s);
    const int b = dnaChoice_->sizeHint().height();
    // Both buttons get the same place, since setUp shows just one of them.
    for (TextChoiceButton* button : {dnaChoice_, rnaChoice_})
        button->setGeometry(width / 2 - 30, 2 * t + 59 + s, 60, b);
    return 2 * t + 69 + s + b;
}

// Turns a slider position into a letter index by way of the slider's value range, dropping the
// fraction. With values 0 to 11, a position halfway along gives 5.5 and so index 5.
void InfoWindowSequenceEditor::sliderMovedTo(int position)
{
    auto* slider = static_cast<ActionSlider*>(slider_);
    // At least 1, because a sequence of one letter can leave the slider without a span, and steps
    // is a divisor.
    const int steps = std::max(1, slider->maximum() - slider->minimum());
    const float min = slider->minimumValue(), max = slider->maximumValue();
    int index = int((max - min) * float(position - slider->minimum()) / float(steps) + min);
    index = std::min(index, int(letters_.size()) - 1);
    // For an empty sequence the line above gives -1, which is raised to 0 here; the test below
    // then keeps letters_ from being read.
    index_ = std::max(0, index);
    if (!letters_.empty())
        getShownChoice()->setItems(
            rna_ ? std::vector<kelChoiceItem>{{"A", "A"}, {"C", "C"}, {"G", "G"}, {"U", "U"}}
                 : std::vector<kelChoiceItem>{{"A", "A"}, {"C", "C"}, {"G", "G"}, {"T", "T"}},
            kelString(QByteArray(1, letters_[size_t(index_)])));
    view_->setPointerIndex(index_);
    update();
}

void InfoWindowSequenceEditor::itemChosen(const kelString& buttonName, const kelString& itemId)
{
    if (buttonName != "DNAChoice" && buttonName != "RNAChoice")
        return;
    Vantor::Individual* individual = window_->resolveIndividual();
    auto* model = dynamic_cast<Vantor::ConstructableModel*>(window_->getRecord().getModel());
    if (!individual || !model || letters_.empty())
        return;
    // Works on a fresh copy and not on letters_, which may be out of date: writing that back would
    // undo changes made elsewhere since. The index test covers a sequence that has become shorter
    // than the slider's position.
    std::vector<char> edited = individual->getSequence1(sequence_);
    if (index_ >= int(edited.size()))
        return;
    // An empty choice is stored as the backquote character.
    edited[size_t(index_)] = itemId.isEmpty() ? '`' : itemId.at(0);
    if (!model->setIndivSequence1(individual, sequence_, edited))
        return;
    // Read back after the write, so the view shows what the individual now holds.
    letters_ = individual->getSequence1(sequence_);
    view_->setSequence(kelString(QByteArray(letters_.data(), int(letters_.size()))), index_);
    window_->updateImage(-1);
    Broadcaster::broadcastGlobal("IndividualEvent", window_->getRecord().getModel()
                                                        ? window_->getRecord().getModel()->getModelName()
                                                        : kelString());
}

void InfoWindowSequenceEditor::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    const kelColor black(0.f, 0.f, 0.f, 1.f);
    const float cx = float(width()) / 2.f;
    const kelPosition heading = tool->getTextSize("Texty", getFontName());
    // The heading texts are kept as labs have always shown them.
    tool->drawText(rna_ ? "RNA Sequence" : "DNASequence", getFontName(), 0, 3, false, &black,
                   kelPosition(cx, 5.f));
    // The second line starts one text height and 5 pixels below the first. For a text height of 14
    // the lines start at 5 and 24, above the sequence, which layoutFor puts at 43.
    tool->drawText("Index: " + kelString::fromInt(index_), getFontName(), 0, 3, false, &black,
                   kelPosition(cx, 10.f + heading.y));
}

} // namespace nuvelo
