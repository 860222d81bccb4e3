#include <gtest/gtest.h>

#include "audio/movies/Movie.h"
#include "game/scene/EntityRuntime.h"

#include <box2d/box2d.h>
#include <zlib.h>

#include <map>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/ParticleComponents.h"
#include "game/scene/TileMap.h"
#include "render/particles/ParticleSystem.h"
#include "render/pictures/Picture.h"
#include "base/FileTestSupport.h"
#include "game/scene/Physics.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"
#include "base/Hash.h"
#include "graphicslib/SubSystemGL.h"

using namespace scenetest;

namespace {

class ObjectComponents : public ::testing::Test {
protected:
    TEntityScope scope;
    TQuillmoranGame game;
    TQulObjRef data = MakeSceneObject(game, "crate");
    TObjectList records;

    void SetUp() override {
        data.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectScrollFactorX, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectScrollFactorY, 100, kSetSilentIfChanged);
        data.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        data.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
    }
    void TearDown() override { SetComponentBehaviourFactory(nullptr); }

    TQulObjRef Add(int32_t type, const char* settings, const TObjectList& links = {}) {
        TQulObjRef record;
        game.CreateObject(record, eComponents, data, NameId::ObjectComponents, false);
        record.SetInt(NameId::ComponentType, type, kSetSilentIfChanged);
        record.SetString(NameId::ComponentData, std::wstring(settings, settings + strlen(settings)),
                         kSetSilentIfChanged);
        if (!links.empty()) record.SetLinkList(NameId::ComponentLinks, links, false);
        return record;
    }
    static b2Body* Body(const TObject& object) {
        EPhysicsBody* body = GetRegistry().Get<EPhysicsBody>(object.GetEntity());
        return body ? body->body : nullptr;
    }
    static std::vector<b2Fixture*> Fixtures(b2Body* body) {
        std::vector<b2Fixture*> list;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) list.insert(list.begin(), f);
        return list;
    }
};

TEST_F(ObjectComponents, TransformRecordsWriteTheirFieldsAndBadRecordsAreSkipped) {
    Add(50, "{'pos':{'x':1,'y':1}}");        // an ignored kind
    Add(kComponentTransform, "not json {");  // skipped
    Add(kComponentTransform, "{'pos':{'x':100,'y':50},'rot':0.5,'sc':'big'}");
    TObject object(data);
    EXPECT_EQ(data.GetPoint(NameId::ObjectOffset).x, 100);
    EXPECT_EQ(data.GetPoint(NameId::ObjectOffset).y, 50);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ObjectRotation), 0.5f);
    // "sc" is there but not a number: it reads as 0.
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ObjectScaleX), 0.0f);
}

TEST_F(ObjectComponents, ScalesStayWithoutScaleKeys) {
    Add(kComponentTransform, "{}");
    data.SetPoint(NameId::ObjectRotationCenter, TPoint{5, 5}, kSetSilentIfChanged);
    TObject object(data);
    EXPECT_EQ(data.GetPoint(NameId::ObjectOffset).x, 0);
    EXPECT_EQ(data.GetPoint(NameId::ObjectRotationCenter).x, 0);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ObjectScaleX), 1.0f);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ObjectScaleY), 1.0f);
}

