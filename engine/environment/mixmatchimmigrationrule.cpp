/*
 * Brings immigrants into a site by pairing two interchangeable parts, one giving how many are
 * wanted and one giving where each goes. Loading builds both parts from the child tags of the
 * rule's element, and the rule owns them from then on. At each call of doImmigration the number
 * part is asked once, then the placer is tried repeatedly until the count is met or the rounds run
 * out.
 */
#include "engine/environment/mixmatchimmigrationrule.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/immrulenumber.h"
#include "engine/environment/immruleplacer.h"
#include "engine/population/infogetter.h"
#include "engine/rules/ruletimer.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

// The number rule or placer of the child tag: made by name, then its
// parameters and bindings read against the rule's own getters and functions.
template <typename Part, typename Make>
Part* loadPart(RuleBaseOld& rule, kelXMLElement* element, const char* tag, const char* nameTag,
               Make make, const char* kindWords, LoadContext& context)
{
    kelXMLElement* partElement = element->getChild(tag);
    const kelString name = partElement ? partElement->getChildText(nameTag) : kelString();
    kelXMLElement* nickElement = partElement ? partElement->getChild("Nickname") : nullptr;
    Part* part = partElement ? make(name, nickElement ? nickElement->getText() : name, context.model)
                             : nullptr;
    // An absent tag ends here too, reported with an empty name.
    if (!part) {
        context.report(kelString("Immigration rule ") + kindWords + " name not recognized: " + name);
        return nullptr;
    }
    // A failure here is only reported: the part is still returned and the rule keeps it.
    if (!part->loadParametersAndBindings(partElement, &rule.getInfoGetters(),
                                         &rule.getFunctionTable(), context))
        context.report(kelString("Error loading parameters for immigration rule ") + kindWords +
                       ": " + name);
    return part;
}

} // namespace

MixMatchImmigrationRule::~MixMatchImmigrationRule()
{
    delete mNumber;
    delete mPlacer;
}

void MixMatchImmigrationRule::setNumber(ImmRuleNumber* number)
{
    replaceChildOwner(mNumber, number);
}

void MixMatchImmigrationRule::setPlacer(ImmRulePlacer* placer)
{
    replaceChildOwner(mPlacer, placer);
}

void MixMatchImmigrationRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = modelSite ? modelSite->getSimulationSiteImp() : nullptr;
    // A part that failed to load is null, which turns the whole call into a no-op.
    if (!site || !mNumber || !mPlacer)
        return;
    int outstanding = mNumber->getNumber(int(timestep), site, getSpecies());
    const int attempts = placementAttempts();
    // Immigrants still unplaced after the last round are dropped, not carried over to a later
    // timestep.
    for (int round = 0; outstanding > 0 && round < attempts; ++round) {
        // Fixed before the inner loop because outstanding shrinks inside it. With 10 wanted and 4
        // placed in the first round, the second round makes 6 tries.
        const int tries = outstanding;
        for (int i = 0; i < tries; ++i) {
            kelPosition position(-1.0f, -1.0f);
            if (mPlacer->getPosition(position, site)) {
                createImmigrant(site, position);
                --outstanding;
            }
            for (InfoGetter* getter : getInfoGetters())
                getter->resetGetter();
        }
    }
}

kelXMLElement* MixMatchImmigrationRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("ImmigrationRule");
    addImmigrationElements(element, true);
    if (mNumber)
        element->addChild(mNumber->makeXMLRepresentation());
    if (mPlacer)
        element->addChild(mPlacer->makeXMLRepresentation());
    return element;
}

void MixMatchImmigrationRule::loadNumberAndPlacer(kelXMLElement* element, LoadContext& context)
{
    // The getters and functions must already be in the rule, since both parts bind against them
    // during this call.
    setNumber(loadPart<ImmRuleNumber>(*this, element, "Number", "NumberName",
                                      &ImmRuleNumber::makeNumber, "number", context));
    setPlacer(loadPart<ImmRulePlacer>(*this, element, "Placer", "PlacerName",
                                      &ImmRulePlacer::makePlacer, "placer", context));
}

} // namespace Vantor
