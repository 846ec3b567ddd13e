/*
 * Turns setting texts into values and keeps a bad value from stopping the settings around it. The
 * strict conversions throw, applySetting catches and logs, and applyWidgetKeys uses that to sort
 * out a refused background colour before the widget sees the text.
 */
#include "app/ui/charts/chartsettings.h"

#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelfont.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelviewable.h"

#include <QtDebug>

#include <cmath>

namespace nuvelo {

namespace ChartSettings {

bool boolOf(const kelString& value)
{
    return value.toBool();
}

double numberOf(const kelString& value)
{
    return value.toDouble();
}

int wholeOf(const kelString& value, const kelWholeRange& range)
{
    return range.of(value);
}

int strictWholeAt(const kelStringVector& parts, int index)
{
    const kelString text = kelString::stringAt(parts, index).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined in C++. "7.9" gives 7 and "-7.9" gives -7, while "3000000000" throws.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        throw kelStringParseException("Unable to convert string to long:" + text);
    return int(std::trunc(value));
}

bool strictBoolAt(const kelStringVector& parts, int index)
{
    const kelString text = kelString::stringAt(parts, index).trimmed();
    bool recognised = false;
    const bool value = text.toBool(&recognised);
    if (!recognised)
        throw kelStringParseException("Unable to convert string to bool:" + text);
    return value;
}

QColor colorOf(const kelString& value)
{
    return kelColor::fromString(value).toQColor();
}

bool fontOf(const kelString& value, kelFont& font)
{
    kelGraphicsTool* tool = kelGraphicsTool::getDefaultTool();
    return tool && tool->getFont(value.trimmed(), font);
}

bool applySetting(const char* what, const kelString& key, const std::function<void()>& apply)
{
    // Only the parse exception is caught; another exception from apply passes through to the
    // caller.
    try {
        apply();
        return true;
    } catch (const kelStringParseException& error) {
        qWarning("%s setting '%s' ignored: %s", what, key.constData(), error.message.constData());
        return false;
    }
}

std::map<kelString, kelString> applyWidgetKeys(const char* what, const kelString& text, QWidget* widget)
{
    std::map<kelString, kelString> blocks;
    kelTools::parseKeyValueBlocks(text, blocks);
    kelString accepted;
    for (auto it = blocks.begin(); it != blocks.end();) {
        // The widget's background colour is the one strict widget key.
        const bool refused = it->first.toLower() == "backgroundcolor" &&
                             !applySetting(what, it->first, [&] { kelColor::fromString(it->second); });
        if (refused) {
            // erase gives the next valid iterator, so the loop must not advance again here.
            it = blocks.erase(it);
            continue;
        }
        accepted += "{" + it->first + ":" + it->second + "}";
        ++it;
    }
    // The accepted text is rebuilt from the map, so the widget gets its keys in the map's order
    // and not in that of the settings text.
    kelViewable::setPropertyByName(accepted, widget);
    return blocks;
}

} // namespace ChartSettings

} // namespace nuvelo
