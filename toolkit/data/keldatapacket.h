// kelDataPacket: the unit of data passed from statistics, data holders and
// data sources to graphs, tables and formatters.
//
// A packet is a value: five ordered maps from a label to a list (texts, ints,
// floats, bools, objects). One label may have entries in several maps. The
// objects are clones owned by the packet, so every copy owns its own clones and
// clearing or destroying a packet deletes them. Reading never fails: a missing
// value gives the fixed defaults below (and ok = false where asked).
//
// Packets are filled and read on the thread that asks for them; they hold no
// lock and touch no registry.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class kelCloneableObject;

class kelDataPacket
{
public:
    // The label of a source's single unnamed series; getValueText takes it to
    // mean every label.
    static constexpr const char* kDefaultKey = "SDP_DEFAULT KEY";
    static constexpr const char* kBadString = "XXbad_string_dataXX";  // getString without a text
    static constexpr int32_t kBadInt = -999999;
    static constexpr float kBadFloat = -9999.99f;

    kelDataPacket();
    kelDataPacket(const kelDataPacket& other);
    kelDataPacket(kelDataPacket&& other) noexcept;
    kelDataPacket& operator=(const kelDataPacket& other);
    kelDataPacket& operator=(kelDataPacket&& other) noexcept;
    virtual ~kelDataPacket();

    // Reads the compact text form: entries joined by "::", each
    // key(type)values, e.g. score(int)3,4,5::name(str)a,,b. Numbers and bools
    // that do not parse read as 0 and false.
    static kelDataPacket fromText(const kelString& text);

    // Empties this packet, then appends every list of the other, objects cloned.
    void copyFrom(const kelDataPacket& other);

    // Empty key: everything. Otherwise the key's list in the first map (texts,
    // ints, floats, bools, objects) that has the key is emptied; the key stays.
    void clear(const kelString& key = kelString());

    void addString(const kelString& value, const kelString& key = kDefaultKey);
    void addInt(int32_t value, const kelString& key = kDefaultKey);
    void addFloat(float value, const kelString& key = kDefaultKey);
    void addBool(bool value, const kelString& key = kDefaultKey);
    void addStrings(const kelStringVector& values, const kelString& key = kDefaultKey);
    void addInts(const std::vector<int32_t>& values, const kelString& key = kDefaultKey);
    void addFloats(const std::vector<float>& values, const kelString& key = kDefaultKey);
    // Appends a clone of each object; a null pointer is appended as null.
    void addObjects(const std::vector<const kelCloneableObject*>& objects,
                    const kelString& key = kDefaultKey);

    kelString getString(const kelString& key = kDefaultKey) const;
    int32_t getInt(const kelString& key = kDefaultKey, bool* ok = nullptr) const;
    float getFloat(const kelString& key = kDefaultKey, bool* ok = nullptr) const;
    // Still owned by the packet; null when the key has no object.
    kelCloneableObject* getObject(const kelString& key = kDefaultKey) const;
    // Every object of the key, in order; still owned by the packet.
    std::vector<kelCloneableObject*> getObjects(const kelString& key = kDefaultKey) const;

    kelStringVector getStrings(const kelString& key = kDefaultKey) const;
    // With convert, a key that has no list in the map asked for gives its
    // texts converted one by one (yes/no texts first letter t/T/y/Y unless
    // the key's own reading is given).
    std::vector<int32_t> getInts(const kelString& key = kDefaultKey, bool convert = false) const;
    std::vector<float> getFloats(const kelString& key = kDefaultKey, bool convert = false) const;
    std::vector<bool> getBools(const kelString& key = kDefaultKey, bool convert = false,
                               BoolReading reading = BoolReading::FirstLetterTY) const;

    // Every value of the key (of every key for kDefaultKey) joined by ",":
    // texts, then ints, floats (with `figures` significant figures) and bools,
    // each map in ascending key order. Objects are left out.
    kelString getValueText(int figures, const kelString& key = kDefaultKey) const;

private:
    using ObjectList = std::vector<std::unique_ptr<kelCloneableObject>>;

    std::map<kelString, kelStringVector> mTexts;
    std::map<kelString, std::vector<int32_t>> mInts;
    std::map<kelString, std::vector<float>> mFloats;
    std::map<kelString, std::vector<bool>> mBools;
    std::map<kelString, ObjectList> mObjects;
};
