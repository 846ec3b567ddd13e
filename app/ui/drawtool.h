// DrawTool: the application's default graphics tool, one for the process,
// and the one place that chooses and draws the pictures of individuals.
//
// Every view the interface loader builds draws with it unless its element
// names another; it holds the lab's fonts and image store. From the lab's
// "DrawTraitCodes" and "SpeciesDrawOrder" elements it keeps, per model, the
// trait codes and orientation traits of each species and the stacking order
// of species. They are keyed by model id, never by model address, so a model
// loaded later at a reused address inherits nothing; settings whose model id
// names no loaded model are kept apart and never apply.
//
// Picture names are species + "_" + key (+ "S" for the selected form) with
// trait codes appended; images are only looked up in the store, never loaded
// here. Made on first use and kept for the whole run (it is never deleted:
// fonts and images must not outlive the Qt application, and the process ends
// right after it). Main thread only, unlocked.
#pragma once

#include "toolkit/views/kelgraphicstool.h"

#include <map>
#include <memory>
#include <vector>

class QImage;
class kelXMLElement;

namespace nuvelo {

class TraitCode;
class UIIndividual;

class DrawTool : public kelGraphicsTool
{
public:
    static DrawTool* instance();
    ~DrawTool() override;

    // Reads every "DrawTraitCodes" and "SpeciesDrawOrder" child of a root.
    void configureWithXML(const kelXMLElement* root);
    // One "DrawTraitCodes" element; false only for a null element. Loading
    // the same element twice appends its codes twice.
    bool loadDrawTraitCodes(const kelXMLElement* element);
    // Drops every trait code and orientation trait.
    void clearSpeciesConfigurations();
    void clearSpeciesDrawOrders();

    void updateIndividualImage(UIIndividual& individual, char key);
    // Draws the selected (or highlighted) or normal list for the key at the
    // record's screen position; true when at least one image was drawn.
    bool drawIndividual(UIIndividual* individual, char key);
    // Between these two calls (one paint of many individuals, during which
    // the image store cannot change) an image found for a picture name is
    // remembered by the name's shared text, so records that share their
    // lists look each name up once.
    void beginIndividualPass();
    void endIndividualPass();
    static kelString getSpeciesImageName(const kelString& species, bool selected, char key);
    // The normal list for '9' composed into one new image (caller owns it).
    QImage* makeIndividualImage(UIIndividual* individual);

    kelPosition getMaxImageSize() const { return maxImageSize_; }
    void resetMaxImageSize() { maxImageSize_ = kelPosition(0.f, 0.f); }

    // The stored image of the name, or null; nothing is loaded.
    QImage* findStoredImage(const kelString& name) const;

    // The order stored for the model id, else the one for any model, else null.
    const kelStringVector* getSpeciesDrawOrder(const kelString& modelId) const;
    // The orientation trait of the species in the model, or "".
    kelString getOrientationTrait(const kelString& modelId, const kelString& species) const;
    // Whether trait codes are stored for the species in the model.
    bool hasTraitCodes(const kelString& modelId, const kelString& species) const;
    bool hasOrientationTraits(const kelString& modelId) const
    {
        return orientation_.count(modelId) > 0;
    }

private:
    DrawTool();
    QImage* passImage(const kelString& name);

    using CodeList = std::vector<std::unique_ptr<TraitCode>>;
    using SpeciesCodes = std::map<kelString, CodeList>;
    // Keyed by model id; settings for an id that names no model go to the
    // unresolved pair, which is never read when drawing.
    std::map<kelString, SpeciesCodes> codes_;
    std::map<kelString, std::map<kelString, kelString>> orientation_;
    SpeciesCodes unresolvedCodes_;
    std::map<kelString, kelString> unresolvedOrientation_;
    std::map<kelString, kelStringVector> drawOrders_;
    bool hasAnyModelOrder_ = false;
    kelStringVector anyModelOrder_;
    kelPosition maxImageSize_{0.f, 0.f};
    bool inPass_ = false;
    std::vector<std::pair<const char*, QImage*>> passImages_;
};

} // namespace nuvelo
