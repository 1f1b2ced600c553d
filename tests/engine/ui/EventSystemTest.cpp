/*
 * Plays scripted mouse and touch input into the UI and checks which widget answers. Each test
 * builds widgets on the fixture's canvas, changes the simulated input, and calls RunFrames so the
 * event system can raycast and deliver the result to a button, toggle, slider, dropdown or pointer
 * handler. Input takes effect only when a frame runs, so steps that must be told apart, such as
 * press, move and release, get a frame each. The cases also cover what happens when the target is
 * disabled, covered, destroyed or left behind while a pointer is down.
 */
#include "engine/input/InputScript.h"
#include "engine/ui/UITestSupport.h"

namespace ns::test {
namespace {

// Writes each pointer callback into one list, so a test can compare the order of calls as well as
// their presence. Only the press carries the pointer id in its text, for example "down3"; drags
// also keep their full event data for checks on position and delta.
class Recorder : public PointerHandler {
 public:
  std::vector<std::string> calls;
  std::vector<PointerEventData> drags;
  void OnPointerDown(const PointerEventData& d) override {
    calls.push_back("down" + std::to_string(d.pointerId));
  }
  void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
  void OnBeginDrag(const PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(const PointerEventData& d) override {
    calls.push_back("drag");
    drags.push_back(d);
  }
};

using EventSystemTest = UITest;

TEST_F(EventSystemTest, TheTopmostButtonReceivesTheClick) {
  int under = 0, over = 0;
  // Widgets sit relative to the screen centre (960, 540), so this one covers x 810 to 1110 and the
  // next one 910 to 1210. Both contain x = 960, while 840 lies only in the first. The later
  // sibling is on top.
  auto* a = Widget("under", {0, 0}, {300, 100});
  Add<Image>(a);
  Add<Button>(a)->onClick.push_back([&] { ++under; });
  auto* b = Widget("over", {100, 0}, {300, 100});
  Add<Image>(b);
  Add<Button>(b)->onClick.push_back([&] { ++over; });
  // The label inside the top button is hit first and passes the click to its button.
  Add<Text>(Widget("Text", {0, 0}, {200, 50}, b->transform()))->SetText("Play");

  Click({960, 540});  // where both overlap
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  Click({960 - 120, 540});  // only the lower one
  EXPECT_EQ(under, 1);
  EXPECT_EQ(EventSystem::Raycast({10, 10}), nullptr);

  // Turning off interactable does not take the button out of the raycast: it still blocks the one
  // beneath, so neither counter moves.
  b->GetComponent<Button>()->interactable = false;
  Click({960, 540});
  EXPECT_EQ(over, 1) << "a disabled button swallows the click";
  EXPECT_EQ(under, 1);
}

TEST_F(EventSystemTest, AReleaseAwayFromThePressedButtonDoesNotClick) {
  int clicks = 0;
  auto* btn = Widget("quitBtn", {0, 0}, {200, 100});
  Add<Image>(btn);
  Add<Button>(btn)->onClick.push_back([&] { ++clicks; });
  input.SetMousePosition({960, 540});
  input.SetMouseButton(0, true);
  RunFrames(1);
  EXPECT_TRUE(btn->GetComponent<Button>()->isPressed());
  // The button covers x 860 to 1060 and y 490 to 590, so this point is well outside. The press
  // stays tied to the button until the release, which clicks only if it ends there.
  input.SetMousePosition({100, 100});
  RunFrames(1);
  input.SetMouseButton(0, false);
  RunFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(btn->GetComponent<Button>()->isPressed());
  Cursor::lockState = CursorLockMode::Locked;
  Click({960, 540});
  EXPECT_EQ(clicks, 0) << "a locked cursor is the player's look, not a pointer";
}

TEST_F(EventSystemTest, TheMouseHighlightsTheButtonUnderItAndPressingDarkensIt) {
  auto* rt = Widget("playBtn", {0, 0}, {200, 100});
  auto* img = Add<Image>(rt);
  // Mid grey leaves room for the tint to go both ways: above 0.5 when hovered, below 0.5 when
  // pressed.
  img->color = {0.5f, 0.5f, 0.5f, 1};
  auto* btn = Add<Button>(rt);
  // Builds a fresh draw list on each call and reads the first quad, which is the button's image
  // because nothing else is on the canvas. The tint is visible there, while img->color stays the
  // base colour.
  auto drawn = [] {
    UIDrawList l;
    UIRenderer::Build(l);
    return l.quads.at(0).color.r;
  };
  RunFrames(1);
  EXPECT_FALSE(btn->isHovered()) << "no hover before the mouse moves";
  input.SetMousePosition({960, 540});
  RunFrames(1);
  EXPECT_TRUE(btn->isHovered());
  EXPECT_GT(drawn(), 0.5f);
  input.SetMouseButton(0, true);
  RunFrames(1);
  EXPECT_LT(drawn(), 0.5f);
  input.SetMouseButton(0, false);
  input.SetMousePosition({10, 10});
  RunFrames(1);
  EXPECT_FALSE(btn->isHovered());
  EXPECT_FLOAT_EQ(drawn(), 0.5f);
  btn->interactable = false;
  // No frame runs between the change and this build, so the fade must come from the button's state
  // at the time of drawing.
  UIDrawList l;
  UIRenderer::Build(l);
  EXPECT_LT(l.quads[0].color.a, 1.f) << "a disabled button fades";
}

TEST_F(EventSystemTest, TouchesReachPointerHandlersWithTheirIds) {
  auto* area = Widget("JoystickLeft", {-500, 0}, {600, 600});
  // A fully transparent image still catches pointers, which lets an invisible area act as a touch
  // zone.
  Add<Image>(area)->color = Color::Clear();
  auto* rec = Add<Recorder>(area);
  input.BeginTouch(3, {300, 540});
  RunFrames(1);
  input.MoveTouch(3, {305, 540});  // below the drag threshold
  RunFrames(1);
  // Now about 45 pixels from the press point (40 across, 20 up), which passes the threshold. Begin
  // and the first drag both arrive in this one frame, so two moves past the threshold give one
  // "begin" and two "drag" entries.
  input.MoveTouch(3, {340, 560});
  RunFrames(1);
  input.MoveTouch(3, {360, 560});
  RunFrames(1);
  input.EndTouch(3);
  RunFrames(1);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"down3", "begin", "drag", "drag", "up"}));
  ASSERT_EQ(rec->drags.size(), 2u);
  EXPECT_EQ(rec->drags[1].position, Vector2(360, 560));
  // The delta is measured from the previous frame's position, 360 - 340 = 20, while pressPosition
  // stays where the finger first landed.
  EXPECT_EQ(rec->drags[1].delta, Vector2(20, 0));
  EXPECT_EQ(rec->drags[1].pressPosition, Vector2(300, 540));
  EXPECT_EQ(rec->drags[1].pointerId, 3);
}

