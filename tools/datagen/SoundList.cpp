/*
 * Reads the sound list, one line at a time, into sounds and the speakers that voices refer to.
 * ParseSoundLine checks a single line and fills at most one of its two results; ParseSoundList
 * numbers the lines, gathers the errors and checks what spans several lines, namely duplicates and
 * missing speakers. Notes and chords are turned into frequencies by shared helpers, and the parser
 * calls the same functions to find out whether a note or chord is valid.
 */
#include "tools/datagen/SoundList.h"

#include "engine/platform/TextEncoding.h"
#include "tools/datagen/PictureList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

bool ParseInt(const std::string& text, int32_t low, int32_t high, int32_t& out)
{
    // Digits only, so signs and spaces are refused, and the limit of six keeps stoi from
    // overflowing. out is written even when the range test then fails.
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return false;
    out = std::stoi(text);
    return out >= low && out <= high;
}

// "key=value" parameters: false when a parameter is not of that form.
bool KeyValue(const std::string& field, std::string& key, std::string& value)
{
    // Splits at the first '=', so a value may hold more of them. An empty value passes here and is
    // left for the caller to judge.
    const size_t eq = field.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    key = field.substr(0, eq);
    value = field.substr(eq + 1);
    return true;
}

// The semitone of a note letter with its sharps and flats, from position i;
// -1000 when there is no letter.
int32_t Semitone(const std::string& text, size_t& i)
{
    // Semitones above C, indexed from A. Accidentals may push the result outside 0..11, as "Cb"
    // gives -1.
    static const int32_t kLetters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (i >= text.size() || text[i] < 'A' || text[i] > 'G')
        return -1000;
    int32_t semitone = kLetters[text[i] - 'A'];
    // i is left on the first character after the note for the caller to go on from: "F#m" gives 6
    // and leaves "m", "Bb" gives 10 and leaves nothing.
    ++i;
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    return semitone;
}

// Equal temperament from A4 = 440 Hz: 440 * 2^(n / 12), by repeated
// multiplication so that every machine gives the same value.
double Frequency(int32_t semitonesFromA4)
{
    static const double kSemitone = 1.0594630943592952646; // 2^(1/12)
    double f = 440.0;
    for (int32_t n = 0; n < semitonesFromA4; ++n)
        f *= kSemitone;
    for (int32_t n = 0; n > semitonesFromA4; --n)
        f /= kSemitone;
    return f;
}

} // namespace

bool SoundEntry::IsOgg() const
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
}

double NoteFrequency(const std::string& note)
{
    size_t i = 0;
    const int32_t semitone = Semitone(note, i);
    int32_t octave = 0;
    // What follows the letter must be just an octave of 0..9. The result 0 can stand for failure
    // because no real note has that frequency.
    if (semitone == -1000 || !ParseInt(note.substr(i), 0, 9, octave))
        return 0;
    // Octaves start at C and A lies 9 semitones above it, hence the - 9: A4 gives 0 and 440 Hz, E6
    // gives 24 + 4 - 9 = 19 and about 1318.5 Hz.
    return Frequency((octave - 4) * 12 + semitone - 9);
}

std::vector<double> ChordFrequencies(const std::string& chord, int32_t octave)
{
    size_t i = 0;
    const int32_t root = Semitone(chord, i);
    if (root == -1000)
        return {};
    // The rest must match one of the known qualities exactly; an empty result means the chord is
    // not valid. "Am" in octave 4 has root 9 and steps 0, 3, 7, which gives about 440, 523.3 and
    // 659.3 Hz.
    const std::string quality = chord.substr(i);
    std::vector<int32_t> steps;
    if (quality.empty())
        steps = {0, 4, 7};
    else if (quality == "m")
        steps = {0, 3, 7};
    else if (quality == "7")
        steps = {0, 4, 7, 10};
    else if (quality == "m7")
        steps = {0, 3, 7, 10};
    else if (quality == "maj7")
        steps = {0, 4, 7, 11};
    else
        return {};
    std::vector<double> out;
    for (int32_t step : steps)
        out.push_back(Frequency((octave - 4) * 12 + root + step - 9));
    return out;
}