TEST_F(ObjectComponents, BodyAndShapesAreBuiltInTypeOrderAndRescale) {
    // Listed shapes first: the type order still makes the body first.
    Add(kComponentEdges, "{'p':[0,0,100,0,100,50],'fr':0.5}");
    Add(kComponentCircle, "{'p':{'x':10,'y':0},'rd':25}");
    Add(kComponentBox, "{'b':{'x':10,'y':20,'w':-40,'h':30},'s':true,'d':2}");
    Add(kComponentBody, "{'st':false,'ld':-1}");
    Add(kComponentTransform, "{'pos':{'x':100,'y':50}}");
    TObject object(data);
    b2Body* body = Body(object);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.0f);
    std::vector<b2Fixture*> fixtures = Fixtures(body);
    ASSERT_EQ(fixtures.size(), 4u);  // box, circle, two edges
    ASSERT_EQ(object.ShapeDefinitions().size(), 4u);
    const TShapeDefinition& box = object.ShapeDefinitions()[0];
    EXPECT_EQ(box.geometry[0], -30);
    EXPECT_EQ(box.geometry[2], 40);
    EXPECT_TRUE(fixtures[0]->IsSensor());
    auto* polygon = static_cast<b2PolygonShape*>(fixtures[0]->GetShape());
    EXPECT_FLOAT_EQ(polygon->m_centroid.x, -10 * 0.02f);
    EXPECT_FLOAT_EQ(polygon->m_centroid.y, 35 * 0.02f);
    EXPECT_FLOAT_EQ(fixtures[1]->GetShape()->m_radius, 0.5f);
    EXPECT_EQ(fixtures[2]->GetType(), b2Shape::e_edge);
    EXPECT_FLOAT_EQ(fixtures[2]->GetFriction(), 0.5f);

    data.SetFloat(NameId::ObjectScaleX, 2.0f);
    fixtures = Fixtures(body);
    ASSERT_EQ(fixtures.size(), 4u);
    EXPECT_FLOAT_EQ(fixtures[1]->GetShape()->m_radius, 1.0f);
    polygon = static_cast<b2PolygonShape*>(fixtures[0]->GetShape());
    EXPECT_FLOAT_EQ(polygon->m_centroid.x, -20 * 0.02f);

    data.SetPoint(NameId::ObjectOffset, TPoint{50, 0});
    EXPECT_FLOAT_EQ(body->GetPosition().x, 1.0f);
}

TEST_F(ObjectComponents, EmptyMovieEndsTheRecordsAndShapesWithoutBodyOnlyStore) {
    Add(kComponentMovie, "{'m':''}");
    Add(kComponentBox, "{'b':{'x':0,'y':0,'w':10,'h':10}}");
    {
        TObject object(data);
        EXPECT_TRUE(object.ShapeDefinitions().empty());
    }
    TQulObjRef fresh = MakeSceneObject(game, "ghost");
    data = fresh;
    SetUp();
    Add(kComponentEdges, "{'p':[0,0,100]}");
    Add(kComponentBox, "{'b':{'x':0,'y':0,'w':5,'h':10}}");
    TQulObjRef link;
    game.CreateObject(link, eObjects, data.GetParent(), NameId::SceneObjects, false);
    Add(kComponentMovie, "{'m':'intro.ogv','o':{'x':3,'y':4},'b':0}", {link});
    TObject object(data);
    EXPECT_EQ(Body(object), nullptr);
    ASSERT_EQ(object.ShapeDefinitions().size(), 1u);
    EXPECT_EQ(object.Movie().file, L"intro.ogv");
    EXPECT_TRUE(object.Movie().loop);
    EXPECT_EQ(object.Movie().offset.y, 4);
    EXPECT_TRUE(object.Movie().link.Equals(link));
}

struct TRenderingBehaviour : TFakeBehaviour {
    bool OverridesRender() const override { return true; }
};

