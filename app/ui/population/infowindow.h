// InfoWindow: a small floating window that shows one individual: its picture
// and one row per configured trait, each a label and either the value or an
// editor (a choice of discrete values, a text field for a quantitative value,
// or a nucleotide editor for a sequence).
//
// What a window shows comes from named configurations (the lab's
// "InfoWindow" elements), one of which is current. Opening a window stops the
// run of the individual's model and starting a run closes every window, so a
// window shows an individual that does not change under it.
//
// Individuals: a window keeps a copy of the on-screen record and names its
// individual by serial. It resolves the individual in its site afresh at
// every edit, and closes itself when a model event finds it gone. A window
// of a fossil shows the fossil record's copy instead and closes with it. The open
// windows are kept by serial, at most one per individual.
//
// Ownership: the configurations are owned copies; each window deletes itself
// when it is closed and leaves the map of open windows then. Its rows,
// editors and picture are its children. Main thread only.
#pragma once

#include "app/ui/floatingwindow.h"
#include "app/ui/population/uiindividual.h"
#include "toolkit/views/kelchoicebutton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QSlider;
class kelLabel;

namespace Vantor {
class Individual;
class Sequence;
class SimulationSite;
class Species;
class VisibleModel;
} // namespace Vantor

namespace nuvelo {

class ActionSlider;
class InfoWindowSequenceEditor;
class SequenceView;
class TextChoiceButton;

class InfoWindow : public FloatingWindow, public kelChoiceButtonDelegate
{
    Q_OBJECT
public:
    ~InfoWindow() override;
    kelString getTypeName() override { return "InfoWindow"; }

    // Configurations, by their ConfigName.
    static void addConfigurations(const std::vector<kelXMLElement*>& elements);
    static void clearConfigurations();
    static const kelXMLElement* configuration(const kelString& name);
    static void setCurrentConfiguration(const kelString& name);
    static const kelString& currentConfiguration();
    // False without a configuration of that name (empty: the current one)
    // or when it skips the species.
    static bool showsSpecies(const kelString& configName, const kelString& species);

    // A window for the record, or null when it already has one (which stays
    // as it is) or nothing can be shown. The position is the individual's,
    // in screen coordinates.
    static InfoWindow* openFor(kelGraphicsTool* tool, const kelXMLElement* configuration,
                               Vantor::VisibleModel* model, const kelPosition& screenPosition,
                               const UIIndividual& record, Vantor::SimulationSite* site);
    // The same for a fossil: the record's individual is a copy kept by the
    // fossil record, not one of the site's, so the window shows that copy,
    // edits nothing and stays open through the model's events until the
    // fossil goes (closeFossilWindows).
    static InfoWindow* openForFossil(kelGraphicsTool* tool, const kelXMLElement* configuration,
                                     Vantor::VisibleModel* model, const kelPosition& screenPosition,
                                     const UIIndividual& record, Vantor::SimulationSite* site);
    static void closeFossilWindows(Vantor::Individual* fossil);
    static void deleteAll();
    // True when a window with the number was deleted.
    static bool deleteNumber(int number);
    static InfoWindow* windowFor(uint64_t serial);
    static std::vector<InfoWindow*> openWindows();

    int getNumber() const { return number_; }
    const UIIndividual& getRecord() const { return record_; }
    // The individual, looked up by serial in its site; null once it is gone.
    Vantor::Individual* resolveIndividual() const;
    int updateImage(int width);
    int getContentHeight() const { return contentHeight_; }
    TextChoiceButton* choiceFor(const kelString& trait) const;
    const std::vector<InfoWindowSequenceEditor*>& getSequenceEditors() const { return editors_; }
    kelView* getImageView() const { return imageView_; }

    void itemChosen(const kelString& buttonName, const kelString& itemId) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void onClose() override;

private:
    InfoWindow(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element,
               const UIIndividual& record, Vantor::SimulationSite* site,
               Vantor::VisibleModel* model);
    static InfoWindow* open(kelGraphicsTool* tool, const kelXMLElement* configuration,
                            Vantor::VisibleModel* model, const kelPosition& screenPosition,
                            const UIIndividual& record, Vantor::SimulationSite* site,
                            Vantor::Individual* fossil);
    void build(const kelXMLElement* configuration, const kelPosition& screenPosition);
    int buildRows(const kelXMLElement* species, int y);
    void closeGone();

    int number_ = 0;
    UIIndividual record_;
    Vantor::SimulationSite* site_ = nullptr;
    Vantor::VisibleModel* model_ = nullptr;
    Vantor::Individual* fossil_ = nullptr;
    char drawKey_ = '9';
    bool showImage_ = false;
    int minImageSize_ = 0;
    int sigFigs_ = 3;
    int width_ = 300;
    int contentHeight_ = 0;
    kelView* imageView_ = nullptr;
    std::vector<InfoWindowSequenceEditor*> editors_;
    std::map<kelString, TextChoiceButton*> choices_;
    bool closing_ = false;
};

// The nucleotide editor of one sequence row: a position slider, a choice of
// the four letters and the letter strip.
class InfoWindowSequenceEditor : public kelView, public kelChoiceButtonDelegate
{
    Q_OBJECT
public:
    InfoWindowSequenceEditor(InfoWindow* window, kelGraphicsTool* tool,
                             Vantor::Sequence* sequence, const kelString& name);
    kelString getTypeName() override { return "InfoWindowSequenceEditor"; }

    void setUp(const kelPosition& position, const std::vector<char>& letters, bool rna);
    // Lays the parts out for the width; the editor's height.
    int layoutFor(int width);
    // The slider moved to the position (0 .. its steps).
    void sliderMovedTo(int position);
    void itemChosen(const kelString& buttonName, const kelString& itemId) override;
    using QWidget::render;
    void render() override;

    int getIndex() const { return index_; }
    QSlider* getSlider() const { return slider_; }
    TextChoiceButton* getShownChoice() const { return rna_ ? rnaChoice_ : dnaChoice_; }
    SequenceView* getSequenceView() const { return view_; }

private:
    InfoWindow* window_;
    Vantor::Sequence* sequence_;
    kelString name_;
    std::vector<char> letters_;
    bool rna_ = false;
    int index_ = 0;
    QSlider* slider_ = nullptr;
    TextChoiceButton* dnaChoice_ = nullptr;
    TextChoiceButton* rnaChoice_ = nullptr;
    SequenceView* view_ = nullptr;
};

} // namespace nuvelo
