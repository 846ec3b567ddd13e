// Every yes/no key, read through its real reader, answers each of the texts
// lab files use: the first letter t/T/y/Y for some keys, only "true" or a
// first t for others, and for the flags that stay on, only f or "false"
// switch them off. A bool parameter's texts are read in the engine's own
// table test and in the lab-file test.
#include "tests/app/actions/uiactions_fixture.h"

#include "app/core/tabledataformatter.h"
#include "app/ui/drawer.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/views/button.h"
#include "toolkit/views/kelchoicebutton.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/keltextedit.h"
#include "toolkit/views/kelviewrenderer.h"

#include <functional>

namespace {

using YesNoKeys = UiActionsTest;

// The order of these texts is the column order of KeyRow::answers, so a text added or moved here
// needs the same change in every row. The loop at the end runs to the size of this array, and
// answers has room for nine. The last text begins with a space, which tells a reader that trims
// from one that looks at the first character as it stands.
const char* const kYesNoTexts[] = {"Yes", "yes", "True", "t", "1", "no", "f", "", " true"};

// The body goes in as markup and is not escaped, which lets keyElement's result nest inside: the
// tag R with an Enabled key of f becomes <R><Enabled>f</Enabled></R>. The caller owns the element.
std::unique_ptr<kelXMLElement> yesNoElement(const kelString& tag, const kelString& body)
{
    return std::unique_ptr<kelXMLElement>(
        kelXMLElement::fromText("<" + tag + ">" + body + "</" + tag + ">", false, false));
}

// An empty text still gives the key, as an element with nothing in it. The "" column therefore
// tests a key that is present but empty, not a missing one.
kelString keyElement(const char* key, const kelString& text)
{
    return kelString("<") + key + ">" + text + "</" + key + ">";
}

// The empty render leaves only the base class's loadFromXML and isEnabled to be tested.
struct YesNoRenderer : kelViewRenderer
{
    YesNoRenderer() : kelViewRenderer(nullptr) {}
    void render() override {}
};

// The member pointer picks which flag is read back, so IsUp and Enabled share one set-up. The tool
// is declared before the button and so outlives it.
bool buttonKey(const char* key, const kelString& text, bool (nuvelo::Button::*read)() const)
{
    kelGraphicsTool tool;
    auto element = yesNoElement("Button", "<ViewId>yesNoButton</ViewId>" + keyElement(key, text));
    nuvelo::Button button(nullptr, &tool, element.get());
    return (button.*read)();
}

// The value is read before the probe is emptied again, so no text stays behind for the next call.
// The two getters part only on the empty text: getBoolPropertyOr falls back to its default and
// gives true, getBoolProperty gives false.
bool propertyOf(const kelString& text, bool orTrue)
{
    kelProperty::setProperty("yesno.probe", text);
    const bool value = orTrue ? kelProperty::getBoolPropertyOr("yesno.probe", true)
                              : kelProperty::getBoolProperty("yesno.probe");
    kelProperty::setProperty("yesno.probe", "");
    return value;
}

// Only answers is checked; key and reading are there to name the row when a check fails.
struct KeyRow {
    const char* key;
    const char* reading;
    // Answers for "Yes", "yes", "True", "t", "1", "no", "f", "", " true".
    bool answers[9];
};

} // namespace

