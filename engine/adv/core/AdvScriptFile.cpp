/*
 * Converts script files between their byte form and CAdvCommand records. Reading checks the magic
 * and the record count, then moves a bounded cursor through the records, passing each complete one
 * to the sink; the first failure ends the read. Writing appends to a byte vector, header first and
 * then the records, with fields in the same order as the reader takes them.
 */
#include "engine/adv/core/AdvScriptFile.h"

#include <cstring>

namespace {

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before its shift, as a high byte of 0x80 or more shifted by 24 would
    // not fit an int. Working bytewise also removes any need for alignment.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
        static_cast<uint8_t>(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    // An empty string becomes length 1 and a NUL, five bytes in all, so the zero length that the
    // reader rejects is never written for it.
    PutU32(out, static_cast<uint32_t>(s.size() + 1));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Bounded cursor over the image; every read checks what is left.
struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos;
    // Refers to the result that ReadAdvScript returns, so a failure recorded here needs no copying
    // back.
    AdvScriptReadResult& result;

    bool Fail(AdvScriptError error)
    {
        result.error = error;
        result.offset = pos;
        return false;
    }
    bool U32(uint32_t& v)
    {
        // pos never passes size, so the subtraction can't wrap.
        if (size - pos < 4)
            return Fail(AdvScriptError::CutInRecord);
        v = GetU32(data + pos);
        pos += 4;
        return true;
    }
    bool String(std::string& s)
    {
        uint32_t n;
        if (!U32(n))
            return false;
        if (n == 0) {
            // Steps back over the length so that the reported offset is that of the length field.
            pos -= 4;
            return Fail(AdvScriptError::ZeroLength);
        }
        // Comparing with the bytes left avoids a sum pos + n that could overflow.
        if (n > size - pos) {
            pos -= 4;
            return Fail(AdvScriptError::LengthPastEnd);
        }
        const uint8_t* text = data + pos;
        // The last byte is left out of the search. With n = 3, "abc" reads as "ab" and clears
        // plainStrings; with n = 4, "ab" and two NULs also reads as "ab" and clears it, as the
        // first NUL comes early.
        const void* nul = std::memchr(text, 0, n - 1);
        size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : n - 1;
        if (length != n - 1 || text[n - 1] != 0)
            result.plainStrings = false;
        s.assign(reinterpret_cast<const char*>(text), length);
        pos += n;
        return true;
    }
};

} // namespace

AdvScriptReadResult ReadAdvScript(const uint8_t* data, size_t size, const std::function<void(CAdvCommand&&)>& sink)
{
    AdvScriptReadResult result;
    if (size < kAdvScriptMagicSize || std::memcmp(data, kAdvScriptMagic, kAdvScriptMagicSize) != 0) {
        result.error = AdvScriptError::Magic;
        return result;
    }
    if (size < kAdvScriptHeaderSize) {
        result.error = AdvScriptError::ShortHeader;
        result.offset = kAdvScriptMagicSize;
        return result;
    }
    const uint32_t count = GetU32(data + kAdvScriptMagicSize);
    // Dividing avoids an overflowing product. A 777-byte file has 754 bytes after the header, room
    // for at most 2 records, so a count of 3 fails. Longer strings can still make a count that
    // passes here run out later.
    if (count > (size - kAdvScriptHeaderSize) / kAdvRecordMinSize) {
        result.error = AdvScriptError::CountTooLarge;
        result.offset = kAdvScriptMagicSize;
        return result;
    }
    Cursor in{data, size, kAdvScriptHeaderSize, result};
    for (uint32_t i = 0; i < count; ++i) {
        result.record = i;
        CAdvCommand r;
        uint32_t type;
        if (!in.U32(r.id) || !in.U32(r.extra[0]) || !in.U32(r.extra[1]) || !in.U32(type))
            return result;
        r.type = static_cast<int32_t>(type);
        for (int32_t& p : r.param) {
            uint32_t v;
            if (!in.U32(v))
                return result;
            p = static_cast<int32_t>(v);
        }
        if (!in.U32(r.nextId))
            return result;
        for (uint32_t& b : r.branchId)
            if (!in.U32(b))
                return result;
        if (!in.String(r.comment))
            return result;
        for (std::string& s : r.sparam)
            if (!in.String(s))
                return result;
        sink(std::move(r));
        // Raised only after the sink has taken the record, so on an error it tells how many were
        // handed out.
        result.count = i + 1;
    }
    result.record = count;
    result.offset = in.pos;
    result.trailing = size - in.pos;
    return result;
}

const char* AdvScriptErrorText(AdvScriptError error)
{
    switch (error) {
    case AdvScriptError::None:
        return "no error";
    case AdvScriptError::Magic:
        return "not a script file (the magic differs)";
    case AdvScriptError::ShortHeader:
        return "the file ends inside its record count";
    case AdvScriptError::CountTooLarge:
        return "the record count does not fit in the file";
    case AdvScriptError::ZeroLength:
        return "a string length of 0";
    case AdvScriptError::LengthPastEnd:
        return "a string length past the end of the file";
    case AdvScriptError::CutInRecord:
        return "the file ends inside a record";
    }
    // Reached only by a value outside the enumerators.
    return "unknown error";
}

void AppendAdvScriptHeader(std::vector<uint8_t>& out, uint32_t count)
{
    // The 19 bytes include the literal's closing NUL. The count is written as given, so it must
    // equal the number of records appended afterwards.
    out.insert(out.end(), kAdvScriptMagic, kAdvScriptMagic + kAdvScriptMagicSize);
    PutU32(out, count);
}

void AppendAdvRecord(std::vector<uint8_t>& out, const CAdvCommand& r)
{
    PutU32(out, r.id);
    PutU32(out, r.extra[0]);
    PutU32(out, r.extra[1]);
    PutU32(out, static_cast<uint32_t>(r.type));
    for (int32_t p : r.param)
        PutU32(out, static_cast<uint32_t>(p));
    PutU32(out, r.nextId);
    for (uint32_t b : r.branchId)
        PutU32(out, b);
    PutString(out, r.comment);
    for (const std::string& s : r.sparam)
        PutString(out, s);
}
