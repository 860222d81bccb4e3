/*
 * Turns the JSON settings of an object's component records into live parts: data fields, a Box2D
 * body with fixtures, a movie, particles, a shader and script behaviours. ApplyObjectComponents
 * sorts the records by type number and hands them to the matching Apply functions, so a type that
 * others build on has to sort before them. Shape definitions are kept unscaled on the object
 * beside the fixtures made from them, which lets RebuildObjectFixtures make them anew at another
 * scale. Text, particles, tile maps and behaviours are reached through hooks that may be unset.
 */
#include "game/scene/ObjectComponents.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "game/scene/ComponentSettings.h"
#include "game/scene/Components.h"
#include "game/scene/Physics.h"
#include "game/scene/SceneObject.h"
#include "game/services/RuntimeServices.h"
#include "game/services/ScriptBehaviour.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderContainer.h"

namespace {

using namespace componentsettings;

// Data is in pixels and Box2D works in metres: 50 pixels make 1 metre. Lengths and positions must
// be multiplied by this before they reach a body or shape.
constexpr float kMetresPerPixel = 0.02f;

TComponentBehaviourFactory gBehaviourFactory;
TComponentRuntimes gRuntimes;

// The short keys have a meaning per record type: "fr" is friction here but fixed rotation in
// ApplyBody. The collision filter fields are not read and keep the definition's defaults.
void ReadFixture(const rapidjson::Value& settings, TShapeDefinition& shape) {
    shape.sensor = ReadFlag(settings, "s");
    shape.friction = static_cast<float>(ReadNumber(settings, "fr"));
    shape.restitution = static_cast<float>(ReadNumber(settings, "r"));
    shape.density = static_cast<float>(ReadNumber(settings, "d"));
}

// Makes width and height non-negative while covering the same area: x 10 with width -4 becomes x 6
// with width 4.
void NormaliseRect(int32_t geometry[4]) {
    if (geometry[2] < 0) {
        geometry[0] += geometry[2];
        geometry[2] = -geometry[2];
    }
    if (geometry[3] < 0) {
        geometry[1] += geometry[3];
        geometry[3] = -geometry[3];
    }
}

// Null for an object without a physics body, which callers take as a reason to skip the physics
// work.
b2Body* BodyOf(const TObject& object) {
    EPhysicsBody* body = GetRegistry().Get<EPhysicsBody>(object.GetEntity());
    return body ? body->body : nullptr;
}

// Creates the fixture of one definition scaled by (sx, sy).
void CreateFixture(b2Body& body, const TShapeDefinition& shape, float sx, float sy) {
    b2FixtureDef fixture;
    fixture.friction = shape.friction;
    fixture.restitution = shape.restitution;
    fixture.density = shape.density;
    fixture.isSensor = shape.sensor;
    fixture.filter.categoryBits = shape.categoryBits;
    fixture.filter.maskBits = shape.maskBits;
    fixture.filter.groupIndex = shape.groupIndex;
    const int32_t* g = shape.geometry;
    switch (shape.kind) {
    case 0: {
        int32_t rect[4] = {static_cast<int32_t>(g[0] * sx), static_cast<int32_t>(g[1] * sy),
                           static_cast<int32_t>(g[2] * sx), static_cast<int32_t>(g[3] * sy)};
        // Needed after scaling, as a negative scale mirrors the box: x 10, width 20 at scale -1
        // becomes x -10, width -20 and then x -30, width 20.
        NormaliseRect(rect);
        // SetAsBox takes half sizes and a centre, so the corner is moved by the halves. They are
        // whole pixels: a width of 33 gives a half of 16.
        int32_t hx = rect[2] / 2, hy = rect[3] / 2;
        b2PolygonShape box;
        box.SetAsBox(hx * kMetresPerPixel, hy * kMetresPerPixel,
                     b2Vec2((rect[0] + hx) * kMetresPerPixel, (rect[1] + hy) * kMetresPerPixel), 0.0f);
        fixture.shape = &box;
        // Box2D clones the shape here, so a local shape is enough.
        body.CreateFixture(&fixture);
        break;
    }
    case 1: {
        b2CircleShape circle;
        // A circle cannot be stretched, so the radius follows the horizontal scale alone, while
        // the centre follows both.
        circle.m_radius = shape.radius * sx * kMetresPerPixel;
        circle.m_p.Set(g[0] * sx * kMetresPerPixel, g[1] * sy * kMetresPerPixel);
        fixture.shape = &circle;
        body.CreateFixture(&fixture);
        break;
    }
    default: {
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(g[0] * sx * kMetresPerPixel, g[1] * sy * kMetresPerPixel),
                         b2Vec2(g[2] * sx * kMetresPerPixel, g[3] * sy * kMetresPerPixel));
        fixture.shape = &edge;
        body.CreateFixture(&fixture);
        break;
    }
    }
}

