#pragma once
// A mosquitto of the benchmark's own on a free loopback port, stopped (or paused) as asked.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace bench {

class Broker {
public:
    Broker() {
        port_ = free_port();
        conf_ = (std::filesystem::temp_directory_path() / ("bench-broker-" + std::to_string(::getpid()) + ".conf")).string();
        std::ofstream(conf_) << "user root\nlistener " << port_ << " 127.0.0.1\nallow_anonymous true\n";
        std::string program = "/usr/sbin/mosquitto", c = "-c";
        char* argv[] = {program.data(), c.data(), conf_.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &quiet, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&quiet);
        for (int i = 0; i < 500 && !listening(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Broker() {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove(conf_);
    }
    int port() const { return port_; }
    bool running() const { return pid_ > 0; }
    void pause(bool paused) { ::kill(pid_, paused ? SIGSTOP : SIGCONT); }
    // A telemetry file that publishes to it.
    std::string telemetry_file() const {
        const std::string path = conf_ + ".toml";
        std::ofstream(path) << "machine = \"bench\"\n[broker]\nhost = \"127.0.0.1\"\nport = " << port_ << "\n";
        return path;
    }

private:
    static int free_port() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return ntohs(a.sin_port);
    }
    bool listening() const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    int port_ = 0;
    pid_t pid_ = 0;
    std::string conf_;
};

}  // namespace bench
