// The broker settings file: what it accepts, and what it refuses with the place named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "mqtt/settings.h"

namespace {

struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("settings-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& text, mode_t mode) const {
        const std::string file = (path / name).string();
        std::ofstream(file) << text;
        ::chmod(file.c_str(), mode);
        return file;
    }
};

TEST(Settings, EveryKeyRead) {
    Folder f;
    const std::string password = f.write("password", "s3cret\n", 0600);
    const std::string file = f.write("telemetry.toml",
                                     "machine = \"press-3\"\n[broker]\nhost = \"broker.shop\"\nport = 8883\n"
                                     "ca_file = \"/etc/ca.crt\"\nuser = \"press-3\"\npassword_file = \"" + password +
                                         "\"\nkeepalive = 20\n",
                                     0600);
    const auto read = mqtt::read_settings(file);
    ASSERT_TRUE(std::holds_alternative<mqtt::Settings>(read)) << std::get<mqtt::SettingsError>(read).message;
    const mqtt::Settings& s = std::get<mqtt::Settings>(read);
    EXPECT_EQ(s.machine, "press-3");
    EXPECT_EQ(s.broker.host, "broker.shop");
    EXPECT_EQ(s.broker.port, 8883);
    EXPECT_EQ(s.broker.ca_file, "/etc/ca.crt");
    EXPECT_EQ(s.broker.user, "press-3");
    EXPECT_EQ(s.broker.password, "s3cret");  // without the line's end
    EXPECT_EQ(s.broker.keepalive, 20);

    // Nothing named: a broker on this PC, no login; a file without a password may be read by all.
    const auto plain = mqtt::read_settings(f.write("plain.toml", "", 0644));
    ASSERT_TRUE(std::holds_alternative<mqtt::Settings>(plain));
    EXPECT_EQ(std::get<mqtt::Settings>(plain).broker.host, "localhost");
    EXPECT_EQ(std::get<mqtt::Settings>(plain).broker.port, 1883);
    EXPECT_FALSE(std::get<mqtt::Settings>(plain).machine);
}

// The sample beside the README reads as it stands.
TEST(Settings, SampleFile) {
    const auto read = mqtt::read_settings(POLISHER_SOURCE "/docs/telemetry.toml");
    ASSERT_TRUE(std::holds_alternative<mqtt::Settings>(read)) << std::get<mqtt::SettingsError>(read).message;
    EXPECT_EQ(std::get<mqtt::Settings>(read).broker.port, 8883);
}

TEST(Settings, Refusals) {
    Folder f;
    const std::string open_password = f.write("open-password", "x", 0644);
    const std::string password = f.write("password", "x", 0600);
    const struct {
        const char* text;
        mode_t mode;
        std::string expected;  // in the message
    } cases[] = {
        {"[broker]\nport = 70000\n", 0600, "bad.toml:2:8: port must be a whole number from 1 to 65535"},
        {"[broker]\nport = \"1883\"\n", 0600, "port must be"},
        {"[broker]\nhostname = \"a\"\n", 0600, "bad.toml:2:1: unknown key broker.hostname"},
        {"password = \"x\"\n", 0600, "bad.toml:1:1: unknown key password"},
        {"machine = \"\"\n", 0600, "machine must be a name"},
        {"[broker\n", 0600, "bad.toml:1:"},
        {"[broker]\nkeepalive = 1\n", 0600, "keepalive must be"},
        {"[broker]\npassword_file = \"x\"\n", 0600, "password_file needs broker.user"},
        // A file that names a password, or holds one, that others may read (as ssh refuses a key).
        {"[broker]\nuser = \"u\"\npassword_file = \"PASSWORD\"\n", 0640,
         "bad.toml: holds or names a password and others may read it (mode 0640); chmod 600"},
        {"[broker]\nuser = \"u\"\npassword_file = \"OPEN\"\n", 0600,
         "open-password: holds or names a password and others may read it (mode 0644)"},
        {"[broker]\nuser = \"u\"\npassword_file = \"/nonexistent/pw\"\n", 0600, "/nonexistent/pw: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"PASSWORD", password}, {"OPEN", open_password}})
            if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
        const auto read = mqtt::read_settings(f.write("bad.toml", text, c.mode));
        ASSERT_TRUE(std::holds_alternative<mqtt::SettingsError>(read)) << c.text;
        EXPECT_NE(std::get<mqtt::SettingsError>(read).message.find(c.expected), std::string::npos)
            << c.text << " gave: " << std::get<mqtt::SettingsError>(read).message;
    }
    const auto missing = mqtt::read_settings((f.path / "none.toml").string());
    ASSERT_TRUE(std::holds_alternative<mqtt::SettingsError>(missing));
    EXPECT_NE(std::get<mqtt::SettingsError>(missing).message.find("none.toml: No such file"), std::string::npos);
}

}  // namespace