bool ParseSoundLine(const std::string& line, SoundEntry& sound, SpeakerEntry& speaker, std::string& error)
{
    // Both results are reset first, so a blank or comment line returns true with both names empty,
    // and the caller tells the line's type by which name is set.
    sound = SoundEntry{};
    speaker = SpeakerEntry{};
    std::vector<std::string> fields = SplitFields(line);
    if (fields.empty() || fields[0][0] == '#')
        return true;
    if (fields[0] == "speaker") {
        if (fields.size() < 2 || fields[1].size() != 3 || !std::all_of(fields[1].begin(), fields[1].end(), ::islower)) {
            error = "a speaker is named by three lower-case letters";
            return false;
        }
        speaker.name = fields[1];
        for (size_t i = 2; i < fields.size(); ++i) {
            std::string key, value;
            bool ok = KeyValue(fields[i], key, value);
            if (ok && key == "pitch")
                ok = ParseInt(value, 0, 99, speaker.pitch);
            else if (ok && key == "speed")
                ok = ParseInt(value, 80, 450, speaker.speed);
            else if (ok && key == "variant")
                ok = !value.empty() && std::all_of(value.begin(), value.end(), ::isalnum);
            else
                ok = false;
            if (!ok) {
                error = "speaker parameter \"" + fields[i] + "\": pitch=0..99, speed=80..450 or variant=NAME";
                return false;
            }
            // The numbers were stored by ParseInt while being checked; the variant is stored only
            // here, once it has passed. A parameter given twice keeps its last value.
            if (key == "variant")
                speaker.variant = value;
        }
        return true;
    }
    if (fields.size() < 3) {
        error = "expected NAME LENGTH KIND PARAMETERS";
        return false;
    }
    const auto endsIn = [&](const char* extension) {
        return fields[0].size() > 4 && fields[0].compare(fields[0].size() - 4, 4, extension) == 0;
    };
    if (!endsIn(".ogg") && !endsIn(".wav")) {
        error = "name \"" + fields[0] + "\" ends neither in .ogg nor in .wav";
        return false;
    }
    if (!CheckDataName(fields[0], endsIn(".ogg") ? ".ogg" : ".wav", error))
        return false;
    sound.name = fields[0];
    sound.kind = fields[2];
    if (sound.kind == "voice") {
        // Split again with a limit, since a reading may contain spaces: the fifth field takes the
        // whole rest of the line.
        fields = SplitFields(line, 5);
        if (fields[1] != "-" || fields.size() < 5) {
            error = "a voice is NAME - voice SPEAKER READING";
            return false;
        }
        std::string converted;
        // The conversion is only a test. The reading is kept in UTF-8 and the converted text is
        // dropped.
        if (!platform::Utf8ToCp932Exact(fields[4], converted)) {
            error = "reading \"" + fields[4] + "\" has a character code page 932 cannot hold";
            return false;
        }
        sound.parameters = {fields[3], fields[4]};
        return true;
    }
    char* end = nullptr;
    sound.seconds = std::strtod(fields[1].c_str(), &end);
    // *end refuses trailing text such as "2s". The range is written as a negated test so that
    // "nan", which strtod accepts, fails too: any comparison with it is false.
    if (fields[1].empty() || *end || !(sound.seconds >= 0.01 && sound.seconds <= 600)) {
        error = "length \"" + fields[1] + "\" is not 0.01..600 seconds";
        return false;
    }
    sound.parameters.assign(fields.begin() + 3, fields.end());
    if (sound.kind == "chords") {
        int chords = 0;
        for (const std::string& p : sound.parameters) {
            std::string key, value;
            int32_t tempo = 0;
            if (KeyValue(p, key, value)) {
                if (key != "tempo" || !ParseInt(value, 30, 240, tempo)) {
                    error = "chords parameter \"" + p + "\": tempo=30..240";
                    return false;
                }
            } else if (ChordFrequencies(p, 4).empty()) {
                error = "\"" + p + "\" is not a chord (C, Am, G7, Dm7, Fmaj7, F#m, Bb)";
                return false;
            } else {
                ++chords;
            }
        }
        // Tempo settings are not counted, so a line with a tempo alone is refused.
        if (!chords) {
            error = "chords needs at least one chord";
            return false;
        }
    } else if (sound.kind == "chime") {
        if (sound.parameters.size() != 1 || NoteFrequency(sound.parameters[0]) == 0) {
            error = "chime needs one note (such as E6)";
            return false;
        }
    } else if (sound.kind == "click" || sound.kind == "swell") {
        if (!sound.parameters.empty()) {
            error = sound.kind + " takes no parameters";
            return false;
        }
    } else {
        error = "unknown kind \"" + sound.kind + "\" (chords, chime, click, swell, voice)";
        return false;
    }
    return true;
}

// sounds and speakers are cleared but errors is only added to, so it must come in empty for the
// result to speak for this list alone. A bad line does not stop the parse; one call reports the
// errors of all lines.
bool ParseSoundList(const std::string& text, std::vector<SoundEntry>& sounds,
    std::map<std::string, SpeakerEntry>& speakers, std::vector<std::string>& errors)
{
    sounds.clear();
    speakers.clear();
    std::map<std::string, int32_t> seen;
    int32_t number = 0;
    size_t start = 0;
    // <= lets the empty piece after a final newline through as one more blank line; the test for
    // npos below then ends the loop.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++number;
        SoundEntry sound;
        SpeakerEntry speaker;
        std::string error;
        if (!ParseSoundLine(line, sound, speaker, error)) {
            errors.push_back(std::to_string(number) + ": " + error);
        } else if (!speaker.name.empty()) {
            if (!speakers.emplace(speaker.name, speaker).second)
                errors.push_back(std::to_string(number) + ": speaker " + speaker.name + " given twice");
        } else if (!sound.name.empty()) {
            sound.line = number;
            std::string lower = sound.name;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            // Names are compared in lower case. The first entry wins; a repeat is reported with
            // the line of the first and not added.
            const auto [it, added] = seen.emplace(lower, number);
            if (!added)
                errors.push_back(
                    std::to_string(number) + ": " + sound.name + " is already on line " + std::to_string(it->second));
            else
                sounds.push_back(sound);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Done after the whole list is read, so a speaker line may stand below the voices that use it.
    // For a voice, parameters[0] is the speaker's name.
    for (const SoundEntry& sound : sounds)
        if (sound.kind == "voice" && !speakers.count(sound.parameters[0]))
            errors.push_back(std::to_string(sound.line) + ": no speaker line for " + sound.parameters[0]);
    return errors.empty();
}
