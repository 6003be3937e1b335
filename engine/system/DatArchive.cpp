/*
 * Finds, builds and lists .dat archives and reports broken entries in a message box.
 * LocateDatArchive climbs from a path to the nearest folder that has an archive. The builders pack
 * each file with PackDatStream and write sizes and offsets around the streams, while
 * ListDatArchive reads back only the names of a folder archive's table. The one piece of shared
 * state is the owner query, which the two error boxes use through ShowBox.
 */
#include "engine/system/DatArchive.h"

#include "engine/platform/MessageBox.h"
#include "engine/system/CFile.h"
#include "engine/system/CLZSSEncoder.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/StringUtil.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Atomic, since one thread may install a query while another is showing a box.
std::atomic<DatOwnerQuery> s_OwnerQuery{nullptr};

// "ファイルの読み込みに失敗しました。データ破損の可能性があります。" and
// "お手数ですが、一旦ゲームを終了して頂き、再度ゲームのインストールを行って下さい。"
// in code page 932.
constexpr char kFailedLine[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e"
                               "\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\x83\x66\x81\x5b\x83\x5e\x94\x6a"
                               "\x91\xb9\x82\xcc\x89\xc2\x94\x5c\x90\xab\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81"
                               "\x42";
constexpr char kAdviceLine[] = "\x82\xa8\x8e\xe8\x90\x94\x82\xc5\x82\xb7\x82\xaa\x81\x41\x88\xea\x92\x55\x83\x51\x81"
                               "\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x92\xb8\x82\xab\x81\x41\x8d\xc4"
                               "\x93\x78\x83\x51\x81\x5b\x83\x80\x82\xcc\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83"
                               "\x8b\x82\xf0\x8d\x73\x82\xc1\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42";
// "ゲーム内部エラー"
constexpr char kCaption[] = "\x83\x51\x81\x5b\x83\x80\x93\xe0\x95\x94\x83\x47\x83\x89\x81\x5b";

void ShowBox(const char* tag, const std::string& path)
{
    // Loaded once, so that the test and the call use the same pointer even if the query is
    // replaced in between.
    DatOwnerQuery query = s_OwnerQuery.load();
    HWND owner = query ? query() : nullptr;
    std::string text = std::string(tag) + "\n" + kFailedLine + "\n" + kAdviceLine + "\n[" + path + "]";
    platform::MessageBox(owner, text, kCaption, MB_OK | MB_ICONERROR);
}

// Lowest byte first on any machine: 0x00000102 is appended as 02 01 00 00.
void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A zero byte inside the name would end it early for ListDatArchive, and the length limit leaves
// room for one zero after it.
bool ValidName(const std::string& name)
{
    return !name.empty() && name.size() <= kDatMaxNameLength && name.find('\0') == std::string::npos;
}

} // namespace

bool LocateDatArchive(const std::string& path, std::string& archive, std::string& entry)
{
    std::string full = MakeFullPath(path);
    std::string cur = full;
    for (;;) {
        std::string folder = ParentDirectory(cur);
        // A path that is its own parent has nothing above it, so the walk ends here.
        if (folder == cur)
            return false;
        std::string candidate = folder + ".dat";
        if (FileExists(candidate)) {
            archive = candidate;
            // The extra 1 skips the separator: with folder C:\Game\bg, the path C:\Game\bg\a.bmp
            // gives the entry a.bmp.
            entry = folder.size() + 1 <= full.size() ? full.substr(folder.size() + 1) : std::string();
            return true;
        }
        // The candidate lies beside the folder, so its parent is the next folder out: after
        // C:\Game\bg.dat comes C:\Game.dat.
        cur = candidate;
    }
}

DatOwnerQuery SetDatOwnerQuery(DatOwnerQuery query)
{
    return s_OwnerQuery.exchange(query);
}

void ShowDatReadError(const std::string& path)
{
    ShowBox("[ReadError]", path);
}

