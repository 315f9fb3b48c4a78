#pragma once
// The audio system: what is sounding, and the device it goes to. Without a device (headless runs
// and tests) everything is tracked the same way and nothing is heard. OpenDevice gives the window
// build real sound through SDL2_mixer; without a sound card it falls back to SDL's silent dummy
// driver, saying so in one log line.
#include <string>

namespace Engine {

class AudioClip;
class AudioSource;

class Audio {
public:
    /// Opens the sound device. False with `error` when not even the dummy driver opens; the
    /// game then runs silent.
    static bool OpenDevice(std::string& error);
    static void CloseDevice();
    /// "null" (no device), "sdl2_mixer" or "sdl2_mixer/dummy".
    static std::string backendName();
    /// Clips and one-shots sounding now, over every source.
    static int PlayingVoices();
    /// Voices the device itself is mixing now (0 without a device).
    static int DeviceVoices();
    /// Clips at least this many seconds long (5 unless set) are streamed to the device one at a
    /// time, converted as they play rather than held whole in the device's format; the others,
    /// and a long clip while another is streaming, are mixed from memory.
    static void SetStreamedFrom(double seconds);
    /// Reads settings/audio.json when there is one ({"streamedFromSeconds": 5}); false with
    /// `error` naming the file and the field when it is not valid, the settings left as they were.
    static bool LoadSettings(std::string& error);
    static bool SettingsFromText(const std::string& text, const std::string& source,
                                 std::string& error);

    // Used by AudioSource.
    struct Backend;
    static int StartVoice(const AudioClip& clip, bool loop, float volume);
    static void SetVoiceVolume(int handle, float volume);
    static void PauseVoice(int handle, bool paused);
    static void StopVoice(int handle);
    static void Track(AudioSource* source);
    static void Untrack(AudioSource* source);
};

}  // namespace Engine
