#pragma once

#include <string>

namespace platform {
struct NamedMutex;
}

// A named mutex owned for the life of the program; its name is the module
// path with backslashes turned into slashes (Shift-JIS aware), so copies of
// one program file share it and copies at other paths do not.
class CSingleInstanceMutex {
public:
    CSingleInstanceMutex();
    CSingleInstanceMutex(const CSingleInstanceMutex&) = delete;
    CSingleInstanceMutex& operator=(const CSingleInstanceMutex&) = delete;
    virtual ~CSingleInstanceMutex();

    void Create();
    // False when another instance holds the mutex; true also when the mutex
    // could not be made at all.
    bool IsFirstInstance() const { return first; }
    void Close();

    // The name used for the running program.
    static std::string GetMutexName();

private:
    platform::NamedMutex* handle = nullptr;
    bool first = false;
};