TEST_F(ObjectComponents, BehaviourRecordsAwakeUnderConstruction) {
    std::vector<TEntity> entities;
    bool rendering = false;
    SetComponentBehaviourFactory([&](const TQulObjRef&, const TQulObjRef&, TEntity entity) {
        entities.push_back(entity);
        if (rendering) return std::unique_ptr<TScriptBehaviour>(std::make_unique<TRenderingBehaviour>());
        return std::unique_ptr<TScriptBehaviour>(std::make_unique<TFakeBehaviour>());
    });
    Add(kComponentBehaviour, "{'sh':'Spinner','speed':2.5}");
    Add(kComponentBehaviour, "{broken");
    {
        TObject object(data);
        ASSERT_EQ(object.GetBehaviours().size(), 1u);
        EXPECT_EQ(entities, std::vector<TEntity>{object.GetEntity()});
        auto* fake = static_cast<TFakeBehaviour*>(object.GetBehaviours()[0].get());
        EXPECT_EQ(fake->calls, std::vector<std::string>{"Awake"});
        EXPECT_EQ(GetObjectUnderConstruction(), nullptr);
        EXPECT_TRUE(GetRegistry().Has<TObjectBehaviour>(object.GetEntity()));
        // The scene drawing calls Render only of classes that have their own.
        EXPECT_FALSE(GetRegistry().Has<RObjBehRender>(object.GetEntity()));
    }
    rendering = true;
    TObject object(data);
    EXPECT_TRUE(GetRegistry().Has<RObjBehRender>(object.GetEntity()));
}

// A shader that remembers the floats set on it.
class TRecordingShader : public TFakeShader {
public:
    std::string compiledName;
    std::map<std::string, float> floats;
    bool Compile(const std::string&, const char* name) override {
        compiledName = name;
        return true;
    }
    void SetFloat(const char* name, float value) override { floats[name] = value; }
};

// A device that only makes recording shaders; installed while it lives.
class TShaderDevice : public TGraphicsSubSystemGL {
public:
    std::vector<TRecordingShader*> made;
    TShaderDevice() { SetGraphicsSubSystem(this); }
    ~TShaderDevice() override { SetGraphicsSubSystem(nullptr); }
    TShader* CreateShader() override {
        made.push_back(new TRecordingShader());
        return made.back();
    }
};

std::string ContainerEntry(const std::string& stage, const std::string& layout) {
    return "hlsl4;" + stage + ";" + std::to_string(layout.size()) + ";" + layout + "1;x";
}

// The bundled form the editor stores in ShaderCompiled.
std::wstring Bundle(const std::string& container) {
    uLongf packedLength = compressBound(container.size());
    std::vector<unsigned char> packed(packedLength);
    compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(container.data()), container.size());
    std::string body;
    for (int i = 0; i < 4; ++i) body += static_cast<char>((container.size() >> (8 * i)) & 0xFF);
    body.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    std::string text = "QMCBIN" + Base64Encode(body.data(), static_cast<int32_t>(body.size()));
    return std::wstring(text.begin(), text.end());
}

TEST_F(ObjectComponents, TheFirstShaderRecordMakesTheObjectsShader) {
    TShaderDevice device;
    TQulObjRef glow, plain;
    game.CreateObject(glow, eShaders, game.GetGameObject(), NameId::GameShaderLinks, false);
    glow->SetName(TCountedString("glow"));
    // Uniforms: time (float), strength (float), color (float, never set),
    // tint (four floats: not set from the settings), count (int).
    glow.SetString(NameId::ShaderCompiled,
                   Bundle("QMBIN\n" + ContainerEntry("vs", "") +
                          ContainerEntry("ps", "#time;0;1;strength;1;1;color;2;1;tint;4;4;count;8;6;#size;9;")),
                   kSetSilentIfChanged);
    game.CreateObject(plain, eShaders, game.GetGameObject(), NameId::GameShaderLinks, false);
    Add(kComponentShader, "{'sh':0,'U':{'strength':0.75,'color':9,'tint':3}}", {glow});
    Add(kComponentShader, "{'sh':0}", {plain});
    Add(kComponentShader, "{'sh':5}", {plain});
    TObject object(data);
    ASSERT_EQ(device.made.size(), 1u);
    TRecordingShader* shader = device.made[0];
    EXPECT_EQ(object.GetShader(), shader);
    EXPECT_EQ(shader->compiledName, "glow");
    EXPECT_EQ(shader->floats, (std::map<std::string, float>{{"strength", 0.75f}}));
    ASSERT_TRUE(shader->nativeCallback);
    TManualClock clock;
    clock.now = 2500;
    shader->nativeCallback();
    EXPECT_FLOAT_EQ(shader->floats["time"], 2.5f);
    TShader** component = GetRegistry().Get<TShader*>(object.GetEntity());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(*component, shader);

    // A container without the entries: the shader is kept, not attached.
    TQulObjRef other = MakeSceneObject(game, "barrel");
    TQulObjRef record;
    game.CreateObject(record, eComponents, other, NameId::ObjectComponents, false);
    record.SetInt(NameId::ComponentType, kComponentShader, kSetSilentIfChanged);
    record.SetString(NameId::ComponentData, L"{'sh':0}", kSetSilentIfChanged);
    record.SetLinkList(NameId::ComponentLinks, {plain}, false);
    TObject bare(other);
    ASSERT_EQ(device.made.size(), 2u);
    EXPECT_EQ(bare.GetShader(), device.made[1]);
    EXPECT_EQ(GetRegistry().Get<TShader*>(bare.GetEntity()), nullptr);
}

