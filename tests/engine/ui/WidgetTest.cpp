/*
 * Checks widget state, placement and drawing without any pointer input. Values are set directly on
 * toggles, sliders and dropdowns to see which changes notify listeners; rects are read back in
 * screen pixels after anchors or the screen size change; and draw lists are built to see what
 * appears and in which order. Nothing here runs a frame, so each effect must show as soon as it is
 * read.
 */
#include "engine/ui/UITestSupport.h"

namespace ns::test {
namespace {

using WidgetTest = UITest;

TEST_F(WidgetTest, ValuesSetFromCodeNotifyLikeAPlayersChange) {
  auto* toggle = Add<Toggle>(Widget("soundToggle", {0, 0}, {50, 50}));
  auto* mark = Add<Image>(Widget("Checkmark", {0, 0}, {40, 40}, toggle->transform()));
  toggle->checkmark = mark;
  std::vector<bool> seen;
  toggle->onValueChanged.push_back([&](bool v) { seen.push_back(v); });
  toggle->SetIsOn(false);
  toggle->SetIsOn(false);  // unchanged: no notification
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_FALSE(mark->enabled());
  // Skips only the listeners: the checkmark still has to follow the new state.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(mark->enabled());

  auto* slider = Add<Slider>(Widget("sensitivitySlider", {0, -200}, {400, 40}));
  slider->minValue = 0.1f;
  slider->maxValue = 5;
  std::vector<float> values;
  slider->onValueChanged.push_back([&](float v) { values.push_back(v); });
  slider->SetValue(10);
  slider->SetValue(5);
  slider->SetValue(-1);
  // 10 is clamped to 5 and reported, the following 5 changes nothing and stays silent, and -1 is
  // clamped to 0.1. Listeners therefore get the clamped value, and only when it differs from the
  // last.
  EXPECT_EQ(values, (std::vector<float>{5.f, 0.1f}));
  slider->wholeNumbers = true;
  slider->SetValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3.f);
}

TEST_F(WidgetTest, DropdownCaptionChangeShowsOnRefresh) {
  auto* dd = Add<Dropdown>(Widget("textureQualityDropdown", {0, 0}, {300, 60}));
  auto* caption = Add<Text>(Widget("Label", {0, 0}, {280, 60}, dd->transform()));
  dd->captionText = caption;
  dd->options = {{"Low Quality"}, {"High Quality"}};
  int changes = 0;
  dd->onValueChanged.push_back([&](int) { ++changes; });
  dd->SetValue(1);
  EXPECT_EQ(caption->text(), "High Quality");
  // Writing to the options directly tells the dropdown nothing, so the caption keeps the old text
  // until RefreshShownValue. Code that translates options has to call it.
  dd->options[1].text = "Высокое Качество";
  EXPECT_EQ(caption->text(), "High Quality") << "captions show on refresh";
  dd->RefreshShownValue();
  EXPECT_EQ(caption->text(), "Высокое Качество");
  dd->SetValue(7);  // clamped to the last option: no change
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(WidgetTest, AnchorsKeepABottomRightWidgetInItsCorner) {
  auto* rt = Widget("interactBtn", {-40, 30}, {200, 100});
  // With anchors and pivot all in the bottom right corner, anchoredPosition is the offset of the
  // widget's own corner from the screen's.
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
  for (auto [w, h] : {std::pair{1920, 1080}, {1280, 720}, {2400, 1080}, {800, 1280}}) {
    Screen::width = w;
    Screen::height = h;
    // The scale follows the height alone. At 1280x720 it is 2/3, so the 200x100 button becomes
    // about 133x67 and sits 20 pixels above the bottom edge.
    const float s = h / 1080.f;
    const Vector4 r = rt->ScreenRect();
    EXPECT_FLOAT_EQ(r.x + r.z, w - 40 * s) << w << "x" << h;
    EXPECT_FLOAT_EQ(r.y, 30 * s);
    EXPECT_FLOAT_EQ(r.z, 200 * s);
    EXPECT_FLOAT_EQ(r.w, 100 * s);
  }
}

TEST_F(WidgetTest, StretchedChildrenFollowTheirParentAndThePivotCanBeMoved) {
  auto* panel = Widget("panel", {100, 0}, {400, 200});
  // With stretched anchors sizeDelta is added to the parent's size: 400 - 20 = 380 wide. Centred,
  // that leaves a margin of 10 on each side.
  auto* fill = Widget("fill", {0, 0}, {-20, -20}, panel->transform());
  fill->anchorMin = {0, 0};
  fill->anchorMax = {1, 1};
  const Vector4 p = panel->ScreenRect();
  const Vector4 f = fill->ScreenRect();
  EXPECT_FLOAT_EQ(f.x, p.x + 10);
  EXPECT_FLOAT_EQ(f.z, p.z - 20);
  auto* knob = Widget("stick", {0, 0}, {50, 50}, panel->transform());
  // The target is in screen pixels, so the call has to convert it through the parent's rect and
  // the canvas scale.
  knob->SetScreenPivot({1000, 300});
  EXPECT_NEAR(knob->ScreenPivot().x, 1000, 1e-3);
  EXPECT_NEAR(knob->ScreenPivot().y, 300, 1e-3);
}

TEST_F(WidgetTest, HiddenObjectsDrawNothingAndLaterSiblingsAndCanvasesDrawOnTop) {
  auto* back = Add<Image>(Widget("back", {0, 0}, {100, 100}));
  back->color = {1, 0, 0, 1};
  auto* hidden = Widget("hidden", {0, 0}, {100, 100});
  Add<Image>(hidden);
  Add<Image>(Widget("hidden child", {0, 0}, {10, 10}, hidden->transform()));
  hidden->gameObject()->SetActive(false);
  auto* off = Add<Image>(Widget("off", {0, 0}, {100, 100}));
  off->SetEnabled(false);
  auto* empty = Add<Image>(Widget("empty bar", {0, 0}, {100, 100}));
  empty->fillMethod = Image::FillMethod::Horizontal;
  empty->fillAmount = 0;
  auto* half = Add<Image>(Widget("half bar", {0, 0}, {100, 100}));
  half->fillMethod = Image::FillMethod::Horizontal;
  half->fillAmount = 0.5f;
  auto* front = Add<Image>(Widget("front", {0, 0}, {100, 100}));
  front->color = {0, 1, 0, 1};

  auto* overlay = GameObject::Create("overlay")->AddComponent<Canvas>();
  overlay->sortingOrder = 10;
  auto* top = GameObject::Create("top", overlay->transform());
  top->AddComponent<RectTransform>();
  top->AddComponent<Image>()->color = {0, 0, 1, 1};
  canvas->sortingOrder = 0;

  UIDrawList list;
  UIRenderer::Build(list);
  // Four quads remain: back, half, front and the overlay's. An inactive parent hides its child
  // too, and a disabled image or a bar filled to zero adds no quad at all.
  ASSERT_EQ(list.quads.size(), 4u);
  EXPECT_EQ(list.quads[0].color, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(list.quads[1].max.x - list.quads[1].min.x, 50.f) << "half filled";
  EXPECT_EQ(list.quads[2].color, Color(0, 1, 0, 1));
  EXPECT_EQ(list.quads[3].color, Color(0, 0, 1, 1));
  // Now above the overlay's 10, so this canvas is drawn last and the blue quad comes first. Build
  // starts the list afresh, which is why the same list can be used again.
  canvas->sortingOrder = 20;
  UIRenderer::Build(list);
  EXPECT_EQ(list.quads[0].color, Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace ns::test
