/*
 * Checks when the engine calls component hooks and how objects are found, switched, moved,
 * destroyed and carried across scene loads. Recorder components append each hook call to the
 * shared list gCalls, and tests compare that list with an exact expected order after driving
 * frames by hand. The list is cleared between phases so that each comparison covers one phase
 * only. Later tests leave the hooks aside and check that lookups by tag and type, and the active
 * state, stay right after each change.
 */
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace ns::test {
namespace {

std::vector<std::string> gCalls;

// Writes "id.Hook" for each call. The id is read when the hook runs, so a name set after
// AddComponent shows only in later calls, unless Awake has been held back.
class Recorder : public Component {
 public:
  std::string id = "r";
  void Awake() override { gCalls.push_back(id + ".Awake"); }
  void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
  void Start() override { gCalls.push_back(id + ".Start"); }
  void FixedUpdate() override { gCalls.push_back(id + ".FixedUpdate"); }
  void Update() override { gCalls.push_back(id + ".Update"); }
  void LateUpdate() override { gCalls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that anything hooks record during it is cleared as well.
    EngineTest::SetUp();
    gCalls.clear();
  }
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossAFrameAndDestruction) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  gCalls.clear();
  // Start is held back until the first frame and then comes before that frame's physics step.
  Engine::Frame(0.02);  // exactly one physics step
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  gCalls.clear();
  Destroy(go);
  EXPECT_TRUE(gCalls.empty()) << "destruction waits for the end of the frame";
  EXPECT_TRUE(IsAlive(go));
  // 0.001 s is too short for a 0.02 s step, so no FixedUpdate appears. The doomed object still
  // gets its Update and LateUpdate before it is disabled and destroyed.
  Engine::Frame(0.001);
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(IsAlive(go));
  EXPECT_EQ(GameObject::Find("a"), nullptr);
}

// Frame hooks are called only on classes that have their own, found from the class: one
// reached through a base class, one kept private and one the class only hides must all run,
// in creation order among the others.
class LateOnly : public Component {
 public:
  void LateUpdate() override { gCalls.push_back("late.LateUpdate"); }
};
// Declares no hook itself; a check that looks only at the class's own members would miss the
// inherited ones.
class FromBase : public Recorder {};
// Access is checked on the name used for the call, so these private overrides still run when
// called through Component.
class PrivateHooks : public Component {
  void FixedUpdate() override { gCalls.push_back("p.FixedUpdate"); }
  void Update() override { gCalls.push_back("p.Update"); }
};
class Quiet : public Component {};

TEST_F(LifecycleTest, FrameHooksReachOnlyTheClassesThatHaveThemInCreationOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Quiet>();
  go->AddComponent<FromBase>()->id = "base";
  go->AddComponent<PrivateHooks>();
  GameObject::Create("b")->AddComponent<LateOnly>();
  auto* late = GameObject::Create("c");
  // Switched off before the component is added, so its Awake waits for SetActive(true) and the id
  // is already "made later" by then.
  late->SetActive(false);
  late->AddComponent<Recorder>()->id = "made later";
  Engine::Frame(0.02);
  gCalls.clear();
  // Awake and OnEnable run inside this call, Start in the next frame. Each phase then finishes for
  // all components before the next begins: FixedUpdate, Update, LateUpdate.
  late->SetActive(true);
  Engine::Frame(0.02);
  EXPECT_EQ(gCalls, (std::vector<std::string>{
                        "made later.Awake", "made later.OnEnable", "made later.Start",
                        "base.FixedUpdate", "p.FixedUpdate", "made later.FixedUpdate",
                        "base.Update", "p.Update", "made later.Update", "base.LateUpdate",
                        "late.LateUpdate", "made later.LateUpdate"}));
  gCalls.clear();
  Destroy(go->GetComponent<FromBase>());
  // The component still gets its hooks in the frame that removes it, so those calls are cleared
  // and only the following frame is compared.
  Engine::Frame(0.02);
  gCalls.clear();
  Engine::Frame(0.02);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"p.FixedUpdate", "made later.FixedUpdate", "p.Update",
                                              "made later.Update", "late.LateUpdate",
                                              "made later.LateUpdate"}));
}

