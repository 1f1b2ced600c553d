#include "engine/core/Ref.h"

#include "support/TestWorld.h"

namespace ns::test {
namespace {

class Probe : public Component {};

using RefTest = EngineTest;

// A freed object's memory is often handed straight to the next one of the same size: a
// handle must still tell the two apart.
TEST_F(RefTest, HandlesToADestroyedObjectStayNullWhateverComesAfter) {
  GameObject* old = GameObject::Create("old");
  Ref<GameObject> obj = old;
  Ref<Transform> trans = &old->transform();
  Ref<Probe> probe = old->AddComponent<Probe>();
  Destroy(old);
  EXPECT_EQ(obj.get(), old) << "destruction waits for the end of the frame";
  Engine::Frame(0.02);
  ASSERT_EQ(obj.get(), nullptr);

  // Make objects until one lands where the old one was (or give up: a sanitizer keeps freed
  // memory aside); either way the old handles must not come back.
  GameObject* fresh = nullptr;
  for (int i = 0; i < 64 && fresh != old; ++i) {
    fresh = GameObject::Create("new");
    fresh->AddComponent<Probe>();
  }
  if (fresh == old) {
    EXPECT_TRUE(IsAlive(old)) << "a raw pointer cannot tell";
  }
  EXPECT_EQ(obj.get(), nullptr);
  EXPECT_EQ(trans.get(), nullptr);
  EXPECT_EQ(probe.get(), nullptr);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(obj.empty()) << "it was set; only its target is gone";

  Ref<GameObject> now = fresh;
  EXPECT_EQ(now.get(), fresh);
  EXPECT_EQ(Ref<Transform>(&fresh->transform()).get(), &fresh->transform());
  EXPECT_FALSE(obj == now);
  EXPECT_TRUE(now == fresh);
}

TEST_F(RefTest, AComponentHandleEndsWithItsComponentNotWithAnotherOnTheObject) {
  GameObject* go = GameObject::Create("host");
  Probe* first = go->AddComponent<Probe>();
  Ref<Probe> ref = first;
  EXPECT_EQ(ref.get(), first);
  Destroy(first);
  Engine::Frame(0.02);
  Probe* second = go->AddComponent<Probe>();
  EXPECT_EQ(ref.get(), nullptr) << "the object lives on, its old component does not";
  EXPECT_NE(Ref<Probe>(second).id(), ref.id());
  EXPECT_EQ(Ref<GameObject>(go).get(), go);

  Ref<Probe> kept = second;
  DestroyImmediate(go);
  EXPECT_EQ(kept.get(), nullptr) << "destroying the object ends its components' handles";
}

TEST_F(RefTest, AResetWorldGivesNoOldIdBack) {
  Ref<GameObject> before = GameObject::Create("a");
  const ObjectId oldId = before.id();
  Engine::Reset();
  EXPECT_EQ(before.get(), nullptr);
  GameObject* after = GameObject::Create("a");
  EXPECT_GT(after->id(), oldId);
  EXPECT_EQ(before.get(), nullptr);
}

}  // namespace
}  // namespace ns::test
