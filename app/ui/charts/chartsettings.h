// The settings text of charts and tables: blocks "{key:value}" (see
// kelTools::parseKeyValueBlocks) and the value forms their keys read.
//
// Booleans are true when the text begins with T, t, Y or y; numbers that are
// no numbers read 0. A whole number is truncated and held within the range
// its key states (below), so no text makes Qt draw or allocate without end. Colours and a few other
// values use the strict conversions, which throw kelStringParseException:
// every key is therefore applied through applySetting, which turns a bad
// value into one log line naming the key, so the other keys still apply and
// a page's settings text can never end the program.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/text/kelwholenumber.h"

#include <QColor>
#include <QString>

#include <functional>
#include <map>

class QWidget;

class kelFont;

namespace nuvelo {

namespace ChartSettings {

inline QString qstring(const kelString& text)
{
    return text.toQString();
}
bool boolOf(const kelString& value);
double numberOf(const kelString& value);
int wholeOf(const kelString& value, const kelWholeRange& range);
// The ranges of the whole-number keys: a pen's width and a marker's size in
// pixels, an angle in degrees, the ticks of an axis.
constexpr kelWholeRange kPenWidthRange(0, 1000);
constexpr kelWholeRange kMarkerSizeRange(0, 1000);
constexpr kelWholeRange kAngleRange(-360, 360);
constexpr kelWholeRange kTickCountRange(0, 1000);
// Part i of a split text, trimmed, as a whole number (truncated) or a
// boolean (first letter T, Y, F or N in either case); they throw
// kelStringParseException on any other text.
int strictWholeAt(const kelStringVector& parts, int index);
bool strictBoolAt(const kelStringVector& parts, int index);
// A kelColor text as a chart colour (components times 255); throws on a
// part that is no number.
QColor colorOf(const kelString& value);
// The registered font of that name; false (font unchanged) when unknown.
bool fontOf(const kelString& value, kelFont& font);

// Runs apply; a value the strict conversions refuse is logged as
// "<what> setting '<key>' ignored: <message>" and nothing else happens.
// False when it was refused.
bool applySetting(const char* what, const kelString& key, const std::function<void()>& apply);

// Applies the keys every widget understands (kelViewable::setPropertyByName)
// and gives all blocks of the text. A block whose value the strict
// conversions refuse is logged as above and left out of both.
std::map<kelString, kelString> applyWidgetKeys(const char* what, const kelString& text, QWidget* widget);

} // namespace ChartSettings

} // namespace nuvelo
