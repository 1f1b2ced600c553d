/*
 * These functions turn raw counts into menu text and change no state. StatsText builds the long
 * list and calls TimeToString and MetersToString for its two derived lines, while SpeedrunText
 * lists the best times. Both return an empty string when no record is loaded. Lines are parted by
 * <br> tags rather than newline characters.
 */
#include "game/frontend/MainMenuManager.h"

#include <cstdio>

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Language.h"

// The menu's texts made from numbers: play time, distance, version line, statistics, best times.
namespace ns {

namespace {

// Strips spaces only, not tabs or newlines; a string of nothing but spaces becomes empty.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

// Takes seconds and rounds down to whole minutes: 3725 gives "1 h 2 min" and 59 gives "0 min".
// Negative input counts as 0.
std::string MainMenuManager::TimeToString(int64_t time) {
  const bool rus = Language::IsRus;
  if (time < 0) time = 0;
  int64_t hours = time / 3600;
  int64_t minutes = (time % 3600) / 60;
  std::string text;
  if (time >= 3600) text = std::to_string(hours) + (rus ? " ч " : " h ");
  // Less than a minute past the full hour drops the minutes, so 3659 gives "1 h". The check for
  // empty text keeps times under an hour from losing their only part.
  if (time % 3600 <= 59 && !text.empty()) return Trim(text);
  text += std::to_string(minutes) + (rus ? " мин" : " min");
  return Trim(text);
}

// In English 2500 gives "2 km 500 meters (1.6 miles)" and 2000 gives "2 km (1.2 miles)". Russian
// has the same metric parts without the miles. Negative input counts as 0.
std::string MainMenuManager::MetersToString(int meters) {
  if (meters < 0) meters = 0;
  int km = meters / 1000;
  int rest = meters % 1000;
  if (Language::IsRus) {
    std::string text;
    if (meters >= 1000) text = std::to_string(km) + " км ";
    if (rest == 0 && !text.empty()) return Trim(text);
    text += std::to_string(rest) + " метров";
    return Trim(text);
  }
  std::string text;
  if (meters >= 1000) text = std::to_string(km) + " km";
  // The empty check makes 0 read "0 meters" instead of leaving the miles alone.
  if (rest > 0 || text.empty())
    text += (text.empty() ? "" : " ") + std::to_string(rest) + " meters";
  char miles[64];
  std::snprintf(miles, sizeof miles, " (%.1f miles)", double(meters) / 1609.34);
  return Trim(text + miles);
}

// Version 1.2 in a browser beta gives "v.1.2 YG (BETA)" in English; the marks come in that fixed
// order.
std::string MainMenuManager::VersionLine(const std::string& version, bool browser, bool beta,
                                         bool isRus) {
  std::string line = "v." + version;
  if (browser) line += isRus ? " ЯИ" : " YG";
  if (beta) line += isRus ? " (БЕТА)" : " (BETA)";
  return line;
}

std::string MainMenuManager::StatsText(bool isRus) {
  if (!GameData::data) return "";
  const GameData& d = *GameData::data;
  auto n = [](int64_t v) { return std::to_string(v); };
  // A step counts as 0.8 m, cut to whole metres: 1000 steps give 800.
  int meters = int(float(d.stepsCount) * 0.8f);
  char litres[32];
  // The %.7g format drops trailing zeros, so 2 drunk at 0.33 litres each shows 0.66 and 100 shows
  // 33.
  std::snprintf(litres, sizeof litres, "%.7g", double(float(d.awUsed) * 0.33f));
  std::string s;
  // TimeToString and MetersToString read Language::IsRus themselves, so isRus must agree with it
  // or the captions and units come out in different languages.
  s += (isRus ? "Вы играли: " : "You've played: ") + TimeToString(d.timePlayed) + "<br>";
  s +=
      (isRus ? "Рычагов активировано: " : "Levers activated: ") + n(d.leverActivatedCount) + "<br>";
  s += (isRus ? "Всего прохождений: " : "Total playthroughs: ") + n(d.playthroughtsCount) + "<br>";
  s += (isRus ? "Всего попыток: " : "Total attempts: ") + n(d.attemptsCount) + "<br>";
  s += (isRus ? "Всего смертей: " : "Total deaths: ") + n(d.deathsCount) + "<br><br>";
  s += (isRus ? "Шагов сделано: " : "Steps count: ") + n(d.stepsCount) + "<br>";
  s += (isRus ? "Пройденное расстояние: " : "Distance travelled: ") + MetersToString(meters) +
       "<br><br>";
  s += (isRus ? "Нулевых зон использовано: " : "Null zones used: ") + n(d.nullZonesUsedCount) +
       "<br>";
  s += (isRus ? "Дверей открыто: " : "Doors opened: ") + n(d.doorsOpenedCount) + "<br>";
  s += (isRus ? "Гермоворот закрыто: " : "Hermetic gate closed: ") + n(d.gatesClosedCount) + "<br>";
  s += (isRus ? "Миндальной воды выпито: " : "Almond water drunk: ") + n(d.awUsed) + " (" + litres +
       (isRus ? " литров" : " liters") + ")<br>";
  s += (isRus ? "Миндальной воды залутано: " : "Almond water looted: ") + n(d.awLooted) + "<br>";
  s += (isRus ? "Батареек залутано: " : "Batteries looted: ") + n(d.batteryLooted) + "<br>";
  s += (isRus ? "Труб лопнуто: " : "Pipes bursted: ") + n(d.pipesBurstedCount) + "<br>";
  s += (isRus ? "Обнаружений камерами: " : "CCTV detections: ") + n(d.cctvDetectionsCount) + "<br>";
  s += (isRus ? "Морганий: " : "Blink count: ") + n(d.blinksCount) + "<br>";
  s += (isRus ? "Использований шкафчиков: " : "Uses of lockers: ") + n(d.hidesInLocker) + "<br>";
  s += (isRus ? "Поездок на лифте: " : "Elevator rides: ") + n(d.elevatorRides);
  return s;
}

std::string MainMenuManager::SpeedrunText(bool isRus) {
  if (!GameData::data) return "";
  const GameData& d = *GameData::data;
  std::string s;
  for (int i = 0; i < GameData::kModeCount; ++i) {
    // The completed flag decides, not the stored time, so an unfinished mode never shows its
    // counter as a best time. Modes follow in index order, one line each.
    s += d.modesCompleted[i] ? GameManager::ParseTime(d.speedrunCounter[i])
                             : std::string(isRus ? "НЕ ПРОЙДЕНО" : "NOT COMPLETED");
    s += "</b><br>";
  }
  return s;
}

}  // namespace ns
