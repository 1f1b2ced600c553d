#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

enum class LogLevel { Info, Warning, Error };

// The game's log. Lines go to every sink: stderr (unless quiet), the log file, the events stream
// and, in tests, a capture buffer.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  using Sink = std::function<void(LogLevel, const std::string&)>;
  // Returns a handle for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int handle);
  static void SetStderr(bool on);
  // Opens (appends to) a log file; false when it cannot be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();

  // Capture for tests: every line since StartCapture.
  static void StartCapture();
  static void StopCapture();
  static const std::vector<std::string>& Captured();
  static bool Contains(std::string_view text);
  static int Count(std::string_view text);
};

}  // namespace ns
