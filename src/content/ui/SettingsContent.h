#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {
class SettingsPanel;
}

// The settings rows of the menu and of the level's pause screen, laid out once for both.
namespace ns::content::ui {

struct SettingsLayout {
  float top = -170;    // centre of the tab row, reference pixels below the box's top edge
  float width = 1000;  // the rows' width, centred in the box
  float rowStep = 64;  // from one row to the next
  bool showTargets = false;
  // Full-screen parent of the confirmation panels; they are built last in it, over the rows.
  GameObject* confirmParent = nullptr;
};

// Rows one under another in the panel's style: the caption on the left, the control on the
// right. Groups of settings lay their own rows out with it.
class SettingsRows {
 public:
  SettingsRows(GameObject* box, const SettingsLayout& layout) : box_(box), layout_(layout) {
    y_ = layout.top;
  }
  // A slider with its value written beside it (printf format, "%.1f" by default).
  Slider* SliderRow(const std::string& name, const std::string& rus, const std::string& eng,
                    float minValue, float maxValue, const char* valueFormat = "%.1f");
  // Whole steps from minValue to maxValue ("%" after the number when percent is set).
  Slider* WholeSliderRow(const std::string& name, const std::string& rus, const std::string& eng,
                         float minValue, float maxValue, bool percent);
  // The whole row is the toggle, so its caption clicks it too.
  Toggle* ToggleRow(const std::string& name, const std::string& rus, const std::string& eng);
  Dropdown* DropdownRow(const std::string& name, const std::string& rus, const std::string& eng,
                        const std::vector<std::string>& options);
  // A small line under the row above, hidden until shown.
  GameObject* Note(const std::string& name, const std::string& rus, const std::string& eng);
  // Leaves height reference pixels free (for a preview, a message).
  float Space(float height);
  float y() const { return y_; }  // where the next row would go
  GameObject* box() const { return box_; }
  const SettingsLayout& layout() const { return layout_; }

 private:
  void Caption(const std::string& name, const std::string& rus, const std::string& eng,
               float width);
  // The whole row's rect, for the focus of keys and a pad.
  RectTransform* RowRect(const std::string& name);
  GameObject* box_;
  SettingsLayout layout_;
  float y_;
};

struct SettingsParts {
  SettingsPanel* panel = nullptr;
  float bottom = 0;  // just below the longest page, in the same measure as top
};

// The first launch's warning about flashing lights, with the switch to reduce them, in the
// top right corner of the menu's canvas.
GameObject* BuildFlashingNotice(GameObject* canvas);

// Builds the tab row and the pages of rows into box (view, sound, subtitles, comfort, controls
// and, with a keyboard, keys), the panel component on box, and the confirmation panels.
SettingsParts BuildSettingsPanel(GameObject* box, const SettingsLayout& layout);

}  // namespace ns::content::ui
