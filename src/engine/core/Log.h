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
  // Every line is written as one line: control characters, C1 controls and bytes that are not
  // UTF-8 are escaped (\n, \x1b, ...), so no text can split a line or drive the terminal, and a
  // line is cut at kMaxLineChars.
  static void Write(LogLevel level, std::string_view text);

  // Text from outside the program (cloud text, links, versions, map bytes) for a log line:
  // escaped as above and cut to maxChars characters, with "..." when cut.
  static std::string Outside(std::string_view text, size_t maxChars = kOutsideChars);
  static constexpr size_t kOutsideChars = 200;
  static constexpr size_t kMaxLineChars = 4000;
  // The log file is moved to "<file>.1" (replacing an older one) once it passes this size.
  static constexpr long long kMaxFileBytes = 4 << 20;

  using Sink = std::function<void(LogLevel, const std::string&)>;
  // Returns a handle for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int handle);
  static void SetStderr(bool on);
  // Opens (appends to) a log file; false when it cannot be opened. maxBytes: rotation size.
  static bool OpenFile(const std::string& path, long long maxBytes = kMaxFileBytes);
  static void CloseFile();

  // Capture for tests: every line since StartCapture.
  static void StartCapture();
  static void StopCapture();
  static const std::vector<std::string>& Captured();
  static bool Contains(std::string_view text);
  static int Count(std::string_view text);
};

}  // namespace ns
