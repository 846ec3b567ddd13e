// The application actions on data holder values, regular expressions, XML
// values, value owners, data packets, calculators, chart selections and
// output logs.
#include "app/actions/applicationactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "toolkit/base/boundedlog.h"
#include "app/actions/appactionsupport.h"
#include "app/actions/modelactionreadings.h"
#include "app/core/contentfolders.h"
#include "app/ui/charts/chartdataowner.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataformatter.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldatapacketreceiver.h"
#include "toolkit/data/keldatapacketsource.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/maths/kelcalculator.h"
#include "toolkit/maths/kelcalculatormanager.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/values/kelvalueowner.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegExp>

#include <cmath>
#include <map>
#include <memory>

namespace nuvelo {

namespace {

// The first non-empty parameter of the names, in order.
kelString firstParam(const Action& action, std::initializer_list<const char*> names)
{
    // The order of the list sets the priority: sendData asks for "fromfile" before "file", so when
    // both are given "fromfile" wins. An empty parameter counts as not given.
    for (const char* name : names) {
        const kelString value = action.getParam(name);
        if (!value.isEmpty())
            return value;
    }
    return kelString();
}

// Each route through sendData that has data ends here, so a caller need not know which kind of
// receiver it found. clearPrevious has an effect for graph renderers alone.
void handOver(kelDataPacketReceiver* receiver, const kelDataPacket& packet, bool clearPrevious)
{
    // Graph renderers can drop what they held first; other receivers take the
    // packet as it comes.
    if (auto* renderer = dynamic_cast<kelDataSetRenderer*>(receiver))
        renderer->receive(packet, clearPrevious);
    else
        receiver->receive(packet);
}

} // namespace

// The operations run in a fixed order, add, subtract, multiply, divide, exponent, however the
// action lists them. With 3 in the holder, add=1, multiply=2 and exponent=2 give (3 + 1) * 2 = 8,
// then 64.
int ApplicationActionPerformer::dataHolderMath(Action& action)
{
    const kelString holder = action.getParam("dataholder");
    bool numeric = false;
    // A holder that is empty or not a number starts from 0, so add=5 on it gives 5 and the action
    // still succeeds.
    double x = kelDataHolder::getDataHolderValue(holder).trimmed().toDouble(&numeric);
    if (!numeric)
        x = 0.0;
    const kelString add = action.getParam("add");
    const kelString subtract = action.getParam("subtract");
    const kelString multiply = action.getParam("multiply");
    const kelString divide = action.getParam("divide");
    const kelString exponent = action.getParam("exponent");
    // An operand that was not given has to be skipped, not read as a number: a missing multiply
    // taken as 0 would wipe out the value.
    if (!add.isEmpty())
        x += add.toDouble();
    if (!subtract.isEmpty())
        x -= subtract.toDouble();
    if (!multiply.isEmpty())
        x *= multiply.toDouble();
    if (!divide.isEmpty())
        x /= divide.toDouble();
    if (!exponent.isEmpty()) {
        // Base and power are both narrowed to float, so this step keeps about seven significant
        // digits. A power of 0 gives 1 for every base.
        const float power = float(exponent.toDouble());
        x = power == 0.0f ? 1.0 : double(std::pow(float(x), power));
    }
    // Without a result holder the answer goes back into the source holder, so repeating the action
    // accumulates: add=1 run three times on 0 leaves 3.
    kelString target = action.getParam("resultdataholder");
    if (target.isEmpty())
        target = holder;
    const int figures = modelaction::figures(action.getParam("sigfigs"), 4, "dataholdermath sigfigs");
    kelDataHolder::setDataHolderValue(target, kelTools::formatSignificant(float(x), figures));
    return 0;
}

// Returns 1 both for an invalid pattern and for no match. Either way the holder is emptied first,
// so a capture from an earlier run cannot be taken for this one's; the log tells the two cases
// apart.
int ApplicationActionPerformer::regularExpression(Action& action)
{
    kelString holder = action.getParam("capturedh");
    if (holder.isEmpty())
        holder = action.getParam("capturedataholder");
    const QRegExp pattern(action.getParam("regexp").toQString(), Qt::CaseSensitive, QRegExp::RegExp);
    if (!pattern.isValid()) {
        logActionFailure("regexp: the pattern \"" + action.getParam("regexp") +
                         "\" is not a valid regular expression: " +
                         kelString::fromQString(pattern.errorString()));
        kelDataHolder::setDataHolderValue(holder, kelString());
        return 1;
    }
    // QRegExp keeps the captures of its last search inside itself, so cap() must be asked of the
    // same object that ran indexIn().
    QRegExp matcher = pattern;
    // indexIn gives the position of the match, or -1 for none. A match at position 0 is a success,
    // hence the test for below zero.
    if (matcher.indexIn(action.getParam("string").toQString(), 0) < 0) {
        kelDataHolder::setDataHolderValue(holder, kelString());
        return 1;
    }
    // Stores the last group of the pattern, or the whole match if it has no groups. On "12-34",
    // the pattern ([0-9]+)-([0-9]+) stores "34", while [0-9]+ stores "12". A last group that took
    // no part in the match stores an empty text, yet the result is still 0.
    kelDataHolder::setDataHolderValue(holder, kelString::fromQString(matcher.cap(matcher.captureCount())));
    return 0;
}

// The file is tried first; the "xml" text is the fallback when no file is named, its path is
// refused or it yields no tree. The holder is written on every path.
int ApplicationActionPerformer::xmlValue(Action& action)
{
    const kelString holder = action.getParam("valuedh");
    // Owns whichever tree gets parsed and frees it on return, so the element found below must be
    // read before the function ends.
    std::unique_ptr<kelXMLElement> root;
    const kelString file = action.getParam("file");
    if (!file.isEmpty()) {
        const kelString path = ContentFolders::allowedPath(action, file, ContentFolders::Use::Read);
        if (!path.isEmpty())
            root.reset(kelXMLElement::fromFile(path));
        // A file's text is outside text, as "readtextfile" marks it.
        kelDataHolder::noteOutsidePart();
    }
    if (!root) {
        const kelString text = action.getParam("xml");
        if (!text.isEmpty())
            root.reset(kelXMLElement::fromText(text, false, false));
    }
    const kelXMLElement* element = root ? kelXMLElement::findByPath(action.getParam("element"), root.get()) : nullptr;
    // A missing element and an element without text both leave the holder empty; the return value,
    // 1 or 0, is what separates them.
    kelDataHolder::setDataHolderValue(holder, element ? element->getText(false) : kelString());
    return element ? 0 : 1;
}

int ApplicationActionPerformer::setSimValue(Action& action)
{
    const std::vector<kelValue*>* values = kelValueOwner::findValueOwner(action.getParam("valueOwner"));
    const int index = truncatedNumber(action.getParam("valueIndex"), -1);
    // The order of the tests matters: the list must be known to exist before its size is read, and
    // a negative index must be refused before the cast to size_t turns it into a huge one. With
    // three values, indexes 0 to 2 pass, unless the slot holds a null pointer.
    if (!values || index < 0 || size_t(index) >= values->size() || !(*values)[size_t(index)])
        return 1;
    const kelString text = action.getParam("value");
    // The value is passed by address with its type named as "string", so the two arguments must
    // change together.
    return (*values)[size_t(index)]->setValue(&text, "string") ? 0 : 1;
}

// Data comes from the first of "from", "data" and the file parameters that is not empty; the later
// ones are then ignored. If none is given, nothing is sent and the result is 0. The receiver is
// looked up first, so an unknown one ends the action before any file is touched.
int ApplicationActionPerformer::sendData(Action& action)
{
    kelDataPacketReceiver* receiver = kelDataPacketReceiver::findReceiver(action.getParam("to"));
    if (!receiver)
        return 1;
    const bool clearPrevious = action.getParam("clearprevious").toBool();

    const kelString from = action.getParam("from");
    if (!from.isEmpty()) {
        kelDataPacketSource* source = kelDataPacketSource::findSource(from);
        // A source that was named but not found is a failure; it does not fall through to "data"
        // or a file.
        if (!source)
            return 1;
        kelDataPacket packet;
        source->getCurrentDataValues(packet);
        handOver(receiver, packet, clearPrevious);
        return 0;
    }
    const kelString data = action.getParam("data");
    if (!data.isEmpty()) {
        handOver(receiver, kelDataPacket::fromText(data), clearPrevious);
        return 0;
    }
    const kelString file = firstParam(action, {"fromfile", "file"});
    if (file.isEmpty())
        return 0;

    // From here on the file is opened through the confined path, while messages quote the name as
    // the action gave it.
    const kelString path = ContentFolders::confinedPath(file, ContentFolders::Use::Read, action.getOrigin());
    if (path.isEmpty()) {
        ActionGuard::logRefusal("senddata: the file " + file + " lies outside the folders content may read.");
        return 1;
    }
    if (!kelFileUtils::fileExists(path)) {
        kelTools::alert("Error", "senddata: Unable to locate file: " + file);
        return 0;
    }
    kelString tags = firstParam(action, {"datatags", "filedatatags"});
    kelString delimiterText = firstParam(action, {"delimiter", "filedelimiter"});
    // Lets an action spell a tab as the word TAB. Just the first character counts after that, so
    // ";;" splits on ";", and no delimiter means a comma.
    delimiterText.replace("TAB", "\t");
    const char delimiter = delimiterText.isEmpty() ? ',' : delimiterText.at(0);

    kelString text;
    if (!kelTextFile::readTextFile(path, text)) {
        // An empty file reads as a failure too; tell the two apart.
        if (QFileInfo(path.toQString()).size() == 0) {
            kelTools::alert("Error", "senddata: No data found in file: " + file);
            return 1;
        }
        kelTools::alert("Error", "senddata: Unable to read data from file: " + file);
        return 0;
    }
    if (text.isEmpty()) {
        kelTools::alert("Error", "senddata: No data found in file: " + file);
        return 1;
    }
    // Turns every kind of line end into LF before the split. "1,2" CR LF "3,4" becomes three
    // lines, the middle one empty, and the loop below skips it.
    text.replace("\r", "\n");
    kelStringVector lines = kelString::split(text, '\n');
    size_t first = 0;
    // A first line such as "Tags:time,speed" names the series and overrides the tags parameter. It
    // is skipped as data already, so "ignorefirstrow" is not consulted and the line after it is
    // kept.
    if (!lines.empty() && lines.front().left(5).toLower() == "tags:") {
        tags = lines.front().mid(5);
        first = 1;
    } else if (action.getParam("ignorefirstrow").toBool()) {
        first = 1;
    }
    // Without tags the series are x and y, whatever the delimiter.
    const kelStringVector names = tags.isEmpty() ? kelStringVector{"x", "y"} : kelString::split(tags, delimiter);
    // Holds one column per name, not one row per line: with names a and b, the lines "1,2" and
    // "3,4" fill the first with 1, 3 and the second with 2, 4.
    std::vector<std::vector<float>> series(names.size());
    for (size_t i = first; i < lines.size(); ++i) {
        // A blank line (a file's last line end, CR LF pairs) holds no data;
        // reading it as a row of zeros would add points nobody wrote.
        if (lines[i].trimmed().isEmpty())
            continue;
        const kelStringVector fields = kelString::split(lines[i], delimiter);
        // Fields beyond the tags have no series to go to and are dropped.
        for (size_t f = 0; f < fields.size() && f < names.size(); ++f)
            series[f].push_back(float(fields[f].trimmed().toDouble()));
    }
    // Each name gets its series, even an empty one, in the order of the tags.
    kelDataPacket packet;
    for (size_t i = 0; i < names.size(); ++i)
        packet.addFloats(series[i], names[i]);
    handOver(receiver, packet, clearPrevious);
    return 0;
}

int ApplicationActionPerformer::selectData(Action& action)
{
    return ChartDataOwner::selectData(action.getParam("source"), action.getParam("selections"));
}

int ApplicationActionPerformer::doCalc(Action& action)
{
    // Override cursors need a QApplication, which a command-line run may lack. The answer is kept
    // so that setting and restoring stay paired.
    const bool cursor = kelTools::isGuiMode() && qobject_cast<QApplication*>(QCoreApplication::instance());
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    kelCalculatorManager::instance();
    if (kelCalculator* calculator = kelCalculatorManager::findCalculator(action.getParam("id")))
        calculator->calculate();
    // Qt stacks override cursors, so a return added between the two calls would leave the wait
    // cursor showing.
    if (cursor)
        QApplication::restoreOverrideCursor();
    return 0;
}

int ApplicationActionPerformer::enableOutputLog(Action& action)
{
    kelDataFormatter* formatter = kelDataFormatter::findFormatter(action.getParam("id"));
    if (!formatter)
        return 1;
    formatter->setEnabled(action.getParam("enabled").toBool(BoolReading::NotStartingWithF));
    return 0;
}

int ApplicationActionPerformer::writeOutputLog(Action& action)
{
    kelDataFormatter* formatter = kelDataFormatter::findFormatter(action.getParam("id"));
    if (!formatter)
        return 1;
    formatter->broadcastFormatted();
    return 0;
}

int ApplicationActionPerformer::addLogMessage(Action& action)
{
    kelDataFormatter* formatter = kelDataFormatter::findFormatter(action.getParam("id"));
    const kelString message = action.getParam("message");
    // An empty message is refused like an unknown log, so no blank row is added.
    if (!formatter || message.isEmpty())
        return 1;
    kelDataPacket packet;
    packet.addString(message, kelDataPacket::kDefaultKey);
    formatter->addRow(kelDataFormatter::Row{packet});
    return 0;
}

int ApplicationActionPerformer::clearOutputLog(Action& action)
{
    kelDataFormatter* formatter = kelDataFormatter::findFormatter(action.getParam("id"));
    if (!formatter)
        return 1;
    const kelString dataOnly = action.getParam("dataonly");
    // Leaving "dataonly" out counts as true; it takes an explicit false value to pass false.
    formatter->clearRows(dataOnly.isEmpty() || dataOnly.toBool());
    return 0;
}

int ApplicationActionPerformer::deleteOutputLog(Action& action)
{
    // Returns 0 whether or not a log had this id, so deleting one that is already gone is no
    // failure.
    kelDataFormatter::deleteFormatters(action.getParam("id"));
    return 0;
}

} // namespace nuvelo
