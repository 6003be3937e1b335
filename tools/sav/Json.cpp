/*
 * Turns JSON text into a JsonValue tree by recursive descent, and quotes strings for the way back
 * out. ParseJson resets the result and hands it to a Parser, whose Document reads one value and
 * then insists that only whitespace is left. Value picks a reader from the first character, and
 * Object and Array call Value again for their contents. The readers share one cursor into the text
 * and one error message, and a false return from a reader ends the whole parse. JsonQuote uses
 * none of that state.
 */
#include "tools/sav/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Good for one parse. m_Pos never moves back and never passes the end of the text; the compare
// calls, which throw on a start beyond the end, and the subtraction in Hex4 depend on that.
class Parser {
public:
    explicit Parser(const std::string& text) : m_Text(text) {}

    // On failure the value keeps what was filled in before the error, and the message carries the
    // byte where reading stopped: "[1,x]" gives "expected a value at byte 3".
    bool Document(JsonValue& value, std::string& error)
    {
        bool ok = Value(value, 0) && (SkipSpace(), m_Pos == m_Text.size() || Fail("trailing characters"));
        if (!ok)
            error = m_Error + " at byte " + std::to_string(m_Pos);
        return ok;
    }

private:
    bool Fail(const char* message)
    {
        // The first message wins, so the precise reason from String or Hex4 survives when Object
        // then fails with its broader "expected a member name".
        if (m_Error.empty())
            m_Error = message;
        return false;
    }
    void SkipSpace()
    {
        while (m_Pos < m_Text.size() &&
            (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t' || m_Text[m_Pos] == '\n' || m_Text[m_Pos] == '\r'))
            ++m_Pos;
    }
    bool Literal(const char* word)
    {
        size_t n = std::char_traits<char>::length(word);
        // Near the end of the text compare sees fewer than n characters and reports a difference,
        // so a cut-off "tru" fails without a length check.
        if (m_Text.compare(m_Pos, n, word) != 0)
            return Fail("unknown literal");
        m_Pos += n;
        return true;
    }
    bool Value(JsonValue& v, int depth)
    {
        // Bounds the recursion, and so the stack, on hostile or damaged input. The root has depth
        // 0, so a value inside 64 nested arrays is still read and one inside 65 is not.
        if (depth > 64)
            return Fail("nested too deeply");
        SkipSpace();
        if (m_Pos >= m_Text.size())
            return Fail("unexpected end");
        char c = m_Text[m_Pos];
        if (c == '{')
            return Object(v, depth);
        if (c == '[')
            return Array(v, depth);
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return String(v.text);
        }
        if (c == 't' || c == 'f') {
            v.kind = JsonValue::Kind::Bool;
            v.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v.kind = JsonValue::Kind::Null;
            return Literal("null");
        }
        // Everything else lands here, so a stray character is reported by Number as "expected a
        // value".
        return Number(v);
    }
    bool Object(JsonValue& v, int depth)
    {
        v.kind = JsonValue::Kind::Object;
        ++m_Pos;
        SkipSpace();
        // The empty object is settled before the loop. Inside the loop a member name must follow
        // each comma, which is why "{}" passes and a trailing comma does not.
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}') {
            ++m_Pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"' || !String(key))
                return Fail("expected a member name");
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ':')
                return Fail("expected ':'");
            ++m_Pos;
            if (!Value(v.members[key], depth + 1))
                return false;
            SkipSpace();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',') {
                ++m_Pos;
                continue;
            }
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}') {
                ++m_Pos;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }
    bool Array(JsonValue& v, int depth)
    {
        v.kind = JsonValue::Kind::Array;
        ++m_Pos;
        SkipSpace();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']') {
            ++m_Pos;
            return true;
        }
        for (;;) {
            // The element is created first and parsed in place. The reference stays good because
            // the nested call grows only the element's own containers, not this vector.
            v.items.emplace_back();
            if (!Value(v.items.back(), depth + 1))
                return false;
            SkipSpace();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',') {
                ++m_Pos;
                continue;
            }
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']') {
                ++m_Pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }
    // Reads exactly four hex digits, in either case, into one UTF-16 code unit; the caller has
    // already consumed the backslash and the u.
    bool Hex4(uint32_t& code)
    {
        if (m_Text.size() - m_Pos < 4)
            return Fail("short \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_Text[m_Pos++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }
    // Expects a whole code point, with surrogates already joined or refused by String. For example
    // 0x3042 takes the three-byte branch and becomes E3 81 82.
    static void AppendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Starts on the opening quote and ends just past the closing one. Bytes from 0x80 up are
    // copied as they are, so UTF-8 text passes through unchanged.
    bool String(std::string& out)
    {
        ++m_Pos;
        out.clear();
        while (m_Pos < m_Text.size()) {
            char c = m_Text[m_Pos++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: UTF-8 bytes would otherwise be negative and
            // be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unterminated
            // string.
            if (m_Pos >= m_Text.size())
                break;
            char e = m_Text[m_Pos++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t code;
                if (!Hex4(code))
                    return false;
                // Code points above 0xFFFF come as two escapes, a high half and then a low half,
                // and the second must follow at once. D83D with DE00 gives 0x10000 + (0x3D << 10)
                // + 0x200 = 0x1F600.
                if (code >= 0xD800 && code < 0xDC00) {
                    uint32_t low;
                    if (m_Text.compare(m_Pos, 2, "\\u") != 0)
                        return Fail("lone surrogate");
                    m_Pos += 2;
                    if (!Hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return Fail("bad surrogate pair");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    return Fail("lone surrogate");
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                return Fail("bad escape");
            }
        }
        return Fail("unterminated string");
    }
    bool Number(JsonValue& v)
    {
        size_t start = m_Pos;
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '-')
            ++m_Pos;
        size_t digits = m_Pos;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
            ++m_Pos;
        if (m_Pos == digits)
            return Fail("expected a value");
        bool integer = true;
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '.') {
            integer = false;
            ++m_Pos;
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
                ++m_Pos;
        }
        if (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'e' || m_Text[m_Pos] == 'E')) {
            integer = false;
            ++m_Pos;
            if (m_Pos < m_Text.size() && (m_Text[m_Pos] == '+' || m_Text[m_Pos] == '-'))
                ++m_Pos;
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
                ++m_Pos;
        }
        std::string token = m_Text.substr(start, m_Pos - start);
        v.kind = JsonValue::Kind::Number;
        v.number = std::strtod(token.c_str(), nullptr);
        // Eighteen digits always fit in an int64, while nineteen may not, so longer numbers are
        // kept only as doubles. The minus sign is not counted. A fraction or exponent also clears
        // the flag: "1e3" has number 1000 but isInteger false.
        v.isInteger = integer && token.size() - (token[0] == '-') <= 18;
        if (v.isInteger)
            v.integer = std::strtoll(token.c_str(), nullptr, 10);
        return true;
    }

    // A reference, not a copy: the text must outlive the parser, as it does for the temporary in
    // ParseJson.
    const std::string& m_Text;
    size_t m_Pos = 0;
    std::string m_Error;
};

} // namespace

bool ParseJson(const std::string& text, JsonValue& value, std::string& error)
{
    // The parser appends to items and adds to members without clearing them, so leftovers from an
    // earlier use would mix with the new content.
    value = JsonValue();
    return Parser(text).Document(value, error);
}

std::string JsonQuote(const std::string& utf8)
{
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes do not fall under the 0x20 test below and are written out raw.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}
