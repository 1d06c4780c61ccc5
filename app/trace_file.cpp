#include "trace_file.h"

#include <cerrno>
#include <cstring>

namespace app {

Traced_Port::Traced_Port(hardware::Port& inner, const std::string& file) : inner_(inner) {
    if (file.empty()) return;
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        error_ = "cannot write the trace file " + file + ": " + std::strerror(errno);
        return;
    }
    recorder_ = std::make_unique<hardware::RecordingPort>(inner_, file_);
}

Traced_Port::~Traced_Port() {
    recorder_.reset();
    if (file_) std::fclose(file_);
}

}  // namespace app
