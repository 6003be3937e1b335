/*
 * Carries out scene-script commands on the owning scene: its stage, sound channels, message panel,
 * window and game store. Create picks a handler by type, the handler's Execute passes the record
 * to _Run, and _Run either does the work in its switch or hands over to _Message, _Transition or
 * _Sound. The result tells the script runner to go on (kContinue) or to give up control (kYield).
 * Picture commands only prepare the stage; a transition command commits it to the screen. The
 * handlers keep no state between commands, so what lasts is in the owner and its store.
 */
#include "game/story/CAdvCommandSetB.h"

#include "engine/adv/core/AdvCommandTable.h"
#include "engine/graphics/CImageFile.h"
#include "engine/pixel/CRuleMask.h"
#include "game/app/CGameApp.h"
#include "game/story/CAdvScene.h"
#include "game/story/CMessageScene.h"
#include "game/story/StoryVariables.h"

#include <algorithm>
#include <limits>

namespace {

// Music uses channels 0 to 9 and sound effects 10 to 19, so the voice on 20 is out of reach of the
// stops for a single group.
constexpr int32_t kVoiceChannel = 20;
constexpr uint32_t kStopEverythingFadeMs = 300;
constexpr int32_t kFlashFrames = 3;
// Four frames more than the fader is given, so the script resumes only after the flash's own count
// has run out.
constexpr int32_t kFlashWaitFrames = 7;
// Index in the settings store. Zero there makes a shake do nothing and a transition commit at
// once.
constexpr int32_t kSettingsEffects = 1;

// Decodes the picture: a file that is there but is no picture counts as
// not loading. The stage decodes it again at the next commit.
bool PictureLoads(const std::string& path)
{
    CImageFile image;
    return image.Open(path);
}

} // namespace

// Every handler points back to this set, so the set must stay at its address while handlers are in
// use.
CAdvCommandSetB::CAdvCommandSetB()
{
    for (int32_t t = 0; t < kTypeCount; ++t) {
        m_Handlers[t].set = this;
        m_Handlers[t].type = t;
    }
    // A negative type is how _Run recognises a record from outside the table: type 35 gets this
    // handler, is reported with its own number and then runs as 0.
    m_Unknown.set = this;
    m_Unknown.type = -1;
}

CAdvCommandSetB::~CAdvCommandSetB() = default;

// Never null. The pointer leads into the set and is shared by all records of that type: 29 gives
// the last table entry, 30 gives m_Unknown.
IAdvTranslator* CAdvCommandSetB::Create(int32_t type)
{
    if (type < 0 || type >= kTypeCount)
        return &m_Unknown;
    return &m_Handlers[type];
}

void CAdvCommandSetB::Release(IAdvTranslator*)
{
}

