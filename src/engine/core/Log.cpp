/*
 * Turns each message into one bounded, printable line and hands it to the outputs that are on:
 * stderr, the file, the capture buffer and the registered sinks. Info, Warning and Error go
 * through Write, which escapes the text, serves the built-in outputs under the mutex and calls the
 * sinks after releasing it. The state sits in one LogState behind S(), where a running byte count
 * decides when the file is rotated.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace ns {

namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextHandle = 1;
  bool toStderr = true;
  std::ofstream file;
  std::string filePath;
  // Starts from the size found at opening and grows with each line, so no write has to ask the
  // file system.
  long long fileBytes = 0;
  long long maxFileBytes = Log::kMaxFileBytes;
  bool capturing = false;
  std::vector<std::string> captured;
  std::mutex mu;  // the log is the one thing other threads (audio, host) may write to
};
LogState& S() {
  // Built on first use, so logging also works from the constructors of other static objects.
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}

// Length of the UTF-8 sequence starting at s[i], 0 when it is not a well-formed one.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The lead byte gives the length: 110xxxxx means 2, 1110xxxx 3, 11110xxx 4. A stray continuation
  // byte such as 0x80 gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xc0) != 0x80) return 0;
  if (n == 2 && c < 0xc2) return 0;                       // overlong
  if (n == 3 && c == 0xe0 && b(i + 1) < 0xa0) return 0;   // overlong
  if (n == 3 && c == 0xed && b(i + 1) >= 0xa0) return 0;  // surrogate
  // Four-byte forms must stay within U+10000..U+10FFFF: F0 8F is overlong and F4 90 is past the
  // end.
  if (n == 4 && (c > 0xf4 || (c == 0xf0 && b(i + 1) < 0x90) || (c == 0xf4 && b(i + 1) >= 0x90)))
    return 0;
  return n;
}

void AppendHex(std::string& out, unsigned v, int digits) {
  static const char* kHex = "0123456789abcdef";
  for (int d = digits - 1; d >= 0; --d) out += kHex[(v >> (4 * d)) & 0xf];
}

// Escapes what could split a line or reach the terminal as a command, and cuts the text to
// maxChars characters (whole characters and escapes only) with "..." when cut.
std::string Clean(std::string_view s, size_t maxChars) {
  std::string out;
  out.reserve(std::min(s.size(), maxChars * 2) + 3);
  size_t chars = 0;
  for (size_t i = 0; i < s.size();) {
    // Counts source characters, so an escape such as \x1b is one. The test comes before the next
    // character is read, so text of exactly maxChars gets no dots.
    if (chars >= maxChars) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = Utf8Length(s, i);
    if (n == 1 && c >= 0x20 && c != 0x7f) {
      out += char(c);
    } else if (n == 1) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\x";
          AppendHex(out, c, 2);
      }
    } else if (n == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0) {
      // U+0080..U+009F: some terminals take these as commands too.
      out += "\\u00";
      AppendHex(out, static_cast<unsigned char>(s[i + 1]), 2);
    } else if (n > 1) {
      out.append(s.substr(i, n));
    } else {
      out += "\\x";
      AppendHex(out, c, 2);
    }
    // A malformed byte advances by one, so decoding can pick up again at the very next byte.
    i += n ? n : 1;
    ++chars;
  }
  return out;
}

bool NeedsCleaning(std::string_view s) {
  if (s.size() > Log::kMaxLineChars) return true;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) return true;
  }
  return false;
}

// Called with the lock held. One older file is kept.
void RotateIfFull(LogState& s) {
  if (!s.file.is_open() || s.fileBytes < s.maxFileBytes) return;
  s.file.close();
  std::error_code ec;
  std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
  // When the rename fails, appending keeps the old lines. The count restarts either way, so the
  // next attempt waits for another maxFileBytes.
  s.file.open(s.filePath, ec ? std::ios::app : std::ios::trunc);
  s.fileBytes = 0;
}
}  // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

std::string Log::Outside(std::string_view text, size_t maxChars) { return Clean(text, maxChars); }

void Log::Write(LogLevel level, std::string_view text) {
  // Plain ASCII lines, nearly all of them, pass through untouched.
  std::string line = NeedsCleaning(text) ? Clean(text, kMaxLineChars) : std::string(text);
  std::map<int, Sink> sinks;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    auto& s = S();
    if (s.toStderr) {
      std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
      std::fflush(stderr);
    }
    if (s.file.is_open()) {
      s.file << Prefix(level) << line << '\n';
      s.file.flush();
      // Prefix, text and newline: an Error line of 10 bytes adds 7 + 10 + 1 = 18.
      s.fileBytes +=
          static_cast<long long>(std::char_traits<char>::length(Prefix(level)) + line.size() + 1);
      RotateIfFull(s);
    }
    if (s.capturing) s.captured.push_back(line);
    // The copy lets the sinks run without the lock. The mutex is not recursive, so a sink that
    // logs or removes itself would otherwise deadlock. A sink removed in the meantime can still
    // get this line.
    sinks = s.sinks;
  }
  for (auto& [h, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::mutex> lock(S().mu);
  int h = S().nextHandle++;
  S().sinks[h] = std::move(sink);
  return h;
}
void Log::RemoveSink(int h) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().sinks.erase(h);
}
void Log::SetStderr(bool on) { S().toStderr = on; }
bool Log::OpenFile(const std::string& path, long long maxBytes) {
  std::lock_guard<std::mutex> lock(S().mu);
  auto& s = S();
  if (s.file.is_open()) s.file.close();
  s.filePath = path;
  s.maxFileBytes = maxBytes > 0 ? maxBytes : kMaxFileBytes;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A file that does not exist yet sets ec and counts as empty.
  s.fileBytes = ec ? 0 : static_cast<long long>(size);
  s.file.open(path, std::ios::app);
  // A file left full by the last run is rotated before this run writes to it.
  RotateIfFull(s);
  return s.file.is_open();
}
void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(S().mu);
  if (S().file.is_open()) S().file.close();
}
void Log::StartCapture() {
  std::lock_guard<std::mutex> lock(S().mu);
  S().capturing = true;
  S().captured.clear();
}
void Log::StopCapture() {
  std::lock_guard<std::mutex> lock(S().mu);
  // The captured lines stay readable until the next StartCapture clears them.
  S().capturing = false;
}
const std::vector<std::string>& Log::Captured() { return S().captured; }
bool Log::Contains(std::string_view text) { return Count(text) > 0; }
// Compares whole lines as captured, after escaping and without the level prefix; part of a line
// does not match.
int Log::Count(std::string_view text) {
  int n = 0;
  for (auto& l : S().captured)
    if (l == text) ++n;
  return n;
}

}  // namespace ns
