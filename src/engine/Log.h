#pragma once
// Logging front end. Everything goes through spdlog; tests may capture lines.
#include <fmt/format.h>
#include <functional>
#include <string>

namespace engine::Log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, const std::string& msg);
// Extra sink, e.g. for tests that check a diagnostic was logged. Returns a previous sink.
using Sink = std::function<void(Level, const std::string&)>;
Sink SetSink(Sink sink);
void SetQuiet(bool quiet);
void SetLogFile(const std::string& path);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace engine::Log
