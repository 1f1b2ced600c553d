/*
 * Builds the settings panel and the flashing-lights notice in code. BuildSettingsPanel makes a tab
 * button and a page for each topic; SettingsRows lays the rows of a page from top to bottom,
 * moving its y_ cursor down as it goes. Controls reach the game in two ways: some are stored as
 * fields of SettingsPanel, others are bound to GameSettings or DisplaySettings through a settings
 * group. The groups are handed over to the panel once their pages are built. Tabs and pages are
 * matched by index, so both must be added in the same order.
 */
#include "content/ui/SettingsContent.h"

#include <cstdio>

#include "content/menu/MenuSceneParts.h"
#include "content/ui/Widgets.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/render/Render.h"
#include "engine/ui/UINavigation.h"
#include "game/core/GameSettings.h"
#include "game/core/Language.h"
#include "game/frontend/BindingCapture.h"
#include "game/frontend/FlashingNotice.h"
#include "game/frontend/KeyBindingsGroup.h"
#include "game/frontend/MenuPanel.h"
#include "game/frontend/PlayerSettingsGroup.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/SettingsTabs.h"

namespace ns::content::ui {

namespace {

constexpr float kRowHeight = 56;
constexpr float kControlWidth = 380;
constexpr float kValueWidth = 90;
constexpr float kCaptionSize = 32;

// A question over a dimmed screen, answered by Yes or No (or Enter and Escape).
GameObject* ConfirmPanel(GameObject* parent, const std::string& name, const std::string& rus,
                         const std::string& eng, std::function<void(bool)> answer) {
  // MakeModal returns the outer panel and hands back the inner box through this pointer; the
  // content goes into the box, while showing and hiding acts on the panel.
  GameObject* box = nullptr;
  GameObject* panel = menu::MakeModal(parent, name, {900, 420}, &box);
  menu::Bilingual(box, "Question", rus, eng, {{0, 60}, {800, 200}}, 36);
  // Buttons and keys all end here. The panel is hidden before the answer is passed on, so the
  // callback runs with the question already closed. The lambda owns a copy of the callback, which
  // therefore outlives this call.
  auto reply = [panel, answer](bool yes) {
    panel->SetActive(false);
    answer(yes);
  };
  menu::BilingualButton(
      box, "YesButton", "Да", "Yes", {{-170, 70}, {280, 80}, {0.5f, 0}}, [reply] { reply(true); },
      36, Theme::buttonAccent);
  menu::BilingualButton(box, "NoButton", "Нет", "No", {{170, 70}, {280, 80}, {0.5f, 0}},
                        [reply] { reply(false); });
  auto* keys = panel->AddComponent<MenuPanel>();
  // Cancelling counts as No, so the callback hears about a dismissed question too and can undo the
  // change that raised it.
  keys->onCancel = [reply] { reply(false); };
  keys->onConfirm = [reply] { reply(true); };
  return panel;
}

}  // namespace

// Places the text at the cursor without moving it; the row method that calls this steps y_
// afterwards. The pivot {0, 0.5} puts the left edge of the text on the left edge of the layout.
void SettingsRows::Caption(const std::string& name, const std::string& rus, const std::string& eng,
                           float width) {
  menu::Bilingual(box_, name + "Caption", rus, eng,
                  {{-layout_.width * 0.5f, y_}, {width, kRowHeight}, {0.5f, 1}, {0, 0.5f}},
                  kCaptionSize, TextAnchor::MiddleLeft);
}

// Makes an empty rect around the current row for use as a navigationRect. It is 16 wider than the
// layout, 8 on either side, and has to be made before y_ moves on to the next row.
RectTransform* SettingsRows::RowRect(const std::string& name) {
  GameObject* row = GameObject::Create(name + "Row", &box_->transform());
  return AddRect(row, {{0, y_}, {layout_.width + 16, kRowHeight}, {0.5f, 1}});
}

// Lays out caption, value and slider from left to right. The slider ends at the right edge, and
// the value ends 16 to the left of it. Those two take 380 + 16 + 90 = 486, while the caption
// leaves 490 free, so 4 remain between caption and value.
Slider* SettingsRows::SliderRow(const std::string& name, const std::string& rus,
                                const std::string& eng, float minValue, float maxValue,
                                const char* valueFormat) {
  Caption(name, rus, eng, layout_.width - kControlWidth - kValueWidth - 20);
  Slider* s = MakeSlider(box_, name,
                         {{layout_.width * 0.5f, y_}, {kControlWidth, 22}, {0.5f, 1}, {1, 0.5f}},
                         minValue, maxValue, {});
  Text* value = MakeLabel(box_, name + "Value", "",
                          {{layout_.width * 0.5f - kControlWidth - 16, y_},
                           {kValueWidth, kRowHeight},
                           {0.5f, 1},
                           {1, 0.5f}},
                          kCaptionSize * 0.9f, TextAnchor::MiddleRight, Theme::accent);
  // Copied into a string because the lambda outlives this call and must not depend on the caller's
  // pointer. The format needs exactly one floating-point conversion, since write passes a single
  // double.
  const std::string format = valueFormat;
  auto write = [value, format](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format.c_str(), double(v));
    value->SetText(buf);
  };
  // Fills the readout once by hand; after that the value-changed callback keeps it current.
  write(s->value());
  s->onValueChanged.push_back(write);
  s->navigationRect = RowRect(name);
  y_ -= layout_.rowStep;
  return s;
}

