#include "engine/platform/TextEncoding.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

enum class Source { Cp932, Utf8 };

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes that an unconvertible character at `p` (with `left` bytes left)
// spans, so that it becomes one '?': a code page 932 lead byte takes the
// byte after it, as the engine's text scans do (so a trail byte 0x5C never
// turns into a '\'); a UTF-8 byte takes its continuation bytes.
size_t SkipLength(Source source, const char* p, size_t left)
{
    unsigned char b = static_cast<unsigned char>(*p);
    if (source == Source::Cp932) {
        return IsLeadByte(b) && left >= 2 ? 2 : 1;
    }
    size_t n = 1;
    while (n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Converts with a fresh iconv descriptor (so that callers on different
// threads never share one). Unconvertible characters become '?' each and
// are counted in `failures`.
std::string Convert(const char* to, const char* from, const std::string& text, Source source, size_t& failures)
{
    std::string out;
    failures = 0;
    // ASCII is the same in both encodings (0x5C stays the backslash, 0x7E
    // the tilde).
    bool ascii = true;
    for (char c : text)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return text;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep the ASCII bytes only.
        for (size_t i = 0; i < text.size();) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                out.push_back(text[i++]);
            } else {
                out.push_back('?');
                ++failures;
                i += SkipLength(source, &text[i], text.size() - i);
            }
        }
        return out;
    }
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof(buffer);
        size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, sizeof(buffer) - dstLeft);
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ (invalid or unrepresentable) or EINVAL (cut at the end):
        // skip the character and go on from a clean state.
        out.push_back('?');
        ++failures;
        size_t skip = SkipLength(source, in, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    size_t dstLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, sizeof(buffer) - dstLeft);
    iconv_close(cd);
    return out;
}

// The host-character table. Code k (0 to kCodeCount - 1) is the pair of lead
// byte 0xF0 + k / 187 and the (k % 187)-th trail byte of 0x40-0x7E and
// 0x80-0xFC without 0x5C, so no code holds the separator byte 0x5C: pairs of the
// user-defined area (lead bytes 0xF0-0xF9), which the game's own texts and
// file names leave alone. A code is handed out when a host character is first met and keeps
// that character's exact host bytes for the rest of the process; the same
// bytes always get the same code. Codes therefore differ between processes
// and mean nothing outside this one: whatever leaves the process goes back
// through Cp932ToHost. A user-defined pair that the engine made itself can
// equal a code of the table and then leaves as that table's host bytes.
constexpr int kLeadFirst = 0xF0;
constexpr int kLeadLast = 0xF9;
constexpr int kTrailsPerLead = 187;
constexpr int kCodeCount = (kLeadLast - kLeadFirst + 1) * kTrailsPerLead;

unsigned char TrailByte(int index)
{
    int b = 0x40 + index;
    if (b >= 0x5C)
        ++b;
    if (b >= 0x7F)
        ++b;
    return static_cast<unsigned char>(b);
}

// The trail index of a byte, -1 when no code has it as its trail.
int TrailIndex(unsigned char b)
{
    if (b < 0x40 || b == 0x5C || b == 0x7F || b > 0xFC)
        return -1;
    int index = b - 0x40;
    if (b > 0x5C)
        --index;
    if (b > 0x7F)
        --index;
    return index;
}

struct HostCodeTable {
    std::mutex lock;
    std::vector<std::string> hostBytes; // by code
    std::map<std::string, int> codes;   // host bytes to code
};

// Never destroyed, so that threads still converting at exit find it.
HostCodeTable& Table()
{
    static HostCodeTable* table = new HostCodeTable;
    return *table;
}

// The code for a host character as two engine bytes; "?" when the table is
// full.
std::string CodeFor(const std::string& host)
{
    HostCodeTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lock);
    auto it = table.codes.find(host);
    int code;
    if (it != table.codes.end()) {
        code = it->second;
    } else {
        if (table.hostBytes.size() >= static_cast<size_t>(kCodeCount))
            return "?";
        code = static_cast<int>(table.hostBytes.size());
        table.hostBytes.push_back(host);
        table.codes.emplace(host, code);
    }
    std::string pair;
    pair += static_cast<char>(kLeadFirst + code / kTrailsPerLead);
    pair += static_cast<char>(TrailByte(code % kTrailsPerLead));
    return pair;
}

// The host bytes of a code; false when the pair is not one of the table.
bool HostBytesOf(unsigned char lead, unsigned char trail, std::string& host)
{
    int index = TrailIndex(trail);
    if (lead < kLeadFirst || lead > kLeadLast || index < 0)
        return false;
    size_t code = static_cast<size_t>((lead - kLeadFirst) * kTrailsPerLead + index);
    HostCodeTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lock);
    if (code >= table.hostBytes.size())
        return false;
    host = table.hostBytes[code];
    return true;
}

