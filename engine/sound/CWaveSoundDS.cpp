/*
 * Holds a short sound in a single buffer and lets that buffer's cursor and status answer for
 * position and playing; only the loop and paused flags, the name, the length and the byte rate are
 * kept beside it. A buffer call that gives -1 means the buffer's memory was lost, and Restore then
 * loads the file again into a new buffer and carries the settings over. That reload can fail and
 * leave the sound empty, which is why m_Buffer is tested again after calls that may have run it.
 */
#include "engine/sound/CWaveSoundDS.h"

#include "engine/sound/CDirectSoundBuffer.h"
#include "engine/sound/CSoundBufferOptions.h"
#include "engine/sound/CSoundFile.h"

CWaveSoundDS::CWaveSoundDS(CDirectSound* device) : m_Device(device)
{
}

CWaveSoundDS::~CWaveSoundDS()
{
    Release();
}

bool CWaveSoundDS::Load(const std::string& path)
{
    Release();
    CSoundFile file;
    if (!file.Open(path))
        return false;
    return Load(path, file);
}

bool CWaveSoundDS::Load(const std::string& path, ISoundDecoder& decoder)
{
    Release();
    const WAVEFORMATEX* format = decoder.GetFormat();
    if (!format || decoder.GetLength() <= 0)
        return false;
    // 1500 ms at 176400 bytes per second makes 264600 bytes. The product is formed in 64 bits, so
    // that the range check below sees the true size.
    const uint64_t size = uint64_t(decoder.GetLength()) * format->avgBytesPerSec / 1000;
    if (size == 0 || size > 0xFFFFFFFFu)
        return false;
    auto buffer = std::make_unique<CDirectSoundBuffer>(m_Device);
    if (!buffer->Create(format, static_cast<uint32_t>(size)))
        return false;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    // The lock starts at 0 and so does not wrap round the buffer's end: part1 takes the sound and
    // part2 is not filled.
    if (buffer->Lock(0, static_cast<uint32_t>(size), &part1, &size1, &part2, &size2) != 1)
        return false;
    // What the decoder does not fill keeps the buffer's silence.
    decoder.Read(part1, size1, false, nullptr);
    if (!buffer->Unlock(part1, size1, part2, size2))
        return false;
    m_Buffer = std::move(buffer);
    m_FileName = path;
    m_Length = decoder.GetLength();
    m_BytesPerSecond = format->avgBytesPerSec;
    m_Loop = false;
    m_Paused = false;
    // Last, because SetPosition refuses to work without m_Buffer and m_BytesPerSecond.
    SetPosition(0);
    return true;
}

void CWaveSoundDS::Release()
{
    m_Buffer.reset();
    m_FileName.clear();
    m_Length = 0;
    m_BytesPerSecond = 0;
    m_Loop = false;
    m_Paused = false;
}

bool CWaveSoundDS::Play(bool loop, int32_t startMs)
{
    if (!m_Device || !m_Buffer)
        return false;
    m_Paused = false;
    // IsPlaying can run Restore, and a failed reload clears m_Buffer; hence the second test here
    // and the one before Play.
    if (IsPlaying() && m_Buffer)
        m_Buffer->Stop();
    // A negative start is refused by SetPosition, and the play then goes on from where the cursor
    // stands.
    SetPosition(startMs);
    m_Loop = loop;
    if (!m_Buffer)
        return false;
    int result = m_Buffer->Play(loop);
    // -1 is a lost buffer: it is reloaded and played once more. Any other failure is not retried.
    if (result == -1 && Restore() && m_Buffer)
        result = m_Buffer->Play(loop);
    return result == 1;
}

bool CWaveSoundDS::Stop()
{
    if (!m_Device || !m_Buffer)
        return false;
    m_Paused = false;
    // A paused sound is not playing, so it returns here without a rewind, only with its pause
    // cleared; the next Play sets the position anyway.
    if (!IsPlaying() || !m_Buffer)
        return true;
    const bool stopped = m_Buffer->Stop();
    SetPosition(0);
    return stopped;
}

bool CWaveSoundDS::Pause()
{
    if (!m_Device || !m_Buffer || m_Paused)
        return false;
    m_Paused = true;
    // Unlike Stop, no SetPosition follows: the cursor stays where Replay is to go on.
    return m_Buffer->Stop();
}

bool CWaveSoundDS::Replay()
{
    if (!m_Device || !m_Buffer || !m_Paused)
        return false;
    m_Paused = false;
    int result = m_Buffer->Play(m_Loop);
    if (result == -1 && Restore() && m_Buffer)
        result = m_Buffer->Play(m_Loop);
    return result == 1;
}

