/*
 * Decides which settings content from outside the installation may set, and which values a setting
 * that names a folder may hold. The permissions come from one table, and a name without a row is
 * refused, so a new setting stays shut until a row is added. The functions that start with
 * "refuses" answer true for a refusal and log it, while the "grants" ones only answer. folderName
 * applies the folder rule again when a value is read, which covers values that came in by another
 * way than a checked write.
 */
#include "toolkit/data/kelsettinggrants.h"

#include "toolkit/base/refusallog.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"

namespace kelSettingGrants {

namespace {

// A pattern that ends in a dot grants every name beginning with it: "lab." takes "lab.note" but
// not "lab". Other patterns need the whole name. The name must already be in lower case; only the
// pattern is lowered here, as "SliderCss" needs.
bool matches(const char* pattern, const kelString& name)
{
    const kelString row = kelString(pattern).toLower();
    return row.endsWith(".") ? name.startsWith(row) : name == row;
}

// The row that grants the name, null for none.
const Grant* rowFor(const kelString& name)
{
    // Trimming and lowering make " Lab.Note " find the "lab." row. The returned pointer stays
    // valid because the table is static and never changed.
    const kelString key = name.trimmed().toLower();
    for (const Grant& grant : grants())
        if (matches(grant.name, key))
            return &grant;
    return nullptr;
}

} // namespace

const std::vector<Grant>& grants()
{
    // What a lab's pages need, then what a downloaded module's interface
    // needs to build and show its own lab. Every other setting stays shut
    // for outside content: the ones that steer the program's folders,
    // servers, storage, logs, queues, time-outs, start-up image, window and
    // callbacks among them.
    using S = Setter;
    // The setter is the widest source a row admits: an Outside row also serves a module's
    // interface, whereas a ModuleInterface row stays closed to pages. The text says why the grant
    // is acceptable.
    static const std::vector<Grant> table = {
        {"lab.", S::Outside, "a lab's own remembered values (a colour, a note): the program reads no setting of that name"},
        {"sound.off", S::Outside, "a lab's settings page lets the student silence the lab's sounds; it only silences"},
        {"speech.enabled", S::Outside, "a lab's settings page lets the student turn spoken text on or off; it only speaks or not"},
        {"accessible.autospeak", S::Outside, "a lab's settings page lets the student hear each page when it is shown; it only speaks"},
        {"audible.menu", S::Outside, "a lab's settings page lets the student show the audible menu of graphs; it only adds a menu"},
        {"scene.based", S::ModuleInterface, "the lab's top-level actions wait for its scenes instead of running at once; they keep the module's origin either way"},
        {"fullscreen", S::ModuleInterface, "the lab's main panel fills the screen; it changes only how that lab is laid out"},
        {"confirm.reset", S::ModuleInterface, "the student is asked before the lab's run is reset; it only adds a question"},
        {"reload.exp.warning", S::ModuleInterface, "the student is asked before the same lab is loaded again; it only adds a question"},
        {"font.warnings", S::ModuleInterface, "the lab's fonts that cannot be found are named to its author; it only adds a message"},
        {"SliderCss", S::ModuleInterface, "the style sheet of the lab's sliders that give none of their own, as each could in its \"Css\"; it only changes their look"},
        {"ComboBoxCss", S::ModuleInterface, "the style sheet of the lab's choice buttons that give none of their own, as each could in its \"Css\"; it only changes their look"},
    };
    return table;
}

bool grantsOutside(const kelString& name)
{
    const Grant* row = rowFor(name);
    return row && row->setter == Setter::Outside;
}

bool refusesOutside(const kelString& name)
{
    // Callers must stop when the answer is true; nothing is undone here, so this has to be asked
    // before the value is stored.
    if (grantsOutside(name))
        return false;
    nuvelo::RefusalLog::write("Refused to set \"" + name +
               "\" for outside content: it is not one of the settings a lab's pages may set.");
    return true;
}

bool grantsModuleInterface(const kelString& name)
{
    // A row of either setter is enough, so whatever pages may set, a module's interface may define
    // too.
    return rowFor(name) != nullptr;
}

bool refusesModuleInterface(const kelString& name, const kelString& where)
{
    if (grantsModuleInterface(name))
        return false;
    nuvelo::RefusalLog::write("Refused the property \"" + name + "\" in " + where +
               ": it is not one of the properties a downloaded module's interface may set.");
    return true;
}

// Trims and lowers the name as rowFor does, so another spelling of the same name cannot slip past
// the folder rule.
bool namesFolder(const kelString& name)
{
    const kelString key = name.trimmed().toLower();
    return key == "academic.year" || key == "startup.lab";
}

bool isPlainFolderName(const kelString& value)
{
    // Empty is accepted and means that no folder is named; users of the value have to handle it.
    return value.isEmpty() || kelFileUtils::isPlainName(value);
}

bool refusesFolderValue(const kelString& name, const kelString& value, const kelString& where)
{
    if (!namesFolder(name) || isPlainFolderName(value))
        return false;
    nuvelo::RefusalLog::write("Refused the setting \"" + name + "\" " + where + ": it names a folder and takes only a plain name, not \"" +
               value + "\".");
    return true;
}

// Gives a plain folder name or "", never a value that failed the test. The expanded value is
// tested, so a macro that brings in a path is caught as well.
kelString folderName(const kelString& name)
{
    const kelString value = kelProperty::getProperty(name);
    if (isPlainFolderName(value))
        return value;
    // A stored setting that is no plain name gives way to the installation's
    // own value.
    kelDataHolder* setting = kelDataHolder::getDataHolder(name, kelDataHolder::kAppSettingsGroup);
    kelDataHolder* property = kelDataHolder::getDataHolder(name, kelDataHolder::kPropertiesGroup);
    const kelString file = kelProperty::getAppSettingsPath();
    // Called for its log line only; the value is already known to fail, so the answer is not
    // needed.
    refusesFolderValue(name, value,
                       setting ? "in the user's settings file " + (file.isEmpty() ? kelString("(none)") : file)
                               : kelString("in the installation's properties"));
    // With no setting, the failing value was the installation's own and there is nothing to fall
    // back on. With both present, the property's text is expanded and must pass the same test.
    if (!setting || !property)
        return kelString();
    const kelString installed = kelDataHolder::expandMacros(property->getData());
    return isPlainFolderName(installed) ? installed : kelString();
}

} // namespace kelSettingGrants
