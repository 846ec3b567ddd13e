#include "engine/parameters/parameterbase.h"

#include "engine/core/visiblemodel.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelvaluedataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/values/kelvalue.h"

namespace Vantor {

namespace {
// The name under which a step's announcement waits in the collector. No
// registry listener listens to it, so the replay reaches only the relays.
const char* const kRelayedEvent = "_paramvaluechanged_relay_";
const char* const kRelayKey = "_parameter_";

kelString addressText(const void* pointer)
{
    return kelString::fromByteArray(QByteArray::number(qulonglong(quintptr(pointer))));
}
} // namespace

// Listens on the model's own list for the replay of this parameter's
// announcements and hands them to the parameter's listeners.
class ParameterBase::StepRelay : public Listener
{
public:
    explicit StepRelay(ParameterBase* parameter) : mParameter(parameter) {}

    void handleEvent(kelEvent event, Broadcaster*) override
    {
        if (event.isEvent(kRelayedEvent) && event.getArgument(kRelayKey) == addressText(this))
            mParameter->deliver(kChangedEvent, kAllModels, 2, {});
    }

private:
    ParameterBase* mParameter;
};

ParameterBase::ParameterBase() : Broadcaster(2) {}

ParameterBase::~ParameterBase() = default;

void ParameterBase::announceValueChanged()
{
    // The announcement is for the parameter's own listeners only. Values no
    // one listens to are written in a step for every individual (the focal
    // individual of a rule's functions): collected, each write would cost an
    // event kept until the step ends and a replay to no one.
    if (!hasOwnListeners())
        return;
    if (mModel && mModel->isProcessingStep()) {
        if (!mRelay)
            mRelay = std::make_unique<StepRelay>(this);
        mModel->addListener(mRelay.get());
        kelEvent event(kelString(kRelayedEvent).toLower());
        event.setArgument(kRelayKey, addressText(mRelay.get()));
        mModel->collectBroadcast(event, kAllModels);
        return;
    }
    broadcast(kChangedEvent, kAllModels, 0, {});
}

void ParameterBase::passOnAndAnnounce(kelValue& value, bool passOn)
{
    if (passOn)
        value.pushToLinkedValues();
    announceValueChanged();
}

void ParameterBase::setIdHolder(kelDataHolder* holder)
{
    mIdHolder.reset(holder);
}

void ParameterBase::releaseIdHolders(const VisibleModel* model)
{
    if (!model)
        return;
    for (const kelString& name : kelDataHolder::getDataHolderNames(kelString())) {
        auto* holder = dynamic_cast<kelValueDataHolder*>(kelDataHolder::getDataHolder(name, kelString()));
        ParameterBase* owner = holder ? of(holder->getValue()) : nullptr;
        if (owner && owner->getIdHolder() == holder && owner->getParameterModel() == model)
            owner->setIdHolder(nullptr);
    }
}

void ParameterBase::forgetSite(ModelSite*) {}
void ParameterBase::forgetSpecies(Species*) {}
void ParameterBase::forgetSpeciesTrait(Species*, Trait*) {}
void ParameterBase::forgetSiteTrait(ModelSite*, Trait*) {}
void ParameterBase::settlePendingNames(VisibleModel*, kelStringVector*) {}

void ParameterBase::resolvePendingNames(kelValueManager* manager)
{
    settlePendingNames(lookupModel(manager), nullptr);
}

void ParameterBase::bindPendingNames(VisibleModel* model, kelStringVector& errors)
{
    settlePendingNames(model ? model : mModel, &errors);
}

bool ParameterBase::isPending(const kelString& name)
{
    return !name.isEmpty() && name != kNothingPending;
}

VisibleModel* ParameterBase::lookupModel(kelValueManager* manager) const
{
    if (auto* model = dynamic_cast<VisibleModel*>(manager))
        return model;
    return mModel;
}

ParameterBase* ParameterBase::of(kelValue* value)
{
    return dynamic_cast<ParameterBase*>(value);
}

bool ParameterBase::setText(const kelString& text)
{
    return asValue().setValue(&text, "string");
}

void ParameterBase::noteUnreadFigure(const kelString& element, const kelString& text, const kelString& used)
{
    mUnreadFigures.push_back("The parameter '" + parameterName() + "' holds the text '" + text + "' in its " +
                             element + ", which is not a number: " + used + " is used.");
}

kelStringVector ParameterBase::takeUnreadFigures()
{
    kelStringVector taken;
    taken.swap(mUnreadFigures);
    return taken;
}

kelString ParameterBase::parameterName() const
{
    return asValue().getName();
}

kelString ParameterBase::parameterTypeName() const
{
    return asValue().getTypeName();
}

ParameterTypeError::ParameterTypeError(const kelString& parameter, const kelString& held,
                                       const kelString& asked)
    : std::logic_error((kelString("Parameter \"") + parameter + "\" has type \"" + held + "\", not \"" +
                        asked + "\"")
                           .toStdString())
{
}

} // namespace Vantor