TEST_F(EventSystemTest, TwoFingersDriveTwoWidgetsAndALostFingerIsReleased) {
  auto* left = Widget("left", {-600, 0}, {500, 500});
  Add<Image>(left);
  auto* l = Add<Recorder>(left);
  auto* right = Widget("right", {600, 0}, {500, 500});
  Add<Image>(right);
  auto* r = Add<Recorder>(right);
  // The widgets are centred on x = 360 and x = 1560, so each finger lands in the middle of its
  // own. Only finger 1 moves, by 40 pixels, so only the right recorder may see a drag.
  input.BeginTouch(0, {360, 540});
  input.BeginTouch(1, {1560, 540});
  RunFrames(1);
  input.MoveTouch(1, {1600, 540});
  RunFrames(1);
  input.next.touches.clear();  // both vanish without an end
  RunFrames(1);
  // A touch that drops out of the input list must still produce an "up", or the widget would stay
  // held for good.
  EXPECT_EQ(l->calls, (std::vector<std::string>{"down0", "up"}));
  EXPECT_EQ(r->calls, (std::vector<std::string>{"down1", "begin", "drag", "up"}));
}

TEST_F(EventSystemTest, TogglesFlipSlidersFollowTheDragAndDestroyedTargetsAreForgotten) {
  auto* t = Widget("vhsToggle", {-400, 0}, {60, 60});
  Add<Image>(t);
  auto* toggle = Add<Toggle>(t);
  std::vector<bool> seen;
  toggle->onValueChanged.push_back([&](bool v) { seen.push_back(v); });
  Click(Centre(t));
  Click(Centre(t));
  // The toggle starts switched on, so the first click reports false and the second true.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));

  auto* s = Widget("sensitivitySlider", {200, 0}, {400, 40});
  Add<Image>(s);
  auto* slider = Add<Slider>(s);
  slider->minValue = 0;
  slider->maxValue = 10;
  const Vector4 r = s->ScreenRect();
  // The value follows the pointer's share of the width: a quarter of the way along a 0 to 10 range
  // gives 2.5, and 0.8 gives 8.
  input.SetMousePosition({r.x + r.z * 0.25f, r.y + 20});
  input.SetMouseButton(0, true);
  RunFrames(1);
  EXPECT_NEAR(slider->value(), 2.5f, 1e-3);
  input.SetMousePosition({r.x + r.z * 0.8f, r.y + 20});
  RunFrames(1);
  EXPECT_NEAR(slider->value(), 8.f, 1e-3);
  // One full width beyond the right edge. The slider keeps the drag after the pointer leaves its
  // rect, and the value stops at maxValue.
  input.SetMousePosition({r.x + r.z * 2, r.y + 20});
  RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
  // Destroyed while the button is still held, so the event system has to drop its pressed target
  // before the release comes.
  Destroy(s->gameObject());
  RunFrames(1);
  input.SetMouseButton(0, false);
  RunFrames(1);  // the release finds nothing to send to
  EXPECT_FALSE(EventSystem::IsPointerOverUI(-1));
}

