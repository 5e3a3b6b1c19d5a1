/*
 * Sends a log line to a capture callback, a log file and the coloured console on stderr. The level
 * templates in the header format the text and Write passes it on; quiet mode holds lines back from
 * the console alone, and errors get through even then. The callback, the flag and the file logger
 * are globals without a lock, so set them before other threads log.
 */
#include "engine/Log.h"

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace engine::Log {
namespace {
Sink g_sink;
bool g_quiet = false;
std::shared_ptr<spdlog::logger> g_file;

// The log file, opened close-on-exec so programs the game starts (the browser) never hold it.
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit FileSink(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        // SetLogFile catches this and reports the reason. The destructor does not run for a failed
        // construction, so close never sees the bad descriptor.
        if (fd_ < 0) throw std::runtime_error(std::strerror(errno));
    }
    ~FileSink() override { ::close(fd_); }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t buf;
        formatter_->format(msg, buf);
        const char* p = buf.data();
        size_t left = buf.size();
        while (left > 0) {
            // A write may take only part of the line, so the loop advances by what was accepted.
            // An interrupted call is retried; other failures drop the rest of the line.
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Nothing is held back here, as sink_it_ writes straight to the descriptor.
    void flush_() override {}

private:
    int fd_;
};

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

void SetQuiet(bool quiet) {
    g_quiet = quiet;
}

void SetLogFile(const std::string& path) {
    try {
        // Assigned only after the file has opened, so on failure an earlier log file stays in use.
        g_file = std::make_shared<spdlog::logger>("tavrin_file", std::make_shared<FileSink>(path));
        g_file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        g_file->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        Console()->error("cannot open log file {}: {}", path, e.what());
    }
}

}  // namespace engine::Log