// The definition is stored even without a body; RebuildObjectFixtures can make its fixture once
// there is one. The first fixture is made at scale 1.
void AddShape(TObject& object, const TShapeDefinition& shape) {
    object.ShapeDefinitions().push_back(shape);
    if (b2Body* body = BodyOf(object)) CreateFixture(*body, shape, 1.0f, 1.0f);
}

void ApplyTransform(TObject& object, const rapidjson::Value& settings, TPoint& start, float& angle) {
    TQulObjRef data = object.GetDataObject();
    start = ReadPoint(settings, "pos");
    angle = static_cast<float>(ReadNumber(settings, "rot"));
    data.SetPoint(NameId::ObjectOffset, start);
    data.SetFloat(NameId::ObjectRotation, angle);
    data.SetPoint(NameId::ObjectRotationCenter, TPoint{0, 0});
    // The scale keys are optional, and an absent one leaves its field untouched. The axis scales
    // are written after the common one, so they have the last word where a record holds both.
    if (Has(settings, "sc")) data.SetFloat(NameId::ObjectScale, static_cast<float>(ReadNumber(settings, "sc")));
    if (Has(settings, "scx")) data.SetFloat(NameId::ObjectScaleX, static_cast<float>(ReadNumber(settings, "scx")));
    if (Has(settings, "scy")) data.SetFloat(NameId::ObjectScaleY, static_cast<float>(ReadNumber(settings, "scy")));
}

void ApplyBody(TObject& object, const rapidjson::Value& settings, TPoint start, float angle) {
    b2BodyDef definition;
    definition.type = ReadFlag(settings, "st") ? b2_staticBody : b2_dynamicBody;
    definition.fixedRotation = ReadFlag(settings, "fr");
    // Box2D requires damping that is not negative, so lower settings become 0.
    definition.linearDamping = std::max(0.0f, static_cast<float>(ReadNumber(settings, "ld")));
    definition.angularDamping = std::max(0.0f, static_cast<float>(ReadNumber(settings, "ad")));
    definition.gravityScale = static_cast<float>(ReadNumber(settings, "gs"));
    // The body starts where the transform record put the object: a position of (100, 50) pixels
    // becomes (2, 1) metres.
    definition.position.Set(start.x * kMetresPerPixel, start.y * kMetresPerPixel);
    definition.angle = angle;
    definition.allowSleep = true;
    definition.awake = true;
    definition.bullet = false;
    definition.enabled = true;
    GetPhysics().CreateBody(object.GetEntity(), definition, nullptr);
}

void ApplyBox(TObject& object, const rapidjson::Value& settings) {
    TShapeDefinition shape;
    ReadFixture(settings, shape);
    shape.kind = 0;
    const rapidjson::Value* box = Find(settings, "b");
    // Stands in for a missing "b" entry, so the reads below need no null check of their own.
    static const rapidjson::Value kNull;
    const rapidjson::Value& b = box ? *box : kNull;
    shape.geometry[0] = ReadInt(b, "x");
    shape.geometry[1] = ReadInt(b, "y");
    shape.geometry[2] = ReadInt(b, "w");
    shape.geometry[3] = ReadInt(b, "h");
    NormaliseRect(shape.geometry);
    AddShape(object, shape);
}

void ApplyCircle(TObject& object, const rapidjson::Value& settings) {
    TShapeDefinition shape;
    ReadFixture(settings, shape);
    shape.kind = 1;
    TPoint centre = ReadPoint(settings, "p");
    shape.geometry[0] = centre.x;
    shape.geometry[1] = centre.y;
    shape.radius = static_cast<float>(ReadNumber(settings, "rd"));
    AddShape(object, shape);
}

