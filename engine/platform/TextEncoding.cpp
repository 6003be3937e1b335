#include "engine/platform/TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// Converts with a fresh iconv descriptor (so that callers on different
// threads never share one). Unconvertible input bytes become '?'.
// With fromUtf8 a skipped character takes its continuation bytes with it.
std::string Convert(const char* to, const char* from, const std::string& text, bool fromUtf8)
{
    std::string out;
    if (text.empty())
        return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep the ASCII bytes only.
        for (unsigned char c : text)
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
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
        // skip one byte and go on from a clean state.
        out.push_back('?');
        ++in;
        --inLeft;
        while (fromUtf8 && inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
            ++in;
            --inLeft;
        }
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
    return Convert("UTF-8", "CP932", text, false);
}

std::string Utf8ToCp932(const std::string& text)
{
    return Convert("CP932", "UTF-8", text, true);
}

} // namespace platform
