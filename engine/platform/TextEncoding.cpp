#include "engine/platform/TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

enum class Source { Cp932, Utf8 };

// Bytes that an unconvertible character at `p` (with `left` bytes left)
// spans, so that it becomes one '?': a code page 932 lead byte takes the
// byte after it, as the engine's text scans do (so a trail byte 0x5C never
// turns into a '\'); a UTF-8 byte takes its continuation bytes.
size_t SkipLength(Source source, const char* p, size_t left)
{
    unsigned char b = static_cast<unsigned char>(*p);
    if (source == Source::Cp932) {
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        return lead && left >= 2 ? 2 : 1;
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
    if (text.empty())
        return out;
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

} // namespace platform