void ApplyEdges(TObject& object, const rapidjson::Value& settings) {
    const rapidjson::Value* list = Find(settings, "p");
    if (!list || !list->IsArray()) return;
    std::vector<TPoint> points;
    // The list is flat, x and y in turn, and a last number without a partner is dropped. An entry
    // that is not an integer counts as 0 instead of shifting the pairs after it.
    for (rapidjson::SizeType i = 0; i + 1 < list->Size(); i += 2) {
        const rapidjson::Value& x = (*list)[i];
        const rapidjson::Value& y = (*list)[i + 1];
        points.push_back(TPoint{x.IsInt() ? x.GetInt() : 0, y.IsInt() ? y.GetInt() : 0});
    }
    // Neighbouring points are joined and the line is not closed: 0,0,10,0,10,5 gives three points
    // and two edges. Fewer than two points give none.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        TShapeDefinition shape;
        ReadFixture(settings, shape);
        shape.kind = 2;
        shape.geometry[0] = points[i].x;
        shape.geometry[1] = points[i].y;
        shape.geometry[2] = points[i + 1].x;
        shape.geometry[3] = points[i + 1].y;
        AddShape(object, shape);
    }
}

// False when the records after this one are not to be applied.
bool ApplyMovie(TObject& object, const rapidjson::Value& settings, const TObjectList& links) {
    TObjectMovie& movie = object.Movie();
    movie.file = ReadString(settings, "m");
    // An empty file name ends the whole run of ApplyObjectComponents, not just this record, so
    // records sorted after it are left out.
    if (movie.file.empty()) return false;
    movie.offset = ReadPoint(settings, "o");
    movie.loop = ReadFlag(settings, "l", true);
    movie.blend = ReadFlag(settings, "a");
    movie.scale = static_cast<float>(ReadNumber(settings, "s"));
    TQulObjRef link = LinkAt(links, ReadInt(settings, "b"));
    // An empty link leaves any earlier one in place.
    if (!link.IsEmpty()) movie.link = link;
    if (object.IsActive()) object.StartMovie();
    return true;
}

void ApplyParticles(TObject& object, const rapidjson::Value& settings, const TObjectList& links) {
    TQulObjRef container = LinkAt(links, ReadInt(settings, "pt"));
    if (container.IsEmpty()) return;
    const char* text = container.GetRawString(NameId::ParticleContainerSettings).CStr();
    // A container with empty settings text describes no particles, so the runtime is not called.
    if (!text || !*text) return;
    if (gRuntimes.attachParticles) gRuntimes.attachParticles(object, container);
}

void ApplyTileMap(TObject& object, const rapidjson::Value& settings) {
    if (!gRuntimes.loadTileMap) return;
    std::wstring file = ReadString(settings, "f");
    const std::wstring scheme = L"qulpath:";
    // The scheme is removed only at the start: "qulpath:maps/a" is loaded as "maps/a", and a name
    // without it is passed on as it is.
    if (file.compare(0, scheme.size(), scheme) == 0) file.erase(0, scheme.size());
    TTileMapShape map;
    gRuntimes.loadTileMap(object, file, map);
    // The map is loaded in any case, but its collision boxes need a body, so the body record has
    // to be applied before this one.
    if (!BodyOf(object)) return;
    TShapeDefinition shape;
    ReadFixture(settings, shape);
    shape.kind = 0;
    for (const TRect& box : TileCollisionBoxes(map)) {
        shape.geometry[0] = box.x;
        shape.geometry[1] = box.y;
        shape.geometry[2] = box.width;
        shape.geometry[3] = box.height;
        AddShape(object, shape);
    }
}

void ApplyText(TObject& object, const rapidjson::Value& settings, const TObjectList& links) {
    auto& display = ObjectRuntimeHooks().displayText;
    if (!display) return;
    // The object is announced for the duration of the hook, so code called by it can ask which
    // object is being built.
    SetObjectUnderConstruction(&object);
    display(object, LinkAt(links, ReadInt(settings, "tx")), LinkAt(links, ReadInt(settings, "ft")),
            ReadInt(settings, "a"), ReadPoint(settings, "off"), ReadFlag(settings, "r"));
    SetObjectUnderConstruction(nullptr);
}

// A uniform of one float component.
constexpr int32_t kFloatUniform = 1;

