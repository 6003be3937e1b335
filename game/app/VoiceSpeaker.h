#pragma once

#include <cstdint>
#include <string>

// The speaker of a voice file, from the first three characters of its name
// or of what follows a leading "voice\" (compared exactly, case included):
// 0 "atu", 1 "kon", 2 "ser", 3 "rui"; -1 for any other name.
int32_t GetVoiceSpeakerIndex(const std::string& voiceFile);

// The voice group volume for a voice file, settings percent: voiceVolume
// (settings entry 8) scaled by the speaker's own percent (entries 9 to 12),
// truncated; voiceVolume itself for a file of no speaker.
int32_t GetSpeakerVoiceVolume(int32_t voiceVolume, const int32_t speakerPercent[4], const std::string& voiceFile);
