/*
 * Copies what a view needs to draw one engine individual and has the DrawTool fill the record's
 * picture lists. Both constructors settle the model and sequence name before readIndividual, since
 * the sequence is copied only under a known name. updateImage then works from the copied species
 * name and hands the whole record to the DrawTool, after which normalList and selectedList return
 * the names stored for a key.
 */
#include "app/ui/population/uiindividual.h"

#include "app/ui/drawtool.h"
#include "app/ui/population/landscape.h"
#include "engine/core/individual.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"

namespace nuvelo {

namespace {

// Handed out by reference, so it cannot be a local of listFor.
const std::vector<kelString> kNoPictures;

const std::vector<kelString>& listFor(const UIIndividual::PictureLists& lists, char key)
{
    // find, unlike operator[], adds no entry for a key that has no pictures yet.
    const auto found = lists.find(key);
    return found == lists.end() ? kNoPictures : found->second;
}

} // namespace

UIIndividual::UIIndividual(Vantor::Individual* individual, Landscape* landscape)
    : individual_(individual), landscape_(landscape)
{
    if (landscape) {
        model_ = landscape->getVisibleModel();
        sequenceName = landscape->getNucleotideSequenceName();
    }
    readIndividual();
    if (individual && landscape)
        screenPosition = landscape->modelToScreen(modelPosition);
}

UIIndividual::UIIndividual(Vantor::Individual* individual, Vantor::VisibleModel* model,
                           const kelString& name)
    : sequenceName(name), individual_(individual), model_(model)
{
    readIndividual();
}

void UIIndividual::readIndividual()
{
    if (!individual_)
        return;
    serial_ = individual_->getSerial();
    species_ = individual_->getSpecies();
    speciesName_ = species_ ? species_->getName() : kelString();
    modelPosition = individual_->getPosition();
    alive = individual_->isAlive();
    if (!sequenceName.isEmpty())
        sequence = individual_->getSequence1(sequenceName);
}

UIIndividual::~UIIndividual()
{
    normalPictures.clear();
    selectedPictures.clear();
    valid = false;
}

void UIIndividual::updateImage(char key)
{
    DrawTool* tool = DrawTool::instance();
    if (model_) {
        // Starting from zero drops an angle left by an earlier trait; the trait value is taken as
        // radians, so 1.5708 becomes about 90 degrees.
        angle = 0.f;
        const kelString trait = tool->getOrientationTrait(model_->getModelName(), speciesName_);
        if (!trait.isEmpty() && individual_)
            angle = float(double(individual_->getQuantTraitValue(trait)) * 180.0 / 3.1415926538);
    }
    tool->updateIndividualImage(*this, key);
}

const std::vector<kelString>& UIIndividual::normalList(char key) const
{
    return listFor(normalPictures, key);
}

const std::vector<kelString>& UIIndividual::selectedList(char key) const
{
    return listFor(selectedPictures, key);
}

} // namespace nuvelo