bool CWaveSoundDS::SetPosition(int32_t ms)
{
    if (!m_Device || !m_Buffer || m_BytesPerSecond == 0 || ms < 0)
        return false;
    // 250 ms at 176400 bytes per second is byte 44100. Negative ms is turned away above, since the
    // cast to unsigned would make it huge.
    const uint64_t offset = uint64_t(m_BytesPerSecond) * uint64_t(ms) / 1000;
    return offset <= 0xFFFFFFFFu && m_Buffer->SetCurrentPosition(static_cast<uint32_t>(offset));
}

int32_t CWaveSoundDS::GetPosition()
{
    if (!m_Device || !m_Buffer || m_BytesPerSecond == 0)
        return 0;
    uint32_t play = 0;
    if (!m_Buffer->GetCurrentPosition(&play, nullptr))
        return 0;
    return static_cast<int32_t>(uint64_t(play) * 1000 / m_BytesPerSecond);
}

bool CWaveSoundDS::SetVolume(int32_t volume)
{
    return m_Device && m_Buffer && m_Buffer->SetVolume(volume);
}

int32_t CWaveSoundDS::GetVolume()
{
    int32_t volume = 0;
    if (!m_Device || !m_Buffer || !m_Buffer->GetVolume(&volume))
        return 0;
    return volume;
}

bool CWaveSoundDS::SetPan(int32_t pan)
{
    return m_Device && m_Buffer && m_Buffer->SetPan(pan);
}

int32_t CWaveSoundDS::GetPan()
{
    int32_t pan = 0;
    if (!m_Device || !m_Buffer || !m_Buffer->GetPan(&pan))
        return 0;
    return pan;
}

bool CWaveSoundDS::SetFrequency(uint32_t hz)
{
    return m_Device && m_Buffer && m_Buffer->SetFrequency(hz);
}

uint32_t CWaveSoundDS::GetFrequency()
{
    uint32_t hz = 0;
    if (!m_Device || !m_Buffer || !m_Buffer->GetFrequency(&hz))
        return 0;
    return hz;
}

bool CWaveSoundDS::IsPlaying()
{
    if (!m_Device || !m_Buffer)
        return false;
    uint32_t status = 0;
    int read = m_Buffer->GetStatus(&status);
    if (read == -1) {
        // After a restore the new buffer's status answers as any other: a
        // sound that played plays again and reads true, a paused or stopped
        // one reads false. Taking "the status reads again" alone as playing
        // would report a paused sound as playing.
        if (!Restore() || !m_Buffer)
            return false;
        read = m_Buffer->GetStatus(&status);
    }
    // Not a plain query: on a lost buffer this call has by now read the file again.
    return read == 1 && (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

bool CWaveSoundDS::IsPaused()
{
    return m_Paused;
}

bool CWaveSoundDS::IsLoop()
{
    return m_Loop;
}

int32_t CWaveSoundDS::GetLength()
{
    return m_Length;
}

std::string CWaveSoundDS::GetFileName()
{
    return m_FileName;
}

bool CWaveSoundDS::Restore()
{
    if (!m_Device || !m_Buffer)
        return false;
    uint32_t status = 0;
    if (m_Buffer->GetStatus(&status) != -1)
        return true;
    // A buffer that stays lost is left as it is: asking IsPlaying below
    // would come straight back here.
    if (m_Buffer->Restore() != 1)
        return false;

    const CSoundBufferOptions& options = CSoundBufferOptions::Get();
    // A copy, since Load takes the name by reference and its Release clears m_FileName before the
    // file is opened.
    const std::string name = m_FileName;
    // Everything is read from the old buffer, now readable again, before Load replaces it and
    // resets m_Loop and m_Paused.
    const int32_t volume = GetVolume();
    const int32_t pan = GetPan();
    const uint32_t frequency = GetFrequency();
    const int32_t position = GetPosition();
    const bool paused = m_Paused;
    const bool loop = m_Loop;
    const bool playing = IsPlaying();

    if (!Load(name))
        return false;
    SetPosition(position);
    SetVolume(volume);
    if (options.GetPanControl())
        SetPan(pan);
    if (options.GetFrequencyControl())
        SetFrequency(frequency);
    m_Loop = loop;
    if (playing)
        m_Buffer->Play(loop);
    else
        m_Paused = paused;
    return true;
}