TEST_F(ObjectComponents, TextAndMovieRecordsGoThroughTheRuntimeHooks) {
    TObjectRuntimeHooks& hooks = ObjectRuntimeHooks();
    std::vector<std::string> calls;
    TQulObjRef text, font;
    game.CreateObject(text, eTexts, data.GetParent(), NameId::SceneName, false);
    text->SetName(TCountedString("sign"));
    hooks.displayText = [&](TObject& object, const TQulObjRef& shown, const TQulObjRef& typeface, int32_t alignment,
                            TPoint offset, bool scaled) {
        EXPECT_EQ(GetObjectUnderConstruction(), &object);
        calls.push_back(std::string("text ") + shown.GetName().CStr() + (typeface.IsEmpty() ? " nofont " : " font ") +
                        std::to_string(alignment) + " " + std::to_string(offset.x) + "," + std::to_string(offset.y) +
                        (scaled ? " scaled" : ""));
    };
    // Movies that are never opened: the component's removal closes and
    // deletes them, which takes them off the list of movies.
    GetRegistry().SetDestroyHook<RMovie>(DestroyMovieOf);
    hooks.openMovie = [&](const TObjectMovie& movie) {
        calls.push_back("movie " + std::string(movie.file.begin(), movie.file.end()));
        return new TMovie();
    };
    Add(kComponentText, "{'tx':0,'ft':3,'a':2,'off':{'x':4,'y':-6},'r':true}", {text, font});
    Add(kComponentMovie, "{'m':'waves.ogv','s':0.5}");
    // Inactive: the movie waits for the object to show.
    data.SetBool(NameId::ObjectConditionNegate, true, kSetSilentIfChanged);
    {
        TObject object(data);
        EXPECT_EQ(calls, (std::vector<std::string>{"text sign nofont 2 4,-6 scaled"}));
        EXPECT_FALSE(GetRegistry().Has<RMovie>(object.GetEntity()));
        // Each activation opens the movie anew.
        object.SetActive(true);
        RMovie* movie = GetRegistry().Get<RMovie>(object.GetEntity());
        ASSERT_NE(movie, nullptr);
        EXPECT_FLOAT_EQ(movie->scale, 0.5f);
        EXPECT_EQ(OpenedMovies().size(), 1u);
        object.SetActive(false);
        EXPECT_FALSE(GetRegistry().Has<RMovie>(object.GetEntity()));
        EXPECT_TRUE(OpenedMovies().empty());
        object.SetActive(true);
        EXPECT_EQ(calls.back(), "movie waves.ogv");
        EXPECT_EQ(calls.size(), 3u);
    }
    // The object's entity went with the object, and its movie with it.
    EXPECT_TRUE(OpenedMovies().empty());
    hooks = TObjectRuntimeHooks();
}

