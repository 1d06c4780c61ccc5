#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "hardware/port.h"
#include "hardware/recording_port.h"

namespace app {

// The port the program talks to: the card itself, or, with --trace FILE, a
// recorder in front of it that writes each access to FILE as it happens.
class Traced_Port {
public:
    // An empty `file` records nothing. When FILE cannot be written, ok() is false and error() says why.
    Traced_Port(hardware::Port& inner, const std::string& file);
    ~Traced_Port();
    Traced_Port(const Traced_Port&) = delete;
    Traced_Port& operator=(const Traced_Port&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    hardware::Port& port() { return recorder_ ? *recorder_ : inner_; }

private:
    hardware::Port& inner_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<hardware::RecordingPort> recorder_;
    std::string error_;
};

}  // namespace app
