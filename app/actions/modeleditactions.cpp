// The model performer's handlers that edit the structure of a loaded model:
// sites, species and environments (add, remove, rename, reorder), model
// rules, site rules, the rules of a species on a site, and the trait
// definitions of the model, a site or a species.
//
// Each is thin: it reads its parameters, asks the model's published
// interface, and reports by its result, an alert or an event that views
// listen to. A site, species or trait that a name does not name leaves the
// model unchanged and answers 1.
#include "app/actions/modelactionperformer.h"

#include "app/core/action.h"
#include "app/actions/modelactionreadings.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/modelsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "toolkit/base/alert.h"
#include "toolkit/geometry/kelrect.h"

namespace nuvelo {

namespace {

using modelaction::index;
using modelaction::insertionIndex;

const char* const kErrorTitleModeleditactions = "Error";
const char* const kAllModels = Broadcaster::kAllModels;

// Handlers answer 0 for done and 1 for not done, the reverse of a bool turned into an int. A bool
// result has to pass through here, since returning true directly would read as a failure.
int answer(bool accepted)
{
    return accepted ? 0 : 1;
}

// Name or index: a non-empty name wins.
template <typename ByName, typename ByIndex>
bool byNameOrIndex(const kelString& name, ByName byName, ByIndex byIndex)
{
    // Only the chosen callable runs, so an old index is read only when no name was given. The name
    // is not trimmed, so a text of blanks still counts as a name.
    return name.isEmpty() ? byIndex() : byName();
}

// How one kind of model part is renamed: its parameters, the event that
// announces it and the error event for all models that a refusal sends.
struct Renaming
{
    // The two keys also say which parameter a failure is blamed on: oldKey when the old name is
    // unknown, newKey when the new name is blank or refused.
    const char* oldKey;
    const char* newKey;
    const char* errorEvent; // "Error" or "UserAlert"
    const char* what;       // "site", "species", "environment"
    const char* changedEvent;
    const char* oldArgument;
    const char* newArgument;
};

// Announces a refusal to all models as "<event>::Message=<message>"; a
// "UserAlert" refusal is meant for the user and is also told through alert,
// the one way to tell the user.
// True when it told the user through alert.
bool announceRefusal(Broadcaster& sender, const char* event, const kelString& message)
{
    // The result has to reach refused(), which records the failure as already told. Only the exact
    // word "UserAlert" raises the alert; "Error" is broadcast and nothing more.
    const bool told = kelString(event) == "UserAlert";
    if (told)
        kelTools::alert(kErrorTitleModeleditactions, message);
    // The message is part of the event text, for example "Error::Message=Error removing species
    // Fox". It goes to kAllModels, not just to the model the action names.
    sender.broadcast(kelString(event) + "::Message=" + message, kAllModels);
    return told;
}

// The failure of a refused edit, recorded as told when an alert said it.
int refused(const Action& action, bool alerted, const kelString& parameter, const kelString& reason)
{
    return alerted ? action.failAlerted(parameter, reason) : action.fail(parameter, reason);
}

// The callables carry what differs between sites, species and environments, so the checks, the
// refusal and the event are the same for all three. They use the caller's model pointer without
// testing it, so the caller must have ruled out null.
template <typename Exists, typename Change>
int rename(Broadcaster& sender, Action& action, const Renaming& kind, Exists exists, Change change)
{
    const kelString oldName = action.getParam(kind.oldKey);
    const kelString newName = action.getParam(kind.newKey);
    const bool known = exists(oldName);
    // Trimming serves only this test. The name goes to the model and into the event as it was
    // given, with any blanks around it.
    const bool named = !newName.trimmed().isEmpty();
    // The order matters: the change is tried only when the old name exists and the new one is not
    // blank. Renaming "Pond" to "  " gives known true and named false, so the model is never asked
    // and the failure falls on newKey as "no name given".
    if (!known || !named || !change(oldName, newName)) {
        const bool alerted = announceRefusal(
            sender, kind.errorEvent,
            "Error changing " + kelString(kind.what) + " name from " + oldName + " to " + newName);
        // The unknown old name is tested first, so when both names are bad the old one is
        // reported.
        if (!known)
            return refused(action, alerted, kind.oldKey, "the model has no " + kelString(kind.what) + " of this name");
        return refused(action, alerted, kind.newKey,
                       named ? kelString("the model refused the name (another of its parts has it)")
                             : kelString("no name given"));
    }
    // Sent only once the model has accepted the change, with both names, so a listener can find
    // its entry under the old name and relabel it.
    sender.broadcast(kind.changedEvent, action.getParam("model"), 0,
                     {{kind.oldArgument, oldName}, {kind.newArgument, newName}});
    return 0;
}

} // namespace

// ---- Sites, species, environments ----

int ModelActionPerformer::addSite(Action& action)
{
    // The model may be null and is tested only at the add below, so an empty name ends the action
    // first, whether or not there is a model.
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = newName(action, "newsitename", "Error adding site ");
    if (name.isEmpty())
        return 1;
    // The values go in as the x pair and then the y pair, not as two corner points. A missing or
    // non-numeric bound reads 0, so an action that gives none asks for a rectangle with all four
    // bounds at 0.
    kelRect bounds(float(modelaction::number(action.getParam("xmin"))), float(modelaction::number(action.getParam("xmax"))),
                   float(modelaction::number(action.getParam("ymin"))), float(modelaction::number(action.getParam("ymax"))),
                   true);
    // The parameter is reduced to a yes or no here and its number goes no further. Empty reads -1
    // and gives true, "3" gives true, and "0" or a non-numeric text gives false. The -1 passed to
    // addSite does not depend on it.
    const bool flag = insertionIndex(action.getParam("insertionindex")) != 0;
    if (!model || !model->addSite(name, bounds, flag, -1)) {
        kelTools::alert(kErrorTitleModeleditactions, "Error adding site " + name);
        return action.failAlerted("newsitename", "the model refused the site (one of that name exists)");
    }
    return 0;
}

int ModelActionPerformer::removeSite(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString id = action.getParam("model");
    const kelString name = action.getParam("sitename");
    Vantor::ModelSite* selected = model ? model->getSelectedModelSite() : nullptr;
    // This has to be settled before the removal: afterwards the site behind `selected` may be
    // gone, so the pointer must not be used again.
    const bool wasSelected = selected && selected->getName() == name;
    // Looking the site up first keeps an unknown name away from removeSite. The same lookup in the
    // failure branch then tells an unknown name from a site that the model would not remove.
    if (!model || !model->getModelSite(name) || !model->removeSite(name, true)) {
        kelTools::alert(kErrorTitleModeleditactions, "Error removing site " + name);
        return action.failAlerted("sitename", model && !model->getModelSite(name)
                                                  ? kelString("the model has no site of this name")
                                                  : kelString("the model refused to remove it"));
    }
    broadcast("SiteRemoved::Site=" + name, id, 0, {{"Site", name}});
    Vantor::ModelSite* now = model->getSelectedModelSite();
    // The selection is announced only if the removed site held it and the model now has another
    // selected. Removing "B" while "A" is selected sends SiteRemoved alone; removing the last site
    // leaves nothing to announce.
    if (wasSelected && now)
        broadcast("SiteSelected", id, 0, {{"Site", now->getName()}});
    return 0;
}

int ModelActionPerformer::changeSiteName(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    // The callables given to rename() use the model without a test, so a null one must stop here.
    if (!model)
        return 1;
    // The braces fill Renaming in the order of its fields, so a new field or a changed order there
    // must be matched in each of these lists. With "Error" as the error event, a refusal is
    // broadcast but raises no alert.
    return rename(
        *this, action,
        {"oldsitename", "newsitename", "Error", "site", "SiteNameChanged", "OldSite", "NewSite"},
        [&](const kelString& name) { return model->getModelSite(name) != nullptr; },
        [&](const kelString& from, const kelString& to) { return model->changeSiteName(from, to); });
}

int ModelActionPerformer::changeSiteIndex(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = action.getParam("sitename");
    // The site is looked up only when a name was given; an empty name is no error but selects the
    // move by "oldsiteindex".
    if (!model || (!name.isEmpty() && !namedSite(*model, action, "sitename")))
        return 1;
    // The target is read by index(), not insertionIndex(), so an empty text means position 0 and
    // not the end. "2.7" reads as 2.
    const int to = index(action.getParam("newsiteindex"));
    // The result of the move is not used: the action answers 0 once the model and any named site
    // are found. changeSpeciesIndex, by contrast, passes the result on.
    byNameOrIndex(
        name, [&] { return model->changeSiteIndex(name, to); },
        [&] { return model->changeSiteIndex(index(action.getParam("oldsiteindex")), to); });
    return 0;
}

int ModelActionPerformer::addSpecies(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = newName(action, "newspeciesname", "Error adding species ");
    if (name.isEmpty())
        return 1;
    // An empty "insertionindex" gives -1 and appends, while a non-numeric one reads 0 and so asks
    // for the first position.
    if (!model || !model->addSpecies(name, insertionIndex(action.getParam("insertionindex")))) {
        kelTools::alert(kErrorTitleModeleditactions, "Error adding species " + name);
        return action.failAlerted("newspeciesname", "the model refused the species (one of that name exists)");
    }
    return 0;
}

int ModelActionPerformer::removeSpecies(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = action.getParam("speciesname");
    if (!model || !model->getSpecies(name) || !model->removeSpecies(name)) {
        // An "Error" refusal raises no alert, so the failure is recorded with fail() and not
        // failAlerted(). Changing the event to "UserAlert" would mean changing that call too.
        announceRefusal(*this, "Error", "Error removing species  " + name);
        return action.fail("speciesname", model && !model->getSpecies(name)
                                              ? kelString("the model has no species of this name")
                                              : kelString("the model refused to remove it"));
    }
    const kelString id = action.getParam("model");
    broadcast("SpeciesRemoved", id, 0, {{"Species", name}});
    // A second event for listeners that follow the individuals and not the list of species.
    broadcast("IndividualListChanged", id);
    return 0;
}

int ModelActionPerformer::changeSpeciesName(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    if (!model)
        return 1;
    return rename(*this, action,
                  {"oldspeciesname", "newspeciesname", "Error", "species", "SpeciesNameChanged",
                   "OldSpecies", "NewSpecies"},
                  [&](const kelString& name) { return model->getSpecies(name) != nullptr; },
                  [&](const kelString& from, const kelString& to) {
                      return model->changeSpeciesName(from, to);
                  });
}

int ModelActionPerformer::changeSpeciesIndex(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = action.getParam("speciesname");
    if (!model || (!name.isEmpty() && !namedSpecies(*model, action, "speciesname")))
        return 1;
    const int to = index(action.getParam("newspeciesindex"));
    // An empty name moves the species at "oldspeciesindex", where an empty index reads 0. The
    // model's own verdict on the move becomes the 0 or 1.
    return answer(byNameOrIndex(
        name, [&] { return model->changeSpeciesIndex(name, to); },
        [&] { return model->changeSpeciesIndex(index(action.getParam("oldspeciesindex")), to); }));
}

int ModelActionPerformer::removeEnvironment(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = action.getParam("environmentname");
    if (!model || !model->getEnvironment(name) || !model->removeEnvironment(name)) {
        // "UserAlert" makes this refusal raise an alert, which is why the failure below is
        // recorded with failAlerted().
        announceRefusal(*this, "UserAlert", "Error removing environment " + name);
        if (model && !model->getEnvironment(name))
            return action.failAlerted("environmentname", "the model has no environment of this name");
        return 1;
    }
    broadcast("EnvironmentRemoved", action.getParam("model"), 0, {{"Environment", name}});
    return 0;
}

int ModelActionPerformer::changeEnvironmentName(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    if (!model)
        return 1;
    // Unlike sites and species, environments use "UserAlert", so a refused rename is both shown to
    // the user and broadcast, and rename() records it as already told.
    return rename(*this, action,
                  {"oldenvironmentname", "newenvironmentname", "UserAlert", "environment",
                   "EnvironmentNameChanged", "OldEnvironment", "NewEnvironment"},
                  [&](const kelString& name) { return model->getEnvironment(name) != nullptr; },
                  [&](const kelString& from, const kelString& to) {
                      return model->changeEnvironmentName(from, to);
                  });
}

int ModelActionPerformer::changeEnvironmentIndex(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString name = action.getParam("environmentname");
    // An unknown name stops here with a plain 1; an empty one goes on to the move by
    // "oldenvironmentindex".
    if (!model || (!name.isEmpty() && !model->getEnvironment(name)))
        return 1;
    const int to = index(action.getParam("newenvironmentindex"));
    byNameOrIndex(
        name, [&] { return model->changeEnvironmentIndex(name, to); },
        [&] {
            return model->changeEnvironmentIndex(index(action.getParam("oldenvironmentindex")), to);
        });
    return 0;
}

int ModelActionPerformer::addEnvironment(Action& action)
{
    // The model's published interface cannot add an environment.
    kelTools::alert(kErrorTitleModeleditactions, "Error adding environment " + action.getParam("newenvironmentname"));
    return 0;
}

// ---- Rules ----

int ModelActionPerformer::addModelRule(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    const kelString rule = action.getParam("rulename");
    bool added = false;
    // The engine can refuse a rule by returning false or by throwing. Both end in the same false,
    // so one alert below covers them and the exception does not leave the handler.
    try {
        added = model && model->addModelRule(rule, insertionIndex(action.getParam("insertionindex")),
                                             kelString());
    } catch (const Vantor::VantorException&) {
        added = false;
    }
    if (!added) {
        kelTools::alert("Load error", "Error adding model rule " + rule);
        return action.failAlerted("rulename", rule.trimmed().isEmpty() ? kelString("no name given")
                                                                       : kelString("the model has no rule of this name"));
    }
    return 0;
}

int ModelActionPerformer::removeModelRule(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    if (!model)
        return 1;
    const kelString name = action.getParam("rulename");
    // Success is judged by whether the list got shorter. With 3 rules, removing index 7 leaves 3,
    // and 3 < 3 is false, so the answer is 1; a real removal leaves 2 and answers 0.
    const int before = model->getNumberOfSimModelRules();
    // With neither name nor index given, the index reads 0 and names the first position.
    // removeRules() treats that same case as a request to clear the whole list.
    if (name.isEmpty())
        model->removeModelRule(index(action.getParam("ruleindex")));
    else
        model->removeModelRule(name);
    // A name or index that names no rule removes nothing.
    return answer(model->getNumberOfSimModelRules() < before);
}

int ModelActionPerformer::changeModelRuleIndex(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    // Rules are moved by position only. A missing index reads 0 on either side, and a null model
    // answers 1 without a call.
    return answer(model && model->changeModelRuleIndex(index(action.getParam("oldruleindex")),
                                                       index(action.getParam("newruleindex"))));
}

int ModelActionPerformer::addSiteRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const kelString siteName = action.getParam("sitename");
    Vantor::ModelSite* site = namedSite(*model, action, "sitename");
    if (!site)
        return 1;
    const kelString rule = action.getParam("rulename");
    bool added = false;
    // As in addModelRule, a thrown refusal is turned into the same false as a returned one. The
    // model goes along with the rule because the site is asked here, not the model.
    try {
        added = site->addSiteRule(rule, model, insertionIndex(action.getParam("insertionindex")),
                                  kelString());
    } catch (const Vantor::VantorException&) {
        added = false;
    }
    if (!added) {
        kelTools::alert(kErrorTitleModeleditactions, "Error adding site rule " + rule + " for site " + siteName);
        return action.failAlerted("rulename", rule.trimmed().isEmpty() ? kelString("no name given")
                                                                       : kelString("the site has no rule of this name"));
    }
    return 0;
}

