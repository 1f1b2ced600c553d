#include "engine/core/Log.h"

#include <cstdio>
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
  bool capturing = false;
  std::vector<std::string> captured;
  std::mutex mu;  // the log is the one thing other threads (audio, host) may write to
};
LogState& S() {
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
}  // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
  std::string line(text);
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
    }
    if (s.capturing) s.captured.push_back(line);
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
bool Log::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mu);
  if (S().file.is_open()) S().file.close();
  S().file.open(path, std::ios::app);
  return S().file.is_open();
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
  S().capturing = false;
}
const std::vector<std::string>& Log::Captured() { return S().captured; }
bool Log::Contains(std::string_view text) { return Count(text) > 0; }
int Log::Count(std::string_view text) {
  int n = 0;
  for (auto& l : S().captured)
    if (l == text) ++n;
  return n;
}

}  // namespace ns