int32_t CAdvCommandSetB::FramesFor(int32_t fps, int32_t ms)
{
    if (ms <= 0 || fps <= 0)
        return 0;
    // The product is taken in 64 bits, since 60 fps times 40000000 ms already exceeds 32 bits. 250
    // ms at 60 fps gives 15 frames; 10 ms gives 600 / 1000, which is 0.
    const int64_t frames = int64_t(fps) * int64_t(ms) / 1000;
    // The quotient exceeds ms when fps is above 1000, so it can still be too large for the return
    // type.
    return int32_t(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
}

int32_t CAdvCommandSetB::CHandler::Execute(CAdvCommand& record)
{
    return set->_Run(type, record);
}

// The file flag chooses between the two kinds of diagnostic. Without an owner there is no one to
// report to and the message is dropped.
void CAdvCommandSetB::_Report(const CAdvCommand& record, bool file, const std::string& what)
{
    if (!m_Owner)
        return;
    CAdvCommandControl* script = m_Owner->GetSceneScript();
    m_Owner->Report(file ? IScriptMonitor::Diagnostic::FileRefused : IScriptMonitor::Diagnostic::NoTranslator,
        script ? script->GetFileName() : std::string(), &record, what);
}

// _Message and _Transition call this themselves, so _Run must not call it for them; _Sound does
// not, so its case in _Run does.
void CAdvCommandSetB::_Prologue(const CAdvCommand& record)
{
    // Tool mode stays off: nothing is written to a tool's block.
    if (m_Owner)
        m_Owner->GetReadText().SetRead(record.id, true);
}

int32_t CAdvCommandSetB::_Run(int32_t type, CAdvCommand& record)
{
    // Recorded before an unknown type is replaced by 0, so the recorder receives the type the
    // script really holds.
    if (m_Owner && m_Owner->GetRecord().IsOn()) {
        CAdvCommandControl* script = m_Owner->GetSceneScript();
        m_Owner->GetRecord().OnCommand(
            script ? script->GetFileName() : std::string(), record.id, record.type, record.extra[0]);
    }
    if (type < 0) {
        _Report(record, false, "type " + std::to_string(record.type) + " runs as 0");
        type = 0;
    }
    // Past this test the owner, the application and the picture control are there and are used
    // unchecked below. The message scene and the sound control may still be null and are tested
    // where used.
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    CAdvPictureControl* picture = m_Owner ? m_Owner->GetPictureControl() : nullptr;
    if (!app || !picture) {
        _Prologue(record);
        // Decides by number whether a script without a stage yields. A command whose return value
        // changes in the switch needs its number looked at here too.
        return (type == 2 || type == 12 || type == 13 || type >= 25) ? IAdvTranslator::kYield
                                                                     : IAdvTranslator::kContinue;
    }
    CValueFile& game = app->GetGameStore();
    CMessageScene* messages = m_Owner->GetMessageScene();

    switch (static_cast<SceneCommand>(type)) {
    case SceneCommand::Nop:
    case SceneCommand::Start:
        _Prologue(record);
        return IAdvTranslator::kContinue;
    case SceneCommand::Message:
        _Message(record);
        return IAdvTranslator::kYield;
    case SceneCommand::ShowWindow:
        _Prologue(record);
        m_Owner->GetWindow().Show();
        game.Value(story::kGameIntWindowShown) = 1;
        return IAdvTranslator::kContinue;
    case SceneCommand::HideWindow:
        _Prologue(record);
        m_Owner->GetWindow().Hide();
        game.Value(story::kGameIntWindowShown) = 0;
        return IAdvTranslator::kContinue;
    case SceneCommand::Background:
    case SceneCommand::Background2:
        _Prologue(record);
        // The test only decides whether to report. ShowPicture runs either way, so the store keeps
        // the name the script gave.
        if (!PictureLoads(record.sparam[0]))
            _Report(record, true, "picture \"" + record.sparam[0] + "\" does not load");
        picture->ShowPicture(0, record.sparam[0]);
        return IAdvTranslator::kContinue;
    case SceneCommand::ClearBackground:
        _Prologue(record);
        picture->RemovePicture(0);
        return IAdvTranslator::kContinue;
    case SceneCommand::Character: {
        _Prologue(record);
        // Positions 0 to 2 become slots 1 to 3. Without the range check, position -1 would become
        // slot 0 and replace the background.
        const int32_t position = record.param[0];
        if (position < 0 || position > 2) {
            _Report(record, false, "character position " + std::to_string(position) + " outside 0-2");
            return IAdvTranslator::kContinue;
        }
        if (!PictureLoads(record.sparam[0]))
            _Report(record, true, "picture \"" + record.sparam[0] + "\" does not load");
        if (record.param[1] != 0)
            picture->ShowPictureAlt(position + 1, record.sparam[0]);
        else
            picture->ShowPicture(position + 1, record.sparam[0]);
        return IAdvTranslator::kContinue;
    }
    case SceneCommand::ClearCharacter: {
        _Prologue(record);
        const int32_t position = record.param[0];
        if (position < 0 || position > 2)
            _Report(record, false, "character position " + std::to_string(position) + " outside 0-2");
        else
            picture->RemovePicture(position + 1);
        return IAdvTranslator::kContinue;
    }
    case SceneCommand::ClearCharacters:
        _Prologue(record);
        picture->RemoveCharacters();
        return IAdvTranslator::kContinue;
    case SceneCommand::ClearAll:
        _Prologue(record);
        picture->RemoveAll();
        return IAdvTranslator::kContinue;
    case SceneCommand::Transition:
        _Transition(record);
        return IAdvTranslator::kYield;
    case SceneCommand::FrameBreak:
        // The yield is the whole effect: the script stops here for this turn.
        _Prologue(record);
        return IAdvTranslator::kYield;
    case SceneCommand::Wait:
        _Prologue(record);
        // Sets the owner's wait counter; 1500 ms at 60 fps makes 90. A time of zero leaves no
        // frames to wait, but the command still yields.
        m_Owner->WaitFrames() = FramesFor(app->GetFrameTimer().GetFPS(), record.param[0]);
        return IAdvTranslator::kYield;
    case SceneCommand::Flash:
        _Prologue(record);
        app->GetFader().Start(-1, kFlashFrames);
        m_Owner->WaitFrames() = kFlashWaitFrames;
        return IAdvTranslator::kYield;
    case SceneCommand::Shake:
        // With effects off the store, the read mark and the layer are all left alone, yet the
        // command yields as usual.
        if (app->GetSettings().Value(kSettingsEffects) != 0) {
            // The parameter shares one int with the running flag. CAdvScene::RestoreAfterLoad
            // tests the flag and takes the low 16 bits as the parameter, so both must be stored
            // together.
            game.Value(story::kGameIntShake) = record.param[0] | story::kShakeRunning;
            _Prologue(record);
            if (messages)
                messages->GetShakeLayer().Start(record.param[0]);
        }
        return IAdvTranslator::kYield;
    case SceneCommand::ShakeStop:
        // The store drops the shake first, so a game loaded from this state does not start it
        // again.
        game.Value(story::kGameIntShake) = 0;
        _Prologue(record);
        if (messages)
            messages->GetShakeLayer().RequestStop();
        return IAdvTranslator::kYield;
    case SceneCommand::StopAll:
        game.Value(story::kGameIntShake) = 0;
        _Prologue(record);
        m_Owner->GetPanel().Clear();
        m_Owner->GetRecord().OnMessageCleared();
        // Slots 0 to 3 are emptied in the store and the layer, but there is no commit here, so the
        // screen follows at the next one.
        picture->RemoveAll();
        if (CAdvSoundControl* sound = m_Owner->GetSoundControl())
            for (int32_t n = 0; n < CAdvSoundControl::kChannelCount; ++n)
                sound->FadeOut(n, kStopEverythingFadeMs);
        return IAdvTranslator::kYield;
    default:
        // 14 to 24: music, sound effects and their stops.
        _Prologue(record);
        _Sound(type, record);
        return IAdvTranslator::kContinue;
    }
}

// Shows one line of text and starts its voice, then tells the recorder, the backlog and the
// message scene. The voice comes before these because its loading decides which voice name they
// get.
void CAdvCommandSetB::_Message(CAdvCommand& record)
{
    _Prologue(record);
    CGameApp* app = m_Owner->GetApp();
    m_Owner->GetWindow().Show();
    CMessagePanel& panel = m_Owner->GetPanel();
    panel.SetMessage(record.sparam[0], record.sparam[1]);
    panel.Begin();
    app->GetGameStore().Value(story::kGameIntWindowShown) = 1;

    CAdvSoundControl* sound = m_Owner->GetSoundControl();
    // A line without a voice leaves the voice channel as it is. Without a sound control the name
    // stays in the record and still reaches the backlog.
    if (!record.sparam[2].empty() && sound) {
        sound->SetVoiceVolume(app->GetVoiceVolume(record.sparam[2]));
        if (sound->SetFile(kVoiceChannel, record.sparam[2])) {
            sound->SetVolume(kVoiceChannel, record.param[0]);
            sound->SetPan(kVoiceChannel, record.param[1]);
            sound->Play(kVoiceChannel, 1);
        } else {
            _Report(record, true, "voice \"" + record.sparam[2] + "\" does not load");
            // Clears the name in the caller's record, which is why it is not const: the recorder
            // and the backlog below then treat the line as unvoiced.
            record.sparam[2].clear();
        }
    }
    m_Owner->GetRecord().OnMessage(record.sparam[0], record.sparam[1], record.sparam[2]);
    m_Owner->GetBacklog().Add(record.sparam[0], record.sparam[1], record.sparam[2], record.param[0], record.param[1]);
    if (CMessageScene* messages = m_Owner->GetMessageScene()) {
        messages->UpdateButtons();
        messages->SetAutoWait();
    }
}

void CAdvCommandSetB::_Transition(const CAdvCommand& record)
{
    _Prologue(record);
    CGameApp* app = m_Owner->GetApp();
    CAdvPictureControl* picture = m_Owner->GetPictureControl();
    CMessageScene* messages = m_Owner->GetMessageScene();
    const bool skipping = messages && messages->IsSkipping();
    // Commit(0, 0) shows the prepared stage at once. The script's kind, time and rule file are not
    // looked at on this path.
    if (app->GetSettings().Value(kSettingsEffects) == 0 || skipping) {
        picture->Commit(0, 0);
        return;
    }
    // Kind 2 works with the shared rule mask, which must be filled before the commit. A rule that
    // does not load is reported and the transition still runs.
    if (record.param[0] == 2) {
        if (!TransitionRuleMask.LoadFromFile(record.sparam[0], 0, 0))
            _Report(record, true, "rule \"" + record.sparam[0] + "\" does not load");
        TransitionRuleMask.SetSoftness(record.param[2]);
    }
    picture->Commit(record.param[0], FramesFor(app->GetFrameTimer().GetFPS(), record.param[1]));
}

void CAdvCommandSetB::_Sound(int32_t type, const CAdvCommand& record)
{
    CAdvSoundControl* sound = m_Owner->GetSoundControl();
    if (!sound)
        return;
    const SceneCommand command = static_cast<SceneCommand>(type);
    // Depends on the effect commands standing in one unbroken run from Se to SePan in the
    // enumeration.
    const bool se = type >= int32_t(SceneCommand::Se) && type <= int32_t(SceneCommand::SePan);
    // Scripts number each group from 0: channel 3 is 3 for music and 13 for an effect.
    const int32_t channel = record.param[0] + (se ? 10 : 0);
    // The three stops that cover a whole range do not use param[0] as a channel, so it is not
    // checked for them.
    const bool grouped =
        command != SceneCommand::BgmStopAll && command != SceneCommand::SeStopAll && command != SceneCommand::StopSound;
    // Channels are passed on unchanged; one outside its group is reported.
    if (grouped && (record.param[0] < 0 || record.param[0] > 9))
        _Report(record, false, "channel " + std::to_string(record.param[0]) + " outside 0-9");

    // A positive time fades the channel out; otherwise it is stopped and released at once, in that
    // order.
    auto stop = [&](int32_t n, int32_t ms) {
        if (ms > 0) {
            sound->FadeOut(n, uint32_t(ms));
        } else {
            sound->Stop(n);
            sound->Release(n);
        }
    };
    // Volume and pan are set before the start, so the sound does not begin with the channel's
    // previous settings. A positive param[3] is the fade-in time in ms.
    auto play = [&](int32_t plays) {
        if (!sound->SetFile(channel, record.sparam[0]))
            _Report(record, true, "sound \"" + record.sparam[0] + "\" does not load");
        sound->SetVolume(channel, record.param[1]);
        sound->SetPan(channel, record.param[2]);
        if (record.param[3] > 0)
            sound->FadeIn(channel, plays, uint32_t(record.param[3]));
        else
            sound->Play(channel, plays);
    };

    switch (command) {
    case SceneCommand::Bgm:
        // Music passes the fixed count 0, while an effect takes its count from param[4].
        play(0);
        break;
    case SceneCommand::Se:
        play(record.param[4]);
        break;
    case SceneCommand::BgmStop:
    case SceneCommand::SeStop:
        stop(channel, record.param[1]);
        break;
    case SceneCommand::BgmStopAll:
        for (int32_t n = 0; n < 10; ++n)
            stop(n, record.param[1]);
        break;
    case SceneCommand::SeStopAll:
        for (int32_t n = 10; n < 20; ++n)
            stop(n, record.param[1]);
        break;
    case SceneCommand::StopSound:
        // Walks every channel, so unlike the two group stops it also takes in channels outside
        // music and effects.
        for (int32_t n = 0; n < CAdvSoundControl::kChannelCount; ++n)
            stop(n, record.param[1]);
        break;
    case SceneCommand::BgmVolume:
    case SceneCommand::SeVolume:
        // param[1] is the target; a positive param[2] is the time to reach it, otherwise it
        // applies at once. Pan below works the same way.
        if (record.param[2] > 0)
            sound->FadeVolume(channel, record.param[1], uint32_t(record.param[2]));
        else
            sound->SetVolume(channel, record.param[1]);
        break;
    case SceneCommand::BgmPan:
    case SceneCommand::SePan:
        if (record.param[2] > 0)
            sound->FadePan(channel, record.param[1], uint32_t(record.param[2]));
        else
            sound->SetPan(channel, record.param[1]);
        break;
    default:
        break;
    }
}
