// The messages' JSON: every text a message carries stays one JSON string, whatever it holds.
#include <gtest/gtest.h>

#include "telemetry/json.h"

namespace {

TEST(Json, Quote) {
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"run: 233 of 1611 strokes", "\"run: 233 of 1611 strokes\""},
        {"a \"quoted\" \\ back", "\"a \\\"quoted\\\" \\\\ back\""},
        {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"UTF-8 stays: µm °C", "\"UTF-8 stays: µm °C\""},
    };
    for (const auto& c : cases) EXPECT_EQ(telemetry::json::quote(c.text), c.quoted) << c.text;
}

TEST(Json, Number) {
    EXPECT_EQ(telemetry::json::number(0.0), "0");
    EXPECT_EQ(telemetry::json::number(1.0), "1");
    EXPECT_EQ(telemetry::json::number(0.4545454), "0.4545");
    EXPECT_EQ(telemetry::json::number(1.0 / 0.0), "0");  // JSON has no infinity
}

}  // namespace
