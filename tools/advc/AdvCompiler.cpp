/*
 * Turns the text of an adventure script into the binary image of its records, or into a list of
 * positioned errors and warnings. The header line fixes the command set and the text encoding;
 * each later line is cut into tokens and parsed into at most one command, while labels wait for
 * the next command that parses. Ids and links are filled in only after the last line, so a target
 * may name a label further down. A last pass looks for odd ids. A single error anywhere means no
 * image, but reading goes on after a bad line so that one run can report several errors.
 */
#include "tools/advc/AdvCompiler.h"

#include "engine/adv/core/AdvCommandTable.h"
#include "engine/adv/core/AdvScriptFile.h"
#include "engine/adv/core/CAdvCommand.h"
#include "engine/adv/core/CCheckCondition.h"
#include "tools/advc/AdvText.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// A source with more errors than this stops being read.
constexpr size_t kMaxErrors = 50;

// How the source's bytes are read. String values end up in code page 932 under either encoding.
enum class Encoding { Utf8, ShiftJis };

// One lexed piece of a line. The kind decides which fields hold something: text for identifiers
// and directives, value for strings, negative and magnitude for numbers.
struct Token {
    enum Kind { Ident, Number, String, Arrow, Equals, Colon, Directive };
    Kind kind;
    // Kept in bytes so that the lexer stays cheap; Column turns it into a character position when
    // a position has to be stored or reported.
    size_t offset;     // in the line, in bytes
    std::string text;  // an identifier or directive name
    std::string value; // a string's code page 932 bytes
    bool negative = false;
    uint64_t magnitude = 0; // saturated far above 32 bits
};

// Where a link points, as the source says it.
struct Target {
    // Default means that the source gave no target. It survives only in a command's next link,
    // because a stored branch has always been through ReadTarget.
    enum Kind { Default, End, Label, Id };
    Kind kind = Default;
    std::string label;
    uint32_t id = 0;
    // The position of the target itself, kept because an unknown label is found only in Resolve,
    // when the tokens are gone.
    uint32_t line = 0;
    uint32_t column = 0;
};

// A parsed command: the record to be written, plus what Resolve and CheckCondition still need to
// know about how the source put it.
struct Command {
    uint32_t line = 0;
    uint32_t column = 0;
    CAdvCommand record;
    // The explicit flags keep Resolve from overwriting values that the source gave with @id or
    // @extra, even when those values are 0.
    bool explicitId = false;
    bool explicitExtra = false;
    bool generic = false; // written by type number
    Target next;
    // Only the branches the source gives.
    std::vector<std::pair<int, Target>> branches;
    // Columns start at 1, so 0 means that the string was not given.
    uint32_t stringColumn[CAdvCommand::kParamCount] = {};
};

// The warning for a character that code page 932 stores as an ASCII byte.
std::string LookAlike(std::string_view character, char byte)
{
    static const char kHex[] = "0123456789ABCDEF";
    // The unsigned cast keeps both table indexes within 0 to 15. For 0x5C they are 5 and 12, which
    // gives "5C".
    const auto b = static_cast<uint8_t>(byte);
    return "'" + std::string(character) + "' is stored as the byte 0x" + kHex[b >> 4] + kHex[b & 15] +
        ", which the game reads as '" + byte + "'";
}

bool IsIdentStart(char c)
{
    // The ranges are written out because isalpha depends on the locale and is undefined for
    // negative char values, which the bytes of non-ASCII text can be.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "p12" and the like: the index after the prefix letter, or -1.
int GenericIndex(const std::string& name, char prefix, int count)
{
    // The size limit allows one or two digits, so the index cannot overflow.
    if (name.size() < 2 || name.size() > 3 || name[0] != prefix)
        return -1;
    int index = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        // A leading zero is refused, so each slot has a single spelling: "p0" and "p7" pass, "p07"
        // does not.
        if (!IsDigit(name[i]) || (i == 1 && name[i] == '0' && name.size() > 2))
            return -1;
        index = index * 10 + (name[i] - '0');
    }
    // For "p12" the loop goes from 1 to 1 * 10 + 2 = 12, which is still refused when count is 12
    // or less.
    return index < count ? index : -1;
}

// Holds the state of one compilation. Nothing is reset between runs, so an object serves for one
// call of Run. The source must outlive it, because the lines are views into that string.
class Compiler {
public:
    Compiler(const std::string& source, std::vector<AdvcDiagnostic>& diagnostics)
        : m_Source(source), m_Diagnostics(diagnostics)
    {
    }