int ModelActionPerformer::removeSiteRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::ModelSite* site = namedSite(*model, action, "sitename");
    if (!site)
        return 1;
    const kelString name = action.getParam("rulename");
    // The count before is compared with a fresh count after the call, so a name or index that
    // matches nothing answers 1.
    const int before = site->getNumberOfSiteRules();
    if (name.isEmpty())
        site->removeSiteRule(index(action.getParam("ruleindex")));
    else
        site->removeSiteRule(name);
    return answer(site->getNumberOfSiteRules() < before);
}

int ModelActionPerformer::changeSiteRuleIndex(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::ModelSite* site = namedSite(*model, action, "sitename");
    return answer(site && site->changeSiteRuleIndex(index(action.getParam("oldruleindex")),
                                                    index(action.getParam("newruleindex"))));
}

namespace {

// The species and site of a species rule action: both named and known, or,
// when everySite is allowed, an empty or unknown site name for all sites.
struct SpeciesOnSites
{
    // Both members point at parts that the model holds. Nothing is deleted through them, and they
    // should not be kept beyond the action, since a later edit may remove those parts.
    Vantor::Species* species = nullptr;
    std::vector<Vantor::ModelSite*> sites;
};

bool lookUpSpeciesOnSites(Vantor::VisibleModel& model, Action& action, bool everySite,
                          SpeciesOnSites& out)
{
    out.species = ModelActionPerformer::namedSpecies(model, action, "speciesname");
    if (!out.species)
        return false;
    if (everySite) {
        // This lookup goes straight to the model and not through namedSite(), because a miss is a
        // valid request here: it widens the action to all sites.
        if (Vantor::ModelSite* site = model.getModelSite(action.getParam("sitename")))
            out.sites = {site};
        else
            out.sites = model.getAllModelSites();
    } else if (Vantor::ModelSite* site = ModelActionPerformer::namedSite(model, action, "sitename")) {
        out.sites = {site};
    }
    // True promises at least one site, which lets callers use sites.front() without a test. It is
    // false for an unknown single site, and also when all sites were asked for and the model has
    // none.
    return !out.sites.empty();
}

// Removes one rule by name or index, or every rule when neither is given;
// false when the name or index named no rule.
template <typename Count, typename ByName, typename ByIndex, typename All>
bool removeRules(Action& action, Count count, ByName byName, ByIndex byIndex, All all)
{
    const kelString name = action.getParam("rulename");
    const kelString at = action.getParam("ruleindex");
    // The index is tested as text before it is read, because index() turns an empty text into 0.
    // Without this test, "remove rule 0" and "remove them all" could not be told apart. Clearing
    // returns true even when the list was already empty.
    if (name.isEmpty() && at.isEmpty()) {
        all();
        return true;
    }
    // The callable is run once before and once after the removal, so it has to ask for the current
    // size each time and not hand back a stored one.
    const size_t before = count();
    if (name.isEmpty())
        byIndex(index(at));
    else
        byName(name);
    return count() < before;
}

} // namespace

