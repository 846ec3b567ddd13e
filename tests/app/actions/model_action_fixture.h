// Shared by the model-action tests: a model manager holding the lab model of
// tests/data/app/models under the id "Lab", a module folder in a temporary
// folder (where the actions may write), the performer, and a log of the
// events the actions broadcast.
#pragma once

#include "app/core/action.h"
#include "app/actions/modelactionperformer.h"
#include "app/core/modelmanager.h"
#include "app/core/nuveloapp.h"
#include "engine/core/model.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/values/kelvalue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Every event of the given names, on any channel, as "<id>|<channel arg>".
class EventLog : public Listener
{
public:
    explicit EventLog(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            listenTo(name, Broadcaster::kAllModels);
    }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    kelStringVector ids() const
    {
        kelStringVector out;
        for (const kelEvent& event : events)
            out.push_back(event.getEventId());
        return out;
    }
    std::vector<kelEvent> events;
};

inline kelString modelFixturePath(const char* file)
{
    return kelTest::dataPath("/app/models/") + file;
}

inline QByteArray fileBytes(const kelString& path)
{
    QFile file(path.toQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ModelActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        module = kelString::fromQString(folder.path());
        nuvelo::NuveloApp::setCurrentModulePath(module);
        model = load("lab_model.xml");
        ASSERT_TRUE(model);
        manager.addModel("Lab", model, true);
    }
    void TearDown() override { nuvelo::NuveloApp::setCurrentModulePath(""); }

    static Vantor::Model* load(const char* file)
    {
        auto* loaded = new Vantor::Model();
        kelStringVector errors;
        const bool ok = loaded->loadModel(modelFixturePath(file), &errors);
        EXPECT_TRUE(ok) << file << ": " << kelString::joinWithCommaSpace(errors).constData();
        if (!ok) {
            delete loaded;
            return nullptr;
        }
        return loaded;
    }

    int perform(const kelString& text)
    {
        std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText(text));
        EXPECT_TRUE(action) << text.constData();
        return action ? performer.perform(*action) : -1;
    }

    // The model registered as "Lab" now.
    Vantor::Model* lab() const { return dynamic_cast<Vantor::Model*>(manager.getModel("Lab")); }

    // The lab model's parameter of that id (null when it has none).
    kelValue* parameter(const char* id) const { return lab()->getValueForId(id); }

    QTemporaryDir folder;
    kelString module;
    nuvelo::ModelManager manager;
    nuvelo::ModelActionPerformer performer;
    Vantor::Model* model = nullptr;
};
