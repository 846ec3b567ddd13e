// ZuveREroro: the crossing tool. One individual is dragged into each of two
// parent views; while the cross button is down the tool breeds one offspring
// of the two every CrossMillis into its offspring view, lets each fall to the
// bottom on a 50 ms tick and counts the arrivals per state of one discrete
// trait in a bar graph.
//
// A panel comes from the interface description or, at run time, from
// "createzuveeroro", which builds it from a template (ZuveREroroTemplates) in
// a ZuveREroroWindow. The run-time panels and their names are process-wide
// lists in creation order; a panel leaves them when it is destroyed, and the
// sites its views added to the model are removed with it. ZuveREroroCombo
// lists the run-time panels and shows the chosen one's window.
//
// Ownership: the panel owns its timers; its child views belong to it as
// widgets. A window owns its panel. Species and trait are the model's.
// Timers are toolkit timers of the main thread; everything runs there.
#pragma once

#include "app/ui/floatingwindow.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/textchoicebutton.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/button.h"

#include <QPointer>

#include <memory>
#include <vector>

class kelBarRenderer;
class kelLabel;
class kelTimer;

namespace Vantor {
class Individual;
class Species;
class Trait;
class VisibleModel;
} // namespace Vantor

namespace nuvelo {

class Graph;
class MateOffspringView;
class MateView;
class ZuveREroroWindow;

class ZuveREroro : public InterfacePanel, public ButtonDelegate
{
    Q_OBJECT
public:
    // species and trait, when given, replace those of the configuration.
    ZuveREroro(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element,
               const kelString& species = kelString(), const kelString& trait = kelString());
    ~ZuveREroro() override;
    kelString getTypeName() override { return "ZuveREroro"; }

    // True when a window was created; each refusal alerts and creates nothing.
    static bool createZuveREroro(kelString name, const kelString& species,
                                 const kelString& trait, const kelString& modelId);
    static const kelStringVector& names();
    static ZuveREroro* findByName(const kelString& name);

    void setName(const kelString& name);
    const kelString& getName() const { return name_; }
    Vantor::Species* getSpecies() const { return species_; }
    Vantor::Trait* getTrait() const { return trait_; }
    void setWindow(ZuveREroroWindow* window) { window_ = window; }
    ZuveREroroWindow* getWindow() const { return window_; }

    MateView* getParentView(int which) const { return which == 1 ? mate1_ : mate2_; }
    MateOffspringView* getOffspringView() const { return offspring_; }
    Graph* getGraph() const { return graph_; }
    Button* getCrossButton() const { return crossButton_; }
    const std::vector<float>& getCounts() const { return counts_; }
    float getFallStep() const { return fallStep_; }
    int getCrossInterval() const;
    bool isCrossing() const;

    // Stops both timers and pops the cross button up.
    void stopCrossing();
    // One offspring of the two parents at the top of the offspring view.
    void cross();
    // Moves every offspring down by one fall step; counts and deletes arrivals.
    void moveOffspring();
    void resetGraph();
    void clearOffspring();

    void onButtonEvent(Button* button) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;

private:
    static kelXMLElement* prepare(kelXMLElement* element, kelGraphicsTool* tool,
                                  const kelString& species, const kelString& trait);
    void configurePanel(kelXMLElement* element, const kelString& species, const kelString& trait);
    void pressCross();
    void count(Vantor::Individual* individual);
    void showCounts();
    void closePanel();
    void deletePanel();
    void renamePanel();
    Vantor::Individual* singleParent(MateView* view) const;
    Vantor::VisibleModel* visibleModel() const;

    kelString name_;
    Vantor::Species* species_ = nullptr;
    Vantor::Trait* trait_ = nullptr;
    kelStringVector states_;
    MateView* mate1_ = nullptr;
    MateView* mate2_ = nullptr;
    MateOffspringView* offspring_ = nullptr;
    Graph* graph_ = nullptr;
    kelLabel* nameLabel_ = nullptr;
    Button* crossButton_ = nullptr;
    std::vector<Button*> buttons_;
    kelString clearId_, closeId_, deleteId_, renameId_;
    std::unique_ptr<kelTimer> crossTimer_;
    std::unique_ptr<kelTimer> moveTimer_;
    int crossMillis_ = 1000;
    float offspringSpeed_ = 20.f;
    float fallStep_ = 0.f;
    std::vector<float> counts_;
    // The sites the crossing views added, removed with the panel.
    kelStringVector sites_;
    QPointer<ZuveREroroWindow> window_;
};

class ZuveREroroWindow : public FloatingWindow
{
    Q_OBJECT
public:
    ZuveREroroWindow(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    kelString getTypeName() override { return "ZuveREroroWindow"; }
    void onShow() override;
    void onClose() override;
    void setPanel(ZuveREroro* panel) { panel_ = panel; }
    ZuveREroro* getPanel() const { return panel_; }

private:
    QPointer<ZuveREroro> panel_;
    kelRect closedRect_;
    bool wasClosed_ = false;
};

class ZuveREroroCombo : public TextChoiceButton
{
    Q_OBJECT
public:
    ZuveREroroCombo(kelViewable* parent, kelXMLElement* element);
    kelString getTypeName() override { return "ZuveREroroCombo"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void itemChosen(const kelString& buttonName, const kelString& itemId) override;

private:
    void listPanels();
};

} // namespace nuvelo