// Here the row object itself carries the Toggle, and caption and box are its children, so their
// positions are relative to the row and not to the page.
Toggle* SettingsRows::ToggleRow(const std::string& name, const std::string& rus,
                                const std::string& eng) {
  GameObject* row = GameObject::Create(name, &box_->transform());
  AddRect(row, {{0, y_}, {layout_.width, kRowHeight}, {0.5f, 1}});
  // An alpha of 0.01 is practically invisible, yet gives the toggle a graphic across the full row
  // and not just on its box.
  row->AddComponent<Image>()->color = Color{0, 0, 0, 0.01f};
  auto* tg = row->AddComponent<Toggle>();
  menu::Bilingual(row, "Caption", rus, eng,
                  {{0, 0}, {layout_.width - 80, kRowHeight}, {0, 0.5f}, {0, 0.5f}}, kCaptionSize,
                  TextAnchor::MiddleLeft);
  const float box = 46;
  Image* frame = MakeToggleBox(row, {{-box * 0.5f, 0}, {box, box}, {1, 0.5f}});
  // Relies on MakeToggleBox making a child named "Checkmark" that has an Image; renaming that
  // child would break this lookup.
  tg->checkmark = frame->transform()->Find("Checkmark")->gameObject()->GetComponent<Image>();
  y_ -= layout_.rowStep;
  return tg;
}

// Has no value column, so the caption may run up to 20 short of the control. The options can be
// blank placeholders when a group supplies the real captions through AddChoice.
Dropdown* SettingsRows::DropdownRow(const std::string& name, const std::string& rus,
                                    const std::string& eng,
                                    const std::vector<std::string>& options) {
  Caption(name, rus, eng, layout_.width - kControlWidth - 20);
  Dropdown* d = MakeDropdown(
      box_, name, {{layout_.width * 0.5f, y_}, {kControlWidth, kRowHeight}, {0.5f, 1}, {1, 0.5f}},
      options, {});
  d->navigationRect = RowRect(name);
  y_ -= layout_.rowStep;
  return d;
}

// A slider row that moves in whole steps. In the percent format the doubled sign prints as one, so
// 85 reads as 85%.
Slider* SettingsRows::WholeSliderRow(const std::string& name, const std::string& rus,
                                     const std::string& eng, float minValue, float maxValue,
                                     bool percent) {
  Slider* sl = SliderRow(name, rus, eng, minValue, maxValue, percent ? "%.0f%%" : "%.0f");
  sl->wholeNumbers = true;
  return sl;
}

// Reserves height below the rows and returns a y near the top of the gap, taken before the cursor
// moves. With y_ at -300 and a rowStep of 64 it returns -300 + 32 - 28 = -296, and Space(150)
// leaves y_ at -450.
float SettingsRows::Space(float height) {
  const float at = y_ + layout_.rowStep * 0.5f - kRowHeight * 0.5f;
  y_ -= height;
  return at;
}

// Returns the note hidden, and the caller decides when to show it. The 24 units it takes from the
// cursor are spent even while it is hidden, so the rows below do not jump when it appears.
GameObject* SettingsRows::Note(const std::string& name, const std::string& rus,
                               const std::string& eng) {
  // Tucked under the row above, right-aligned with its control.
  const float y = y_ + layout_.rowStep - kRowHeight * 0.5f - 16;
  GameObject* note =
      menu::Bilingual(box_, name, rus, eng,
                      {{layout_.width * 0.5f, y}, {layout_.width, 30}, {0.5f, 1}, {1, 0.5f}}, 22,
                      TextAnchor::MiddleRight, Theme::textDim)
          ->gameObject();
  note->SetActive(false);
  y_ -= 24;
  return note;
}

