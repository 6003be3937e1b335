#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One line of the sound list (data/sounds.txt, described in docs/data.md):
//   NAME  LENGTH  KIND  PARAMETERS...
// NAME is the path the game asks for (".ogg" for Ogg Vorbis, ".wav" for
// RIFF WAVE), LENGTH seconds ("-" for a voice, whose length is the
// speech's), KIND the tone:
//   chords CHORD... [tempo=BPM]   a music loop over the chords
//   chime NOTE                    a struck bell
//   click                         a short tick
//   swell                         a soft rising rush
//   voice SPEAKER READING         a spoken line, READING in kana
// and a speaker line gives espeak-ng's settings for a speaker:
//   speaker NAME pitch=0..99 speed=WPM variant=NAME
struct SoundEntry {
    std::string name;
    double seconds = 0;
    std::string kind;
    std::vector<std::string> parameters; // for voice: the speaker, then the reading
    int32_t line = 0;

    bool IsOgg() const;
};

struct SpeakerEntry {
    std::string name;
    int32_t pitch = 50;
    int32_t speed = 160;
    std::string variant; // espeak-ng voice variant, "" for none
};

// One line; false with a message on an error. Blank and '#' lines give true
// with both names empty.
bool ParseSoundLine(const std::string& line, SoundEntry& sound, SpeakerEntry& speaker, std::string& error);

// The whole list; errors as "LINE: message". Sound names are unique
// regardless of letter case, every voice names a speaker of the list.
bool ParseSoundList(const std::string& text, std::vector<SoundEntry>& sounds,
    std::map<std::string, SpeakerEntry>& speakers, std::vector<std::string>& errors);

// A note name ("C4", "F#5", "Bb3") as a frequency in Hz; 0 when not a note.
double NoteFrequency(const std::string& note);
// The notes of a chord name ("C", "Am", "F#m", "G7", "Bb") in the octave
// above octave: root, third, fifth and the seventh when named; empty when
// not a chord.
std::vector<double> ChordFrequencies(const std::string& chord, int32_t octave);