// The shader of a shader record, its uniforms set from the record; null
// without a program or a device. complete: the program's container names its
// uniforms, so the shader can be attached at once.
std::unique_ptr<TShader> MakeRecordShader(const rapidjson::Value& settings, const TObjectList& links, bool& complete) {
    complete = false;
    TQulObjRef program = LinkAt(links, ReadInt(settings, "sh"));
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (program.IsEmpty() || !device) return nullptr;
    std::unique_ptr<TShader> shader(device->CreateShader());
    if (!shader) return nullptr;
    const std::string container = UnpackShaderBundle(program.GetRawString(NameId::ShaderCompiled).CStr());
    shader->Compile(container, program.GetName().CStr());
    TShader* own = shader.get();
    ShaderStageData pixel, vertex;
    // Both stages have to be readable for the shader to count as complete. Otherwise the shader is
    // returned without any uniforms set.
    complete = ReadShaderContainer(container, "", "hlsl4", "ps", pixel) &&
               ReadShaderContainer(container, "", "hlsl4", "vs", vertex);
    if (!complete) return shader;
    const rapidjson::Value* values = Find(settings, "U");
    for (const ShaderUniformRecord& uniform : pixel.uniforms) {
        if (uniform.name == "time" && uniform.kind == kFloatUniform) {
            // The callback is stored in the shader it points to, so the raw pointer lives as long
            // as the callback does; moving the unique_ptr does not change the address. RuntimeNow
            // is divided by 1000, so 2500 is passed as 2.5.
            own->nativeCallback = [own] { own->SetFloat("time", static_cast<float>(RuntimeNow()) / 1000.0f); };
            continue;
        }
        // Uniforms the record gives no value for are left alone, as is "color" even when the
        // record names it.
        if (uniform.kind == 0 || uniform.name == "color" || !values || !Has(*values, uniform.name.c_str())) continue;
        if (uniform.kind == kFloatUniform)
            own->SetFloat(uniform.name.c_str(), static_cast<float>(ReadNumber(*values, uniform.name.c_str())));
    }
    return shader;
}

// Only the first shader record of an object makes its shader.
void ApplyShader(TObject& object, const rapidjson::Value& settings, const TObjectList& links) {
    if (object.GetShader()) return;
    bool complete = false;
    std::unique_ptr<TShader> shader = MakeRecordShader(settings, links, complete);
    if (!shader) return;
    // The object keeps its shader even when the container lacks the entries
    // that name its uniforms; a later transform change attaches it then.
    TShader* own = shader.get();
    // The raw pointer is taken above because shader is null after this move.
    object.SetShader(std::move(shader));
    if (complete) GetRegistry().Emplace<TShader*>(object.GetEntity(), own);
}

}  // namespace

TComponentRuntimes& ComponentRuntimes() { return gRuntimes; }

// Merges neighbouring solid tiles of a row into one box, separately for each layer and tileset;
// rows are not joined. With 16 pixel tiles, a row solid at columns 0, 1 and 3 gives one box at x
// 0, width 32, and one at x 48, width 16.
std::vector<TRect> TileCollisionBoxes(const TTileMapShape& map) {
    std::vector<TRect> boxes;
    for (const TTileLayerShape& layer : map.layers) {
        for (const TTileSetShape& set : map.tilesets) {
            auto solid = [&](int32_t column, int32_t row) {
                const size_t at = static_cast<size_t>(row) * static_cast<size_t>(layer.width) + column;
                if (at >= layer.cells.size()) return false;
                // The sign of a cell is ignored. Widening first keeps abs defined for the smallest
                // 32-bit number.
                const int64_t id = std::abs(static_cast<int64_t>(layer.cells[at]));
                // endGid is exclusive. With firstGid 1, cell 3 looks up tile 2 of the set; cells
                // of other tilesets are not solid here.
                if (id < set.firstGid || id >= set.endGid) return false;
                const size_t tile = static_cast<size_t>(id - set.firstGid);
                return tile < set.tiles.size() && set.tiles[tile];
            };
            for (int32_t row = 0; row < layer.height; ++row) {
                for (int32_t column = 0; column < layer.width;) {
                    if (!solid(column, row)) {
                        ++column;
                        continue;
                    }
                    // This column is known to be solid, so the loop below advances at least once
                    // and the outer loop cannot stall.
                    const int32_t first = column;
                    while (column < layer.width && solid(column, row)) ++column;
                    boxes.push_back(TRect(first * set.tileWidth, row * set.tileHeight, (column - first) * set.tileWidth,
                                          set.tileHeight));
                }
            }
        }
    }
    return boxes;
}

void SetComponentBehaviourFactory(TComponentBehaviourFactory factory) { gBehaviourFactory = std::move(factory); }

// Settings are parsed here merely as a check: the factory gets the record itself. Null means
// unreadable settings, another component type, no factory, or a factory that made nothing.
std::unique_ptr<TScriptBehaviour> CreateComponentBehaviour(const TQulObjRef& owner, const TQulObjRef& record,
                                                           TEntity entity) {
    rapidjson::Document settings;
    if (!ParseSettings(record, settings) || record.GetInt(NameId::ComponentType) != kComponentBehaviour) return nullptr;
    if (!gBehaviourFactory) return nullptr;
    return gBehaviourFactory(owner, record, entity);
}