void ShowDatDecodeError(const std::string& path)
{
    ShowBox("[DecodeError]", path);
}

bool PackDatStream(const std::vector<uint8_t>& data, std::vector<uint8_t>& out)
{
    out.clear();
    if (data.size() > CLZSSEncoder::kMaxInput)
        return false;
    if (data.size() > 16) {
        auto encoder = std::make_unique<CLZSSEncoder>();
        int32_t n = encoder->Encode(data.data(), static_cast<uint32_t>(data.size()));
        if (n <= 0)
            return false;
        out.assign(encoder->GetOutput(), encoder->GetOutput() + n);
        return true;
    }
    if (data.empty()) {
        out.push_back(0);
        return true;
    }
    // Groups of up to eight literals, each after a flag byte with one set bit per literal. Ten
    // bytes become FF, eight bytes, 03 and two bytes, twelve in all.
    for (size_t i = 0; i < data.size(); i += 8) {
        size_t n = data.size() - i < 8 ? data.size() - i : 8;
        out.push_back(static_cast<uint8_t>((1u << n) - 1));
        out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(i), data.begin() + static_cast<ptrdiff_t>(i + n));
    }
    return true;
}

bool BuildDatArchive(const std::vector<DatEntry>& entries, std::vector<uint8_t>& out)
{
    out.clear();
    // Every stream is packed first, because the table stands before the data and needs the packed
    // sizes.
    std::vector<std::vector<uint8_t>> streams(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!ValidName(entries[i].name) || entries[i].data.size() > 0xFFFFFFFFull ||
            !PackDatStream(entries[i].data, streams[i]))
            return false;
    }
    // The data starts after the table and its end record: for two entries at 3 * 140 = 420.
    uint64_t offset = static_cast<uint64_t>(entries.size() + 1) * kDatRecordSize;
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t name[kDatNameField] = {};
        std::memcpy(name, entries[i].name.data(), entries[i].name.size());
        out.insert(out.end(), name, name + kDatNameField);
        // Tests the end of the stream, not only its start. A false return here can leave part of
        // the table in out.
        if (offset + streams[i].size() > 0xFFFFFFFFull)
            return false;
        AppendU32(out, static_cast<uint32_t>(entries[i].data.size()) ^ kDatMask);
        AppendU32(out, static_cast<uint32_t>(streams[i].size()) ^ kDatMask);
        AppendU32(out, static_cast<uint32_t>(offset) ^ kDatMask);
        offset += streams[i].size();
    }
    // The end record is written without the mask; a masked zero would be stored as kDatMask and
    // not be recognised as the end.
    out.insert(out.end(), kDatRecordSize, 0);
    for (const std::vector<uint8_t>& stream : streams)
        out.insert(out.end(), stream.begin(), stream.end());
    return true;
}

bool BuildSingleDat(const std::vector<uint8_t>& data, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> stream;
    out.clear();
    if (data.size() > 0xFFFFFFFFull || !PackDatStream(data, stream))
        return false;
    // Unlike the numbers in a folder archive's table, this size is stored unmasked.
    AppendU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), stream.begin(), stream.end());
    return true;
}

bool ListDatArchive(const std::string& archive, std::vector<std::string>& names)
{
    names.clear();
    CNormalFile file;
    if (file.Load(archive) != 1)
        return false;
    for (;;) {
        uint8_t record[kDatRecordSize];
        if (file.Read(record, kDatRecordSize, 1) != 1)
            return false;
        static const uint8_t kEnd[12] = {};
        // Compares the stored bytes before any unmasking, and ignores the name field.
        if (std::memcmp(record + kDatNameField, kEnd, sizeof(kEnd)) == 0)
            return true;
        const void* zero = std::memchr(record, 0, kDatNameField);
        size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - record) : kDatNameField;
        names.emplace_back(reinterpret_cast<const char*>(record), n);
    }
}