// The length (2 to 4) of the well-formed UTF-8 character at s[i], which is
// not ASCII; 0 when the bytes there are not one (overlong forms and
// surrogates included).
size_t Utf8CharLength(const std::string& s, size_t i)
{
    unsigned char b = static_cast<unsigned char>(s[i]);
    unsigned char low = 0x80, high = 0xBF;
    size_t n;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() - i < n)
        return 0;
    unsigned char second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high)
        return 0;
    for (size_t k = 2; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return n;
}

// One iconv descriptor for whole-character conversions, opened on first use.
class CharConverter {
public:
    CharConverter(const char* to, const char* from) : m_To(to), m_From(from) {}
    ~CharConverter()
    {
        if (m_Cd != None())
            iconv_close(m_Cd);
    }
    CharConverter(const CharConverter&) = delete;
    CharConverter& operator=(const CharConverter&) = delete;

    // False when there is no such converter or any byte does not convert.
    bool Run(const std::string& in, std::string& out)
    {
        out.clear();
        if (m_Cd == None() && !m_Tried) {
            m_Tried = true;
            m_Cd = iconv_open(m_To, m_From);
        }
        if (m_Cd == None())
            return false;
        iconv(m_Cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[32];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof(buffer);
        if (iconv(m_Cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return false;
        if (iconv(m_Cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        out.assign(buffer, sizeof(buffer) - dstLeft);
        return true;
    }

private:
    static iconv_t None() { return reinterpret_cast<iconv_t>(-1); }
    const char* m_To;
    const char* m_From;
    iconv_t m_Cd = None();
    bool m_Tried = false;
};

// The code page 932 form of one non-ASCII UTF-8 character when it converts
// both ways to the same character, outside the user-defined area and not
// onto an ASCII byte.
class ExactCp932 {
public:
    bool Convert(const std::string& utf8, std::string& cp932)
    {
        std::string back;
        if (!m_To.Run(utf8, cp932) || cp932.empty() || cp932.size() > 2)
            return false;
        unsigned char first = static_cast<unsigned char>(cp932[0]);
        if (cp932.size() == 1 ? first < 0x80 : first >= kLeadFirst && first <= kLeadLast)
            return false;
        return m_Back.Run(cp932, back) && back == utf8;
    }

private:
    CharConverter m_To{"CP932", "UTF-8"};
    CharConverter m_Back{"UTF-8", "CP932"};
};

} // namespace

std::string Cp932ToUtf8(const std::string& text)
{
    size_t failures;
    return Convert("UTF-8", "CP932", text, Source::Cp932, failures);
}

std::string Utf8ToCp932(const std::string& text)
{
    size_t failures;
    return Convert("CP932", "UTF-8", text, Source::Utf8, failures);
}

bool Utf8ToCp932Exact(const std::string& text, std::string& out)
{
    size_t failures;
    out = Convert("CP932", "UTF-8", text, Source::Utf8, failures);
    return failures == 0;
}

std::string HostToCp932(const std::string& host, HostText kind)
{
    std::string out;
    ExactCp932 exact;
    for (size_t i = 0; i < host.size();) {
        unsigned char b = static_cast<unsigned char>(host[i]);
        if (b < 0x80) {
            if (b == '\\' && kind == HostText::Name)
                out += CodeFor(host.substr(i, 1));
            else
                out += static_cast<char>(b);
            ++i;
            continue;
        }
        size_t n = Utf8CharLength(host, i);
        if (n == 0) {
            out += CodeFor(host.substr(i, 1));
            ++i;
            continue;
        }
        std::string character = host.substr(i, n);
        std::string cp932;
        out += exact.Convert(character, cp932) ? cp932 : CodeFor(character);
        i += n;
    }
    return out;
}

std::string Cp932ToHost(const std::string& text)
{
    bool mayHoldCodes = false;
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        mayHoldCodes |= b >= kLeadFirst && b <= kLeadLast;
    }
    if (!mayHoldCodes)
        return Cp932ToUtf8(text);
    std::string out, run, host;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t n = IsLeadByte(b) && i + 1 < text.size() ? 2 : 1;
        if (n == 2 && HostBytesOf(b, static_cast<unsigned char>(text[i + 1]), host)) {
            out += Cp932ToUtf8(run);
            run.clear();
            out += host;
        } else {
            run.append(text, i, n);
        }
        i += n;
    }
    return out + Cp932ToUtf8(run);
}

} // namespace platform
