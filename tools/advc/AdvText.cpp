/*
 * Measures characters, converts them one at a time between UTF-8 and code page 932, and writes
 * script strings as quoted literals. QuoteScriptString cuts a string with ShiftJisCharLength and
 * asks RoundTripForm whether a character above ASCII can be shown as text. RoundTripForm and
 * Utf8CharToCp932 keep their results in static caches without a lock, so calls must not overlap
 * between threads.
 */
#include "tools/advc/AdvText.h"

#include "engine/platform/TextEncoding.h"

#include <unordered_map>

namespace {

bool IsLeadByte(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The UTF-8 form of a Shift-JIS character when it comes back as the same
// bytes, else empty; by code (one byte, or lead << 8 | trail).
const std::string& RoundTripForm(std::string_view sjis)
{
    static std::unordered_map<uint32_t, std::string> cache;
    uint32_t code = static_cast<uint8_t>(sjis[0]);
    if (sjis.size() == 2)
        code = code << 8 | static_cast<uint8_t>(sjis[1]);
    // A failed character keeps its empty entry, so it too is tried only once.
    auto [it, added] = cache.try_emplace(code);
    if (added) {
        const std::string bytes(sjis);
        std::string utf8 = platform::Cp932ToUtf8(bytes);
        std::string back;
        // Code page 932 holds U+2252 at both 81 E0 and 87 90; the way back gives 81 E0, so 87 90
        // gets no form.
        if (utf8 != "?" && platform::Utf8ToCp932Exact(utf8, back) && back == bytes)
            it->second = std::move(utf8);
    }
    return it->second;
}

} // namespace

size_t Utf8CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const uint8_t b = static_cast<uint8_t>(text[0]);
    if (b < 0x80)
        return 1;
    size_t n;
    uint32_t cp;
    // C0 and C1 are left out because they could start only overlong forms, so two-byte values need
    // no range check below.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (text.size() < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if ((c & 0xC0) != 0x80)
            return 0;
        // E3 81 82 builds 0x3, then 0xC1, then 0x3042.
        cp = cp << 6 | (c & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

size_t ShiftJisCharLength(std::string_view text)
{
    // The trail byte is not checked. Empty text gives 1 too, so a caller must watch for the end
    // itself.
    return text.size() >= 2 && IsLeadByte(static_cast<uint8_t>(text[0])) ? 2 : 1;
}

bool Utf8CharToCp932(std::string_view utf8, std::string& out)
{
    static std::unordered_map<std::string, std::string> cache;
    const std::string key(utf8);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::string converted;
        if (!platform::Utf8ToCp932Exact(key, converted))
            converted.clear();
        it = cache.emplace(key, std::move(converted)).first;
    }
    if (it->second.empty())
        return false;
    out += it->second;
    return true;
}

bool IsCp932Char(std::string_view sjis)
{
    // Answered here because a real "?" would look like the converter's failure mark.
    if (sjis.size() == 1 && static_cast<uint8_t>(sjis[0]) < 0x80)
        return true;
    return platform::Cp932ToUtf8(std::string(sjis)) != "?";
}

std::string QuoteScriptString(const std::string& sjis)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    auto escape = [&out](uint8_t b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    for (size_t i = 0; i < sjis.size();) {
        const uint8_t b = static_cast<uint8_t>(sjis[i]);
        // Only bytes that start a character get here. In 83 5C the second byte equals a backslash,
        // but it is consumed with its lead and not escaped alone.
        if (b < 0x80) {
            if (b == '"' || b == '\\') {
                out += '\\';
                out += static_cast<char>(b);
            } else if (b == '\n') {
                out += "\\n";
            } else if (b < 0x20 || b == 0x7F) {
                escape(b);
            } else {
                out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        const size_t n = ShiftJisCharLength(std::string_view(sjis).substr(i));
        // A lone byte stands for a character only as halfwidth katakana.
        const bool single = n == 1 && b >= 0xA1 && b <= 0xDF;
        // The mixed arms make a temporary copy, which the reference keeps alive through this pass.
        const std::string& utf8 = n == 2 || single ? RoundTripForm(std::string_view(sjis).substr(i, n)) : std::string();
        if (!utf8.empty()) {
            out += utf8;
        } else {
            for (size_t k = 0; k < n; ++k)
                escape(static_cast<uint8_t>(sjis[i + k]));
        }
        i += n;
    }
    out += '"';
    return out;
}