TEST(TileCollisionBoxes, RunsOfSolidTilesInEachRowBecomeBoxes) {
    // Tiles 16 x 8; the tileset lists ids 1 … 3 of 1 … 4 (4 is not a tile).
    TTileMapShape map;
    map.tilesets.push_back({1, 5, 16, 8, {true, true, true, false}});
    // Row 0: solid, solid, empty, solid, solid, solid (one flipped).
    // Row 1: an id outside the set, a listed-not tile, then one solid tile
    // in the last column.
    map.layers.push_back({6, 2, {1, 2, 0, 3, -1, 1, 9, 4, 0, 0, 0, 2}});
    const std::vector<TRect> expected{TRect(0, 0, 32, 8), TRect(48, 0, 48, 8), TRect(80, 8, 16, 8)};
    EXPECT_EQ(TileCollisionBoxes(map), expected);
    // A short layer never reads past its cells.
    map.layers[0].cells.resize(4);
    EXPECT_EQ(TileCollisionBoxes(map), (std::vector<TRect>{TRect(0, 0, 32, 8), TRect(48, 0, 16, 8)}));
}

TEST_F(ObjectComponents, ParticleAndTileMapRecordsGoToTheirRuntimes) {
    std::vector<std::string> calls;
    ComponentRuntimes().attachParticles = [&](TObject&, const TQulObjRef& container) {
        calls.push_back(std::string("particles ") + container.GetName().CStr());
    };
    ComponentRuntimes().loadTileMap = [&](TObject& object, const std::wstring& file, TTileMapShape& map) {
        calls.push_back("map " + std::string(file.begin(), file.end()));
        GetRegistry().AddTag<ERenderable>(object.GetEntity());
        map.tilesets.push_back({1, 2, 10, 10, {true}});
        map.layers.push_back({3, 1, {1, 1, 0}});
    };
    TQulObjRef smoke, empty;
    game.CreateObject(smoke, eParticleContainers, game.GetGameObject(), NameId::GameParticleContainerLinks, false);
    smoke->SetName(TCountedString("smoke"));
    smoke.SetString(NameId::ParticleContainerSettings, L"{rate=5}", kSetSilentIfChanged);
    game.CreateObject(empty, eParticleContainers, game.GetGameObject(), NameId::GameParticleContainerLinks, false);
    Add(kComponentParticles, "{'pt':0}", {smoke});
    Add(kComponentParticles, "{'pt':0}", {empty});  // no settings: nothing
    Add(kComponentParticles, "{'pt':4}", {smoke});  // no such link
    Add(kComponentBody, "{'st':true}");
    Add(kComponentTileMap, "{'f':'qulpath:maps\\\\cave.tmx','fr':0.4}");
    TObject object(data);
    EXPECT_EQ(calls, (std::vector<std::string>{"particles smoke", "map maps\\cave.tmx"}));
    ASSERT_EQ(object.ShapeDefinitions().size(), 1u);
    EXPECT_EQ(object.ShapeDefinitions()[0].geometry[2], 20);
    EXPECT_FLOAT_EQ(object.ShapeDefinitions()[0].friction, 0.4f);
    EXPECT_EQ(Fixtures(Body(object)).size(), 1u);
    ComponentRuntimes() = TComponentRuntimes();

    // Without a body the map still shows, but has no collision boxes.
    TQulObjRef plain = MakeSceneObject(game, "cave");
    TQulObjRef record;
    game.CreateObject(record, eComponents, plain, NameId::ObjectComponents, false);
    record.SetInt(NameId::ComponentType, kComponentTileMap, kSetSilentIfChanged);
    record.SetString(NameId::ComponentData, L"{'f':'cave.tmx'}", kSetSilentIfChanged);
    int loads = 0;
    ComponentRuntimes().loadTileMap = [&](TObject&, const std::wstring&, TTileMapShape& map) {
        ++loads;
        map.tilesets.push_back({1, 2, 10, 10, {true}});
        map.layers.push_back({1, 1, {1}});
    };
    TObject bare(plain);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(bare.ShapeDefinitions().empty());
    ComponentRuntimes() = TComponentRuntimes();
}

