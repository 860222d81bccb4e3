#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/Physics.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"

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
    Add(50, "{'pos':{'x':1,'y':1}}");           // an ignored kind
    Add(kComponentTransform, "not json {");     // skipped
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

TEST_F(ObjectComponents, BehaviourRecordsAwakeUnderConstruction) {
    std::vector<TEntity> entities;
    SetComponentBehaviourFactory([&](const TQulObjRef&, const TQulObjRef&, TEntity entity) {
        entities.push_back(entity);
        return std::unique_ptr<TScriptBehaviour>(std::make_unique<TFakeBehaviour>());
    });
    Add(kComponentBehaviour, "{'sh':'Spinner','speed':2.5}");
    Add(kComponentBehaviour, "{broken");
    TObject object(data);
    ASSERT_EQ(object.GetBehaviours().size(), 1u);
    EXPECT_EQ(entities, std::vector<TEntity>{object.GetEntity()});
    auto* fake = static_cast<TFakeBehaviour*>(object.GetBehaviours()[0].get());
    EXPECT_EQ(fake->calls, std::vector<std::string>{"Awake"});
    EXPECT_EQ(GetObjectUnderConstruction(), nullptr);
}

}  // namespace
