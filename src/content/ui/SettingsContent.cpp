#include "content/ui/SettingsContent.h"

#include <cstdio>

#include "content/menu/MenuSceneParts.h"
#include "content/ui/Widgets.h"
#include "game/frontend/MenuPanel.h"
#include "game/frontend/SettingsPanel.h"

namespace ns::content::ui {

namespace {

constexpr float kRowHeight = 64;
constexpr float kControlWidth = 380;
constexpr float kValueWidth = 90;
constexpr float kCaptionSize = 32;

// A question over a dimmed screen, answered by Yes or No (or Enter and Escape).
GameObject* ConfirmPanel(GameObject* parent, const std::string& name, const std::string& rus,
                         const std::string& eng, std::function<void(bool)> answer) {
  GameObject* box = nullptr;
  GameObject* panel = menu::MakeModal(parent, name, {900, 420}, &box);
  menu::Bilingual(box, "Question", rus, eng, {{0, 60}, {800, 200}}, 36);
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
  keys->onCancel = [reply] { reply(false); };
  keys->onConfirm = [reply] { reply(true); };
  return panel;
}

}  // namespace

void SettingsRows::Caption(const std::string& name, const std::string& rus, const std::string& eng,
                           float width) {
  menu::Bilingual(box_, name + "Caption", rus, eng,
                  {{-layout_.width * 0.5f, y_}, {width, kRowHeight}, {0.5f, 1}, {0, 0.5f}},
                  kCaptionSize, TextAnchor::MiddleLeft);
}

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
  const std::string format = valueFormat;
  auto write = [value, format](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format.c_str(), double(v));
    value->SetText(buf);
  };
  write(s->value());
  s->onValueChanged.push_back(write);
  y_ -= layout_.rowStep;
  return s;
}

Toggle* SettingsRows::ToggleRow(const std::string& name, const std::string& rus,
                                const std::string& eng) {
  GameObject* row = GameObject::Create(name, &box_->transform());
  AddRect(row, {{0, y_}, {layout_.width, kRowHeight}, {0.5f, 1}});
  row->AddComponent<Image>()->color = Color{0, 0, 0, 0.01f};
  auto* tg = row->AddComponent<Toggle>();
  menu::Bilingual(row, "Caption", rus, eng,
                  {{0, 0}, {layout_.width - 80, kRowHeight}, {0, 0.5f}, {0, 0.5f}}, kCaptionSize,
                  TextAnchor::MiddleLeft);
  const float box = 46;
  Image* frame = MakeToggleBox(row, {{-box * 0.5f, 0}, {box, box}, {1, 0.5f}});
  tg->checkmark = frame->transform()->Find("Checkmark")->gameObject()->GetComponent<Image>();
  y_ -= layout_.rowStep;
  return tg;
}

Dropdown* SettingsRows::DropdownRow(const std::string& name, const std::string& rus,
                                    const std::string& eng,
                                    const std::vector<std::string>& options) {
  Caption(name, rus, eng, layout_.width - kControlWidth - 20);
  Dropdown* d = MakeDropdown(
      box_, name, {{layout_.width * 0.5f, y_}, {kControlWidth, kRowHeight}, {0.5f, 1}, {1, 0.5f}},
      options, {});
  y_ -= layout_.rowStep;
  return d;
}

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

SettingsParts BuildSettingsPanel(GameObject* box, const SettingsLayout& layout) {
  SettingsParts out;
  auto* p = box->AddComponent<SettingsPanel>();
  out.panel = p;
  SettingsRows rows(box, layout);
  // One range for the menu and the level, so a stored value is never clamped into another.
  p->sensitivitySlider =
      rows.SliderRow("SensitivitySlider", "Чувствительность", "Sensitivity", 0.1f, 10);
  p->soundToggle = rows.ToggleRow("SoundToggle", "Звук", "Sound");
  p->languageDropdown =
      rows.DropdownRow("LanguageDropdown", "Язык", "Language", {"Русский", "English"});
  p->textureQualityDropdown =
      rows.DropdownRow("TextureQualityDropdown", "Качество текстур", "Texture quality",
                       {"Низкое Качество", "Высокое Качество"});
  p->forceLowTexturesLabel =
      rows.Note("ForceLowTexturesLabel", "В браузере доступны только низкие текстуры",
                "Only low textures are available in the browser");
  p->FXAAToggle = rows.ToggleRow("FXAAToggle", "Сглаживание (FXAA)", "Anti-aliasing (FXAA)");
  p->vhsToggle = rows.ToggleRow("VHSToggle", "Эффект VHS", "VHS effect");
  if (layout.showTargets)
    p->showTargetsToggle = rows.ToggleRow("ShowTargetsToggle", "Показывать цели на сканере",
                                          "Show targets on the scanner");
  out.bottom = rows.y() + layout.rowStep - kRowHeight * 0.5f;

  GameObject* over = layout.confirmParent ? layout.confirmParent : box;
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
