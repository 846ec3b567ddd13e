// Landscape: the lab view that shows one site of a model at a time: its
// background, grid and object environments and every live individual,
// drawn by the DrawTool, in an ordered list of layers.
//
// Ownership: the landscape owns its nine layer renderers and every renderer
// moved into its layer list from the view's group; each is deleted once,
// whatever the layer order names. It owns its site records, its on-screen
// records (UIIndividual) and the environment image.
//
// Engine access: the landscape reaches its model only through the published
// interfaces and never changes it while the model is in a step (operations
// answer 2 or false). Nor does it read it then: zooming, panning, resizing
// or changing site during a step moves the records it has and leaves the
// rebuild, the environment image and the site selection to the end of the
// step (ModelReadGate). Records name individuals by serial; the clicked record
// survives a rebuild only when its serial is still live in the site.
//
// Refresh: after each step (as a stepper) and on the model's events it
// rebuilds its records. The grid environments are painted into an off-screen
// image only after an environment changed, a resize, or a scale or site
// change; each paint draws that image.
//
// The parts: this class is the canvas (sites, scales, coordinates, records,
// layers, steps and events); its XML face is in landscapeconfig.cpp, its
// environment layers in landscapeenvironments.cpp, what every mouse tool
// shares in landscapemouse.cpp and its drag source and drop target in
// landscapedragdrop.cpp. Each mouse tool is a LandscapeTool, chosen when the
// mouse mode is set; what changes the model is LandscapeOperations. Main
// thread only.
#pragma once

#include "app/core/dostepper.h"
#include "app/core/modelreadgate.h"
#include "app/ui/abstractinterfacepanel.h"
#include "app/ui/population/dragsource.h"
#include "app/ui/infoviewparent.h"
#include "app/ui/population/landscapeoperations.h"
#include "app/ui/population/uiindividual.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <QImage>

#include <map>
#include <memory>
#include <set>
#include <vector>

class kelTextImageInfo;
class kelXMLElement;

namespace Vantor {
class Environment;
class Individual;
class ModelSite;
class SimulationSite;
class SpatialObject;
class Species;
class VisibleModel;
} // namespace Vantor

namespace nuvelo {

class LandscapeRenderer;
class LandscapeTool;

struct LandscapeDrawScale
{
    char index = '0';
    kelString name;
    float visibility = 1.1f;
    float scale = -1.f;
};

struct LandscapeStateStyle
{
    kelString image;
    kelColor color{0.f, 0.f, 0.f, 1.f};
    int thickness = 2;
    bool fill = false;
    float minQuantValue = 1.f;
    float maxQuantValue = 0.f;
};

struct LandscapeEnvironmentStyle
{
    Vantor::Environment* environment = nullptr;
    std::map<kelString, LandscapeStateStyle> states;
};

// The display record of one spatial object of the shown site.
struct LandscapeObjectRecord
{
    kelString id;
    kelString state;
    const LandscapeStateStyle* style = nullptr;
    int kind = 0; // 0 point, 1 rectangle, 2 line, 3 circle
    kelPosition position;
    kelPosition end1, end2;
    kelRect rect;
    float radius = 0.f;
};

// The look of the drag rectangle with its spawn-count label, and of the ruler.
struct LandscapeToolStyle
{
    kelColor spawnOutline{1.f, 1.f, 0.f, 1.f};
    int spawnOutlineThickness = 2;
    kelColor spawnLabelOutline{1.f, 0.f, 0.f, 1.f};
    int spawnLabelOutlineThickness = 2;
    kelColor spawnLabelBackground{0.9f, 0.9f, 0.9f, 1.f};
    kelString spawnLabelFont = "Large";
    kelString rulerUnits;
    int rulerSigFigs = 4;
    kelColor rulerColor{1.f, 1.f, 0.f, 1.f};
    int rulerThickness = 2;
    kelColor rulerLabelBorder{1.f, 0.f, 0.f, 1.f};
    int rulerLabelBorderThickness = 2;
    kelColor rulerLabelFill{0.9f, 0.9f, 0.9f, 1.f};
    kelString rulerLabelFont = "Large";
};

// The gesture in progress, in view pixels: the landscape and its tools write
// it; the ruler and drag-rectangle layers draw it.
struct LandscapeGesture
{
    // Puts the drag rectangle off the view (it is not drawn).
    void hideDragRect() { dragStart = dragCurrent = kelPosition(10000.f, 10000.f); }