    bool Run(std::vector<uint8_t>& image)
    {
        SplitLines();
        // A bad header ends the run at once: without the command set no command name can be looked
        // up.
        if (!ReadHeader())
            return false;
        // Index 0 is the header, already read. Line numbers in messages start at 1, hence i + 1.
        for (size_t i = 1; i < m_Lines.size() && m_Errors < kMaxErrors; ++i)
            ParseLine(static_cast<uint32_t>(i + 1), m_Lines[i]);
        // Labels still waiting here stand after the last command that parsed, so they have nothing
        // to point at.
        for (const auto& pending : m_PendingLabels)
            Error(pending.line, pending.column, "label '" + pending.label + "' names no command");
        // Automatic ids come from a command's position in the list, so they are worked out only
        // when no line was dropped for an error.
        if (m_Errors == 0)
            Resolve();
        // Tested again because Resolve itself reports unknown labels.
        if (m_Errors == 0)
            Check();
        // Resolve and Check report after all parsing, so their messages are out of line order. The
        // stable sort keeps messages for the same line in the order they were found.
        std::stable_sort(m_Diagnostics.begin(), m_Diagnostics.end(),
            [](const AdvcDiagnostic& a, const AdvcDiagnostic& b) { return a.line < b.line; });
        if (m_Errors != 0)
            return false;
        // The caller's image is touched only from here on, when no error can follow.
        image.clear();
        AppendAdvScriptHeader(image, static_cast<uint32_t>(m_Commands.size()));
        for (const Command& command : m_Commands)
            AppendAdvRecord(image, command.record);
        return true;
    }

private:
    void Error(uint32_t line, uint32_t column, const std::string& message)
    {
        // The count goes on past the limit although the messages stop. The 50th error is stored
        // together with the closing note, and from the 51st on nothing is added, so Run can still
        // report leftover labels without flooding the list.
        ++m_Errors;
        if (m_Errors <= kMaxErrors)
            m_Diagnostics.push_back({line, column, true, message});
        if (m_Errors == kMaxErrors)
            m_Diagnostics.push_back({line, column, true, "too many errors; the rest of the source is not read"});
    }
    void Warning(uint32_t line, uint32_t column, const std::string& message)
    {
        // Warnings do not raise the error count, so a source that has only warnings still
        // compiles.
        m_Diagnostics.push_back({line, column, false, message});
    }

