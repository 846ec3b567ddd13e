// FossilRecordView: samples one individual per site at chosen time steps of
// a run and, once the last chosen step is sampled, shows them as a grid: a
// column per site, a row per time step (the first at the bottom, its label
// beside it), each cell telling whether its individual is a new form or one
// sampled at an earlier step in any site.
//
// Ownership: the view owns its sampler, its sample packets and its cells.
// The packets hold copies of the sampled individuals, so a cell shows its
// fossil after the living individual died. Each cell (FossilRecordSmartImage)
// owns its on-screen record, made from the copy in the packet, which lives
// as long as the view's samples. Main thread only; sampling happens in the
// stepper pass, never during a model step.
#pragma once

#include "app/core/dostepper.h"
#include "app/ui/abstractinterfacepanel.h"
#include "app/ui/population/uiindividual.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/kelview.h"
#include "toolkit/views/modeluser.h"

#include <memory>
#include <vector>

namespace Vantor {
class Individual;
class ModelSampler;
class ModelSite;
class VisibleModel;
} // namespace Vantor

namespace nuvelo {

class FossilRecordView;

class FossilRecordSmartImage : public kelSmartImage, public ModelUser
{
    Q_OBJECT
public:
    FossilRecordSmartImage(FossilRecordView* view, const kelString& id,
                           Vantor::Individual* individual, Vantor::ModelSite* site,
                           Vantor::VisibleModel* model);
    ~FossilRecordSmartImage() override;

    UIIndividual* getUIIndividual() const { return individual_.get(); }
    Vantor::ModelSite* getSite() const { return site_; }
    FossilRecordView* getRecordView() const { return view_; }
    // Opens the info window of the view's configuration for the fossil.
    void onDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view) override;

private:
    FossilRecordView* view_;
    Vantor::ModelSite* site_;
    std::unique_ptr<UIIndividual> individual_;
};

class FossilRecordView : public kelView,
                         public DoStepper,
                         public AbstractInterfacePanel,
                         public InfoViewParent
{
    Q_OBJECT
public:
    FossilRecordView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~FossilRecordView() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "FossilRecordView"; }

    void doStep() override;
    void afterStep() override { update(); }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    using QWidget::render;
    void render() override;

    // Samples every site once, then lays out the grid after the last step.
    void sampleSites();
    void layOutGrid();
    void reset();

    const kelString& getInfoWindowConfigName() const { return infoWindowConfigName_; }
    const std::vector<FossilRecordSmartImage*>& getCells() const { return cells_; }
    // The cell of time-step index i and site index j, null for none.
    FossilRecordSmartImage* cellAt(size_t timestepIndex, size_t siteIndex) const;
    size_t sampleCount(size_t siteIndex) const;
    const std::vector<int32_t>& getTimesteps() const { return timesteps_; }
    const kelRect& getGridRect() const { return gridRect_; }
    bool isUsable() const { return usable_; }
    // Centre of a label row or cell row (the first time step is the bottom).
    float rowCentre(size_t timestepIndex) const;

private:
    Vantor::VisibleModel* visibleModel() const;
    void makeCell(size_t timestepIndex, size_t siteIndex);
    bool isNewForm(Vantor::Individual* individual, size_t timestepIndex) const;

    std::vector<int32_t> timesteps_;
    std::vector<Vantor::ModelSite*> sites_;
    std::unique_ptr<Vantor::ModelSampler> sampler_;
    kelStringVector comparedTraits_;
    kelRect gridRect_;
    kelString changedImage_, unchangedImage_, infoWindowConfigName_;
    std::vector<std::vector<kelDataPacket>> samples_;
    std::vector<FossilRecordSmartImage*> cells_;
    std::vector<size_t> cellRows_, cellColumns_;
    bool usable_ = false;
};

} // namespace nuvelo