int ModelActionPerformer::addPopulationRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    SpeciesOnSites target;
    if (!lookUpSpeciesOnSites(*model, action, true, target))
        return 1;
    const kelString rule = action.getParam("rulename");
    const int at = insertionIndex(action.getParam("insertionindex"));
    bool allAdded = true;
    // A failure on one site does not stop the others, and nothing is taken back. With three sites
    // and a refusal on the second, the first and third keep the new rule and the action still
    // answers 1.
    for (Vantor::ModelSite* site : target.sites) {
        Vantor::ParameterOwnerImp* added = nullptr;
        // The try stands inside the loop so that an exception counts against its own site only.
        try {
            added = target.species->addSimPopRule(rule, model, site, at, kelString());
        } catch (const Vantor::VantorException&) {
            added = nullptr;
        }
        allAdded = allAdded && added;
    }
    if (!allAdded) {
        kelTools::alert(kErrorTitleModeleditactions, "Error adding population rule " + rule + " to species " +
                                         target.species->getName());
        return action.failAlerted("rulename", rule.trimmed().isEmpty() ? kelString("no name given")
                                                                       : kelString("the model has no rule of this name"));
    }
    return 0;
}

int ModelActionPerformer::removePopulationRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    SpeciesOnSites target;
    // The false demands a named, known site: removal never spreads to all sites the way adding
    // does.
    if (!lookUpSpeciesOnSites(*model, action, false, target))
        return 1;
    Vantor::Species* species = target.species;
    Vantor::ModelSite* site = target.sites.front();
    // The count fetches the species' rules for this site anew on each call, which the before and
    // after comparison in removeRules() relies on.
    return answer(removeRules(
        action, [&] { return species->getSimPopRules(site).size(); },
        [&](const kelString& name) { species->removeSimPopRule(site, name); },
        [&](int at) { species->removeSimPopRule(site, at); },
        [&] { species->removeAllSimPopRules(site); }));
}

