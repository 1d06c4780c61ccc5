#pragma once
// Where the broker is and how to log in, read from a TOML file:
//
//   machine = "press-3"
//   [broker]
//   host = "broker.shop"  port = 8883  ca_file = "..."  user = "..."  password_file = "..."
//
// A file that names a password file, and the password file itself, must be readable
// by their owner only (as ssh refuses a key others can read): a secret never sits
// where anyone on the PC may read it.
#include <optional>
#include <string>
#include <variant>

namespace mqtt {

struct Broker {
    std::string host = "localhost";
    int port = 1883;
    std::string ca_file;  // TLS with this certificate authority when set
    std::string user;     // a login when set
    std::string password;
    int keepalive = 10;   // seconds; the broker sends the last will this long (x 1.5) after the program went
};

struct Settings {
    std::optional<std::string> machine;  // the name it publishes under
    Broker broker;
};

// What is wrong with a file, naming the file and the place.
struct SettingsError {
    std::string message;
};

std::variant<Settings, SettingsError> read_settings(const std::string& path);

// A file's whole text when only its owner may read it, else why not.
std::variant<std::string, SettingsError> read_secret(const std::string& path, std::size_t limit);

}  // namespace mqtt
