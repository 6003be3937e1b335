/*
 * Finds a voice file's speaker from a three-letter prefix, at the start of the name or right after
 * the voice folder, and scales the voice volume by that speaker's percentage.
 */
#include "game/app/VoiceSpeaker.h"

namespace {

constexpr const char* kPrefixes[4] = {"atu", "kon", "ser", "rui"};
constexpr char kVoiceFolder[] = "voice\\";
constexpr size_t kVoiceFolderLength = sizeof kVoiceFolder - 1;

int32_t PrefixAt(const std::string& name, size_t at)
{
    for (int32_t i = 0; i < 4; ++i) {
        if (name.compare(at, 3, kPrefixes[i]) == 0)
            return i;
    }
    return -1;
}

} // namespace

int32_t GetVoiceSpeakerIndex(const std::string& voiceFile)
{
    if (voiceFile.size() >= 3) {
        const int32_t speaker = PrefixAt(voiceFile, 0);
        if (speaker >= 0)
            return speaker;
    }
    // The length is checked first because compare throws when its start lies past the end of the
    // string.
    if (voiceFile.size() >= kVoiceFolderLength + 3 && voiceFile.compare(0, kVoiceFolderLength, kVoiceFolder) == 0)
        return PrefixAt(voiceFile, kVoiceFolderLength);
    return -1;
}

int32_t GetSpeakerVoiceVolume(int32_t voiceVolume, const int32_t speakerPercent[4], const std::string& voiceFile)
{
    const int32_t speaker = GetVoiceSpeakerIndex(voiceFile);
    if (speaker < 0)
        return voiceVolume;
    // Multiplied in 64 bits so the product cannot overflow; 80 at 50 percent gives 4000 / 100 =
    // 40.
    return static_cast<int32_t>(static_cast<int64_t>(voiceVolume) * speakerPercent[speaker] / 100);
}