TEST_F(EventSystemTest, ADropdownOpensItsListAndPicksAnOption) {
  auto* d = Widget("languageDropdown", {0, 200}, {300, 60});
  Add<Image>(d);
  auto* dd = Add<Dropdown>(d);
  auto* caption = Add<Text>(Widget("Label", {0, 0}, {280, 60}, d->transform()));
  dd->captionText = caption;
  dd->options = {{"Русский"}, {"English"}};
  dd->RefreshShownValue();
  std::vector<int> picked;
  dd->onValueChanged.push_back([&](int v) { picked.push_back(v); });

  Click(Centre(d));
  ASSERT_TRUE(dd->IsExpanded());
  auto* list = dd->listObject()->GetComponent<RectTransform>();
  const Vector4 lr = list->ScreenRect();
  const Vector4 dr = d->ScreenRect();
  EXPECT_FLOAT_EQ(lr.y + lr.w, dr.y) << "the list hangs below the dropdown";
  // Two options make two rows, each as tall as the dropdown: 2 * 60 = 120 pixels.
  EXPECT_FLOAT_EQ(lr.w, 2 * dr.w);
  UIDrawList quads;
  UIRenderer::Build(quads);
  EXPECT_GT(quads.quads.size(), 4u) << "the list draws over the canvas";

  // y grows upwards, so rows lie at falling y below the dropdown. Its bottom edge is at 710 and a
  // row is 60 high, so 710 - 90 = 620 is the middle of the second row, which spans 590 to 650.
  Click({dr.x + 20, dr.y - dr.w * 1.5f});  // the second option
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(picked, std::vector<int>{1});
  EXPECT_EQ(caption->text(), "English");
  RunFrames(1);

  Click(Centre(d));
  ASSERT_TRUE(dd->IsExpanded());
  Click({50, 50});  // outside: closes without a pick
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(picked.size(), 1u);

  dd->interactable = false;
  Click(Centre(d));
  EXPECT_FALSE(dd->IsExpanded());
}

}  // namespace
}  // namespace ns::test

namespace ns::test {
namespace {

TEST_F(EventSystemTest, AClickOrATapShorterThanAFrameStillClicksOnce) {
  int clicks = 0;
  auto* btn = Widget("Play", {0, 0}, {300, 100});
  Add<Image>(btn);
  Add<Button>(btn)->onClick.push_back([&] { ++clicks; });
  input.SetMousePosition({960, 540});
  input.Click();
  // Press and release both came before this frame, so looking only at the current button state
  // would miss the click. The second frame would reveal a click counted twice.
  RunFrames(2);
  EXPECT_EQ(clicks, 1);
  // A finger that lands and lifts between two frames.
  input.BeginTouch(5, {960, 540});
  input.EndTouch(5);
  RunFrames(2);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(btn->GetComponent<Button>()->isPressed());
}

TEST_F(EventSystemTest, LabelsFindTheTopmostUsableControlThatReadsSo) {
  // Builds a button whose caption sits in a child Text, as the search has to get from the label it
  // matches to the control that owns it.
  auto button = [&](const std::string& name, Vector2 pos, const std::string& label) {
    auto* rt = Widget(name, pos, {300, 100});
    Add<Image>(rt);
    Add<Button>(rt);
    Add<Text>(Widget("Caption", {0, 0}, {280, 80}, rt->transform()))->SetText(label);
    return rt->gameObject();
  };
  GameObject* under = button("Under", {-400, 0}, "Main menu");
  GameObject* over = button("Over", {400, 0}, "<b>Main</b><br>menu");
  EXPECT_EQ(EventSystem::FindLabelled("main MENU"), over) << "markup and case aside, topmost";
  over->GetComponent<Button>()->interactable = false;
  EXPECT_EQ(EventSystem::FindLabelled("Main menu"), under);
  under->SetActive(false);
  EXPECT_EQ(EventSystem::FindLabelled("Main menu"), nullptr);
  under->SetActive(true);
  // The centre moves to x = 5960 on a screen 1920 wide. The button is active and interactable, yet
  // a control that cannot be reached on screen is not found.
  under->GetComponent<RectTransform>()->anchoredPosition = {5000, 0};  // off screen
  EXPECT_EQ(EventSystem::FindLabelled("Main menu"), nullptr);
  EXPECT_EQ(EventSystem::FindLabelled(""), nullptr);

  // A script's click-text lands in the middle of the control found.
  under->GetComponent<RectTransform>()->anchoredPosition = {-400, 0};
  int clicks = 0;
  under->GetComponent<Button>()->onClick.push_back([&] { ++clicks; });
  std::vector<InputAction> actions;
  std::string error;
  ASSERT_TRUE(InputScript::Parse("0 click-text Main menu\n", actions, error));
  InputScriptPlayer player(std::move(actions));
  // The overlay is a plain pointer to a local object, so it must be cleared again before the
  // player goes out of scope.
  Input::SetOverlay(&player);
  RunFrames(2);
  Input::SetOverlay(nullptr);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ns::test
