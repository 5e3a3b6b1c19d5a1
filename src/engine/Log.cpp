#include "engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::Log {
namespace {
Sink g_sink;
bool g_quiet = false;
std::shared_ptr<spdlog::logger> g_file;

std::shared_ptr<spdlog::logger>& Console() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto lg = spdlog::stderr_color_mt("tavrin");
        lg->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return lg;
    }();
    return l;
}
}  // namespace

void Write(Level level, const std::string& msg) {
    if (g_sink) g_sink(level, msg);
    auto lv = level == Level::Debug     ? spdlog::level::debug
              : level == Level::Info    ? spdlog::level::info
              : level == Level::Warning ? spdlog::level::warn
                                        : spdlog::level::err;
    if (g_file) g_file->log(lv, msg);
    if (!g_quiet || level == Level::Error) Console()->log(lv, msg);
}

Sink SetSink(Sink sink) {
    std::swap(sink, g_sink);
    return sink;
}

void SetQuiet(bool quiet) { g_quiet = quiet; }

void SetLogFile(const std::string& path) {
    try {
        g_file = spdlog::basic_logger_mt("tavrin_file", path, true);
        g_file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        g_file->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        Console()->error("cannot open log file {}: {}", path, e.what());
    }
}

}  // namespace engine::Log
