/*
 * Moves, switches or hides a picture according to statistics of the running model. An info record
 * holds one statistic with its mappings and answers with a set of flags; the image owns up to
 * three records, for x, y and picture. On a step the image gathers the flags of its records, then
 * hides itself if one of them asks for it, or else applies the new position and picture.
 * Configuration has to come first, since it sets up the model, the stepper and the records.
 */
#include "app/ui/graphs/statconfiguredsmartimage.h"

#include "app/ui/interfaceloader.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/views/graph/kelgraphrenderer.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

// Tests presence alone: a tag that is there but empty passes.
bool hasAll(const kelXMLElement* element, std::initializer_list<const char*> tags)
{
    for (const char* tag : tags)
        if (!element->getChild(tag))
            return false;
    return true;
}

// Tells the author and returns; the caller then carries on with its next entry.
void tellMalformed(const kelXMLElement* element, const char* needs)
{
    kelTools::alert("Image Error", "StatConfiguredSmartImage: '" + element->getName() + "' needs " +
                                     kelString(needs) + "; it is skipped.");
}

// The value as text: a text value as it is, a whole number without a
// fraction, another number with the packet's float text.
kelString valueText(const kelDataPacket& packet)
{
    // Text is recognised by comparing with the packet's marker for "no string", so the numeric
    // forms are tried when that marker comes back.
    const kelString text = packet.getString();
    if (text != kelDataPacket::kBadString)
        return text;
    // A whole number 3 becomes "3", which is how it must be written in a Value tag to be found in
    // the maps.
    bool isInt = false;
    const int whole = packet.getInt(kelDataPacket::kDefaultKey, &isInt);
    if (isInt)
        return kelString::fromInt(whole);
    return kelString::fromFloat(packet.getFloat());
}

} // namespace

// Reads the mappings whether or not a statistic could be loaded. An incomplete entry is reported
// and skipped, and the rest still count.
StatConfiguredSmartImageInfo::StatConfiguredSmartImageInfo(kelXMLElement* element, kelStatLoader* loader,
                                                           const kelString& imageWords)
{
    kelXMLElement* stat = element->getChild("Stat");
    // With a "Stat" but no loader nothing is said here and the record stays without a statistic,
    // which makes evaluate() return 0.
    if (stat && loader)
        stat_.reset(loader->loadStatistic(stat, nullptr));
    else if (!stat)
        nuvelo::InterfaceLoader::say(imageWords + " has no 'Stat' in its '" + element->getName() +
                                     "': it does not follow the run.");
    kelXMLElementVector entries;
    element->getChildrenWithTags(entries, "DiscretePosition");
    for (const kelXMLElement* e : entries) {
        // A repeated Value replaces the earlier entry.
        if (hasAll(e, {"Value", "Position"}))
            discretePositions_[e->getChildText("Value")] = e->getChild("Position")->getIntValue();
        else
            tellMalformed(e, "Value and Position");
    }
    entries.clear();
    element->getChildrenWithTags(entries, "DiscreteImage");
    for (const kelXMLElement* e : entries) {
        if (hasAll(e, {"Value", "Image"}))
            discreteImages_[e->getChildText("Value")] = e->getChildText("Image");
        else
            tellMalformed(e, "Value and Image");
    }
    if (const kelXMLElement* n = element->getChild("NumericalPosition")) {
        // The four bounds are taken together or not at all. Left out, they keep defaults whose
        // maximum lies below the minimum, and evaluate() takes that to mean there is no numerical
        // mapping.
        if (hasAll(n, {"MinStatValue", "MaxStatValue", "MinPosition", "MaxPosition"})) {
            minStat_ = float(n->getChildFloat("MinStatValue", minStat_));
            maxStat_ = float(n->getChildFloat("MaxStatValue", maxStat_));
            minPosition_ = float(n->getChildFloat("MinPosition", minPosition_));
            maxPosition_ = float(n->getChildFloat("MaxPosition", maxPosition_));
        } else {
            tellMalformed(n, "MinStatValue, MaxStatValue, MinPosition and MaxPosition");
        }
    }
    entries.clear();
    element->getChildrenWithTags(entries, "NumericalImage");
    for (const kelXMLElement* e : entries) {
        // The list keeps document order, which decides between overlapping ranges.
        if (hasAll(e, {"MinStatValue", "MaxStatValue", "Image"}))
            numericalImages_.push_back(
                {float(e->getChildFloat("MinStatValue", 0.f)), float(e->getChildFloat("MaxStatValue", 0.f)), e->getChildText("Image")});
        else
            tellMalformed(e, "MinStatValue, MaxStatValue and Image");
    }
}

// Defined here because the header merely forward-declares kelStat, and the owning pointer needs
// the complete type to delete it.
StatConfiguredSmartImageInfo::~StatConfiguredSmartImageInfo() = default;

