// Values bound by id whose owner a structure edit removes: the demo meadow
// with a "Set Float Parameter With Function" model rule that writes its
// function's value into a value the test reads ("ShownValue"), the function
// bound by id to what the rabbits' breeding rule owns. After the rabbits'
// rule or the species goes, every role that read the removed value is
// unbound and reads as a missing value (0), every id the rule's values had
// leads nowhere, and ten more steps run without a fault.
#include "engine/core/model.h"
#include "engine/core/setfloatparameterwithfunctionmodelrule.h"
#include "engine/core/species.h"
#include "tests/support/test_paths.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/maths/random.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Vantor;

// Writes the function's value into the Transplant rule's number below, which
// does nothing without a species (s · n^(a·x) + b with a = 0 is s + b).
kelString shownRule(const char* sRole)
{
    return kelString(
               "<ModelRule><RuleName>Set Float Parameter With Function</RuleName>"
               "<Nickname>Shown</Nickname>"
               "<Function><Type>exp</Type><Id>Shown curve</Id>"
               "<Role><RoleName>a</RoleName><Value>0</Value></Role>"
               "<Role><RoleName>b</RoleName><Value>0.25</Value></Role>") +
           sRole +
           "</Function>"
           "<UseFunction><UseName>Function</UseName><FunctionID>Shown curve</FunctionID></UseFunction>"
           "<Parameter><ParameterName>Parameter id</ParameterName><ParameterValue>ShownValue</ParameterValue>"
           "</Parameter></ModelRule>"
           "<ModelRule><RuleName>Transplant</RuleName><Nickname>Shown value</Nickname>"
           "<Parameter><ParameterName>Number of individuals</ParameterName><ParameterValue>0</ParameterValue>"
           "<ParameterID>ShownValue</ParameterID></Parameter></ModelRule>";
}

struct Binding
{
    const char* what;
    // Added to the rabbits' breeding rule.
    const char* inBreedingRule;
    // The role "s" of the shown function.
    const char* sRole;
    float before, after;
    // Ids that lead to values of the breeding rule until it goes.
    std::vector<const char*> idsGone;
};

const Binding kBindings[] = {
    {"a toolkit function's role by ValueId to the rule's parameter", "",
     "<Role><RoleName>s</RoleName><ValueId>RabbitBirthChance</ValueId></Role>", 0.37f, 0.25f,
     {"RabbitBirthChance"}},
    {"a model function's role by ValueId, nested in a toolkit role", "",
     "<Role><RoleName>s</RoleName><ModelFunction><Type>add</Type>"
     "<Role><RoleName>addend 1</RoleName><ValueId>RabbitBirthChance</ValueId></Role>"
     "<Role><RoleName>addend 2</RoleName><Value>0.5</Value></Role></ModelFunction></Role>",
     0.87f, 0.75f, {"RabbitBirthChance"}},
    {"a role by ValueId to a function the rule defines",
     "<Function><Type>exp</Type><Id>Rabbit curve</Id>"
     "<Role><RoleName>a</RoleName><Value>0</Value></Role>"
     "<Role><RoleName>b</RoleName><Value>0.5</Value><ValueId>Rabbit curve b</ValueId></Role></Function>",
     "<Role><RoleName>s</RoleName><ValueId>Rabbit curve</ValueId></Role>", 1.75f, 0.25f,
     {"Rabbit curve", "Rabbit curve b", "RabbitBirthChance"}},
    {"a role by ValueId to a value a function of the rule published",
     "<Function><Type>exp</Type><Id>Rabbit curve</Id>"
     "<Role><RoleName>b</RoleName><Value>0.5</Value><ValueId>Rabbit curve b</ValueId></Role></Function>",
     "<Role><RoleName>s</RoleName><ValueId>Rabbit curve b</ValueId></Role>", 0.75f, 0.25f,
     {"Rabbit curve", "Rabbit curve b"}},
};

struct Edit
{
    const char* what;
    std::function<void(Model&)> apply;
};

const Edit kEdits[] = {
    {"the rabbits' behaviour rule removed",
     [](Model& model) { model.getSpecies("Rabbit")->removeBehaviorRule(true); }},
    {"the rabbits removed", [](Model& model) { ASSERT_TRUE(model.removeSpecies("Rabbit")); }},
};

float shown(Model& model)
{
    kelValue* value = model.getValueForId("ShownValue");
    float number = -1;
    if (value)
        value->getValue(&number, "float", 6);
    return number;
}

TEST(BoundById, ARoleWhoseValueLeftWithItsOwnerReadsAsUnbound)
{
    QFile demo(kelTest::demoPath("/labs/meadow/Meadow/model.xml").toQString());
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(demo.readAll());
    for (const Binding& b : kBindings) {
        for (const Edit& edit : kEdits) {
            SCOPED_TRACE(std::string(b.what) + ", " + edit.what);
            QString changed = text;
            changed.replace("<Nickname>Breed</Nickname>",
                            QString("<Nickname>Breed</Nickname>") + b.inBreedingRule);
            changed.replace("</FenwoldModel>", shownRule(b.sRole).toQString() + "</FenwoldModel>");
            QTemporaryDir dir;
            QFile file(dir.path() + "/model.xml");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(changed.toUtf8());
            file.close();

            kelTools::sRandomState = -77;
            Model model;
            kelStringVector errors;
            ASSERT_TRUE(model.loadModel(kelString::fromQString(file.fileName()), &errors));
            EXPECT_TRUE(errors.empty()) << kelString::joinWithCommaSpace(errors).constData();
            const std::vector<ParameterOwnerImp*> rules = model.getAllSimulationModelRules();
            ASSERT_FALSE(rules.empty());
            auto* rule = dynamic_cast<SetFloatParameterWithFunctionModelRule*>(rules.front());
            ASSERT_NE(rule, nullptr);
            kelFunction* function = rule->getFunction();
            ASSERT_NE(function, nullptr);
            ASSERT_NE(function->getValueForRole("s"), nullptr);
            model.doStep();
            EXPECT_NEAR(shown(model), b.before, 1e-5f);
            for (const char* id : b.idsGone)
                EXPECT_NE(model.getValueForId(id), nullptr) << id;

            edit.apply(model);
            for (const char* id : b.idsGone)
                EXPECT_EQ(model.getValueForId(id), nullptr) << id << " leads to a value its owner deleted";
            // The role the removed value served, whichever function holds it.
            kelValue* s = function->getValueForRole("s");
            auto* nested = dynamic_cast<kelFunction*>(s);
            EXPECT_EQ(nested ? nested->getValueForRole("addend 1") : s, nullptr);
            for (int step = 0; step < 10; ++step)
                model.doStep();
            EXPECT_TRUE(model.getLastStepError().isEmpty()) << model.getLastStepError().constData();
            EXPECT_NEAR(shown(model), b.after, 1e-5f);
        }
    }
}

} // namespace