TEST_F(LifecycleTest, BuiltObjectsAwakeAfterTheBuilderWiresThem) {
  Recorder* seen = nullptr;
  // Awake waits until the builder returns. If it ran inside AddComponent, the list would hold
  // "r.Awake" instead of "wired.Awake".
  GameObject::Instantiate([&] {
    auto* go = GameObject::Create("b");
    seen = go->AddComponent<Recorder>();
    EXPECT_TRUE(gCalls.empty());
    seen->id = "wired";
    return go;
  });
  EXPECT_EQ(gCalls, (std::vector<std::string>{"wired.Awake", "wired.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallsUntilActivated) {
  auto* go = GameObject::Create("c");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  RunFrames(3);
  EXPECT_TRUE(gCalls.empty());
  go->SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  gCalls.clear();
  // Switching off calls OnDisable at once, without waiting for a frame, and does not destroy
  // anything.
  go->SetActive(false);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheScaledFrameTime) {
  struct Case {
    double frame;
    float scale;
    int steps;
  };
  // 0.1 s of frame is five 0.02 s steps; a long frame is capped at 1/3 s; a frozen game none.
  for (Case c : {Case{0.1, 1, 5}, Case{0.02, 1, 1}, Case{0.01, 1, 0}, Case{1.0, 1, 16},
                 Case{0.1, 0, 0}, Case{0.1, 0.5f, 2}}) {
    // Time left over from one case would add to the next, such as the 0.01 s that made no step, so
    // each case starts from a reset engine. The reset also puts the time scale back to 1, which
    // the 60 Hz loop below depends on.
    Engine::Reset();
    Time::timeScale = c.scale;
    Engine::Frame(c.frame);
    EXPECT_EQ(Engine::lastFrameSteps(), c.steps) << c.frame << " s at scale " << c.scale;
  }
  Engine::Reset();
  int total = 0;
  // A frame of 0.0167 s is shorter than a step, so some frames make none. The count reaches 50
  // only if the remainder is carried from frame to frame.
  for (int i = 0; i < 60; ++i) {
    Engine::Frame(1.0 / 60.0);
    total += Engine::lastFrameSteps();
  }
  EXPECT_EQ(total, 50) << "one second of 60 Hz frames is 50 steps";
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlySurvivors) {
  SceneManager::Register(0, "a", [] {
    GameObject::Create("keep")->AddComponent<Recorder>()->id = "keep";
    // The child sits under "gone", so the load must destroy it along with its parent.
    auto* child = GameObject::Create("child", &GameObject::Create("gone")->transform());
    child->AddComponent<Recorder>()->id = "child";
  });
  SceneManager::Register(1, "b", [] { GameObject::Create("fresh"); });
  SceneManager::LoadScene(0);
  Engine::Frame(0.016);
  // Must be called before the next load takes effect, or "keep" would go with the rest of scene 0.
  DontDestroyOnLoad(GameObject::Find("keep"));
  gCalls.clear();
  SceneManager::LoadScene(1);
  EXPECT_NE(GameObject::Find("gone"), nullptr) << "a load waits for the end of the frame";
  Engine::Frame(0.016);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_NE(GameObject::Find("keep"), nullptr);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
  EXPECT_EQ(GameObject::Find("gone"), nullptr);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  // Looking up names shows only that objects can't be found; the recorded calls show that the
  // child was really destroyed and the survivor was not.
  EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "child.OnDestroy"), gCalls.end());
  EXPECT_EQ(std::find(gCalls.begin(), gCalls.end(), "keep.OnDestroy"), gCalls.end());
  ASSERT_EQ(EventsOf("scene").size(), 2u);
  EXPECT_EQ(EventsOf("scene")[1]["index"], 1);
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsOnly) {
  auto* a = GameObject::Create("x");
  a->tag = "Lever";
  auto* b = GameObject::Create("y");
  b->tag = "Lever";
  auto* hidden = GameObject::Create("z");
  hidden->tag = "Lever";
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Lever").size(), 2u);
  // Two active objects carry the tag, and the one created first is returned.
  EXPECT_EQ(GameObject::FindWithTag("Lever"), a);
  EXPECT_EQ(GameObject::Find("z"), nullptr);
  b->transform().SetParent(&a->transform());
  b->AddComponent<Recorder>();
  EXPECT_NE(a->GetComponentInChildren<Recorder>(), nullptr);
  // The search upwards starts at the object itself, so b finds its own component.
  EXPECT_EQ(b->GetComponentInParent<Recorder>(), b->GetComponent<Recorder>());
  EXPECT_EQ(a->transform().Find("y"), &b->transform());
}

// The tag lookups keep to the world's index of tagged objects: creation order whatever the order
// of tagging, and retagging, switching off, destroying and "Untagged" all as a full walk sees.
TEST_F(LifecycleTest, TagLookupsFollowRetaggingInCreationOrder) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* c = GameObject::Create("c");
  // Tagged in the order c, a, b, while the lookup must give a, b, c.
  c->tag = "Door";
  a->tag = "Door";
  b->tag = "Door";
  using List = std::vector<GameObject*>;
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Door"), (List{a, b, c}));
  b->tag = "Lever";
  // Setting the same tag again must not list b twice; the {a, b} comparison below would show a
  // duplicate.
  b->tag = "Lever";
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Door"), (List{a, c}));
  EXPECT_EQ(GameObject::FindWithTag("Lever"), b);
  a->tag = b->tag;  // copying a tag retags too
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Lever"), (List{a, b}));
  EXPECT_EQ(GameObject::FindWithTag("Door"), c);
  c->SetActive(false);
  // Switching c off hides it from the lookup although its tag stays, and switching it on brings it
  // back without retagging.
  EXPECT_EQ(GameObject::FindWithTag("Door"), nullptr);
  c->SetActive(true);
  b->tag = "Untagged";
  auto* d = GameObject::Create("d");
  // An object that was never tagged, like d, counts as "Untagged" just as b does after being set
  // back.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged"), (List{b, d}));
  Destroy(a);
  Engine::Frame(1.0 / 60);
  // With b untagged and a destroyed, no "Lever" is left.
  EXPECT_EQ(GameObject::FindWithTag("Lever"), nullptr);
  d->tag = "Lever";
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Lever"), (List{d}));
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Nothing").empty());
}