// Moves one of the species' rule lists on the named site, from
// "oldruleindex" to "newruleindex".
int ModelActionPerformer::changeSpeciesRuleIndex(Action& action, RuleIndexChange change)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    SpeciesOnSites target;
    if (!lookUpSpeciesOnSites(*model, action, false, target))
        return 1;
    // `change` is a pointer to a member function of Species, so the population and immigration
    // handlers share this lookup and differ only in the list they move. front() is valid because
    // the lookup returned true.
    return answer((target.species->*change)(target.sites.front(), index(action.getParam("oldruleindex")),
                                            index(action.getParam("newruleindex"))));
}

int ModelActionPerformer::changePopulationRuleIndex(Action& action)
{
    return changeSpeciesRuleIndex(action, &Vantor::Species::changeSimPopRuleIndex);
}

int ModelActionPerformer::addImmigrationRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const kelString siteName = action.getParam("sitename");
    // Nothing is added; the alert says so, except for a model without sites
    // asked for every site.
    if (!model->getModelSite(siteName) && model->getNumberOfModelSites() == 0)
        return 1;
    kelTools::alert(kErrorTitleModeleditactions, "Error adding immigration rule " + action.getParam("rulename") +
                                     " to species " + action.getParam("speciesname"));
    return 0;
}

int ModelActionPerformer::removeImmigrationRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    SpeciesOnSites target;
    if (!lookUpSpeciesOnSites(*model, action, false, target))
        return 1;
    Vantor::Species* species = target.species;
    Vantor::ModelSite* site = target.sites.front();
    // Single immigration rules are not removed by the species (only all of
    // them at once); the action still answers 0, as it always has.
    const kelString name = action.getParam("rulename");
    const kelString at = action.getParam("ruleindex");
    // The choice is the same as in removeRules(), which is not used because its count test would
    // answer 1 whenever a single rule stays in place.
    if (name.isEmpty() && at.isEmpty())
        species->removeAllSimImmRules(site);
    else if (name.isEmpty())
        species->removeSimImmRule(site, index(at));
    else
        species->removeSimImmRule(site, name);
    return 0;
}