TEST_F(ObjectComponents, ParticleRecordsAttachTheContainersSystemsWithTheirChildren) {
    SetParticleSystemMaker([](const std::string& settings) {
        auto system = std::make_unique<TParticleSystem>();
        system->maximum = std::atoi(settings.c_str());
        // "0" stands for a text that makes no system.
        return system->maximum == 0 ? nullptr : std::move(system);
    });
    TQulObjRef smoke, ember, broken;
    game.CreateObject(smoke, eParticleContainers, game.GetGameObject(), NameId::GameParticleContainerLinks, false);
    game.CreateObject(ember, eParticleContainers, smoke, NameId::ParticleContainerSubParticles, false);
    game.CreateObject(broken, eParticleContainers, smoke, NameId::ParticleContainerSubParticles, false);
    smoke.SetString(NameId::ParticleContainerSettings, L"5", kSetSilentIfChanged);
    ember.SetString(NameId::ParticleContainerSettings, L"6", kSetSilentIfChanged);
    broken.SetString(NameId::ParticleContainerSettings, L"0", kSetSilentIfChanged);
    Add(kComponentParticles, "{'pt':0}", {smoke});
    TObject object(data);
    const RParticles* particles = GetRegistry().Get<RParticles>(object.GetEntity());
    ASSERT_TRUE(particles && particles->system);
    EXPECT_EQ(particles->system->maximum, 5);
    ASSERT_EQ(particles->system->children.size(), 1u);
    EXPECT_EQ(particles->system->children[0]->maximum, 6);
    EXPECT_TRUE(GetRegistry().Has<ERenderable>(object.GetEntity()));
    SetParticleSystemMaker(nullptr);
}

TEST_F(ObjectComponents, TileMapRecordsReadTheMapAndBuildBoxesFromIt) {
    ScopedTempDir dir;
    WriteBytes(dir.OS("cave.tmx"),
               "<map><tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"8\"><image source=\"t.png\" "
               "width=\"32\" height=\"8\"/><tile id=\"1\"/></tileset><layer width=\"3\" height=\"1\">"
               "<data encoding=\"csv\">2,2,1</data></layer></map>");
    Add(kComponentBody, "{'st':true}");
    const std::string record = "{'f':'qulpath:" + dir.EngineText("cave.tmx") + "'}";
    std::string escaped;
    for (char c : record) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    Add(kComponentTileMap, escaped.c_str());
    TObject object(data);
    TMXRenderer* const* map = GetRegistry().Get<TMXRenderer*>(object.GetEntity());
    ASSERT_TRUE(map && *map);
    ASSERT_EQ((*map)->layers.size(), 1u);
    EXPECT_EQ((*map)->tilesets[0]->picture->GetPath().PathToWide(), dir.Engine("t.png"));
    EXPECT_TRUE(GetRegistry().Has<ERenderable>(object.GetEntity()));
    // Tile 2 is listed: one box over the first two cells.
    ASSERT_EQ(object.ShapeDefinitions().size(), 1u);
    EXPECT_EQ(object.ShapeDefinitions()[0].geometry[2], 32);
    EXPECT_EQ(object.ShapeDefinitions()[0].geometry[3], 8);

    // A file that is not there still gives the entity an (empty) map.
    TQulObjRef other = MakeSceneObject(game, "void");
    TQulObjRef r;
    game.CreateObject(r, eComponents, other, NameId::ObjectComponents, false);
    r.SetInt(NameId::ComponentType, kComponentTileMap, kSetSilentIfChanged);
    r.SetString(NameId::ComponentData, L"{'f':'missing.tmx'}", kSetSilentIfChanged);
    TObject empty(other);
    TMXRenderer* const* none = GetRegistry().Get<TMXRenderer*>(empty.GetEntity());
    ASSERT_TRUE(none && *none);
    EXPECT_TRUE((*none)->layers.empty());
}

}  // namespace
