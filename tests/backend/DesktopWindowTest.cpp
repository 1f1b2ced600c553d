/*
 * Checks the desktop window and its input against real GLFW windows, skipping where none can be
 * opened. One test goes to fullscreen and back; the others feed key, button, cursor and character
 * events straight to GlfwInput and read the result with Poll. Poll reports held state as it
 * stands, but hands over motion, text and press or release edges only once.
 */
#include <gtest/gtest.h>

#include "backend/desktop/DesktopWindow.h"
#include "engine/input/Input.h"

namespace ns::test {
namespace {

TEST(DesktopWindowTest, FullscreenFillsTheMonitorAndGivesTheWindowBack) {
  DesktopWindow w;
  WindowSettings s;
  s.width = 640;
  s.height = 360;
  if (!w.Open(s, true, "nosignal tests")) GTEST_SKIP() << "no display for a window";
  int changes = 0;
  // The callback refers to a local variable, so it must not be called after the test returns.
  w.onSettingsChanged = [&] { ++changes; };
  GLFWmonitor* mon = glfwGetPrimaryMonitor();
  ASSERT_NE(mon, nullptr);
  const GLFWvidmode* mode = glfwGetVideoMode(mon);

  w.ToggleFullscreen();
  // The window system answers a resize through events, so several polls give it the chance to
  // arrive before the size is read.
  for (int i = 0; i < 20; ++i) glfwPollEvents();
  int fw = 0, fh = 0;
  w.FramebufferSize(fw, fh);
  EXPECT_TRUE(w.fullscreen());
  EXPECT_TRUE(Screen::fullScreen);
  EXPECT_EQ(fw, mode->width);
  EXPECT_EQ(fh, mode->height);
  // What is kept is the windowed size, to come back to.
  EXPECT_EQ(w.settings().width, 640);
  EXPECT_TRUE(w.settings().fullscreen);

  w.ToggleFullscreen();
  for (int i = 0; i < 20; ++i) glfwPollEvents();
  w.FramebufferSize(fw, fh);
  EXPECT_FALSE(w.fullscreen());
  EXPECT_EQ(fw, 640);
  EXPECT_EQ(fh, 360);
  // At least one change for each toggle; resize events may add more.
  EXPECT_GE(changes, 2);
  // The flag is static and would otherwise carry over to other tests.
  Screen::fullScreen = false;
}

TEST(DesktopWindowTest, KeysMapToTheGamesKeyCodes) {
  struct Case {
    int glfw;
    KeyCode key;
  };
  // The last pairs are the special ones: keypad Enter shares the code of Return, and a key the
  // game has no code for gives None.
  for (const Case& c :
       {Case{GLFW_KEY_E, KeyCode::E}, Case{GLFW_KEY_W, KeyCode::W},
        Case{GLFW_KEY_0, KeyCode::Alpha0}, Case{GLFW_KEY_F11, KeyCode::F11},
        Case{GLFW_KEY_LEFT_SHIFT, KeyCode::LeftShift}, Case{GLFW_KEY_ESCAPE, KeyCode::Escape},
        Case{GLFW_KEY_TAB, KeyCode::Tab}, Case{GLFW_KEY_KP_ENTER, KeyCode::Return},
        Case{GLFW_KEY_UP, KeyCode::UpArrow}, Case{GLFW_KEY_MENU, KeyCode::None}})
    EXPECT_EQ(GlfwInput::MapKey(c.glfw), c.key) << c.glfw;
}

TEST(DesktopWindowTest, InputHoldsKeysAndButtonsUntilReleasedAndLosingFocusDropsThem) {
  DesktopWindow w;
  if (!w.Open(WindowSettings{}, false, "nosignal tests")) GTEST_SKIP() << "no display";
  GlfwInput& in = *w.input();
  InputFrame f;
  in.OnKey(GLFW_KEY_W, GLFW_PRESS);
  // A repeat while the key is down must leave it held.
  in.OnKey(GLFW_KEY_W, GLFW_REPEAT);
  in.OnButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  // The first position only sets the starting point. The second gives the motion: x from 100 to
  // 110 is +10, and y from 100 to 90 is also +10, because window y grows downwards while the
  // game's grows upwards.
  in.OnCursor(100, 100);
  in.OnCursor(110, 90);  // right and up
  in.OnChar(0x0416);     // Ж
  in.Poll(f);
  EXPECT_TRUE(f.keys.test(size_t(KeyCode::W)));
  EXPECT_TRUE(f.mouseButtons[0]);
  EXPECT_EQ(f.mouseDelta, Vector2(10, 10));
  EXPECT_EQ(f.text, "\xD0\x96");
  // No event came in between, so whatever is set now was carried over by the input itself.
  in.Poll(f);
  EXPECT_TRUE(f.keys.test(size_t(KeyCode::W))) << "held across frames";
  EXPECT_EQ(f.mouseDelta, Vector2(0)) << "motion is per frame";
  EXPECT_TRUE(f.text.empty());
  in.ReleaseAll();
  in.Poll(f);
  EXPECT_FALSE(f.keys.test(size_t(KeyCode::W)));
  EXPECT_FALSE(f.mouseButtons[0]);
}

TEST(DesktopWindowTest, APressLetGoBeforeTheNextPollIsStillSeenOnce) {
  DesktopWindow w;
  if (!w.Open(WindowSettings{}, false, "nosignal tests")) GTEST_SKIP() << "no display";
  GlfwInput& in = *w.input();
  InputFrame f;
  // Press and release both fall between two polls. The held state ends up as released, so the down
  // and up flags are the only trace of the tap.
  in.OnKey(GLFW_KEY_E, GLFW_PRESS);
  in.OnKey(GLFW_KEY_E, GLFW_RELEASE);
  in.OnButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  in.OnButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
  in.Poll(f);
  EXPECT_FALSE(f.keys.test(size_t(KeyCode::E)));
  EXPECT_TRUE(f.keysDown.test(size_t(KeyCode::E)));
  EXPECT_TRUE(f.keysUp.test(size_t(KeyCode::E)));
  EXPECT_FALSE(f.mouseButtons[0]);
  EXPECT_TRUE(f.mouseDown[0]);
  EXPECT_TRUE(f.mouseUp[0]);
  in.Poll(f);
  EXPECT_FALSE(f.keysDown.test(size_t(KeyCode::E))) << "once";
  EXPECT_FALSE(f.mouseDown[0]);
}

}  // namespace
}  // namespace ns::test
