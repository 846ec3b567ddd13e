/*
 * Keeps spatial objects by id, owns them, and writes them to and reads them from a stream. For
 * each object the id, the shape and a value follow one another; the discrete and quantitative
 * layers override storeValue and loadObject to handle the value and build the matching object. The
 * stream carries no field names or lengths, so each writing function and its reader must be
 * changed together. Removal with notice broadcasts a deletion event and, during a step, parks the
 * object in mRetired until that event has been delivered.
 */
#include "engine/environment/objectenvlayer.h"

#include "engine/core/vantorglobals.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/io/kelstreamable.h"

#include <algorithm>

namespace Vantor {

namespace {

constexpr int kBroadcastMode = 3;
constexpr int kLargestObjectId = 32766;

void writeFloats(kelStreamable* out, std::initializer_list<float> values)
{
    for (float value : values)
        out->writeFloats(&value, 1);
}

void writeRect(kelStreamable* out, const kelRect& rect)
{
    writeFloats(out, {rect.min.x, rect.max.x, rect.min.y, rect.max.y});
}

// Each number goes into a local first, because C++ leaves the order in which call arguments are
// evaluated open, and reads made inside the call could swap the values.
kelRect readRect(kelStreamable* in)
{
    const float minX = in->readFloat();
    const float maxX = in->readFloat();
    const float minY = in->readFloat();
    const float maxY = in->readFloat();
    return kelRect(minX, maxX, minY, maxY, true);
}

kelPosition readPosition(kelStreamable* in)
{
    const float x = in->readFloat();
    const float y = in->readFloat();
    return kelPosition(x, y);
}

// Writes a common head, a part that depends on the shape's class, and a tail with position and
// velocity. The reader picks the middle part by the kind byte, so getShapeType must agree with the
// class tested here or everything after it is read out of place.
void storeShape(kelProjectile* shape, kelStreamable* out)
{
    const int kind = shape->getShapeType();
    out->writeChar(char(kind));
    out->writeChar(shape->isMovable() ? 1 : 0);
    writeFloats(out, {shape->getMass()});
    if (auto* line = dynamic_cast<kelMovingLine*>(shape)) {
        out->writeChar(line->isPassable() ? 1 : 0);
        writeFloats(out, {line->getFirst().x, line->getFirst().y, line->getSecond().x,
                          line->getSecond().y});
        writeRect(out, line->getBounds());
    } else if (auto* circle = dynamic_cast<kelMovingCircle*>(shape)) {
        writeFloats(out, {circle->getRadius(), circle->getCenter().x, circle->getCenter().y});
        writeRect(out, circle->getBounds());
    } else if (auto* rect = dynamic_cast<kelMovingRect*>(shape)) {
        writeRect(out, *rect);
        writeRect(out, rect->getBounds());
    }
    writeFloats(out, {shape->getPosition().x, shape->getPosition().y, shape->getVelocity().x,
                      shape->getVelocity().y});
}

// Null for a kind that no layer stores.
kelProjectile* loadShape(kelStreamable* in)
{
    // The caller owns the shape that is returned.
    const int kind = in->readChar();
    const bool movable = in->readChar() != 0;
    const float mass = in->readFloat();
    std::unique_ptr<kelProjectile> shape;
    switch (kind) {
    case kelSpatialObject::kWall: {
        const bool passable = in->readChar() != 0;
        const kelPosition first = readPosition(in);
        const kelPosition second = readPosition(in);
        const kelRect bounds = readRect(in);
        shape.reset(new kelMovingLine(mass, first, second, movable, passable, bounds));
        break;
    }
    case kelSpatialObject::kCircle: {
        const float radius = in->readFloat();
        const kelPosition centre = readPosition(in);
        const kelRect bounds = readRect(in);
        shape.reset(new kelMovingCircle(radius, mass, centre, bounds));
        break;
    }
    case kelSpatialObject::kRect: {
        const kelRect rect = readRect(in);
        const kelRect bounds = readRect(in);
        shape.reset(new kelMovingRect(rect.min.x, rect.max.x, rect.min.y, rect.max.y, mass, bounds));
        break;
    }
    // These kinds have no middle part; the tail follows the head directly.
    case kelSpatialObject::kOtherShape:
    case kelSpatialObject::kPosition:
        shape.reset(new kelProjectile(mass, movable));
        break;
    // Without knowing the kind there is no telling how many bytes to skip, so reading cannot go
    // on.
    default:
        return nullptr;
    }
    const kelPosition position = readPosition(in);
    const kelPosition velocity = readPosition(in);
    // Set again for all kinds because the circle and rectangle constructors are not given the
    // flag.
    shape->setMovable(movable ? 1 : 0);
    shape->setPosition(position);
    shape->setVelocity(velocity);
    return shape.release();
}

uint32_t currentStep(VisibleModel* model)
{
    VisibleSimulationData* data = model ? model->getVisibleSimulationData() : nullptr;
    return data ? data->getGlobalTimestep() : 0;
}

} // namespace

// Compares bytes as unsigned, so the order is the same whether char is signed or not: a byte of
// 0xC3 sorts after the letter z. It is not numeric either; "10" comes before "2".
bool ObjectEnvLayer::ByteOrder::operator()(const kelString& a, const kelString& b) const
{
    return std::lexicographical_compare(
        a.constData(), a.constData() + a.size(), b.constData(), b.constData() + b.size(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

ObjectEnvLayer::ObjectEnvLayer() : Broadcaster(kBroadcastMode) {}

// Retired objects need no call here, as their unique_ptrs free them.
ObjectEnvLayer::~ObjectEnvLayer()
{
    removeAllObjects();
}

// Returns a copy of the list, so a caller may remove objects while walking it. The pointers still
// belong to the layer.
std::vector<SpatialObject*> ObjectEnvLayer::getSpatialObjects()
{
    std::vector<SpatialObject*> out;
    out.reserve(mObjects.size());
    for (const auto& entry : mObjects)
        out.push_back(entry.second);
    return out;
}

SpatialObject* ObjectEnvLayer::getSpatialObject(kelString id)
{
    const auto found = mObjects.find(id);
    return found == mObjects.end() ? nullptr : found->second;
}

// On true the layer owns the object. On false, for null or an id already in use, it stays with the
// caller. The id serves as the key, so it must not change while the object is in the layer.
bool ObjectEnvLayer::addSpatialObject(SpatialObject* object)
{
    if (!object)
        return false;
    return mObjects.emplace(object->getId(), object).second;
}

// Without notice the object is merely taken out and the caller must see to its deletion. With
// notice the layer deletes it, at once or, in a step, after its event has been delivered.
bool ObjectEnvLayer::removeSpatialObject(SpatialObject* object, bool notify,
                                         VisibleModel* model)
{
    if (!object)
        return false;
    const auto found = mObjects.find(object->getId());
    // Another object under the same id is not removed in this one's place.
    if (found == mObjects.end() || found->second != object)
        return false;
    // Taken out before the broadcast, so a listener that looks up the id no longer finds the
    // object.
    mObjects.erase(found);
    if (!notify)
        return true;
    releaseDelivered(model);
    const bool stepping = model && model->isProcessingStep();
    // Held back in a step, the event must not outlive the object it names.
    setCollector(stepping ? model : nullptr);
    broadcast("SpatialObjectDeleted", model ? model->getModelName() : kelString(kAllModels), 0,
              {{"ObjectId", object->getId()}});
    // Reset so that the model collects nothing from later broadcasts of this layer.
    setCollector(nullptr);
    if (stepping)
        mRetired.push_back(Retired{std::unique_ptr<SpatialObject>(object), currentStep(model)});
    else
        delete object;
    return true;
}

void ObjectEnvLayer::releaseDelivered(VisibleModel* model)
{
    if (mRetired.empty())
        return;
    const bool stepping = model && model->isProcessingStep();
    const uint32_t step = currentStep(model);
    // A step's events are replayed before the next step starts.
    mRetired.erase(std::remove_if(mRetired.begin(), mRetired.end(),
                                  [&](const Retired& retired) {
                                      // Outside a step everything goes. Within one, an object
                                      // retired in step 7 is kept during step 7 and freed by a
                                      // call in step 8.
                                      return !stepping || retired.step < step;
                                  }),
                   mRetired.end());
}

// Deletes without broadcasting, and leaves the retired objects as they are.
void ObjectEnvLayer::removeAllObjects()
{
    for (auto& entry : mObjects)
        delete entry.second;
    mObjects.clear();
}

// Returns the lowest free number as text: with 1, 2 and 4 taken it gives 3, so the id of a removed
// object can come back. Nothing is reserved, and two calls with no object added in between give
// the same id. When all numbers are taken the result is an empty string, which callers must check
// for.
kelString ObjectEnvLayer::getUniqueObjectId()
{
    for (int id = 1; id <= kLargestObjectId; ++id) {
        const kelString text = kelString::fromInt(id);
        if (!getSpatialObject(text))
            return text;
    }
    return kelString();
}

// An entry is null when its object has no shape, so callers must test each one.
std::vector<kelProjectile*> ObjectEnvLayer::getProjectiles()
{
    std::vector<kelProjectile*> out;
    out.reserve(mObjects.size());
    for (const auto& entry : mObjects)
        out.push_back(entry.second->getShape());
    return out;
}

kelProjectile* ObjectEnvLayer::findSoonestCollider(const kelPosition& position,
                                                   const kelPosition& velocity, float radius,
                                                   double timeSpan, double& time,
                                                   kelPosition& contact,
                                                   kelTools::ObjectCollideType& type)
{
    // Also acts as an upper limit: a contact at this time or later is not considered. Of two
    // contacts at the same time the one met first is kept.
    double best = 100000.0;
    type = kelTools::kNoCollision;
    kelProjectile* result = nullptr;
    for (kelProjectile* projectile : getProjectiles()) {
        if (!projectile)
            continue;
        double t = 0.0;
        kelPosition point;
        const kelTools::ObjectCollideType kind =
            projectile->findCollision(position, velocity, double(radius), timeSpan, t, point);
        if (kind != kelTools::kNoCollision && t < best) {
            best = t;
            type = kind;
            contact = point;
            result = projectile;
        }
    }
    // Callers must go by the returned pointer. When it is null, the time may be the starting
    // limit, and type and contact may still describe a hit that came too late for the time span.
    time = best;
    return result && timeSpan > best ? result : nullptr;
}

void ObjectEnvLayer::storeObjects(kelStreamable* out)
{
    const int32_t count = int32_t(mObjects.size());
    out->writeLongs(&count, 1);
    for (const auto& entry : mObjects) {
        out->writeString(entry.first);
        storeShape(entry.second->getShape(), out);
        storeValue(entry.second, out);
    }
}

// Adds to what the layer already holds, so an id in use makes it fail. After a failure the objects
// read so far stay in the layer and the stream is left partway through.
bool ObjectEnvLayer::loadObjects(kelStreamable* in)
{
    const int32_t count = in->readInt();
    if (count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const kelString id = in->readString();
        kelProjectile* shape = loadShape(in);
        if (!shape)
            return false;
        std::unique_ptr<SpatialObject> object(loadObject(shape, id, in));
        // The unique_ptr keeps the object until the layer has accepted it, so a rejected one is
        // freed on return.
        if (!object || !addSpatialObject(object.get()))
            return false;
        object.release();
    }
    return true;
}

// A plain layer has no value, so nothing is written here and nothing is read in loadObject.
void ObjectEnvLayer::storeValue(SpatialObject*, kelStreamable*) {}

SpatialObject* ObjectEnvLayer::loadObject(kelProjectile* shape, const kelString& id,
                                          kelStreamable*)
{
    return new SpatialObject(shape, id);
}

// The value must be one of the environment's states and the id must be free. Both are checked
// before anything is created, so a refusal leaves nothing to clean up.
bool DiscreteObjectEnvLayer::addLineObject(kelString id, kelString value, kelPosition end1,
                                           kelPosition end2, float mass, bool translates,
                                           bool rotates, kelRect bounds)
{
    if (!mEnvironment || mEnvironment->getStateIndex(value) < 0 || getSpatialObject(id))
        return false;
    auto* line = new kelMovingLine(mass, end1, end2, translates, rotates, bounds);
    return addSpatialObject(new DiscreteSpatialObject(line, std::move(id), std::move(value)));
}

std::vector<SpatialObject*> DiscreteObjectEnvLayer::getObjectsWithValue(const kelString& value)
{
    std::vector<SpatialObject*> out;
    for (const auto& entry : objects()) {
        auto* object = dynamic_cast<DiscreteSpatialObject*>(entry.second);
        if (object && object->getValue() == value)
            out.push_back(object);
    }
    return out;
}

void DiscreteObjectEnvLayer::storeValue(SpatialObject* object, kelStreamable* out)
{
    auto* discrete = dynamic_cast<DiscreteSpatialObject*>(object);
    // An object of another class still writes a string, since loadObject always reads one.
    out->writeString(discrete ? discrete->getValue() : kelString());
}

SpatialObject* DiscreteObjectEnvLayer::loadObject(kelProjectile* shape, const kelString& id,
                                                  kelStreamable* in)
{
    // Holds the shape while the value is read, so it is freed if the read throws.
    std::unique_ptr<kelProjectile> owned(shape);
    const kelString value = in->readString();
    return new DiscreteSpatialObject(owned.release(), id, value);
}

std::vector<SpatialObject*> QuantObjectEnvLayer::getObjectsWithValue(float value,
                                                                     CompareType compareType)
{
    std::vector<SpatialObject*> out;
    for (const auto& entry : objects()) {
        auto* object = dynamic_cast<QuantSpatialObject*>(entry.second);
        // The object's value is the left operand, which matters for comparisons that are not
        // symmetric.
        if (object && VantorGlobals::compareFloats(object->getValue(), value, compareType))
            out.push_back(object);
    }
    return out;
}

void QuantObjectEnvLayer::storeValue(SpatialObject* object, kelStreamable* out)
{
    auto* quant = dynamic_cast<QuantSpatialObject*>(object);
    // As in the discrete layer, an object of another class writes a placeholder to keep the stream
    // in step with loadObject.
    const float value = quant ? quant->getValue() : 0.0f;
    out->writeFloats(&value, 1);
}

SpatialObject* QuantObjectEnvLayer::loadObject(kelProjectile* shape, const kelString& id,
                                               kelStreamable* in)
{
    std::unique_ptr<kelProjectile> owned(shape);
    const float value = in->readFloat();
    return new QuantSpatialObject(owned.release(), id, value);
}

} // namespace Vantor