TEST_F(YesNoKeys, EveryKeyReadsEachTextAsItsFilesExpect)
{
    auto* drawer = view<nuvelo::Drawer>("tray");
    ASSERT_TRUE(drawer);
    kelViewRenderer* points = kelViewRenderer::findRenderer("points");
    ASSERT_TRUE(points);
    std::unique_ptr<kelXMLElement> logElement(
        kelXMLElement::fromText("<OutputLog><Id>yesno_log</Id></OutputLog>", false, false));
    // The log lives on the heap under its Id because the enableoutputlog row reaches it through
    // the action, by that Id. The check below makes sure that the lookup gives this very object
    // before the row relies on it.
    auto* log = new nuvelo::TableDataFormatter(logElement.get());
    ASSERT_EQ(kelDataFormatter::findFormatter("yesno_log"), log);

    using Reader = std::function<bool(const kelString&)>;
    // Each row pairs the expected answers with a lambda that puts one text through the real
    // reader. For " true", toBool gives 0 because the first character is a space, while toBoolAt
    // trims and gives 1. The two Button rows are 1 throughout because only the whole word "false"
    // switches those flags off, so even "f" leaves them on.
    const std::pair<KeyRow, Reader> rows[] = {
        {{"kelString::toBool", "FirstLetterTY", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) { return text.toBool(); }},
        {{"kelString::toBoolAt", "LowerStartsWithT, trimmed", {0, 0, 1, 1, 0, 0, 0, 0, 1}},
         [](const kelString& text) { return kelString::toBoolAt({text}, 0); }},
        {{"kelXMLElement::getBoolValue", "LowerStartsWithT", {0, 0, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) { return kelXMLElement("v", text).getBoolValue(false); }},
        {{"kelXMLElement::getBoolValue, expanded", "FirstLetterTY", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) { return kelXMLElement("v", text).getBoolValue(true); }},
        {{"kelProperty::getBoolProperty", "FirstLetterTY", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) { return propertyOf(text, false); }},
        {{"kelProperty::getBoolPropertyOr true", "FirstLetterTY, empty the default", {1, 1, 1, 1, 0, 0, 0, 1, 0}},
         [](const kelString& text) { return propertyOf(text, true); }},
        {{"kelDataPacket::getBools", "FirstLetterTY", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) {
             kelDataPacket packet;
             packet.addString(text, "k");
             // The size is tested first, so a packet that yields no value counts as false and
             // values[0] is not read from an empty vector.
             const std::vector<bool> values = packet.getBools("k", true);
             return values.size() == 1 && values[0];
         }},
        {{"ClearOnReset", "LowerStartsWithT", {0, 0, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) {
             auto element = yesNoElement("OutputLog", keyElement("ClearOnReset", text));
             return nuvelo::TableDataFormatter(element.get()).getClearOnReset();
         }},
        {{"enableoutputlog enabled", "NotStartingWithF", {1, 1, 1, 1, 1, 1, 0, 1, 1}},
         [this, log](const kelString& text) {
             // The state is flipped before the action, so an answer equal to the previous one
             // cannot be a leftover: after "Yes" has switched the log on, it is switched off here,
             // and "yes" has to switch it on again.
             log->setEnabled(!log->isEnabled());
             EXPECT_EQ(run("action=enableoutputlog*id=yesno_log*enabled=" + text), 0);
             return log->isEnabled();
         }},
        {{"Button IsUp", "NotLowerEqualsFalse", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
         [](const kelString& text) { return buttonKey("IsUp", text, &nuvelo::Button::isUp); }},
        {{"Button Enabled", "NotLowerEqualsFalse", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
         [](const kelString& text) { return buttonKey("Enabled", text, &nuvelo::Button::isButtonEnabled); }},
        {{"renderer Enabled", "NotStartingWithF", {1, 1, 1, 1, 1, 1, 0, 1, 1}},
         [](const kelString& text) {
             YesNoRenderer renderer;
             renderer.loadFromXML(yesNoElement("R", keyElement("Enabled", text)).get());
             return renderer.isEnabled();
         }},
        {{"enablerenderer enabled", "NotStartingWithLowerF", {1, 1, 1, 1, 1, 1, 0, 1, 1}},
         [this, points](const kelString& text) {
             // Flipped first for the same reason as the log above. The last text, " true", is
             // expected to leave the fixture's renderer enabled.
             points->setEnabled(!points->isEnabled());
             EXPECT_EQ(run("action=enablerenderer*renderer=points*enabled=" + text), 0);
             return points->isEnabled();
         }},
        {{"TextEdit Editable", "NotStartingWithF", {1, 1, 1, 1, 1, 1, 0, 1, 1}},
         [this](const kelString& text) {
             // A new edit is built for each text, and the flag is read through its opposite: an
             // edit that is not read-only is editable.
             auto element = yesNoElement("TextEdit", "<ViewId>yesNoEdit</ViewId>" + keyElement("Editable", text));
             kelTextEdit edit(panel, element.get());
             return !edit.isReadOnly();
         }},
        {{"ChoiceButton StartItem", "LowerStartsWithT", {0, 0, 1, 1, 0, 0, 0, 0, 0}},
         [](const kelString& text) {
             kelChoiceItem item;
             item.loadFromXML(yesNoElement("Item", keyElement("StartItem", text)).get());
             return item.startItem;
         }},
        {{"showdrawer visible", "NotStartingWithF", {1, 1, 1, 1, 1, 1, 0, 1, 1}},
         [this, drawer](const kelString& text) {
             drawer->setOpen(!drawer->isOpen());
             EXPECT_EQ(run("action=showdrawer*drawer=tray*visible=" + text), 0);
             return drawer->isOpen();
         }},
    };
    // EXPECT does not stop the loops, so one run reports every key and text that disagrees.
    for (const auto& [row, read] : rows)
        for (size_t i = 0; i < std::size(kYesNoTexts); ++i)
            EXPECT_EQ(read(kYesNoTexts[i]), row.answers[i])
                << row.key << " (" << row.reading << ") of \"" << kYesNoTexts[i] << "\"";
    // Deleted only after the loops, since the enableoutputlog lambda holds this pointer.
    delete log;
}
