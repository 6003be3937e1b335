/*
 * Keeps a whole text file in memory and turns it into records on demand. ReadLine repeats
 * GatherLine, which cuts out a physical line, and CleanLine, which strips comments and repeated
 * separators, until something is left for SplitLine to spread over the caller's fields. A line
 * feed stored after the text ends the last line, so the scanning code needs no separate case for a
 * file without one. The cursor only moves forward until Rewind, Close or a new text resets it.
 */
#include "engine/system/CCsvReader.h"

#include "engine/system/CFile.h"
#include "engine/system/StringUtil.h"

#include <new>
#include <utility>

namespace {

bool IsLead(char c)
{
    return IsShiftJisLeadByte(static_cast<uint8_t>(c));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

CCsvReader::~CCsvReader()
{
    Close();
}

bool CCsvReader::Open(const std::string& path)
{
    CFile file;
    if (file.Load(path) != 1)
        return false;
    uint32_t size = file.GetSize();
    // 0xFFFFFFFF: the size could not be read.
    if (size == 0xFFFFFFFFu)
        return false;
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!text)
        return false;
    text[size] = '\n';
    // Read as one element of size bytes, so a result of 1 means that everything arrived. The
    // members are replaced only after this.
    if (size > 0 && file.Read(text.get(), size, 1) != 1)
        return false;
    m_Text = std::move(text);
    m_Length = size;
    m_Cursor = 0;
    m_RecordCount = 0;
    return true;
}

bool CCsvReader::IsEnd() const
{
    // Greater, not equal: at m_Length the added line feed is still to be read.
    return !m_Text || m_Cursor > m_Length;
}

bool CCsvReader::GatherLine(std::string& line)
{
    line.clear();
    // The byte at m_Length is the added line feed; a lead byte is never the
    // last byte read, so m_Cursor + 1 stays inside the text.
    while (m_Cursor <= m_Length) {
        char b = m_Text[m_Cursor];
        if (IsLead(b)) {
            line += b;
            line += m_Text[m_Cursor + 1];
            m_Cursor += 2;
        } else if (b == '\n') {
            ++m_Cursor;
            return true;
        } else {
            if (b != '\r')
                line += b;
            ++m_Cursor;
        }
    }
    // Also reached when the last text byte is a lead byte and took the added line feed as its
    // partner; line then still holds text, which ReadLine uses.
    return false;
}

std::string CCsvReader::CleanLine(const std::string& line) const
{
    std::string out;
    size_t n = line.size();
    size_t i = 0;
    while (i < n) {
        char b = line[i];
        if (IsLead(b)) {
            out += b;
            if (i + 1 >= n)
                break;
            out += line[i + 1];
            i += 2;
            continue;
        }
        if (b == '/' && i + 1 < n && line[i + 1] == '/')
            break;
        out += b;
        ++i;
        // The first character of the run is already in out, so the rest is skipped: "a", space,
        // tab, "b" becomes "a b".
        if (m_CollapseBlanks && IsBlank(b)) {
            while (i < n && IsBlank(line[i]))
                ++i;
        } else if (m_CollapseCommas && b == ',') {
            while (i < n && line[i] == ',')
                ++i;
        }
    }
    return out;
}

void CCsvReader::SplitLine(const std::string& line, int32_t count, std::string* fields) const
{
    size_t n = line.size();
    size_t i = 0;
    if (m_CollapseBlanks && n > 0 && line[0] == ' ')
        i = 1;
    // Separators end the last field too, so surplus columns are dropped: with count 2, "a,b,c"
    // gives "a" and "b".
    for (int32_t f = 0; f < count && i < n; ++f) {
        std::string& field = fields[f];
        while (i < n) {
            char b = line[i];
            if (IsLead(b)) {
                field += b;
                if (i + 1 < n)
                    field += line[i + 1];
                i += 2;
                continue;
            }
            // Every separator ends a field, even right after another one. With the default
            // switches "1, 2" gives "1", an empty field and "2".
            if ((b == ',' && m_SplitOnCommas) || (IsBlank(b) && m_SplitOnBlanks && m_SplitOnCommas)) {
                ++i;
                break;
            }
            field += b;
            ++i;
        }
    }
}

bool CCsvReader::ReadLine(int32_t count, std::string* fields)
{
    if (!fields)
        count = 0;
    // SplitLine appends to the fields, so old contents have to go first.
    for (int32_t f = 0; f < count; ++f)
        fields[f].clear();
    if (!m_Text || IsEnd())
        return false;
    std::string line;
    for (;;) {
        bool ended = GatherLine(line);
        if (!ended && line.empty())
            return false;
        if (!line.empty()) {
            std::string clean = CleanLine(line);
            // Empty here means that the line held only a comment. A line of blanks keeps one blank
            // and counts as a record.
            if (!clean.empty()) {
                SplitLine(clean, count, fields);
                ++m_RecordCount;
                return true;
            }
        }
        if (!ended)
            return false;
    }
}

bool CCsvReader::ReadLines(int32_t n)
{
    Rewind();
    for (int32_t k = 0; k < n; ++k) {
        if (IsEnd())
            break;
        // Without fields the record is still cleaned and counted, but nothing is stored. For the
        // text "a\nb" and n = 3 the loop stops after two records and the comparison below gives
        // false.
        if (!ReadLine(0, nullptr))
            return false;
    }
    return n == m_RecordCount;
}

void CCsvReader::Rewind()
{
    m_Cursor = 0;
    m_RecordCount = 0;
}

void CCsvReader::Close()
{
    m_Text.reset();
    m_Cursor = 0;
    m_Length = 0;
}

char* CCsvReader::AllocText(uint32_t n)
{
    Close();
    m_Text.reset(new (std::nothrow) char[static_cast<size_t>(n) + 1]);
    if (!m_Text)
        return nullptr;
    m_Text[n] = '\n';
    m_Length = n;
    return m_Text.get();
}
