#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A small JSON value, enough for the sav tool: numbers are kept as doubles
// and as exact int64 when they are integers.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    bool isInteger = false;
    int64_t integer = 0;
    std::string text; // UTF-8
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
};

// Parses a whole JSON text; false with a message on any error.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);

// A JSON string literal (quotes included) for UTF-8 text.
std::string JsonQuote(const std::string& utf8);
