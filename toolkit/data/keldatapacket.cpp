/*
 * Stores typed lists under labels and reads them back, falling back on the texts where numbers or
 * bools are asked for and the typed map has none. Filling appends to a label's list and creates
 * the label when needed; parsing and copying are built on the same steps. The getters look up
 * without creating labels, and the templates at the top hold the rules they share. Objects are
 * cloned on the way in and lent out as plain pointers.
 */
#include "toolkit/data/keldatapacket.h"

#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/text/numberformat.h"

namespace {

// Null means that the map lacks the key; a key with an empty list gives a pointer to that list.
// Callers rely on the difference. The lookup uses find because the map is const and reading must
// not add keys.
template <typename Map>
const typename Map::mapped_type* listOf(const Map& map, const kelString& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The first number of the key; else its first text when that is a number;
// else the fallback, with *ok false.
template <typename Map, typename Convert>
typename Map::mapped_type::value_type firstNumber(const Map& map, const std::map<kelString, kelStringVector>& texts,
                                                  const kelString& key, bool* ok,
                                                  typename Map::mapped_type::value_type fallback,
                                                  Convert convertText)
{
    bool found = false;
    auto result = fallback;
    // An empty number list counts as missing here, so the texts still get their turn.
    if (const auto* numbers = listOf(map, key); numbers && !numbers->empty()) {
        found = true;
        result = numbers->front();
    } else if (const kelStringVector* textList = listOf(texts, key); textList && !textList->empty()) {
        // This call just tests whether the text is a number; convertText makes the value. For
        // "abc" found stays false and the fallback is returned.
        textList->front().toDouble(&found);
        if (found)
            result = convertText(textList->front());
    }
    // A stored value equal to the fallback looks like a missing one in the result; ok is what
    // tells them apart.
    if (ok)
        *ok = found;
    return result;
}

// The key's list in the map; else, when asked, its texts converted one by one.
template <typename Map, typename Convert>
typename Map::mapped_type listOrConverted(const Map& map, const std::map<kelString, kelStringVector>& texts,
                                          const kelString& key, bool convert, Convert convertText)
{
    // A key that is present with an empty list ends the search, so its texts are not converted.
    // firstNumber differs: it goes on to the texts.
    if (const auto* list = listOf(map, key))
        return *list;
    typename Map::mapped_type out;
    if (convert)
        if (const kelStringVector* textList = listOf(texts, key))
            for (const kelString& text : *textList)
                out.push_back(convertText(text));
    return out;
}

// Appends ",value" for every value of the selected entries of one map.
template <typename Map, typename Format>
void appendValues(kelString& out, const Map& map, const kelString& key, Format format)
{
    const bool every = key == kelDataPacket::kDefaultKey;
    for (const auto& entry : map) {
        if (!every && entry.first != key)
            continue;
        for (const auto& value : entry.second) {
            // The comma comes before the value, so several maps can be appended in turn without
            // knowing whether out is still empty. getValueText drops the first one.
            out.append(',');
            out.append(format(value));
        }
    }
}

} // namespace

kelDataPacket::kelDataPacket() = default;

kelDataPacket::kelDataPacket(const kelDataPacket& other) { copyFrom(other); }

kelDataPacket::kelDataPacket(kelDataPacket&& other) noexcept = default;

kelDataPacket& kelDataPacket::operator=(const kelDataPacket& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

kelDataPacket& kelDataPacket::operator=(kelDataPacket&& other) noexcept = default;

kelDataPacket::~kelDataPacket() { clear(); }

kelDataPacket kelDataPacket::fromText(const kelString& text)
{
    kelDataPacket packet;
    for (const kelString& part : kelString::splitAt(text, "::")) {
        // For "score(int)3,4" open is 5 and close is 9, which gives the key "score", the type
        // "int" and the values "3,4".
        const int open = part.indexOf('(');
        kelString key = open < 0 ? part : part.left(open);
        // Reached by a part such as "(int)7", whose bracket comes first.
        if (key.isEmpty())
            key = kDefaultKey;
        kelString type;
        kelString values;
        if (open >= 0) {
            const int close = part.indexOf(')', open + 1);
            if (close >= 0) {
                // Lower case and three letters are enough to choose, so "Integer", "float" and
                // "boolean" read as "int", "flo" and "boo".
                type = part.mid(open + 1, close - open - 1).toLower().left(3);
                values = part.mid(close + 1);
            } else {
                // Without a closing bracket the whole rest is taken as the type and the values
                // stay empty.
                type = part.mid(open + 1).toLower().left(3);
            }
        }
        if (type == "str") {
            // Texts are parted by two commas so that one may contain a comma: "a,b,,c" gives "a,b"
            // and "c".
            packet.addStrings(kelString::splitAt(values, ",,"), key);
            continue;
        }
        // A missing or unknown type also comes this way and its items are kept as texts, so
        // "name(x)a,b" adds "a" and "b".
        const kelStringVector items = kelString::split(values, ',');
        for (int i = 0; i < int(items.size()); ++i) {
            if (type == "int")
                packet.addInt(kelString::toLongAt(items, i), key);
            else if (type == "flo")
                packet.addFloat(kelString::toFloatAt(items, i), key);
            else if (type == "boo")
                packet.addBool(items[size_t(i)].trimmed().toBool(), key);
            else
                packet.addString(items[size_t(i)], key);
        }
    }
    return packet;
}

void kelDataPacket::copyFrom(const kelDataPacket& other)
{
    // Without this test, clear() would empty the source before anything was copied.
    if (this == &other)
        return;
    clear();
    // Adding an empty list still creates its label, so labels emptied by clear(key) survive the
    // copy.
    for (const auto& entry : other.mTexts)
        addStrings(entry.second, entry.first);
    for (const auto& entry : other.mInts)
        addInts(entry.second, entry.first);
    for (const auto& entry : other.mFloats)
        addFloats(entry.second, entry.first);
    for (const auto& entry : other.mBools) {
        std::vector<bool>& list = mBools[entry.first];
        list.insert(list.end(), entry.second.begin(), entry.second.end());
    }
    for (const auto& entry : other.mObjects) {
        std::vector<const kelCloneableObject*> objects;
        // These pointers are borrowed from the other packet; addObjects makes the clones that this
        // one owns.
        for (const auto& object : entry.second)
            objects.push_back(object.get());
        addObjects(objects, entry.first);
    }
}

void kelDataPacket::clear(const kelString& key)
{
    if (key.isEmpty()) {
        mTexts.clear();
        mInts.clear();
        mFloats.clear();
        mBools.clear();
        mObjects.clear();
        return;
    }
    // The chain stops at the first map with the key, even if its list is already empty. A label
    // held as both texts and ints therefore loses its texts and keeps its ints.
    if (auto it = mTexts.find(key); it != mTexts.end())
        it->second.clear();
    else if (auto it = mInts.find(key); it != mInts.end())
        it->second.clear();
    else if (auto it = mFloats.find(key); it != mFloats.end())
        it->second.clear();
    else if (auto it = mBools.find(key); it != mBools.end())
        it->second.clear();
    else if (auto it = mObjects.find(key); it != mObjects.end())
        it->second.clear();
}

void kelDataPacket::addString(const kelString& value, const kelString& key) { mTexts[key].push_back(value); }
void kelDataPacket::addInt(int32_t value, const kelString& key) { mInts[key].push_back(value); }
void kelDataPacket::addFloat(float value, const kelString& key) { mFloats[key].push_back(value); }
void kelDataPacket::addBool(bool value, const kelString& key) { mBools[key].push_back(value); }

void kelDataPacket::addStrings(const kelStringVector& values, const kelString& key)
{
    kelStringVector& list = mTexts[key];
    list.insert(list.end(), values.begin(), values.end());
}

void kelDataPacket::addInts(const std::vector<int32_t>& values, const kelString& key)
{
    std::vector<int32_t>& list = mInts[key];
    list.insert(list.end(), values.begin(), values.end());
}

void kelDataPacket::addFloats(const std::vector<float>& values, const kelString& key)
{
    std::vector<float>& list = mFloats[key];
    list.insert(list.end(), values.begin(), values.end());
}

void kelDataPacket::addObjects(const std::vector<const kelCloneableObject*>& objects, const kelString& key)
{
    ObjectList& list = mObjects[key];
    // The list's element type is unique_ptr, so the new clone belongs to the packet as soon as it
    // is appended.
    for (const kelCloneableObject* object : objects)
        list.emplace_back(object ? object->clone() : nullptr);
}

kelString kelDataPacket::getString(const kelString& key) const
{
    const kelStringVector* texts = listOf(mTexts, key);
    if (!texts || texts->empty())
        return kBadString;
    return texts->front();
}

int32_t kelDataPacket::getInt(const kelString& key, bool* ok) const
{
    // toLongAt takes a list and an index, hence the list of one text.
    return firstNumber(mInts, mTexts, key, ok, kBadInt,
                       [](const kelString& text) { return kelString::toLongAt(kelStringVector{text}, 0); });
}

float kelDataPacket::getFloat(const kelString& key, bool* ok) const
{
    return firstNumber(mFloats, mTexts, key, ok, kBadFloat,
                       [](const kelString& text) { return float(text.toDouble()); });
}

// The pointer is good until the packet clears or replaces its objects or is destroyed. Null can
// also mean that the first object was added as null.
kelCloneableObject* kelDataPacket::getObject(const kelString& key) const
{
    const ObjectList* objects = listOf(mObjects, key);
    if (!objects || objects->empty())
        return nullptr;
    return objects->front().get();
}

std::vector<kelCloneableObject*> kelDataPacket::getObjects(const kelString& key) const
{
    std::vector<kelCloneableObject*> out;
    if (const ObjectList* objects = listOf(mObjects, key)) {
        // Null objects are passed on too, so positions match the order of adding.
        for (const auto& object : *objects)
            out.push_back(object.get());
    }
    return out;
}

kelStringVector kelDataPacket::getStrings(const kelString& key) const
{
    const kelStringVector* texts = listOf(mTexts, key);
    // A missing key gives an empty list, not kBadString as getString does.
    return texts ? *texts : kelStringVector();
}

std::vector<int32_t> kelDataPacket::getInts(const kelString& key, bool convert) const
{
    return listOrConverted(mInts, mTexts, key, convert,
                           [](const kelString& text) { return kelString::toLongAt(kelStringVector{text}, 0); });
}

std::vector<float> kelDataPacket::getFloats(const kelString& key, bool convert) const
{
    return listOrConverted(mFloats, mTexts, key, convert,
                           [](const kelString& text) { return float(text.toDouble()); });
}

std::vector<bool> kelDataPacket::getBools(const kelString& key, bool convert, BoolReading reading) const
{
    // The lambda carries the caller's reading into the shared helper, which passes it nothing but
    // the text.
    return listOrConverted(mBools, mTexts, key, convert,
                           [reading](const kelString& text) { return text.toBool(reading); });
}

kelString kelDataPacket::getValueText(int figures, const kelString& key) const
{
    kelString out;
    appendValues(out, mTexts, key, [](const kelString& v) { return v; });
    appendValues(out, mInts, key, [](int32_t v) { return kelString::fromLong(v); });
    appendValues(out, mFloats, key, [figures](float v) { return kelTools::formatSignificant(v, figures); });
    appendValues(out, mBools, key, [](bool v) { return kelString::fromBool(v); });
    // Exactly one comma goes. The text "x" with the ints 3 and 4 turns from ",x,3,4" into "x,3,4",
    // while an empty first text stays visible: ",,b" becomes ",b".
    if (out.startsWith(','))
        out.remove(0, 1);
    return out;
}