int ModelActionPerformer::changeImmigrationRuleIndex(Action& action)
{
    return changeSpeciesRuleIndex(action, &Vantor::Species::changeSimImmRuleIndex);
}

int ModelActionPerformer::removeBehaviorRule(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::Species* species = namedSpecies(*model, action, "speciesname");
    if (!species)
        return 1;
    // Only a text starting with "m" or "M" passes false. "female", any other word and an empty
    // text all pass true, the last because its first letter reads as 0.
    species->removeBehaviorRule(modelaction::firstLowerLetter(action.getParam("gender")) != 'm');
    return 0;
}

// ---- Traits ----

namespace {

// Removes the trait named, or the one at the index; its name, or "" when
// there is no such trait (nothing removed).
kelString removeTraitOf(Vantor::TraitOwner& owner, Action& action)
{
    const kelString name = action.getParam("traitname");
    if (!name.isEmpty()) {
        // removeTrait's own result is not looked at, so this lookup is what decides between a
        // removed trait and the empty answer.
        if (!owner.getTrait(name))
            return kelString();
        owner.removeTrait(name);
        return name;
    }
    const int at = index(action.getParam("traitindex"));
    const std::vector<Vantor::Trait*> traits = owner.getAllTraits();
    // The index comes from the action and may lie anywhere within a billion either way, so it is
    // checked before it is used on the vector. With 4 traits, 0 to 3 pass while -1 and 4 remove
    // nothing.
    if (at < 0 || at >= int(traits.size()))
        return kelString();
    // The name is copied before the removal, since the trait may no longer exist afterwards.
    // Position `at` must mean the same trait in getAllTraits() and in removeTrait(), or the wrong
    // name would be announced.
    const kelString removed = traits[size_t(at)]->getName();
    owner.removeTrait(at);
    return removed;
}

bool changeTraitIndexOf(Vantor::TraitOwner& owner, Action& action)
{
    const kelString name = action.getParam("traitname");
    const int to = index(action.getParam("newtraitindex"));
    // A given name must exist before the move is tried. Without a name, both positions go to the
    // owner unchecked and its answer decides.
    if (!name.isEmpty())
        return owner.getTrait(name) && owner.changeTraitIndex(name, to);
    return owner.changeTraitIndex(index(action.getParam("oldtraitindex")), to);
}

// Removes the trait an action names from a site or species and tells the
// model's listeners which owner lost which trait; 1 when either is missing.
template <class Owner>
int removeOwnedTrait(Broadcaster& broadcaster, Action& action, Owner* owner, const char* event,
                     const char* ownerKey)
{
    // A null owner is accepted and gives the empty name, so callers can pass the result of their
    // lookup straight in.
    const kelString removed = owner ? removeTraitOf(*owner, action) : kelString();
    if (removed.isEmpty())
        return 1;
    broadcaster.broadcast(event, action.getParam("model"), 0,
                          {{ownerKey, owner->getName()}, {"Trait", removed}});
    return 0;
}

} // namespace