std::unique_ptr<TShader> CreateComponentShader(const TQulObjRef& record, bool& complete) {
    complete = false;
    rapidjson::Document settings;
    if (!ParseSettings(record, settings)) return nullptr;
    TObjectList links;
    record.GetLinkList(NameId::ComponentLinks, 0, links);
    return MakeRecordShader(settings, links, complete);
}

void ApplyObjectComponents(TObject& object) {
    TQulObjRef data = object.GetDataObject();
    TObjectList records;
    data.GetLinkList(NameId::ObjectComponents, 0, records);
    records.erase(std::remove_if(records.begin(), records.end(), [](const TQulObjRef& r) { return r.IsEmpty(); }),
                  records.end());
    // The sort is stable, so records of the same type keep their order in the data. That decides,
    // for example, which of two shader records wins.
    std::stable_sort(records.begin(), records.end(), [](const TQulObjRef& a, const TQulObjRef& b) {
        return a.GetInt(NameId::ComponentType) < b.GetInt(NameId::ComponentType);
    });
    // Carries the position and angle from the transform record to the body record. Without a
    // transform the body starts at the stored offset with angle 0.
    TPoint start = data.GetPoint(NameId::ObjectOffset);
    float angle = 0.0f;
    for (const TQulObjRef& record : records) {
        TObjectList links;
        record.GetLinkList(NameId::ComponentLinks, 0, links);
        rapidjson::Document settings;
        if (!ParseSettings(record, settings)) continue;
        switch (record.GetInt(NameId::ComponentType)) {
        case kComponentTransform: ApplyTransform(object, settings, start, angle); break;
        case kComponentText: ApplyText(object, settings, links); break;
        case kComponentParticles: ApplyParticles(object, settings, links); break;
        case kComponentTileMap: ApplyTileMap(object, settings); break;
        case kComponentShader: ApplyShader(object, settings, links); break;
        case kComponentBody: ApplyBody(object, settings, start, angle); break;
        case kComponentBehaviour: {
            std::unique_ptr<TScriptBehaviour> behaviour = CreateComponentBehaviour(data, record, object.GetEntity());
            if (!behaviour) break;
            TScriptBehaviour* b = behaviour.get();
            SetObjectUnderConstruction(&object);
            // Awake runs before AddBehaviour, so the object's behaviour list does not contain this
            // behaviour yet while its script wakes up.
            CallUnderScriptTrap([b] { b->Awake(); });
            SetObjectUnderConstruction(nullptr);
            // Asked before the move below, which hands ownership to the object.
            const bool renders = b->OverridesRender();
            object.AddBehaviour(std::move(behaviour));
            if (renders) GetRegistry().AddTag<RObjBehRender>(object.GetEntity());
            GetRegistry().AddTag<TObjectBehaviour>(object.GetEntity());
            break;
        }
        case kComponentMovie:
            if (!ApplyMovie(object, settings, links)) return;
            break;
        case kComponentBox: ApplyBox(object, settings); break;
        case kComponentCircle: ApplyCircle(object, settings); break;
        case kComponentEdges: ApplyEdges(object, settings); break;
        default: break;
        }
    }
}

void MoveObjectBody(TObject& object) {
    b2Body* body = BodyOf(object);
    // A change that physics itself wrote into the data must not be pushed back: the offset is in
    // whole pixels, so the body would snap to steps of 0.02 metres.
    if (!body || IsPhysicsWriteBack()) return;
    const TQulObjRef& data = object.GetDataObject();
    const TPoint& offset = data.GetPoint(NameId::ObjectOffset);
    body->SetTransform(b2Vec2(offset.x * kMetresPerPixel, offset.y * kMetresPerPixel),
                       data.GetFloat(NameId::ObjectRotation));
}

void RebuildObjectFixtures(TObject& object) {
    b2Body* body = BodyOf(object);
    // Outside a write-back, the loop below takes the head of the fixture list until it is null, as
    // DestroyFixture unlinks the fixture it is given.
    if (!body || IsPhysicsWriteBack()) return;
    while (b2Fixture* fixture = body->GetFixtureList()) body->DestroyFixture(fixture);
    const TQulObjRef& data = object.GetDataObject();
    float sx = data.GetFloat(NameId::ObjectScaleX), sy = data.GetFloat(NameId::ObjectScaleY);
    // Scaling starts from the stored unscaled definitions, so repeated rebuilds do not add up:
    // scale 2 followed by scale 3 gives 3, not 6.
    for (const TShapeDefinition& shape : object.ShapeDefinitions()) CreateFixture(*body, shape, sx, sy);
}