namespace {

// Development builds count as desktop, so they get the frame rate and window rows as well.
bool IsDesktop() {
  const RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::Desktop || p == RuntimePlatform::Development;
}

// A page of the panel: as large as the box, so rows sit where they would on the box itself.
GameObject* Page(GameObject* box, const std::string& name) {
  GameObject* page = GameObject::Create(name, &box->transform());
  AddStretchRect(page);
  return page;
}

// Keeps one language of each pair and preserves the order, because the position in the result is
// the option index used by the getters and setters.
std::vector<std::string> Pick(bool rus, std::vector<std::pair<std::string, std::string>> texts) {
  std::vector<std::string> out;
  for (auto& [r, e] : texts) out.push_back(rus ? r : e);
  return out;
}

const std::vector<WindowSize>& WindowSizes() {
  static const std::vector<WindowSize> sizes = {
      {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
  return sizes;
}

// The window's sizes to pick from, and the one it has now when it is none of them.
std::vector<WindowSize> SizeChoices() {
  // Works on a copy, so an unusual window size never enters the shared list. A window of 1366 by
  // 768 is appended as index 4, after the four standard sizes; a width of 0 or less is not
  // offered.
  std::vector<WindowSize> out = WindowSizes();
  const WindowSize now = DisplaySettings::windowedSize;
  bool listed = false;
  for (auto& s : out) listed = listed || (s.width == now.width && s.height == now.height);
  if (!listed && now.width > 0) out.push_back(now);
  return out;
}

// The gamepad line of the controls page follows the pad being plugged in or out.
class GamepadStatus : public Component {
 public:
  Text* txt = nullptr;
  void Update() override {
    // The component is added first and given its text afterwards, so the pointer can still be
    // null.
    if (!txt) return;
    const bool on = Input::gamepadConnected(), rus = Language::IsRus;
    const char* line =
        on ? (rus ? "Геймпад подключён: стики, (A) — выбрать, (B) — назад, LB/RB — вкладки"
                  : "Gamepad connected: sticks, (A) selects, (B) goes back, LB/RB switch tabs")
           : (rus ? "Геймпад не подключён" : "No gamepad connected");
    // The line is chosen anew on each update, which also picks up a language change, but the text
    // is set only when it differs.
    if (txt->text() != line) txt->SetText(line);
  }
};

// A sample subtitle at the chosen size on its dark band.
struct SubtitlePreview {
  Text* txt = nullptr;
  Image* band = nullptr;
  // Reads the current settings, so it must run after a changed value has been stored. The band
  // grows with the text: at size 48 it is 48 * 1.25 + 28 = 88 high. With subtitles off, both text
  // and band are disabled.
  void Update() const {
    if (!txt) return;
    const GameSettings& s = GameSettings::current();
    txt->fontSize = s.subtitleSize;
    txt->SetEnabled(s.subtitles);
    if (band) {
      band->SetEnabled(s.subtitles);
      if (RectTransform* rt = band->rect()) rt->sizeDelta.y = s.subtitleSize * 1.25f + 28;
    }
  }
};

// Mixes both kinds of binding: sliders and the desktop rows go to the group, while texture
// quality, FXAA and VHS are left to the panel through its fields.
void BuildViewPage(SettingsRows& rows, SettingsPanel* p, PlayerSettingsGroup& g) {
  Slider* fov =
      rows.WholeSliderRow("FieldOfViewSlider", "Поле зрения", "Field of view",
                          GameSettings::kFieldOfView.min, GameSettings::kFieldOfView.max, false);
  g.AddSlider(fov, "fieldOfView", &GameSettings::fieldOfView);
  // The setting is a fraction and the slider shows percent. The range is multiplied by 100 here
  // and the same factor goes to AddSlider, so a setting of 0.5 matches 50 on the slider; the two
  // factors must stay equal.
  Slider* bright = rows.WholeSliderRow("BrightnessSlider", "Яркость", "Brightness",
                                       GameSettings::kBrightness.min * 100,
                                       GameSettings::kBrightness.max * 100, true);
  g.AddSlider(bright, "brightness", &GameSettings::brightness, 100);
  Slider* scale = rows.WholeSliderRow("RenderScaleSlider", "Масштаб отрисовки", "Render scale",
                                      GameSettings::kRenderScale.min * 100,
                                      GameSettings::kRenderScale.max * 100, true);
  // Screen size is read when the function is called and not when the page is built, so the result
  // follows a resized window.
  g.AddSlider(scale, "renderScale", &GameSettings::renderScale, 100, [](float v) {
    return QualitySettings::SceneScaleFor(v, Screen::width, Screen::height);
  });
  p->textureQualityDropdown =
      rows.DropdownRow("TextureQualityDropdown", "Качество текстур", "Texture quality",
                       {"Низкое Качество", "Высокое Качество"});
  // Stays hidden here; the panel holds the pointer and can show it.
  p->forceLowTexturesLabel =
      rows.Note("ForceLowTexturesLabel", "В браузере доступны только низкие текстуры",
                "Only low textures are available in the browser");
  p->FXAAToggle = rows.ToggleRow("FXAAToggle", "Сглаживание (FXAA)", "Anti-aliasing (FXAA)");
  p->vhsToggle = rows.ToggleRow("VHSToggle", "Эффект VHS", "VHS effect");
  // Everything below concerns the frame rate and the window, so the page ends here on other
  // platforms.
  if (!IsDesktop()) return;
  // Five blanks reserve the options; the last callback below gives their captions in the current
  // language.
  Dropdown* cap =
      rows.DropdownRow("FrameCapDropdown", "Частота кадров", "Frame rate", {"", "", "", "", ""});
  g.AddChoice(
      cap, "frameCap",
      [] {
        const int now = GameSettings::current().frameCap;
        // Finds the list position of the stored cap. A value that is not in the list is shown as
        // the first option.
        for (int i = 0; i < int(std::size(GameSettings::kFrameCaps)); ++i)
          if (GameSettings::kFrameCaps[i] == now) return i;
        return 0;
      },
      [](int i) {
        // The index is clamped before the lookup, so -1 picks the first cap and an index past the
        // end picks the last.
        GameSettings::current().frameCap = GameSettings::kFrameCaps[std::clamp(
            i, 0, int(std::size(GameSettings::kFrameCaps)) - 1)];
      },
      [](bool rus) {
        // The order must follow GameSettings::kFrameCaps, because caption i describes the cap at
        // index i.
        return Pick(rus, {{"Как задумано", "As designed"},
                          {"30 к/с", "30 fps"},
                          {"60 к/с", "60 fps"},
                          {"120 к/с", "120 fps"},
                          {"Без ограничения", "Unlimited"}});
      });
  g.AddToggle(rows.ToggleRow("VSyncToggle", "Вертикальная синхронизация", "Vertical sync"), "vsync",
              &GameSettings::vsync);
  g.AddToggle(
      rows.ToggleRow("FullScreenToggle", "Полный экран", "Full screen"), "fullScreen",
      [] { return DisplaySettings::fullscreenRequest.value_or(Screen::fullScreen); },
      [](bool on) { DisplaySettings::fullscreenRequest = on; });
  // One blank option is enough here, as the number of sizes depends on the current window and the
  // list comes from the callback.
  Dropdown* size = rows.DropdownRow("WindowSizeDropdown", "Размер окна", "Window size", {""});
  g.AddChoice(
      size, "windowSize",
      [] {
        // The choices are rebuilt in all three callbacks. An index means the same size in each of
        // them only as long as windowedSize has not changed in between.
        const auto choices = SizeChoices();
        const WindowSize now = DisplaySettings::windowedSize;
        for (size_t i = 0; i < choices.size(); ++i)
          if (choices[i].width == now.width && choices[i].height == now.height) return int(i);
        return 0;
      },
      [](int i) {
        const auto choices = SizeChoices();
        // An index outside the list is ignored, unlike the frame cap, which is clamped.
        if (i >= 0 && i < int(choices.size()))
          DisplaySettings::windowSizeRequest = choices[size_t(i)];
      },
      [](bool) {
        std::vector<std::string> out;
        for (const WindowSize& s : SizeChoices())
          out.push_back(std::to_string(s.width) + " × " + std::to_string(s.height));
        return out;
      });
}

// The sound switch is left to the panel, while the volume goes straight to the settings as a
// fraction of its percentage: 80 on the slider matches 0.8.
void BuildSoundPage(SettingsRows& rows, SettingsPanel* p, PlayerSettingsGroup& g) {
  p->soundToggle = rows.ToggleRow("SoundToggle", "Звук", "Sound");
  g.AddSlider(
      rows.WholeSliderRow("MasterVolumeSlider", "Общая громкость", "Master volume", 0, 100, true),
      "masterVolume", &GameSettings::masterVolume, 100);
}

void BuildSubtitlesPage(SettingsRows& rows, SettingsPanel* p, PlayerSettingsGroup& g) {
  p->languageDropdown =
      rows.DropdownRow("LanguageDropdown", "Язык", "Language", {"Русский", "English"});
  g.AddToggle(rows.ToggleRow("SubtitlesToggle", "Субтитры", "Subtitles"), "subtitles",
              &GameSettings::subtitles);
  g.AddSlider(
      rows.WholeSliderRow("SubtitleSizeSlider", "Размер субтитров", "Subtitle size",
                          GameSettings::kSubtitleSize.min, GameSettings::kSubtitleSize.max, false),
      "subtitleSize", &GameSettings::subtitleSize);
  // The sample sits where the next rows would, on the band the level draws under its lines.
  const float at = rows.Space(150) - 60;
  Image* band = MakeImage(rows.box(), "SubtitlePreviewBand",
                          {{0, at}, {rows.layout().width, 80}, {0.5f, 1}}, Color{0, 0, 0, 0.6f});
  // The sample is for looking at, so its band stays out of raycasts.
  band->raycastTarget = false;
  TextTranslator* sample = menu::Bilingual(
      rows.box(), "SubtitlePreview", "Ещё один.. Осталось 3..", "Another one.. There are 3 left..",
      {{0, at}, {rows.layout().width - 40, 140}, {0.5f, 1}}, 48);
  sample->txt->color = Color(1, 0.97f, 0.88f);
  // Shared ownership keeps the preview alive inside the callback after this function returns, and
  // copies of the callback still refer to the same object.
  auto preview = std::make_shared<SubtitlePreview>(SubtitlePreview{sample->txt, band});
  g.onChanged = [preview] { preview->Update(); };
}

void BuildComfortPage(SettingsRows& rows, SettingsPanel* p, PlayerSettingsGroup& g,
                      const SettingsLayout& layout) {
  g.AddToggle(rows.ToggleRow("ReduceFlashingToggle", "Меньше вспышек", "Reduce flashing"),
              "reduceFlashing", &GameSettings::reduceFlashing);
  // Notes are made hidden; this one describes the setting above and is switched on at once.
  rows.Note("ReduceFlashingNote",
            "Мерцание не чаще 3 раз в секунду и мягче, без белых вспышек и тряски",
            "Flicker at most 3 times a second and softer, no white flashes, no shaking")
      ->SetActive(true);
  g.AddSlider(rows.WholeSliderRow("HeadBobSlider", "Покачивание камеры", "Head bob", 0, 100, true),
              "headBob", &GameSettings::headBob, 100);
  g.AddSlider(
      rows.WholeSliderRow("CameraShakeSlider", "Тряска камеры", "Camera shake", 0, 100, true),
      "cameraShake", &GameSettings::cameraShake, 100);
  // The same flag decides in BuildSettingsPanel whether the matching confirmation panel is made,
  // so the two conditions must agree.
  if (layout.showTargets)
    p->showTargetsToggle = rows.ToggleRow("ShowTargetsToggle", "Показывать цели на сканере",
                                          "Show targets on the scanner");
}

void BuildControlsPage(SettingsRows& rows, SettingsPanel* p, PlayerSettingsGroup& g) {
  // One range for the menu and the level, so a stored value is never clamped into another.
  p->sensitivitySlider =
      rows.SliderRow("SensitivitySlider", "Чувствительность", "Sensitivity", 0.1f, 10);
  g.AddToggle(rows.ToggleRow("InvertLookToggle", "Инверсия по вертикали", "Invert vertical look"),
              "invertLook", &GameSettings::invertLook);
  // Mobile platforms get neither the run mode nor the gamepad line; BuildSettingsPanel leaves out
  // the key bindings page under the same test.
  if (Application::isMobilePlatform()) return;
  Dropdown* run = rows.DropdownRow("RunModeDropdown", "Бег", "Running", {"", ""});
  // Maps the flag to the option index: 0 is Hold and 1 is Toggle. The captions below must keep
  // that order.
  g.AddChoice(
      run, "toggleRun", [] { return GameSettings::current().toggleRun ? 1 : 0; },
      [](int i) { GameSettings::current().toggleRun = i == 1; },
      [](bool rus) {
        return Pick(rus, {{"Удерживать", "Hold"}, {"Переключать", "Toggle"}});
      });
  // Reserves one row step for the status line, so the cursor, and with it the measured page
  // bottom, includes it.
  const float at = rows.Space(rows.layout().rowStep);
  Text* status = MakeLabel(rows.box(), "GamepadStatus", "",
                           {{0, at - kRowHeight * 0.5f}, {rows.layout().width, 40}, {0.5f, 1}}, 26,
                           TextAnchor::MiddleLeft, Theme::textDim);
  status->gameObject()->AddComponent<GamepadStatus>()->txt = status;
}

// Each action: its name, two key buttons and a gamepad button; a message line and Reset below.
void BuildKeysPage(GameObject* page, const SettingsLayout& layout, float top, KeyBindingsGroup& g,
                   GameObject* promptParent) {
  const float w = layout.width, slotW = 210, gap = 12, rowH = 46, step = 52;
  // The name column gets what three slots and three gaps leave: width - 630 - 36. The layout must
  // therefore be wider than 666 for any name to fit.
  const float nameW = w - 3 * slotW - 3 * gap;
  // Returns the centre of a slot column. For a width of 1000, nameW is 334 and slot 0 sits at -500
  // + 334 + 12 + 105 = -49. The next ones are 222 apart, at 173 and 395, so the last ends at 500,
  // flush with the right edge.
  auto slotX = [&](int s) {
    return -w * 0.5f + nameW + gap + float(s) * (slotW + gap) + slotW * 0.5f;
  };
  // Needs one heading for each slot, and the width sum above also counts three, so a change of
  // ControlBindings::kSlots has to be carried into both.
  const char* heads[][2] = {{"Клавиша 1", "Key 1"}, {"Клавиша 2", "Key 2"}, {"Геймпад", "Gamepad"}};
  for (int s = 0; s < ControlBindings::kSlots; ++s)
    menu::Bilingual(page, std::string("Head") + char('0' + s), heads[s][0], heads[s][1],
                    {{slotX(s), top}, {slotW, 36}, {0.5f, 1}}, 24, TextAnchor::MiddleCenter,
                    Theme::textDim);
  float y = top - 44;
  for (int a = 0; a < kPlayerActions; ++a, y -= step) {
    const auto action = PlayerAction(a);
    const std::string id = ControlBindings::Id(action);
    menu::Bilingual(page, id + "Caption", ControlBindings::Caption(action, true),
                    ControlBindings::Caption(action, false),
                    {{-w * 0.5f, y}, {nameW, rowH}, {0.5f, 1}, {0, 0.5f}}, 28,
                    TextAnchor::MiddleLeft);
    for (int s = 0; s < ControlBindings::kSlots; ++s) {
      Text* caption = nullptr;
      // The button starts without text or handler; the group receives it together with its caption
      // and takes over from there.
      Button* b = MakeButton(page, id + "Slot" + char('0' + s), "",
                             {{slotX(s), y}, {slotW, rowH}, {0.5f, 1}}, {}, &caption, 26);
      // Indexed by action first and slot second, in the order of the enum values that the loop
      // casts from.
      g.slots[size_t(a)][size_t(s)] = {b, caption};
    }
  }
  // After the loop y is already one step below the last action, so the message and the reset
  // button move down by themselves when actions are added.
  g.message = MakeLabel(page, "BindingMessage", "", {{0, y - 4}, {w, 40}, {0.5f, 1}}, 26,
                        TextAnchor::MiddleCenter, Theme::textDim);
  // The raw pointer stays good after the caller moves its unique_ptr, because the move transfers
  // ownership and leaves the group at the same address.
  KeyBindingsGroup* group = &g;
  menu::BilingualButton(
      page, "ResetBindingsButton", "Сбросить управление", "Reset controls",
      {{0, y - 60}, {420, 56}, {0.5f, 1}}, [group] { group->ResetToDefaults(); }, 28);
  // The wait for a new control: a dimmed overlay that says what to press and takes the clicks.
  Image* prompt = MakeFullPanel(promptParent, "BindingPrompt", Color{0, 0, 0, 0.7f});
  Image* pbox = MakeImage(prompt->gameObject(), "Box", {{0, 0}, {820, 260}}, Theme::panelLight);
  // With the box out of raycasts, a click on it lands on the overlay behind, so the whole prompt
  // reacts alike.
  pbox->raycastTarget = false;
  g.promptText = MakeLabel(pbox->gameObject(), "Text", "", {{0, 0}, {780, 230}}, 34);
  prompt->gameObject()->SetActive(false);
  // The capture component sits on the page and not on the prompt, which starts inactive and would
  // keep its own components from running.
  g.capture = page->AddComponent<BindingCapture>();
  g.capture->prompt = prompt->gameObject();
}

}  // namespace

// Builds the notice and returns its root object; whether it is shown is decided elsewhere. The
// toggle goes to the FlashingNotice component, and the OK button calls Close on it.
GameObject* BuildFlashingNotice(GameObject* canvas) {
  // Left of the tape's REC mark, which holds the menu's top right corner above every panel.
  Image* box = MakeImage(canvas, "FlashingNotice", {{-280, -60}, {820, 250}, {1, 1}, {1, 1}},
                         Theme::panelLight);
  GameObject* go = box->gameObject();
  MakeImage(go, "Rule", {{0, 0}, {6, 250}, {0, 0.5f}, {0, 0.5f}}, Theme::accent)->raycastTarget =
      false;
  menu::Bilingual(go, "Warning",
                  "В игре есть мерцающий свет и вспышки. Если они вам неприятны, включите:",
                  "This game has flickering lights and flashes. If they trouble you, turn on:",
                  {{30, -20}, {760, 90}, {0, 1}, {0, 1}}, 28, TextAnchor::UpperLeft);
  GameObject* row = GameObject::Create("ReduceFlashingToggle", &go->transform());
  AddRect(row, {{30, 86}, {460, 60}, {0, 0}, {0, 0.5f}});
  row->AddComponent<Image>()->color = Color{0, 0, 0, 0.01f};
  auto* tg = row->AddComponent<Toggle>();
  // Centred at 23 with a width of 46, the box fills 0 to 46 from the left edge of the row, and the
  // caption starts 20 further on.
  Image* frame = MakeToggleBox(row, {{23, 0}, {46, 46}, {0, 0.5f}});
  tg->checkmark = frame->transform()->Find("Checkmark")->gameObject()->GetComponent<Image>();
  menu::Bilingual(row, "Caption", "Меньше вспышек", "Reduce flashing",
                  {{66, 0}, {390, 60}, {0, 0.5f}, {0, 0.5f}}, 32, TextAnchor::MiddleLeft,
                  Theme::accent);
  // Added before the OK button because the click handler captures this pointer.
  auto* notice = go->AddComponent<FlashingNotice>();
  notice->reduceFlashingToggle = tg;
  menu::BilingualButton(
      go, "FlashingNoticeOk", "Понятно", "Got it", {{-30, 86}, {220, 64}, {1, 0}, {1, 0.5f}},
      [notice] { notice->Close(); }, 30);
  menu::Bilingual(go, "Hint", "Изменить можно в Настройках → Комфорт",
                  "You can change it in Settings → Comfort",
                  {{30, 30}, {760, 40}, {0, 0}, {0, 0.5f}}, 22, TextAnchor::MiddleLeft,
                  Theme::textDim);
  return go;
}

// Puts the whole panel onto the given box and returns the SettingsPanel together with the lowest
// point of its rows, from which a caller can place what comes below.
SettingsParts BuildSettingsPanel(GameObject* box, const SettingsLayout& layout) {
  SettingsParts out;
  auto* p = box->AddComponent<SettingsPanel>();
  out.panel = p;
  auto* tabs = box->AddComponent<SettingsTabs>();
  tabs->normal = Theme::button;
  tabs->selected = Theme::buttonAccent;

  // Decides about both the tab and the page for key bindings. If one were added without the other,
  // tab and page indices would no longer match.
  const bool keys = !Application::isMobilePlatform();
  struct TabInfo {
    const char *name, *rus, *eng;
  };
  std::vector<TabInfo> info = {{"ViewTab", "Экран", "View"},
                               {"SoundTab", "Звук", "Sound"},
                               {"SubtitlesTab", "Субтитры", "Subtitles"},
                               {"ComfortTab", "Комфорт", "Comfort"},
                               {"ControlsTab", "Управление", "Controls"}};
  if (keys) info.push_back({"KeysTab", "Клавиши", "Keys"});
  // The tab strip is 80 wider than the rows. At a layout width of 1000, five tabs are (1080 - 40)
  // / 5 = 208 wide with centres from -436 to 436; a sixth tab narrows them to about 172.
  const float tabGap = 10,
              tabW = (layout.width + 80 - tabGap * float(info.size() - 1)) / float(info.size());
  for (size_t i = 0; i < info.size(); ++i) {
    const float x = -(layout.width + 80) * 0.5f + tabW * 0.5f + float(i) * (tabW + tabGap);
    Button* b = menu::BilingualButton(box, info[i].name, info[i].rus, info[i].eng,
                                      {{x, layout.top}, {tabW, 58}, {0.5f, 1}}, {}, 28);
    // Copied per tab, so the click handler keeps its own index after the loop has moved on.
    const int index = int(i);
    b->onClick.push_back([tabs, index] { tabs->Select(index); });
    tabs->tabs.push_back(b);
  }

  SettingsLayout rowsLayout = layout;
  // Rows start 96 below the tab strip; the caller's layout stays unchanged, as the tabs still need
  // its top.
  rowsLayout.top = layout.top - 96;
  // The groups live on the heap, so pointers to them taken while the pages are built survive the
  // handover to the panel.
  auto view = std::make_unique<PlayerSettingsGroup>();
  auto sound = std::make_unique<PlayerSettingsGroup>();
  auto subtitles = std::make_unique<PlayerSettingsGroup>();
  auto comfort = std::make_unique<PlayerSettingsGroup>();
  auto controls = std::make_unique<PlayerSettingsGroup>();
  float bottom = 0;
  // Makes a page, runs its builder with a fresh row cursor and registers the page with the tabs.
  // The calls below must follow the order of the tab list.
  auto page = [&](const char* name, auto build) {
    GameObject* pg = Page(box, name);
    SettingsRows rows(pg, rowsLayout);
    build(rows);
    // The cursor is one step past the last row, so this is that row's lower edge: with y at -500
    // and a rowStep of 64 it is -500 + 64 - 28 = -464. Taking the minimum keeps the longest page.
    // The key bindings page is built separately and does not count.
    bottom = std::min(bottom, rows.y() + rowsLayout.rowStep - kRowHeight * 0.5f);
    tabs->pages.push_back(pg);
    return pg;
  };
  page("ViewPage", [&](SettingsRows& r) { BuildViewPage(r, p, *view); });
  page("SoundPage", [&](SettingsRows& r) { BuildSoundPage(r, p, *sound); });
  page("SubtitlesPage", [&](SettingsRows& r) { BuildSubtitlesPage(r, p, *subtitles); });
  page("ComfortPage", [&](SettingsRows& r) { BuildComfortPage(r, p, *comfort, layout); });
  page("ControlsPage", [&](SettingsRows& r) { BuildControlsPage(r, p, *controls); });
  // Questions and the key prompt go on the given parent, so they can cover more than the settings
  // box; without one they fall back to the box.
  GameObject* over = layout.confirmParent ? layout.confirmParent : box;
  if (keys) {
    auto bindings = std::make_unique<KeyBindingsGroup>();
    GameObject* pg = Page(box, "KeysPage");
    BuildKeysPage(pg, rowsLayout, rowsLayout.top + 20, *bindings, over);
    // Bind runs while the local pointer still owns the group; the move into AddGroup below empties
    // it.
    bindings->Bind(*p);
    tabs->pages.push_back(pg);
    p->AddGroup(std::move(bindings));
  }
  // Ownership of the five groups passes to the panel here, so the local pointers are empty from
  // this point on.
  for (auto* g : {&view, &sound, &subtitles, &comfort, &controls}) p->AddGroup(std::move(*g));
  out.bottom = bottom;
  // Selecting waits until all pages are registered, so the tabs can deal with the complete set.
  tabs->Select(0);

  // The answer goes to the panel for No as well as Yes, so it can settle the toggle either way.
  p->disableVHSConfirmPanel =
      ConfirmPanel(over, "DisableVHSConfirmPanel",
                   "Выключить эффект VHS?<br>Без него игра теряет часть атмосферы.",
                   "Turn the VHS effect off?<br>The game loses part of its atmosphere without it.",
                   [p](bool yes) { p->ConfirmDisableVHS(yes); });
  if (layout.showTargets)
    p->showTargetsConfirmPanel =
        ConfirmPanel(over, "ShowTargetsConfirmPanel",
                     "Показывать цели на сканере?<br>Игра станет заметно легче.",
                     "Show targets on the scanner?<br>The game becomes noticeably easier.",
                     [p](bool yes) { p->ConfirmShowTargets(yes); });
  return out;
}

}  // namespace ns::content::ui
