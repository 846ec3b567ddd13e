#include "app/core/labsession.h"

#include "toolkit/base/kellabstate.h"

#include <algorithm>

namespace nuvelo {

LabSession& LabSession::instance()
{
    static auto* session = new LabSession();
    return *session;
}

void LabSession::runWhileRegistered(const std::vector<Registered>& list, bool cleared, Stage stage)
{
    for (const Registered& entry : list) {
        if (entry.cleared != cleared || (!cleared && entry.stage != stage))
            continue;
        // One that an earlier forgetter removed is skipped.
        const bool present = std::any_of(registered_.begin(), registered_.end(), [&](const Registered& r) {
            return r.key == entry.key && r.cleared == cleared && r.stage == entry.stage;
        });
        if (present && entry.run)
            entry.run();
    }
}

void LabSession::forget()
{
    // Forgetters may remove themselves or others: work on a copy.
    const std::vector<Registered> list = registered_;
    for (Stage stage : {Stage::Actions, Stage::Windows, Stage::Views, Stage::Models, Stage::Content}) {
        runWhileRegistered(list, false, stage);
        destroyOwned(stage);
        if (stage != Stage::Views)
            continue;
        // The toolkit's tables (the view ids among them) are views too; what
        // outlives every lab comes back before the models go.
        kelLabState::forgetAll();
        const std::vector<Registered> after = registered_;
        runWhileRegistered(after, true, stage);
    }
    settings_ = LabSettings();
}

void LabSession::destroyOwned(Stage stage)
{
    // Taken out before they are destroyed: a destructor that uses the
    // session (even owned() again) finds it whole.
    std::vector<Owned> doomed;
    for (auto it = owned_.begin(); it != owned_.end();) {
        if (it->stage == stage) {
            doomed.push_back(std::move(*it));
            it = owned_.erase(it);
        } else {
            ++it;
        }
    }
    // The last made goes first, as statics go.
    while (!doomed.empty())
        doomed.pop_back();
}

void LabSession::add(const void* key, std::function<void()> forgetter, Stage stage)
{
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [&](const Registered& r) { return r.key == key && !r.cleared && r.stage == stage; }),
                      registered_.end());
    registered_.push_back({key, stage, false, std::move(forgetter)});
}

void LabSession::addCleared(const void* key, std::function<void()> handler)
{
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [key](const Registered& r) { return r.key == key && r.cleared; }),
                      registered_.end());
    registered_.push_back({key, Stage::Content, true, std::move(handler)});
}

void LabSession::remove(const void* key)
{
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [key](const Registered& r) { return r.key == key; }),
                      registered_.end());
}

} // namespace nuvelo
