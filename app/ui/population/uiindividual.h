// UIIndividual: the screen-side record of one engine individual, the picture
// record every population view hands to the DrawTool.
//
// The engine frees individuals while a model steps, so a record names its
// individual by serial (Individual::getSerial). The engine pointer it also
// keeps is read only while the record is fresh: a landscape makes its records
// from the site at each rebuild and reads the pointer only until the next
// step; across a step everything goes through the serial, resolved afresh in
// the site (Landscape::resolveSerials). The species and the model outlive the
// records. The record owns its picture lists. Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantor {
class Individual;
class Species;
class VisibleModel;
} // namespace Vantor

namespace nuvelo {

class Landscape;

class UIIndividual
{
public:
    // With a landscape: its screen position, model, nucleotide sequence name
    // and the individual's sequence of that name.
    UIIndividual(Vantor::Individual* individual, Landscape* landscape);
    // For views without a landscape (no screen position).
    UIIndividual(Vantor::Individual* individual, Vantor::VisibleModel* model,
                 const kelString& sequenceName);
    UIIndividual(const UIIndividual& other) = default;
    UIIndividual& operator=(const UIIndividual& other) = default;
    virtual ~UIIndividual();

    // Sets the orientation angle from the DrawTool's orientation trait (when
    // the record has a model), then rebuilds the picture lists for the key.
    void updateImage(char key);

    // Only while the record is fresh (see the note above).
    Vantor::Individual* getIndividual() const { return individual_; }
    void setIndividual(Vantor::Individual* individual) { individual_ = individual; }
    uint64_t getSerial() const { return serial_; }

    Vantor::Species* getSpecies() const { return species_; }
    const kelString& getSpeciesName() const { return speciesName_; }
    Vantor::VisibleModel* getModel() const { return model_; }
    Landscape* getLandscape() const { return landscape_; }

    kelPosition screenPosition{-1.f, -1.f};
    kelPosition modelPosition{-1.f, -1.f};
    bool selected = false;
    bool highlighted = false;
    float angle = 0.f;
    std::vector<char> sequence;
    bool alive = false;
    bool marked = false;
    kelString sequenceName;
    char lastDrawnKey = '-';
    bool valid = true;

    using PictureLists = std::map<char, std::vector<kelString>>;
    PictureLists normalPictures;
    PictureLists selectedPictures;
    // The list for the key, or an empty list.
    const std::vector<kelString>& normalList(char key) const;
    const std::vector<kelString>& selectedList(char key) const;

private:
    // Serial, species, position, life and sequence copy of the individual.
    void readIndividual();

    Vantor::Individual* individual_ = nullptr;
    uint64_t serial_ = 0;
    Vantor::Species* species_ = nullptr;
    kelString speciesName_;
    Vantor::VisibleModel* model_ = nullptr;
    Landscape* landscape_ = nullptr;
};

} // namespace nuvelo