    void SplitLines()
    {
        // Fills m_Lines with at least one entry, even for an empty source, which is why ReadHeader
        // may use the first line unasked. Text that ends in a newline gives one more, empty line.
        std::string_view rest(m_Source);
        // A UTF-8 byte order mark is dropped first; otherwise it would stick to the first word and
        // the header would not match.
        if (rest.substr(0, 3) == "\xEF\xBB\xBF")
            rest.remove_prefix(3);
        while (true) {
            size_t end = rest.find('\n');
            // Without a further newline, end is npos and substr takes all that is left.
            std::string_view line = rest.substr(0, end);
            // Removes the carriage return of a CRLF line end, which the lexer would refuse as an
            // unexpected character.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            m_Lines.push_back(line);
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }

    // The column (1-based, in characters) of a byte offset in a line.
    uint32_t Column(std::string_view line, size_t offset) const
    {
        // Walks the line from its start, one character at a time. In UTF-8 "aéb" the 'b' has byte
        // offset 3: the walk goes from 0 to 1 to 3 and returns column 3, not 4.
        uint32_t column = 1;
        for (size_t i = 0; i < offset && i < line.size();) {
            size_t n = 1;
            if (m_Encoding == Encoding::ShiftJis) {
                n = ShiftJisCharLength(line.substr(i));
            } else {
                // Bytes of the form 10xxxxxx continue a UTF-8 character and do not count as
                // columns of their own. Since n starts at 1, the walk moves on even over broken
                // text.
                while (i + n < line.size() && (static_cast<uint8_t>(line[i + n]) & 0xC0) == 0x80)
                    ++n;
            }
            i += n;
            ++column;
        }
        return column;
    }

    // ".flow" or ".scene", then optionally "shift_jis"; a comment may follow.
    bool ReadHeader()
    {
        std::string_view line = m_Lines[0];
        // The comment is cut before the words are split, so ".flow//note" reads as ".flow".
        size_t comment = line.find("//");
        if (comment != std::string_view::npos)
            line = line.substr(0, comment);
        // Each word keeps its byte offset for the column in a message.
        std::vector<std::pair<std::string_view, size_t>> words;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
                continue;
            }
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            words.emplace_back(line.substr(start, i - start), start);
        }
        if (words.empty() || (words[0].first != ".flow" && words[0].first != ".scene")) {
            Error(1, words.empty() ? 1 : Column(line, words[0].second), "the first line must be .flow or .scene");
            return false;
        }
        m_Set = words[0].first == ".flow" ? AdvCommandSet::Flow : AdvCommandSet::Scene;
        for (size_t i = 1; i < words.size(); ++i) {
            // The encoding test makes a second "shift_jis" fall through to the error.
            if (words[i].first == "shift_jis" && m_Encoding == Encoding::Utf8) {
                m_Encoding = Encoding::ShiftJis;
            } else {
                Error(1, Column(line, words[i].second),
                    "unexpected '" + std::string(words[i].first) + "' on the first line (only shift_jis may follow " +
                        std::string(words[0].first) + ")");
                return false;
            }
        }
        return true;
    }

    // A message's quote of a character that stands in the source.
    std::string Shown(std::string_view text) const
    {
        // The quote would be the raw bytes of the source, so it is given for UTF-8 text only. The
        // quote brings its own leading space, so callers add none.
        if (m_Encoding == Encoding::ShiftJis)
            return "";
        return " '" + std::string(text) + "'";
    }

    bool LexString(uint32_t lineNo, std::string_view line, size_t& i, Token& token)
    {
        // Entered with i on the opening quote and left, on success, with i just past the closing
        // one. The first error ends the string and with it the line.
        const size_t start = i++;
        token.kind = Token::String;
        token.offset = start;
        while (true) {
            // A string cannot go on to the next line. The error points at the opening quote, not
            // at the line's end.
            if (i >= line.size()) {
                Error(lineNo, Column(line, start), "string without a closing '\"'");
                return false;
            }
            const char c = line[i];
            if (c == '"') {
                ++i;
                return true;
            }
            if (c == '\\') {
                // A backslash as the last character of the line gives '\0' here, which ends in the
                // unknown escape error.
                const char e = i + 1 < line.size() ? line[i + 1] : '\0';
                if (e == 'n' || e == '"' || e == '\\') {
                    token.value += e == 'n' ? '\n' : e;
                    i += 2;
                } else if (e == 'x' && i + 3 < line.size() && HexValue(line[i + 2]) >= 0 &&
                    HexValue(line[i + 3]) >= 0) {
                    // "\x83" gives 8 * 16 + 3 = 131. The byte goes into the value as it is,
                    // without a test against the code page, so a character can be spelled out byte
                    // by byte.
                    const int byte = HexValue(line[i + 2]) * 16 + HexValue(line[i + 3]);
                    // The escape would otherwise be a way round the NUL test for plain characters
                    // below.
                    if (byte == 0) {
                        Error(lineNo, Column(line, i), "a string cannot hold a NUL byte");
                        return false;
                    }
                    token.value += static_cast<char>(byte);
                    i += 4;
                } else {
                    Error(lineNo, Column(line, i), "unknown escape (use \\n, \\\", \\\\ or \\xNN)");
                    return false;
                }
                continue;
            }
            // Cast first, because char may be signed and bytes from 0x80 up would then compare as
            // negative.
            if (static_cast<uint8_t>(c) < 0x80) {
                if (c == '\0') {
                    Error(lineNo, Column(line, i), "a string cannot hold a NUL byte");
                    return false;
                }
                token.value += c;
                ++i;
                continue;
            }
            const std::string_view rest = line.substr(i);
            if (m_Encoding == Encoding::ShiftJis) {
                // The character is taken whole because the second byte of a Shift-JIS character
                // can be 0x5C, which would otherwise be read as the backslash of an escape.
                const size_t n = ShiftJisCharLength(rest);
                if (!IsCp932Char(rest.substr(0, n))) {
                    Error(lineNo, Column(line, i), "not a Shift-JIS character");
                    return false;
                }
                token.value.append(rest.substr(0, n));
                i += n;
            } else {
                const size_t n = Utf8CharLength(rest);
                if (n == 0) {
                    Error(lineNo, Column(line, i), "not valid UTF-8");
                    return false;
                }
                // The conversion appends to the value, so the size before it shows afterwards how
                // many bytes the character became.
                const size_t before = token.value.size();
                if (!Utf8CharToCp932(rest.substr(0, n), token.value)) {
                    Error(lineNo, Column(line, i), "code page 932 cannot hold" + Shown(rest.substr(0, n)));
                    return false;
                }
                // '¥' and '‾' become the ASCII bytes '\' and '~'.
                if (token.value.size() == before + 1 && static_cast<uint8_t>(token.value.back()) < 0x80)
                    Warning(lineNo, Column(line, i), LookAlike(rest.substr(0, n), token.value.back()));
                i += n;
            }
        }
    }

    bool Lex(uint32_t lineNo, std::string_view line, std::vector<Token>& tokens)
    {
        // Appends the line's tokens, and returns false after reporting the first error; the caller
        // then drops the whole line. A "//" inside a string does not start a comment, because
        // LexString has already moved i past it.
        for (size_t i = 0; i < line.size();) {
            const char c = line[i];
            const char d = i + 1 < line.size() ? line[i + 1] : '\0';
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            if (c == '/' && d == '/')
                break;
            Token token{Token::Ident, i, {}, {}};
            if (c == '"') {
                if (!LexString(lineNo, line, i, token))
                    return false;
            } else if (c == '-' && d == '>') {
                // Tested before numbers, which share the '-'. A '-' followed by neither '>' nor a
                // digit ends as an unexpected character.
                token.kind = Token::Arrow;
                i += 2;
            } else if (c == '=' || c == ':') {
                token.kind = c == '=' ? Token::Equals : Token::Colon;
                ++i;
            } else if (c == '@') {
                token.kind = Token::Directive;
                // Steps over the '@', so the text holds the bare name that ParseLine compares.
                size_t start = ++i;
                while (i < line.size() && IsIdentChar(line[i]))
                    ++i;
                token.text = line.substr(start, i - start);
                if (token.text.empty()) {
                    Error(lineNo, Column(line, token.offset), "'@' without a directive name");
                    return false;
                }
            } else if (IsDigit(c) || ((c == '-' || c == '+') && IsDigit(d))) {
                token.kind = Token::Number;
                // A sign counts only directly before a digit: "-5" is one token, "- 5" is an
                // error.
                token.negative = c == '-';
                if (!IsDigit(c))
                    ++i;
                // Capping at 2^40 in each step keeps the next multiplication by 10 far inside 64
                // bits, however many digits follow. The cap is above 2^32, so Unsigned and Signed
                // still refuse the number.
                for (; i < line.size() && IsDigit(line[i]); ++i)
                    token.magnitude = std::min<uint64_t>(
                        token.magnitude * 10 + static_cast<uint64_t>(line[i] - '0'), uint64_t{1} << 40);
                // Without this test "12ab" would pass as a number followed by an identifier.
                if (i < line.size() && IsIdentChar(line[i])) {
                    Error(lineNo, Column(line, token.offset), "bad number");
                    return false;
                }
            } else if (IsIdentStart(c)) {
                const size_t start = i;
                while (i < line.size() && IsIdentChar(line[i]))
                    ++i;
                token.text = line.substr(start, i - start);
            } else {
                const std::string_view rest = line.substr(i);
                // Broken UTF-8 gets its own message, because there is no whole character to quote.
                if (m_Encoding == Encoding::Utf8 && static_cast<uint8_t>(c) >= 0x80 && Utf8CharLength(rest) == 0)
                    Error(lineNo, Column(line, i), "not valid UTF-8");
                else
                    Error(lineNo, Column(line, i),
                        "unexpected character" +
                            Shown(rest.substr(
                                0, m_Encoding == Encoding::Utf8 ? Utf8CharLength(rest) : ShiftJisCharLength(rest))));
                return false;
            }
            tokens.push_back(std::move(token));
        }
        return true;
    }

    bool Unsigned(const Token& token, uint32_t lineNo, std::string_view line, uint32_t& out)
    {
        // The sign itself is refused, so "-0" is an error too.
        if (token.kind != Token::Number || token.negative || token.magnitude > 0xFFFFFFFFu) {
            Error(lineNo, Column(line, token.offset), "expected a number from 0 to 4294967295");
            return false;
        }
        out = static_cast<uint32_t>(token.magnitude);
        return true;
    }

    bool Signed(const Token& token, uint32_t lineNo, std::string_view line, int32_t& out)
    {
        // The negative range reaches one further: 2147483648 is accepted with a minus sign and
        // refused without one.
        const uint64_t limit = token.negative ? 0x80000000u : 0x7FFFFFFFu;
        if (token.kind != Token::Number || token.magnitude > limit) {
            Error(lineNo, Column(line, token.offset), "expected a number from -2147483648 to 2147483647");
            return false;
        }
        // Negated as unsigned, because negating the lowest value as a signed number would
        // overflow. For -2147483648 the result is 0u - 0x80000000 = 0x80000000, the bit pattern
        // wanted.
        out = static_cast<int32_t>(
            token.negative ? 0u - static_cast<uint32_t>(token.magnitude) : static_cast<uint32_t>(token.magnitude));
        return true;
    }

    bool ReadTarget(const Token& token, uint32_t lineNo, std::string_view line, Target& target)
    {
        // Stored before the kind is looked at, since the error at the end uses the column as well.
        target.line = lineNo;
        target.column = Column(line, token.offset);
        if (token.kind == Token::Ident) {
            // "end" is a reserved word here, which is why ParseLine refuses it as a label. Whether
            // a label exists is not asked yet, as it may be defined further down.
            target.kind = token.text == "end" ? Target::End : Target::Label;
            target.label = token.text;
            return true;
        }
        if (token.kind == Token::Number) {
            // An id is taken as written, with no search for a command that has it.
            target.kind = Target::Id;
            return Unsigned(token, lineNo, line, target.id);
        }
        Error(lineNo, target.column, "expected a label, 'end' or an id");
        return false;
    }

    // Sets one slot from a value token; `set` guards against a second value.
    bool Assign(Command& command, AdvSlotKind kind, int index, const std::string& name, const Token& token,
        uint32_t lineNo, std::string_view line, std::vector<bool>& set)
    {
        // Each slot kind has its own block of kParamCount flags, so p1 and s1 do not collide. A
        // slot's own name and its generic name lead to the same key, so giving both counts as
        // giving it twice.
        const size_t key = static_cast<size_t>(kind) * CAdvCommand::kParamCount + static_cast<size_t>(index);
        if (set[key]) {
            Error(lineNo, Column(line, token.offset), "'" + name + "' is given twice");
            return false;
        }
        set[key] = true;
        switch (kind) {
        case AdvSlotKind::Int:
            return Signed(token, lineNo, line, command.record.param[index]);
        case AdvSlotKind::String:
            if (token.kind != Token::String) {
                Error(lineNo, Column(line, token.offset), "'" + name + "' takes a string");
                return false;
            }
            command.record.sparam[index] = token.value;
            // CheckCondition points its messages at this column.
            command.stringColumn[index] = Column(line, token.offset);
            return true;
        case AdvSlotKind::Branch:
            // The entry is added first and filled in place. If ReadTarget fails, the half-filled
            // entry goes away with the whole command.
            command.branches.emplace_back(index, Target());
            return ReadTarget(token, lineNo, line, command.branches.back().second);
        }
        return false;
    }

    // The slot a parameter name stands for: the command's own names first,
    // then pN, sN, bN.
    bool SlotByName(const AdvCommandInfo* info, const std::string& name, AdvSlotKind& kind, int& index) const
    {
        // No info means that the command was written by type number, and then only the generic
        // names work.
        if (info) {
            for (int i = 0; i < info->slotCount; ++i) {
                if (name == info->slots[i].name) {
                    kind = info->slots[i].kind;
                    index = info->slots[i].index;
                    return true;
                }
            }
        }
        // Each test overwrites index, so it ends as the first match or as -1. "s3" gives -1 for
        // 'p' and then 3 for 's', where the chain stops. When nothing matches, kind is left unset
        // and must not be read.
        if ((index = GenericIndex(name, 'p', CAdvCommand::kParamCount)) >= 0)
            kind = AdvSlotKind::Int;
        else if ((index = GenericIndex(name, 's', CAdvCommand::kParamCount)) >= 0)
            kind = AdvSlotKind::String;
        else if ((index = GenericIndex(name, 'b', CAdvCommand::kBranchCount)) >= 0)
            kind = AdvSlotKind::Branch;
        return index >= 0;
    }

    void ParseLine(uint32_t lineNo, std::string_view line)
    {
        // Reads a line as labels, then a command, then its parameters in any order. An error
        // returns before the command is stored; labels already read stay pending and go to the
        // next command that parses.
        std::vector<Token> tokens;
        if (!Lex(lineNo, line, tokens))
            return;
        size_t p = 0;
        // Takes pairs of a name and a colon, so several labels may stand before one command, as in
        // "a: b: command".
        for (; p + 1 < tokens.size() && tokens[p].kind == Token::Ident && tokens[p + 1].kind == Token::Colon; p += 2) {
            const Token& label = tokens[p];
            const uint32_t column = Column(line, label.offset);
            if (label.text == "end") {
                Error(lineNo, column, "'end' cannot be a label");
            } else if (m_Labels.count(label.text) ||
                std::any_of(m_PendingLabels.begin(), m_PendingLabels.end(),
                    [&label](const Target& t) { return t.label == label.text; })) {
                Error(lineNo, column, "label '" + label.text + "' is defined twice");
            } else {
                // Added to the pending list at once, so a name repeated on the same line is caught
                // by the search above.
                Target pending;
                pending.label = label.text;
                pending.line = lineNo;
                pending.column = column;
                m_PendingLabels.push_back(pending);
            }
        }
        // Blank lines, comment lines and lines with only labels end here.
        if (p == tokens.size())
            return;

        Command command;
        command.line = lineNo;
        command.column = Column(line, tokens[p].offset);
        const AdvCommandInfo* info = nullptr;
        if (tokens[p].kind == Token::Ident) {
            info = FindAdvCommand(m_Set, tokens[p].text);
            if (!info) {
                Error(lineNo, command.column,
                    "unknown command '" + tokens[p].text + "' in a " +
                        (m_Set == AdvCommandSet::Flow ? ".flow" : ".scene") + " script");
                return;
            }
            command.record.type = info->type;
        } else if (tokens[p].kind == Token::Number) {
            // info stays null in this form, which rules out positional parameters and skips the
            // condition check.
            command.generic = true;
            if (!Signed(tokens[p], lineNo, line, command.record.type))
                return;
        } else {
            Error(lineNo, command.column, "expected a command name or a type number");
            return;
        }
        ++p;

        // One block of flags for each of the three slot kinds, laid out as Assign computes its
        // key.
        std::vector<bool> set(3 * CAdvCommand::kParamCount, false);
        bool nextSet = false, idSet = false, extraSet = false, commentSet = false;
        size_t positional = 0;
        // Shared by "-> x" and "next=x", so using both on one line is reported as a repeat.
        auto setNext = [&](const Token& token) {
            if (nextSet) {
                Error(lineNo, Column(line, token.offset), "the next record is given twice");
                return false;
            }
            nextSet = true;
            return ReadTarget(token, lineNo, line, command.next);
        };
        // Each turn consumes one whole item and moves p past it: two tokens for an arrow or @id,
        // three for @extra or a named value, one for a positional value.
        while (p < tokens.size()) {
            const Token& token = tokens[p];
            const bool hasNext = p + 1 < tokens.size();
            if (token.kind == Token::Arrow) {
                if (!hasNext) {
                    Error(lineNo, Column(line, token.offset), "'->' without a target");
                    return;
                }
                if (!setNext(tokens[p + 1]))
                    return;
                p += 2;
            } else if (token.kind == Token::Directive) {
                const uint32_t column = Column(line, token.offset);
                if (token.text == "id") {
                    if (idSet || !hasNext) {
                        Error(lineNo, column, idSet ? "@id is given twice" : "@id without a number");
                        return;
                    }
                    idSet = command.explicitId = true;
                    if (!Unsigned(tokens[p + 1], lineNo, line, command.record.id))
                        return;
                    p += 2;
                } else if (token.text == "extra") {
                    // Both numbers must exist as tokens: with 5 tokens and p at 3 only one is
                    // left, and 3 + 2 >= 5 reports it.
                    if (extraSet || p + 2 >= tokens.size()) {
                        Error(lineNo, column, extraSet ? "@extra is given twice" : "@extra takes two numbers");
                        return;
                    }
                    extraSet = command.explicitExtra = true;
                    if (!Unsigned(tokens[p + 1], lineNo, line, command.record.extra[0]) ||
                        !Unsigned(tokens[p + 2], lineNo, line, command.record.extra[1]))
                        return;
                    p += 3;
                } else if (token.text == "comment") {
                    if (commentSet || !hasNext || tokens[p + 1].kind != Token::String) {
                        Error(lineNo, column, commentSet ? "@comment is given twice" : "@comment takes a string");
                        return;
                    }
                    commentSet = true;
                    command.record.comment = tokens[p + 1].value;
                    p += 2;
                } else {
                    Error(lineNo, column, "unknown directive '@" + token.text + "' (@id, @extra or @comment)");
                    return;
                }
            } else if (token.kind == Token::Ident && hasNext && tokens[p + 1].kind == Token::Equals) {
                // The named form is tested before the positional one, because an identifier alone
                // is also a valid positional value, namely the label of a branch slot.
                if (p + 2 >= tokens.size()) {
                    Error(lineNo, Column(line, tokens[p + 1].offset), "'=' without a value");
                    return;
                }
                // Handled apart from the slots, because the next link is a field of the command
                // and not one of its parameters.
                if (token.text == "next") {
                    if (!setNext(tokens[p + 2]))
                        return;
                } else {
                    AdvSlotKind kind;
                    int index;
                    if (!SlotByName(info, token.text, kind, index)) {
                        Error(lineNo, Column(line, token.offset),
                            "no parameter '" + token.text + "'" + (info ? " in " + std::string(info->name) : ""));
                        return;
                    }
                    if (!Assign(command, kind, index, token.text, tokens[p + 2], lineNo, line, set))
                        return;
                }
                p += 3;
            } else if (token.kind == Token::Ident || token.kind == Token::Number || token.kind == Token::String) {
                if (!info || positional >= info->slotCount) {
                    Error(lineNo, Column(line, token.offset),
                        info ? std::string(info->name) + " takes " + std::to_string(info->slotCount) +
                                " positional parameter" + (info->slotCount == 1 ? "" : "s")
                             : "a type number takes named parameters only (pN=, sN=, bN=, next=)");
                    return;
                }
                // Only positional values advance the counter; named ones do not. If the first slot
                // is set by name and a bare value follows, that value goes to the first slot too
                // and is reported as given twice.
                const AdvSlot& slot = info->slots[positional++];
                if (!Assign(command, slot.kind, slot.index, slot.name, token, lineNo, line, set))
                    return;
                ++p;
            } else {
                // Only a stray '=' or ':' gets here, and both are one byte long, so the byte at
                // the offset is the whole token.
                Error(lineNo, Column(line, token.offset), "unexpected '" + std::string(1, line[token.offset]) + "'");
                return;
            }
        }

        // The named form is checked; the type-number form is taken as is.
        if (m_Set == AdvCommandSet::Flow && command.record.type == static_cast<int32_t>(FlowCommand::JumpIf) &&
            !command.generic)
            CheckCondition(command);

        // Labels keep an index, not a pointer, because the vector may move its elements as it
        // grows, and not an id, because ids are not settled before Resolve.
        const size_t index = m_Commands.size();
        for (const Target& pending : m_PendingLabels)
            m_Labels[pending.label] = index;
        m_PendingLabels.clear();
        m_Commands.push_back(std::move(command));
    }

    // The id a target stands for; false (with an error) for an unknown label.
    bool TargetId(const Target& target, uint32_t defaultId, uint32_t& id)
    {
        switch (target.kind) {
        case Target::Default:
            id = defaultId;
            return true;
        case Target::End:
            id = 0;
            return true;
        case Target::Id:
            id = target.id;
            return true;
        case Target::Label: {
            auto it = m_Labels.find(target.label);
            if (it == m_Labels.end()) {
                Error(target.line, target.column, "no label '" + target.label + "'");
                return false;
            }
            // Reads the final id, so this may run only after every command has got one.
            id = m_Commands[it->second].record.id;
            return true;
        }
        }
        return false;
    }

    void Resolve()
    {
        // Two passes are needed: links can point forwards, so all ids must be set before the first
        // link is read.
        for (size_t i = 0; i < m_Commands.size(); ++i) {
            Command& command = m_Commands[i];
            // Automatic ids run 1, 3, 4, 5 and so on, leaving out 2. They depend on position only:
            // with @id 10 on the second command, the third still gets 2 + 2 = 4.
            if (!command.explicitId)
                command.record.id = i == 0 ? 1 : static_cast<uint32_t>(i + 2);
            if (!command.explicitExtra) {
                // Unless the source says otherwise, the first extra number carries the source line
                // of the command.
                command.record.extra[0] = command.line;
                command.record.extra[1] = 0;
            }
        }
        for (size_t i = 0; i < m_Commands.size(); ++i) {
            Command& command = m_Commands[i];
            // Without a target a command leads to the one after it, by that command's real id,
            // explicit or not. The last command gets 0, the same as "end".
            const uint32_t following = i + 1 < m_Commands.size() ? m_Commands[i + 1].record.id : 0;
            // The results can be ignored: a failure has been counted by Error, and Run looks at
            // the count.
            TargetId(command.next, following, command.record.nextId);
            for (const auto& [b, target] : command.branches)
                TargetId(target, 0, command.record.branchId[b]);
        }
    }

    void Check()
    {
        std::unordered_map<uint32_t, uint32_t> firstLine;
        for (size_t i = 0; i < m_Commands.size(); ++i) {
            const Command& command = m_Commands[i];
            const CAdvCommand& r = command.record;
            auto [it, added] = firstLine.emplace(r.id, command.line);
            // Id 0 may repeat without a warning, since as a link target it stands for the end.
            if (!added && r.id != 0)
                Warning(command.line, command.column,
                    "id " + std::to_string(r.id) + " is also the id of the command on line " +
                        std::to_string(it->second) + "; lookups find that one");
            if (i == 0 && r.id == 1 && r.type != 0 && r.type != 1)
                Warning(command.line, command.column, "the first command is the start record (id 1), which never runs");
        }
    }

    void CheckCondition(const Command& command)
    {
        // Points at the condition string if there is one, otherwise at the command, as when the
        // parameter was left out.
        const uint32_t column = command.stringColumn[0] ? command.stringColumn[0] : command.column;
        const auto f = CCheckCondition::Inspect(command.record.sparam[0]);
        const uint32_t line = command.line;
        // The tests are mostly independent, so one condition can give several messages. Those up
        // to the missing operand are errors and stop the image; the last two are warnings.
        if (f.missingBracket)
            Error(line, column, "condition: \"VAR[\" or \"FLG[\" without a closing \"]\"");
        if (f.tooLong)
            Error(line, column, "condition longer than 1023 bytes (it is always false)");
        if (f.indexTooLong)
            Error(line, column, "condition: an index longer than 63 bytes (it is always false)");
        // Unbalanced parentheses hide the missing operand message, so that only the first of the
        // two is reported.
        if (f.unbalancedGroup)
            Error(line, column, "condition: unbalanced parentheses");
        else if (f.missingOperand)
            Error(line, column, std::string("condition: \"") + f.missingOperandToken + "\" lacks an operand");
        if (f.groupAfterComparison)
            Warning(line, column,
                "condition: a \"(\" right after \"==\", \"!=\" or \"<=\" does not group: the comparison takes only "
                "what stands before it");
        if (f.minusSign)
            Warning(line, column, "condition: a minus sign is ignored (numbers have no sign)");
    }

    const std::string& m_Source;
    std::vector<AdvcDiagnostic>& m_Diagnostics;
    size_t m_Errors = 0;
    // Views into m_Source, without line ends; they own no text.
    std::vector<std::string_view> m_Lines;
    AdvCommandSet m_Set = AdvCommandSet::Scene;
    // Stays UTF-8 until ReadHeader meets "shift_jis", so columns on the header line up to that
    // word are counted as UTF-8.
    Encoding m_Encoding = Encoding::Utf8;
    std::vector<Command> m_Commands;
    // Maps a label to its command's index in m_Commands.
    std::unordered_map<std::string, size_t> m_Labels;
    // Labels read since the last stored command, with their positions for the error in Run.
    std::vector<Target> m_PendingLabels;
};

} // namespace

// Returns true with the finished image, or false with an empty one. New messages are added to
// whatever diagnostics already holds, and a successful run may still add warnings.
bool CompileAdvSource(const std::string& source, std::vector<uint8_t>& image, std::vector<AdvcDiagnostic>& diagnostics)
{
    image.clear();
    Compiler compiler(source, diagnostics);
    if (!compiler.Run(image)) {
        image.clear();
        return false;
    }
    return true;
}

std::string FormatAdvcDiagnostic(const std::string& file, const AdvcDiagnostic& diagnostic)
{
    return file + ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ": " +
        (diagnostic.error ? "error: " : "warning: ") + diagnostic.message;
}