int ModelActionPerformer::removeModelTrait(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    const kelString removed = removeTraitOf(*model, action);
    if (removed.isEmpty())
        return 1;
    // The trait's name travels in the event text as TraitName, while the site and species events
    // carry it as the argument "Trait". Listeners have to read the two forms differently.
    broadcast("ModelTraitRemoved::TraitName=" + removed, action.getParam("model"));
    return 0;
}

int ModelActionPerformer::removeSiteTrait(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::ModelSite* site = namedSite(*model, action, "sitename");
    return removeOwnedTrait(*this, action, site, "SiteTraitRemoved", "Site");
}

int ModelActionPerformer::removeSpeciesTrait(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::Species* species = namedSpecies(*model, action, "speciesname");
    return removeOwnedTrait(*this, action, species, "SpeciesTraitRemoved", "Species");
}

int ModelActionPerformer::changeModelTraitIndex(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    return answer(changeTraitIndexOf(*model, action));
}

int ModelActionPerformer::changeSiteTraitIndex(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::ModelSite* site = namedSite(*model, action, "sitename");
    // The null test comes first because changeTraitIndexOf takes a reference; an unknown site
    // answers 1 without touching any trait.
    return answer(site && changeTraitIndexOf(*site, action));
}

int ModelActionPerformer::changeSpeciesTraitIndex(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::Species* species = namedSpecies(*model, action, "speciesname");
    return answer(species && changeTraitIndexOf(*species, action));
}

int ModelActionPerformer::addTrait(Action&)
{
    // Trait definitions are not added through actions.
    return 1;
}

} // namespace nuvelo
