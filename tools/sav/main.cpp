// sav: reads and writes value files (.sav) as JSON.
//   sav dump FILE VALUES STRINGS    prints {"values": [...], "strings": [...]}
//                                   (exit 1 when the file does not load)
//   sav write FILE VALUES STRINGS   saves the same JSON read from stdin
// VALUES and STRINGS give the store's shape; strings are UTF-8 in the JSON
// and code page 932 in the file. Host paths are UTF-8. FILE must be a
// regular file (for write, when it exists): anything else exits 1, and so
// does a read-only FILE for write.

#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/CValueFile.h"
#include "tools/sav/Json.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

constexpr int kUsageError = 64;

int Usage()
{
    std::fprintf(stderr, "usage: sav dump FILE VALUES STRINGS | sav write FILE VALUES STRINGS < json\n");
    return kUsageError;
}

bool ParseCount(const char* text, int32_t& count)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < 0 || v > 0x7FFFFFFF)
        return false;
    count = static_cast<int32_t>(v);
    return true;
}

// False, said on stderr, when the file is there and is not a regular file
// (a folder, a pipe, a device), or when it must be there and is not.
bool CheckFile(const std::string& file, bool mustExist)
{
    const std::string host = platform::ToHostPath(platform::FromHostArgument(file));
    std::error_code ec;
    const std::filesystem::file_status status = host.empty()
        ? std::filesystem::file_status(std::filesystem::file_type::not_found)
        : std::filesystem::status(host, ec);
    if (std::filesystem::is_regular_file(status))
        return true;
    if (status.type() == std::filesystem::file_type::not_found) {
        if (!mustExist)
            return true;
        std::fprintf(stderr, "sav: no such file: %s\n", file.c_str());
    } else if (ec) {
        std::fprintf(stderr, "sav: cannot reach %s: %s\n", file.c_str(), ec.message().c_str());
    } else {
        std::fprintf(stderr, "sav: not a regular file: %s\n", file.c_str());
    }
    return false;
}

void Shape(CValueFile& store, const std::string& file, int32_t values, int32_t strings)
{
    store.SetFileName(platform::FromHostArgument(file));
    store.SetValueCount(values);
    store.SetStringCount(strings);
    store.Clear();
}

int Dump(const std::string& file, int32_t values, int32_t strings)
{
    if (!CheckFile(file, true))
        return 1;
    CValueFile store;
    Shape(store, file, values, strings);
    if (!store.Load()) {
        std::fprintf(stderr, "sav: cannot load %s as %d values and %d strings\n", file.c_str(), values, strings);
        return 1;
    }
    std::string out = "{\"values\": [";
    for (int32_t i = 0; i < values; ++i)
        out += (i ? ", " : "") + std::to_string(store.Value(i));
    out += "], \"strings\": [";
    for (int32_t i = 0; i < strings; ++i)
        out += (i ? ", " : "") + JsonQuote(platform::Cp932ToUtf8(store.String(i)));
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Write(const std::string& file, int32_t values, int32_t strings)
{
    if (!CheckFile(file, false))
        return 1;
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
        std::fprintf(stderr, "sav: cannot read the standard input\n");
        return 1;
    }
    JsonValue root;
    std::string error;
    if (!ParseJson(text, root, error)) {
        std::fprintf(stderr, "sav: bad JSON: %s\n", error.c_str());
        return 1;
    }
    if (root.kind != JsonValue::Kind::Object) {
        std::fprintf(stderr, "sav: the JSON must be an object\n");
        return 1;
    }
    const JsonValue* v = root.members.count("values") ? &root.members["values"] : nullptr;
    const JsonValue* s = root.members.count("strings") ? &root.members["strings"] : nullptr;
    if (!v || !s || v->kind != JsonValue::Kind::Array || s->kind != JsonValue::Kind::Array) {
        std::fprintf(stderr, "sav: the JSON needs the arrays \"values\" and \"strings\"\n");
        return 1;
    }
    if (v->items.size() != static_cast<size_t>(values) || s->items.size() != static_cast<size_t>(strings)) {
        std::fprintf(stderr, "sav: the JSON holds %zu values and %zu strings, the shape is %d and %d\n",
            v->items.size(), s->items.size(), values, strings);
        return 1;
    }
    CValueFile store;
    Shape(store, file, values, strings);
    for (int32_t i = 0; i < values; ++i) {
        const JsonValue& item = v->items[i];
        if (item.kind != JsonValue::Kind::Number || !item.isInteger || item.integer < INT32_MIN ||
            item.integer > INT32_MAX) {
            std::fprintf(stderr, "sav: value %d is not a 32-bit integer\n", i);
            return 1;
        }
        store.Value(i) = static_cast<int32_t>(item.integer);
    }
    for (int32_t i = 0; i < strings; ++i) {
        const JsonValue& item = s->items[i];
        if (item.kind != JsonValue::Kind::String) {
            std::fprintf(stderr, "sav: string %d is not a string\n", i);
            return 1;
        }
        std::string cp932 = platform::Utf8ToCp932(item.text);
        if (cp932.find('\0') != std::string::npos) {
            std::fprintf(stderr, "sav: string %d holds a zero character\n", i);
            return 1;
        }
        store.String(i) = cp932;
    }
    if (!store.Save()) {
        std::fprintf(stderr, "sav: cannot save %s (read-only, or its folder cannot be written)\n", file.c_str());
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv)
{
    if (argc != 5)
        return Usage();
    std::string command = argv[1];
    int32_t values = 0, strings = 0;
    if (!ParseCount(argv[3], values) || !ParseCount(argv[4], strings))
        return Usage();
    if (command == "dump")
        return Dump(argv[2], values, strings);
    if (command == "write")
        return Write(argv[2], values, strings);
    return Usage();
}

} // namespace

// No exception leaves: whatever escapes a command is said and exits 1.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sav: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "sav: unexpected failure\n");
    }
    return 1;
}
