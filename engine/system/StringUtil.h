#pragma once

#include <cstdint>
#include <string>

// Text and path helpers over Shift-JIS (code page 932) byte strings. Every
// scan is double-byte aware: a lead byte takes the next byte with it, and
// that byte is never read as a slash, backslash, colon, space or letter.

bool IsShiftJisLeadByte(uint8_t b);

std::string ToLowerShiftJis(const std::string& s);
std::string ToUpperShiftJis(const std::string& s);
std::string SlashesToBackslashes(const std::string& s);
std::string BackslashesToSlashes(const std::string& s);
// Removes a backslash that follows a backslash, except as the second byte
// (a leading network pair survives).
std::string CollapseBackslashes(const std::string& s);
std::string RemoveSpaces(const std::string& s);
std::string RemoveTabs(const std::string& s);
std::string RemoveCarriageReturns(const std::string& s);
int32_t StringToInt(const std::string& s);
std::string IntToString(int32_t n);

bool IsAbsolutePath(const std::string& path);
// Paths inside the engine use '\' and full paths start with "C:" (the root).
std::string MakeFullPath(const std::string& path);
std::string ParentDirectory(const std::string& path);
void SplitFileName(const std::string& path, std::string& base, std::string& ext);
void SplitDirectory(const std::string& path, std::string& folder, std::string& file);
bool CreateDirectoryTree(const std::string& path);
bool CreateDirectoryIfNamed(const std::string& path);
// The drive and folders of the running program's file, without a trailing
// backslash ("C:\Game" for C:\Game\game); empty when it cannot be read.
std::string GetModuleDirectory();
// The folder for temporary files, with its trailing backslash ("C:\tmp\").
std::string GetTempDirectory();

// The local date and time now (platform::GetLocalDateTime): month 1..12, day
// 1..31, hour 0..23; false leaves the outputs as they were.
bool GetLocalDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second);
