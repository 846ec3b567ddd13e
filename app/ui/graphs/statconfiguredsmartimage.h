// StatConfiguredSmartImage: a smart image whose position and picture follow
// model statistics. After each model step it reads up to three statistics
// ("XPositionInfo", "YPositionInfo", "ImageInfo"), moves along x and y and
// switches its picture through their mappings, or hides itself while a value
// has no mapping. Gauges, markers and pictures that react to a run use it.
//
// The owner view makes one for each "StatConfiguredSmartImage" child through
// the maker the application's renderer factory installs. The image belongs
// to its view; it owns its three info records, which own their statistics.
// Main thread only.
#pragma once

#include "app/core/dostepper.h"
#include "app/ui/graphs/viewstatloader.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/modeluser.h"

#include <map>
#include <memory>
#include <vector>

class kelStat;
class kelStatLoader;

namespace nuvelo {

class StatConfiguredSmartImageInfo
{
public:
    enum Flags { kPosition = 1, kImage = 2, kHide = 4 };

    // `loader` says what it cannot make of the element's statistic; the
    // missing "Stat" itself is said in `imageWords`' terms.
    StatConfiguredSmartImageInfo(kelXMLElement* element, kelStatLoader* loader, const kelString& imageWords);
    ~StatConfiguredSmartImageInfo();

    // The flags of the statistic's current value; position and image are
    // written when wanted (null: not wanted) and found.
    int evaluate(bool alongX, float* position, kelString* image) const;
    bool hasStatistic() const { return stat_ != nullptr; }

private:
    struct Range {
        float min, max;
        kelString image;
    };
    std::unique_ptr<kelStat> stat_;
    std::map<kelString, int> discretePositions_;
    std::map<kelString, kelString> discreteImages_;
    float minStat_ = -1.f, maxStat_ = -2.f, minPosition_ = -1.f, maxPosition_ = -2.f;
    std::vector<Range> numericalImages_;
};

class StatConfiguredSmartImage : public kelSmartImage, public ModelUser, public DoStepper
{
    Q_OBJECT
public:
    StatConfiguredSmartImage(kelView* owner, kelXMLElement* element);
    ~StatConfiguredSmartImage() override;

    void configureWithXML(kelXMLElement* element);
    void doStep() override;
    void afterStep() override {}

private:
    // How the lab's author knows the image: its id and its view's.
    kelString words() const;

    ViewStatLoader statLoader_;
    std::unique_ptr<StatConfiguredSmartImageInfo> x_, y_, image_;
};

} // namespace nuvelo