// Returns 0 when nothing applies, leaving the caller's values as they were. A value that has a
// mapping but falls outside it gives kHide.
int StatConfiguredSmartImageInfo::evaluate(bool alongX, float* position, kelString* image) const
{
    if (!stat_)
        return 0;
    kelDataPacket packet;
    stat_->getCurrentDataValues(packet);
    int flags = 0;
    if (position) {
        // A single discrete entry is enough to switch the numerical range off for this record.
        if (!discretePositions_.empty()) {
            const auto found = discretePositions_.find(valueText(packet));
            if (found != discretePositions_.end()) {
                *position = float(found->second);
                flags |= kPosition;
            } else {
                flags |= kHide;
            }
        } else if (maxStat_ > minStat_) {
            // Whole numbers are read as such and converted. The test above guarantees a divisor
            // greater than zero.
            bool isInt = false;
            const int whole = packet.getInt(kelDataPacket::kDefaultKey, &isInt);
            const float value = isInt ? float(whole) : packet.getFloat();
            // With statistics 0 to 10 and positions 100 to 300, a value of 2.5 gives f = 0.25.
            // Along x that is 150; along y the fraction is turned round to 0.75, giving 250, so a
            // rising value moves towards MinPosition.
            const float f = (value - minStat_) / (maxStat_ - minStat_);
            // Both ends are included. A value that is not a number fails both comparisons and
            // hides the image.
            if (f >= 0.f && f <= 1.f) {
                *position = minPosition_ + (maxPosition_ - minPosition_) * (alongX ? f : 1.f - f);
                flags |= kPosition;
            } else {
                flags |= kHide;
            }
        }
    }
    if (image) {
        if (!discreteImages_.empty()) {
            const auto found = discreteImages_.find(valueText(packet));
            if (found != discreteImages_.end()) {
                *image = found->second;
                flags |= kImage;
            } else {
                flags |= kHide;
            }
        } else {
            bool reads = false;
            const float value = packet.getFloat(kelDataPacket::kDefaultKey, &reads);
            // A value that cannot be read as a number asks for the empty image name rather than
            // for hiding, even where ranges exist.
            if (!reads) {
                *image = kelString();
                flags |= kImage;
            } else {
                bool matched = false;
                // The first matching range wins: with 0 to 5 listed before 5 to 10, a value of 5
                // takes the first picture.
                for (const Range& range : numericalImages_)
                    if (value >= range.min && value <= range.max) {
                        *image = range.image;
                        flags |= kImage;
                        matched = true;
                        break;
                    }
                // Without ranges no flag is set, so a record that has no image mapping leaves the
                // picture alone.
                if (!matched && !numericalImages_.empty())
                    flags |= kHide;
            }
        }
    }
    return flags;
}

StatConfiguredSmartImage::StatConfiguredSmartImage(kelView* owner, kelXMLElement* element)
    : kelSmartImage(owner, element, false), ModelUser(nullptr), DoStepper(this),
      statLoader_(*this, [this] { return words(); })
{
    // Adds an empty ModelId to the caller's element when there is none, so the element itself is
    // changed before it is configured.
    if (element && !element->getChild("ModelId"))
        element->addChild(new kelXMLElement("ModelId", kelString()));
    configureWithXML(element);
}

StatConfiguredSmartImage::~StatConfiguredSmartImage() = default;

void StatConfiguredSmartImage::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    // The model comes before the loader test, because without a model no loader is handed on and
    // the records stay without statistics.
    ModelUser::configure(element);
    DoStepper::configure(getId(), element);
    // Without a model there is nothing to say of the statistics: the view's
    // missing model is said where it is named.
    kelStatLoader* loader = statLoader_.modelLoader() ? &statLoader_ : nullptr;
    // A missing child gives a null record, and doStep() then leaves that coordinate or the picture
    // unchanged.
    auto infoOf = [&](const char* tag) -> std::unique_ptr<StatConfiguredSmartImageInfo> {
        kelXMLElement* child = element->getChild(tag);
        return child ? std::make_unique<StatConfiguredSmartImageInfo>(child, loader, words()) : nullptr;
    };
    x_ = infoOf("XPositionInfo");
    y_ = infoOf("YPositionInfo");
    image_ = infoOf("ImageInfo");
}

kelString StatConfiguredSmartImage::words() const
{
    const kelView* view = getView();
    return "The statistic image '" + getId() + "'" +
           (view && !view->getViewId().isEmpty() ? " of the view '" + view->getViewId() + "'" : kelString());
}

void StatConfiguredSmartImage::doStep()
{
    Vantor::VisibleModel* model = getStepperModel();
    // Statistics are not read while the model is still in the middle of a step.
    if (model && model->isProcessingStep())
        return;
    // Starting from the current position lets an image with just one mapped axis keep its other
    // coordinate when it moves.
    kelPosition position = getPosition();
    kelString name = getCurrentImageName();
    int flags = 0;
    if (x_)
        flags |= x_->evaluate(true, &position.x, nullptr);
    if (y_)
        flags |= y_->evaluate(false, &position.y, nullptr);
    if (image_)
        flags |= image_->evaluate(false, nullptr, &name);
    // One unmapped value hides the whole image, and the position and picture found by the other
    // records are dropped. The image is enabled again on a later step in which no record asks for
    // hiding.
    const bool show = (flags & StatConfiguredSmartImageInfo::kHide) == 0;
    setEnabled(show);
    if (!show)
        return;
    if (flags & StatConfiguredSmartImageInfo::kPosition)
        moveTo(position);
    if (flags & StatConfiguredSmartImageInfo::kImage)
        showImage(name, false);
    if (kelView* view = getView())
        view->update();
}

} // namespace nuvelo
