#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Reads a small Shift-JIS text table whole (through CFile, so it may sit in
// an archive) and hands out one record at a time as a fixed number of
// fields. "//" starts a comment; empty lines and carriage returns are
// ignored; a Shift-JIS lead byte always takes the next byte with it.
class CCsvReader {
public:
    CCsvReader() = default;
    virtual ~CCsvReader();
    CCsvReader(const CCsvReader&) = delete;
    CCsvReader& operator=(const CCsvReader&) = delete;

    // False when the file cannot be loaded or read; the reader then keeps
    // what it held.
    bool Open(const std::string& path);
    // Fills fields[0 .. count - 1] (owned by the caller; null allowed when
    // count is 0) from the next record; the fields a record lacks are empty.
    // False when no record is left.
    bool ReadLine(int32_t count, std::string* fields);
    // No text, or the cursor has passed the line feed added after the text.
    bool IsEnd() const;
    // Positions the reader after the first n records; true when there were n.
    bool ReadLines(int32_t n);
    void Rewind();
    int32_t GetRecordCount() const { return m_RecordCount; }
    void Close();
    // Replaces the text by n bytes for the caller to fill (a line feed is
    // stored after them); null when they cannot be allocated.
    char* AllocText(uint32_t n);

    // Spaces and tabs separate fields too (only with commas on). Default on.
    void SetSplitOnBlanks(bool on) { m_SplitOnBlanks = on; }
    bool GetSplitOnBlanks() const { return m_SplitOnBlanks; }
    // Commas separate fields; off puts the whole line in the first field.
    // Default on.
    void SetSplitOnCommas(bool on) { m_SplitOnCommas = on; }
    bool GetSplitOnCommas() const { return m_SplitOnCommas; }
    // A run of blanks is reduced to its first one and a leading space is
    // dropped. Default on.
    void SetCollapseBlanks(bool on) { m_CollapseBlanks = on; }
    bool GetCollapseBlanks() const { return m_CollapseBlanks; }
    // A run of commas is reduced to one. Default off.
    void SetCollapseCommas(bool on) { m_CollapseCommas = on; }
    bool GetCollapseCommas() const { return m_CollapseCommas; }

private:
    // Gathers one physical line; false when the text was used up before a
    // line feed ended it.
    bool GatherLine(std::string& line);
    std::string CleanLine(const std::string& line) const;
    void SplitLine(const std::string& line, int32_t count, std::string* fields) const;

    std::unique_ptr<char[]> m_Text;
    // Index of the next unread byte.
    size_t m_Cursor = 0;
    uint32_t m_Length = 0;
    int32_t m_RecordCount = 0;
    bool m_SplitOnBlanks = true;
    bool m_SplitOnCommas = true;
    bool m_CollapseBlanks = true;
    bool m_CollapseCommas = false;
};
