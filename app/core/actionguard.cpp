#include "app/core/actionguard.h"

#include "toolkit/base/kelkindtable.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/zipfiles.h"

#include <QtGlobal>

#include <map>

namespace nuvelo {

namespace {

using Condition = bool (*)(const Action& action);

bool writesText(const Action& action)
{
    return !action.getParam("writetext").isEmpty() || !action.getParam("appendtext").isEmpty() ||
           !action.getParam("appendText").isEmpty();
}

// The key of a setting or property action, as the handler reads it.
kelString settingKey(const Action& action, const char* keyParameter)
{
    const kelString idValue = action.getParam("idvalue");
    if (!idValue.isEmpty())
        return idValue.indexOf(':') >= 0 ? idValue.beforeChar(':', true) : kelString();
    return action.getParam(keyParameter);
}

bool setsSecuritySetting(const Action& action)
{
    return ActionGuard::isSecurityKey(settingKey(action, "setting"));
}

bool setsSecurityProperty(const Action& action)
{
    return ActionGuard::isSecurityKey(settingKey(action, "property"));
}

// Who outside the installation may use a name.
enum Grant : unsigned { kNobody = 0, kPage = 1, kModule = 2, kBoth = kPage | kModule };

struct Capability
{
    unsigned grant;
    // Narrows a granted name: these parameters are refused all the same.
    Condition refusedWhen = nullptr;
};

// What pages and downloaded modules may ask. Every name that a lab's pages
// and content need is here with who gets it; a name that is not here is
// refused for both. Rows granted to nobody say why they stay shut.
const kelKindTable<Capability>& capabilities()
{
    static const kelKindTable<Capability> table(
        {
            // Run control, the model and its parameters: the lab's own work.
            {"runsimulation", {kBoth}},
            {"setparameter", {kBoth}},
            {"setparametertodefault", {kBoth}},
            {"setmodeltimestep", {kBoth}},
            {"setmodelresetmode", {kBoth}},
            {"setselectedsite", {kBoth}},
            {"setindividualtrait", {kBoth}},
            {"setsitetrait", {kBoth}},
            {"setsuccessionprobabilities", {kBoth}},
            {"enableimmigrationrules", {kBoth}},
            {"exterminateregion", {kBoth}},
            {"populationevent", {kBoth}},
            {"modelevent", {kBoth}},
            {"populateregion", {kBoth}},
            {"storesimdata", {kBoth}},
            {"restoresimdata", {kBoth}},
            {"setsimvalue", {kBoth}},
            // Editing the model's structure changes the model only.
            {"addmodelrule", {kBoth}}, {"removemodelrule", {kBoth}}, {"changemodelruleindex", {kBoth}},
            {"addmodeltrait", {kBoth}}, {"removemodeltrait", {kBoth}}, {"changemodeltraitindex", {kBoth}},
            {"addsite", {kBoth}}, {"removesite", {kBoth}}, {"changesitename", {kBoth}},
            {"changesiteindex", {kBoth}}, {"addsiterule", {kBoth}}, {"removesiterule", {kBoth}},
            {"changesiteruleindex", {kBoth}}, {"movespatialobject", {kBoth}}, {"addsitetrait", {kBoth}},
            {"removesitetrait", {kBoth}}, {"changesitetraitindex", {kBoth}}, {"addspecies", {kBoth}},
            {"removespecies", {kBoth}}, {"changespeciesname", {kBoth}}, {"changespeciesindex", {kBoth}},
            {"addpopulationrule", {kBoth}}, {"removepopulationrule", {kBoth}},
            {"changepopulationruleindex", {kBoth}}, {"addimmigrationrule", {kBoth}},
            {"removeimmigrationrule", {kBoth}}, {"changeimmigrationruleindex", {kBoth}},
            {"removebehaviorrule", {kBoth}}, {"addspeciestrait", {kBoth}}, {"removespeciestrait", {kBoth}},
            {"changespeciestraitindex", {kBoth}}, {"addenvironment", {kBoth}},
            {"removeenvironment", {kBoth}}, {"changeenvironmentname", {kBoth}},
            {"changeenvironmentindex", {kBoth}},
            // Model and run files: reads and writes are confined to the
            // folders of the action's origin by the handlers.
            {"loadmodelxml", {kBoth}},
            {"savemodelxml", {kBoth}},
            {"loadsimfile", {kBoth}},
            {"savesimfile", {kBoth}},
            // Holders, values and calculations: the lab's own state; what a
            // value may expand is the holders' rule.
            {"setdh", {kBoth}},
            {"setdataholder", {kBoth}},
            {"setdataholdervalue", {kBoth}},
            {"dataholdermath", {kBoth}},
            {"docalc", {kBoth}},
            {"regexp", {kBoth}},
            {"xmlvalue", {kBoth}},    // its file is read inside the readable folders
            {"fileexists", {kBoth}},  // answers inside the readable folders
            {"selectdata", {kBoth}},
            {"senddata", {kBoth}},    // between the lab's own data sources and receivers
            // Ordinary settings and properties; the security keys never.
            {"setapplicationsetting", {kBoth, &setsSecuritySetting}},
            {"setproperty", {kBoth, &setsSecurityProperty}},
            // Reading a text file is confined to the readable folders; writing
            // is only the user's own files service's.
            {"textfile", {kBoth, &writesText}},
            // Combos, loops and broadcasts: what they cause is narrowed to the
            // origin that asked, and each action is checked again.
            {"comboaction", {kBoth}},
            {"loop", {kBoth}},
            {"broadcastmessage", {kBoth}},
            {"killactivescript", {kBoth}},
            {"configuretimer", {kBoth}},
            {"deletecomboaction", {kModule}},  // the module's own combos; a page does not remove them
            {"setcombolifespan", {kModule}},   // the same
            // Scenes, labs and the program's end: the lab's navigation.
            {"gotoscene", {kBoth}},
            {"loadexperiment", {kBoth}},  // module and experiment names are checked by the loader
            {"quit", {kBoth}},
            {"setsplashmessage", {kBoth}},
            // Output logs write the lab's configured log files.
            {"enableoutputlog", {kBoth}},
            {"writeoutputlog", {kBoth}},
            {"addlogmessage", {kBoth}},
            {"clearoutputlog", {kBoth}},
            {"deleteoutputlog", {kBoth}},
            // The clipboard, as a user's own edit commands.
            {"sendtoclipboard", {kBoth}},
            {"copy", {kBoth}},
            {"cut", {kBoth}},
            {"paste", {kBoth}},
            // Web storage: the handler clears only the asking user's.
            {"clearwebstorage", {kBoth}},
            {"networkcheck", {kBoth}},  // checks the configured hosts only
            {"sendinstrumentationdata", {kBoth}},  // the user's own usage records, to the configured store
            {"test", {kBoth}},
            {"debugprint", {kBoth}},
            // Pages: the handlers keep a page to its own view.
            {"loadhtmlpage", {kBoth}},
            {"loadinstructionpage", {kBoth}},
            {"sethtml", {kBoth}},
            {"deletehtmlwindow", {kBoth}},
            {"scalehtmltext", {kBoth}},
            {"scalehtml", {kBoth}},
            {"calljavascript", {kBoth}},
            {"printhtmlfile", {kBoth}},  // printing paths are confined to the origin's folders
            {"printhtml", {kBoth}},
            // The interface: views, buttons, windows, notes, questions,
            // graphs and speech. Stored texts (a button's or a shelf item's
            // action) keep the origin of whoever stored them.
            {"maximizeview", {kBoth}}, {"showview", {kBoth}}, {"showtextedit", {kBoth}},
            {"showmessage", {kBoth}}, {"advancesmartimage", {kBoth}}, {"runsmartimagetimer", {kBoth}},
            {"activatetab", {kBoth}}, {"addlabel", {kBoth}}, {"addbuttonaction", {kBoth}},
            {"addshelfaction", {kBoth}}, {"addtab", {kBoth}}, {"removetab", {kBoth}},
            {"statusmessage", {kBoth}}, {"loadtabs", {kBoth}}, {"savetabs", {kBoth}},
            {"saveview", {kBoth}}, {"setbuttonimages", {kBoth}}, {"setmousemode", {kBoth}},
            {"selectmousemode", {kBoth}}, {"setspawnspecies", {kBoth}}, {"setscribblecolor", {kBoth}},
            {"setsequenceindex", {kBoth}}, {"deleteseqcomprow", {kBoth}}, {"sendmessagetoview", {kBoth}},
            {"sendseqcompdata", {kBoth}}, {"configurenucleotides", {kBoth}}, {"createzuveeroro", {kBoth}},
            {"setinfowindowconfig", {kBoth}}, {"enablebutton", {kBoth}}, {"enablechoicebutton", {kBoth}},
            {"enablecontrol", {kBoth}}, {"updateparameteredit", {kBoth}}, {"updateparamedit", {kBoth}},
            {"updatedosteppers", {kBoth}}, {"simulatebutton", {kBoth}}, {"deleteinfowindow", {kBoth}},
            {"addviewimage", {kBoth}}, {"settogglebuttonstate", {kBoth}}, {"clearviewimages", {kBoth}},
            {"clearsequencecomparator", {kBoth}}, {"addlandscapeimage", {kBoth}},
            {"addlandscapelabel", {kBoth}}, {"setlandscapedrawscale", {kBoth}}, {"setviewrect", {kBoth}},
            {"setgraphbounds", {kBoth}}, {"shiftgraphbounds", {kBoth}}, {"setchoiceselection", {kBoth}},
            {"settextedit", {kBoth}}, {"setslidervalue", {kBoth}}, {"setfunctionvalues", {kBoth}},
            {"setgraphfunctionvalues", {kBoth}}, {"cleargraphrendererdata", {kBoth}},
            {"clearinteractivegraph", {kBoth}}, {"clearlinearfit", {kBoth}},
            {"configuregraphrenderer", {kBoth}}, {"enablegraphrenderer", {kBoth}},
            {"enablerenderer", {kBoth}}, {"loadflash", {kBoth}}, {"copyview", {kBoth}},
            {"pausespeaking", {kBoth}}, {"printview", {kBoth}}, {"playsound", {kBoth}},
            {"playbackgraph", {kBoth}}, {"makelinearfit", {kBoth}}, {"openchisquare", {kBoth}},
            {"openwindowatcenter", {kBoth}}, {"showgraphscroller", {kBoth}},
            {"showsitetraitvalue", {kBoth}}, {"showversioninfo", {kBoth}}, {"speaktext", {kBoth}},
            {"speakviewtext", {kBoth}}, {"editdataset", {kBoth}}, {"editmodelparameters", {kBoth}},
            {"editsimvaluewithblocks", {kBoth}}, {"editspeciesbehrulewithblocks", {kBoth}},
            {"configurechoicebuttonitems", {kBoth}}, {"hidefloatingwindows", {kBoth}},
            {"setbackgroundcolor", {kBoth}}, {"moveviewable", {kBoth}}, {"raiseview", {kBoth}},
            {"findoverlappingviews", {kBoth}}, {"videoplayback", {kBoth}}, {"resetgraph", {kBoth}},
            {"landscapecustomevents", {kBoth}}, {"populateselectionrect", {kBoth}},
            {"deleteselectedindividuals", {kBoth}}, {"measurelandscapearea", {kBoth}},
            {"measurelandscapeedge", {kBoth}}, {"moveselectedindividuals", {kBoth}},
            {"transplanttosite", {kBoth}}, {"closewindow", {kBoth}}, {"closeactivewindow", {kBoth}},
            {"enablemenuitem", {kBoth}}, {"configurechart", {kBoth}}, {"configuretable", {kBoth}},
            {"createnote", {kBoth}}, {"promptuser", {kBoth}}, {"exportdata", {kBoth}},
            {"enforcewindowstack", {kBoth}}, {"showdrawer", {kBoth}}, {"createinfoview", {kBoth}},
            {"deleteview", {kBoth}}, {"toggleloupe", {kBoth}}, {"loadboxarrow", {kBoth}},
            {"evaluateboxarrow", {kBoth}}, {"setdrawerrect", {kBoth}}, {"accessmenu", {kBoth}},
            // A lab's calculator and update buttons start the program's own
            // tools; a page has no need of them.
            {"opencalculator", {kModule}},
            {"checkforupdates", {kModule}},
            // Shut for both: they run programs or scripts, write, move or
            // delete files and folders, reach the cloud store with the
            // program's account, decrypt logs, reset the installation or
            // are developer and authoring tools.
            {"runprocess", {kNobody}},
            {"runscriptfromfile", {kNobody}},
            {"openfile", {kNobody}},
            {"deletefile", {kNobody}},
            {"createdir", {kNobody}},
            {"deletemodule", {kNobody}},
            {"zip", {kNobody}},
            {"xslt", {kNobody}},
            {"clouddata", {kNobody}},
            {"downloadrackspacecontainer", {kNobody}},
            {"clearapplicationsettings", {kNobody}},
            {"reinitializeapplication", {kNobody}},
            {"blockmainthread", {kNobody}},
            {"editwithcodeblocks", {kNobody}},
            {"startcodeblocks", {kNobody}},
            {"performactionfrominput", {kNobody}},
            {"openwebinspector", {kNobody}},
            {"deletelocaluserdata", {kNobody}},
            {"restlogs", {kNobody}},
            {"clearinstrumentationdata", {kNobody}},
            {"decompressinstrumentationdata", {kNobody}},
            {"splitcontent", {kNobody}},
            {"preparechapter", {kNobody}},
            {"copyfile", {kNobody}},
            {"copydir", {kNobody}},
            {"mergetagfilenamemaps", {kNobody}},
            {"buildscenelist", {kNobody}},
            {"editquestions", {kNobody}},
        },
        "Action '%1' is not granted to outside content.");
    return table;
}

unsigned grantOf(Action::Origin origin)
{
    return origin == Action::Origin::Page ? kPage : kModule;
}

} // namespace

const char* ActionGuard::originName(Action::Origin origin)
{
    return origin == Action::Origin::Page ? "a page" : "a downloaded module";
}

bool ActionGuard::isOutsideOrigin(Action::Origin origin)
{
    return nuvelo::isOutsideOrigin(origin);
}

bool ActionGuard::allows(const Action& action)
{
    if (!isOutsideOrigin(action.getOrigin()))
        return true;
    const auto* row = capabilities().find(action.getParam("action"));
    if (!row || !(row->make.grant & grantOf(action.getOrigin())))
        return false;
    return !row->make.refusedWhen || !row->make.refusedWhen(action);
}

bool ActionGuard::refuses(const Action& action)
{
    if (allows(action))
        return false;
    logRefusal("Refused action \"" + action.getParam("action") + "\" from " +
               originName(action.getOrigin()) + ": it is not allowed for outside content.");
    return true;
}

bool ActionGuard::isSecurityKey(const kelString& key)
{
    // Exact names, or prefixes where they end with ".". They steer the
    // servers, the cloud account, updates and module downloads, the proxy,
    // the usage records and the user modes; how the program talks to the
    // server (attempts, time limits, the largest answer, network checks);
    // where its folders are and which lab it starts; and how much an
    // unpacked archive may write.
    static const kelStringVector keys{
        "rest.server", "server.environment.list", "server.id", "cache.container",
        "runtime.update.url", "enable.updates", "disable.startup.runtime.copy",
        "module.download.baseurl", "module.download.container", "dev.mode", "default.user",
        "proxy.", "cloud.", "instrumentation.", "restservice.log.passphrase",
        "rest.max.", "rest.timeout.", "network.check.", "plinova.downloadtoappdir",
        "plinova.build", "startup.lab", kelFileUtils::kUnzipLimitSetting};
    const kelString name = key.toLower().trimmed();
    for (const kelString& pattern : keys) {
        if (pattern.endsWith(".") ? name.startsWith(pattern) : name == pattern)
            return true;
    }
    return false;
}

bool ActionGuard::maySetSecurityKey(Action::Origin origin)
{
    if (origin == Action::Origin::CommandLine || origin == Action::Origin::UserInput)
        return true;
    return !isOutsideOrigin(origin) && kelProperty::getBoolProperty("dev.mode");
}

void ActionGuard::logRefusal(const kelString& text)
{
    // How often each line was asked for. The lines are few (names of the
    // vocabulary, paths a page tried); past a bound the counts start again
    // rather than grow without end.
    static std::map<kelString, long> counts;
    if (counts.size() > 4096)
        counts.clear();
    const long seen = ++counts[text];
    if (seen <= kFullRefusals) {
        qWarning("%s", text.constData());
        return;
    }
    long power = 10;
    while (power < seen)
        power *= 10;
    if (seen == power)
        qWarning("%s (refused %ld times; repeats are counted)", text.constData(), seen);
}

} // namespace nuvelo
