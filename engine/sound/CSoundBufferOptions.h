#pragma once

#include <atomic>
#include <cstdint>

// The process-wide switches that secondary sound buffers are made with, read
// whenever one is created. Nothing in the game changes the defaults.
class CSoundBufferOptions {
public:
    static CSoundBufferOptions& Get();

    // Pan control (on): DSBCAPS_CTRLPAN.
    bool GetPanControl() const { return m_PanControl; }
    void SetPanControl(bool on) { m_PanControl = on; }
    // Frequency control (off): DSBCAPS_CTRLFREQUENCY.
    bool GetFrequencyControl() const { return m_FrequencyControl; }
    void SetFrequencyControl(bool on) { m_FrequencyControl = on; }
    // Global focus (on): DSBCAPS_GLOBALFOCUS, sounding while another
    // program has the focus.
    bool GetGlobalFocus() const { return m_GlobalFocus; }
    void SetGlobalFocus(bool on) { m_GlobalFocus = on; }
    // Hardware allowed (on); off asks for DSBCAPS_LOCSOFTWARE.
    bool GetHardwareAllowed() const { return m_HardwareAllowed; }
    void SetHardwareAllowed(bool on) { m_HardwareAllowed = on; }

    // The DSBCAPS_ flags the four switches add.
    uint32_t GetFlags() const;

private:
    std::atomic<bool> m_PanControl{true};
    std::atomic<bool> m_FrequencyControl{false};
    std::atomic<bool> m_GlobalFocus{true};
    std::atomic<bool> m_HardwareAllowed{true};
};