    bool pressed = false;
    // A press on a selected individual may start a drag of the selection.
    bool selectionDragArmed = true;
    kelPosition press{0.f, 0.f};
    kelPosition dragStart{10000.f, 10000.f};
    kelPosition dragCurrent{10000.f, 10000.f};
    kelPosition rulerStart{0.f, 0.f}, rulerEnd{0.f, 0.f};
    // A spatial object pressed in the select tool, which the drag moves.
    bool holdingObject = false;
    LandscapeObjectRecord heldObject;
};

// What the lab and its events allow the tools.
struct LandscapeToolSettings
{
    bool canDelete = true;
    bool multipleSelection = true;
    // The custom tool's events ("%"-separated), and when they may run.
    kelString customEvents;
    bool customOnlyWhileRunning = false;
    bool customAllowRect = false;
    // The mouse mode's argument asks for a selection rectangle.
    bool selectionRectMode = false;
    LandscapeToolStyle style;
};

struct LandscapeSiteData
{
    LandscapeSiteData();
    ~LandscapeSiteData();
    LandscapeSiteData(const LandscapeSiteData&) = delete;
    LandscapeSiteData& operator=(const LandscapeSiteData&) = delete;
    // Deletes the site's picture blocks.
    void clearImages();

    char drawScaleIndex = '0';
    float scale = 1.f;
    kelPosition focus;
    std::vector<char> allowedIndices;
    kelString name;
    Vantor::ModelSite* modelSite = nullptr;
    kelColor backgroundColor{0.f, 0.f, 0.f, 1.f};
    // The site's "BackgroundGradient", given to the view's background while
    // the site is shown (null: the colour fills it).
    std::unique_ptr<kelXMLElement> backgroundGradient;
    kelString units;
    std::vector<std::vector<LandscapeObjectRecord>> objectLists;
    // Image and label blocks placed in model coordinates (not resize
    // children of the view: their positions do not follow its size).
    std::vector<std::unique_ptr<kelTextImageInfo>> pictures;
};

class Landscape : public kelView, public AbstractInterfacePanel, public DoStepper, public DragSource
{
    Q_OBJECT
public:
    Landscape(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~Landscape() override;

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads
    // (the views laid out inside it are read as views).
    static const kelStringVector& readKeys();
    kelString getTypeName() override { return "Landscape"; }

    // The lab's draw-scale table (process-wide).
    static void loadDrawScales(const kelXMLElement* element);
    static void clearDrawScales();
    static void setAllowTransplantLastIndivDefault(bool allow);
    static Landscape* current();
    // No landscape is the last clicked one any more (a new lab's views).
    static void forgetCurrent();

    // Sites, scales and coordinates.
    void setSite(const kelString& name);
    LandscapeSiteData* findSiteData(const kelString& name);
    void setSiteData(LandscapeSiteData* record);
    LandscapeSiteData* getCurrentSiteData() const { return current_; }
    kelString getSiteName() const override;
    kelPosition getFocus() const;
    void setDrawScale(char index, const kelPosition* focus, int h, int v);
    float computeScale();
    kelPosition modelToScreen(const kelPosition& p) const;
    kelPosition screenToModel(const kelPosition& p) const;
    const kelRect& getVisibleRect() const { return visible_; }
    char currentKey() const { return current_ ? current_->drawScaleIndex : '0'; }
    const std::map<char, LandscapeDrawScale>& getDrawScales() const { return drawScales_; }
    // Pans by view pixels.
    void dragByPixels(float dx, float dy);
    kelPosition getClickedPosition() const { return screenToModel(gesture_.press); }

    // Model.
    Vantor::VisibleModel* getVisibleModel() const;
    Vantor::SimulationSite* getSimulationSite() const;
    // Whether the model is in a step (operations then refuse).
    bool modelBusy() const;
    // Whether the landscape's model is running (its run state).
    bool modelRunning() const;
    bool isNucleotideDrawingOn(Vantor::Species* species) const
    {
        return nucleotidesOn_ && species && species == nucleotideSpecies_;
    }
    int getNucleotideIndex() const { return nucleotideIndex_; }
    const kelString& getNucleotideSequenceName() const { return nucleotideSequenceName_; }

    // On-screen individuals.
    void rebuildIndividuals();
    void refresh();
    const std::vector<UIIndividual*>& getUIIndividualList() const { return individuals_; }
    std::vector<UIIndividual*> individualsAt(const kelPosition& p, bool firstOnly);
    UIIndividual* individualAt(const kelPosition& p);
    int groupOfSpecies(Vantor::Species* species) const;
    const std::vector<std::vector<Vantor::Species*>>& getSpeciesGroups() const { return groups_; }
    void deselectIndividuals();
    static void deselectAll();
    std::vector<UIIndividual*> getSelectedIndividuals() const;
    int countSelectedIndividuals() const { return int(getSelectedIndividuals().size()); }
    // Records the press as the tools do: press position and clicked record.
    void pressAt(const kelPosition& p);
    UIIndividual* getClickedIndividual() const { return clicked_.get(); }
    // The list's record of the clicked individual, or none.
    UIIndividual* clickedInList() const;
    // Drops the clicked record without deleting one that the list still holds.
    void forgetClicked();
    // The engine individuals of the serials that are still live in the site.
    std::vector<Vantor::Individual*> resolveSerials(const std::vector<uint64_t>& serials) const;
    // 1 without an individual, 2 while the model is in a step, else 0.
    int openInfoWindow(UIIndividual* record);

    // Environments.
    bool ensureEnvironmentImage();
    void paintEnvironmentImage();
    int getEnvironmentPaintCount() const { return environmentPaints_; }
    void rebuildObjectDisplayLists();
    const LandscapeObjectRecord* findObjectAt(const kelPosition& p);
    const std::vector<LandscapeEnvironmentStyle>& getEnvironmentStyles() const { return styles_; }

    // Operations (actions and data holders), done by LandscapeOperations.
    static void setSpawnSpecies(const kelString& species, bool exterminateFirst)
    {
        LandscapeOperations::setSpawnSpecies(species, exterminateFirst);
    }
    int populateSelectionRect(const kelPosition& start, const kelPosition& end, bool countOnly)
    {
        return operations_.populateSelectionRect(start, end, countOnly);
    }
    int censusAt(const kelPosition& p) { return operations_.censusAt(p); }
    kelString areaMessage(const kelPosition& model) { return operations_.areaMessage(model); }
    kelString edgeMessage(const kelPosition& model) { return operations_.edgeMessage(model); }
    int deleteIndividuals(const std::vector<UIIndividual*>& records)
    {
        return operations_.deleteIndividuals(records);
    }
    int runCustomEvents() { return operations_.runCustomEvents(); }
    bool transplantIndividuals(const kelString& toSite, const kelPosition* drop, int minimum)
    {
        return operations_.transplantIndividuals(toSite, drop, minimum);
    }
    int moveSelectedIndividuals(float dx, float dy)
    {
        return operations_.moveSelectedIndividuals(dx, dy);
    }
    int getSpawnCount() const { return operations_.getSpawnCount(); }
    void setSpawnCount(int count) { operations_.setSpawnCount(count); }
    bool getAllowTransplantLastIndiv() const { return allowTransplantLast_; }

    // Mouse: what every tool shares, then the tool in force (LandscapeTool).
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onPressAndHold(const kelPosition& p) override;
    // A fixed-select view keeps the select tool whatever the mouse mode.
    void setFixedSelectMode(bool fixed);
    LandscapeGesture& gesture() { return gesture_; }
    const LandscapeGesture& gesture() const { return gesture_; }
    const LandscapeToolSettings& toolSettings() const { return settings_; }
    InfoViewParent& infoViews() { return infoViews_; }
    // Highlights what the drag rectangle covers (or the record under a short
    // drag); a release makes the highlighted selected.
    bool isInDragRect(const UIIndividual* record) const;
    void updateDragHighlight();
    void commitHighlight();
    const kelPosition& getRulerEnd() const { return gesture_.rulerEnd; }
    kelString rulerLabel() const;

    // Drops.
    bool canAcceptDrag() override;
    bool acceptsDragAt(const kelPosition& p) override;
    bool dropAt(const kelPosition& p) override;
    void setDragStart(const kelPosition& p) { gesture_.dragStart = p; }

    // DragSource.
    QPixmap getDragPixmap() override;
    kelPosition getHotSpot() override { return gesture_.dragStart; }
    Vantor::VisibleModel* getDragModel() override { return getVisibleModel(); }
    void dragFinished() override;
    std::vector<UIIndividual> getUIIndividuals() override;
    kelPosition getDropPosition() override { return kelPosition(-1.f, -1.f); }

    // Drawing steps of the layers.
    using QWidget::render;
    void render() override;
    void renderBackground() { kelView::render(); }
    void renderGridEnvironments();
    void renderIndividuals();
    void renderObjectEnvironments();
    void renderTitle();
    void renderEdgePoints();
    void renderSitePictures();
    void renderRuler();
    void renderDragRect();
    const std::vector<LandscapeRenderer*>& getLayerList() const { return layers_; }

    // Stepper and events.
    void doStep() override;
    // Redoes the reads a step made it skip, then repaints.
    void afterStep() override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void onResize() override;
    // The view's mouse values, then the model position under the mouse.
    void publishMouseValues(const kelPosition& p, int kind, bool shift, bool control) override;

    void setTitle(const kelString& title) { title_ = title; }

private:
    void configureSiteData(kelXMLElement* element);
    void configureLayers(kelXMLElement* element);
    void configureEnvironments(kelXMLElement* element);
    void configureSpeciesOrder(kelXMLElement* element);
    void configureSpawnSpacings(const kelXMLElement* parent);
    void configureTools(kelXMLElement* element);
    void becomeCurrent();
    // The tool of the mouse mode, chosen anew only after the mode was set.
    const LandscapeTool& tool();
    void computeFocusBounds();
    void computeVisibleRect();
    void deleteIndividualRecords(bool keepClicked);
    const LandscapeStateStyle* styleFor(Vantor::Environment* env, const kelString& state) const;
    // Every path that reads the engine asks this first; see ModelReadGate.
    bool mayReadEngine() { return reads_.mayRead(getVisibleModel()); }
    // Moves the records to the screen positions of their model positions,
    // which needs no engine read.
    void reprojectIndividuals();
    // Clears the skipped reads (the caller redoes them) and hands the model
    // a site selection made during the step.
    void catchUpAfterStep(Vantor::VisibleModel* model);
    void alertNoSite();

    kelString title_;
    LandscapeSiteData* current_ = nullptr;
    std::map<kelString, std::unique_ptr<LandscapeSiteData>> sites_;
    std::vector<UIIndividual*> individuals_;
    std::vector<std::vector<UIIndividual*>> groupLists_;
    std::unique_ptr<UIIndividual> clicked_;
    std::map<char, LandscapeDrawScale> drawScales_;
    std::vector<std::unique_ptr<LandscapeRenderer>> ownLayers_;
    std::vector<std::unique_ptr<kelViewRenderer>> movedRenderers_;
    std::vector<LandscapeRenderer*> layers_;
    std::vector<kelViewRenderer*> layerRenderers_;
    std::vector<std::vector<Vantor::Species*>> groups_;
    std::vector<LandscapeEnvironmentStyle> styles_;
    bool allowTransplantLast_ = false;
    Vantor::Species* nucleotideSpecies_ = nullptr;
    int nucleotideIndex_ = -1;
    kelString nucleotideSequenceName_;
    bool nucleotidesOn_ = false;
    bool needsRedraw_ = false;
    QImage environmentImage_;
    bool environmentImageDirty_ = true;
    int environmentPaints_ = 0;
    int lastEnvironmentStep_ = -2;
    kelRect visible_;
    kelRect focusBounds_;
    LandscapeGesture gesture_;
    LandscapeToolSettings settings_;
    bool fixedSelectMode_ = false;
    const LandscapeTool* tool_ = nullptr;
    unsigned toolRevision_ = 0;
    InfoViewParent infoViews_;
    bool alerted_ = false;
    int layoutPasses_ = 0;
    ModelReadGate reads_;
    // The model learns of a site chosen during a step after the step.
    bool selectionPending_ = false;
    LandscapeOperations operations_{*this};
};

} // namespace nuvelo