// What a typed lookup found is reused only until an object or component comes or goes.
TEST_F(LifecycleTest, TypedLookupsSeeComponentsComeAndGo) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  Recorder* ra = a->AddComponent<Recorder>();
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{ra}));
  Recorder* rb = b->AddComponent<Recorder>();  // onto an object already there
  Recorder* ra2 = a->AddComponent<Recorder>();
  // Results are grouped by object in creation order, then by component: ra2 was added after rb but
  // comes before it. A result reused from the first lookup would still hold ra alone.
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{ra, ra2, rb}));
  Destroy(ra);
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), ra2);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{rb}));
  // Passing true includes components on inactive objects; ra is absent because it was destroyed.
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{ra2, rb}));
  Recorder* rc = GameObject::Create("c")->AddComponent<Recorder>();
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{rb, rc}));
}

// Whether an object is on in the hierarchy is remembered, and must follow every switch and move.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsSwitchesAndMoves) {
  auto* top = GameObject::Create("top");
  auto* mid = GameObject::Create("mid", &top->transform());
  auto* leaf = GameObject::Create("leaf", &mid->transform());
  auto* other = GameObject::Create("other");
  EXPECT_TRUE(leaf->activeInHierarchy());
  top->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  // The leaf leaves a switched-off branch for an active one, so it turns on without any switch of
  // its own, while mid stays off under top.
  leaf->transform().SetParent(&other->transform());
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_FALSE(mid->activeInHierarchy());
  other->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  top->SetActive(true);
  // The chain is now other, leaf, mid. Top is on again, but mid is off because of other, two
  // levels above it.
  mid->transform().SetParent(&leaf->transform());
  EXPECT_FALSE(mid->activeInHierarchy());
  // The remembered state must be renewed through the whole subtree, not just for direct children.
  other->SetActive(true);
  EXPECT_TRUE(mid->activeInHierarchy());
  Destroy(other);
  Engine::Frame(1.0 / 60);
  // Destroying other takes leaf and mid with it; top survives because mid was moved away from it.
  EXPECT_TRUE(top->activeInHierarchy());
  EXPECT_FALSE(IsAlive(mid));
}

}  // namespace
}  // namespace ns::test
