/*
 * Plays a WAV file by reading it whole into memory, decoding it with SDL and queueing the samples
 * on an audio device. PlaySoundA turns an alias into a path if asked, then goes through
 * ReadWholeFile, AudioUp and DeviceFor in that order. The device and its format live in g_player
 * between calls, so a later call can reuse, silence or replace what an earlier one started. A
 * static registration object offers the function as the module "winmm".
 */
#include "platform/winmm/play_sound.h"

#include "platform/kernel/sdl_library.h"

#include <cstring>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"

namespace {

constexpr DWORD kMaxSoundFile = 64u << 20;  // larger files are not sounds we play

// The device stays open between sounds of the same format: opening and
// closing one costs a good part of a second on some drivers.
struct Player {
    bool audioUp;
    // 0 means no open device; spec counts only while this is not 0.
    SDL_AudioDeviceID device;
    SDL_AudioSpec spec;
};
Player g_player{};

bool ReadWholeFile(const char* path, std::vector<BYTE>* out) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(f, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size <= kMaxSoundFile;
    if (ok) {
        out->resize(size);
        DWORD read = 0;
        // An empty file succeeds with no bytes, while a short read is a failure.
        ok = size == 0 || (ReadFile(f, out->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(f);
    return ok;
}

// The file of an alias: the [sounds] entry up to its first comma.
bool AliasFile(const char* alias, char* path, DWORD size) {
    char entry[MAX_PATH + 64];
    if (!GetProfileStringA("sounds", alias, "", entry, sizeof entry)) return false;
    char* comma = std::strchr(entry, ',');
    // "ding.wav,A short ding" becomes "ding.wav"; an entry that starts with a comma names no file
    // and fails below.
    if (comma) *comma = 0;
    if (!entry[0]) return false;
    std::strncpy(path, entry, size - 1);
    path[size - 1] = 0;
    return true;
}

// Counts the bytes still queued and not yet handed to the device.
bool Playing() { return g_player.device && SDL_GetQueuedAudioSize(g_player.device) > 0; }

void Stop() {
    if (g_player.device) SDL_ClearQueuedAudio(g_player.device);
}

void CloseDevice() {
    if (!g_player.device) return;
    SDL_CloseAudioDevice(g_player.device);
    g_player.device = 0;
}

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
    return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

// A device for the format, paused and empty; 0 when none opens.
SDL_AudioDeviceID DeviceFor(const SDL_AudioSpec& spec) {
    if (g_player.device && SameFormat(g_player.spec, spec)) {
        // Drops what is left of the previous sound, so the new one replaces it and does not follow
        // it.
        SDL_ClearQueuedAudio(g_player.device);
        return g_player.device;
    }
    CloseDevice();
    SDL_AudioSpec obtained;
    // With no format changes allowed, SDL converts for the hardware itself, so the samples can be
    // queued as decoded.
    g_player.device = SDL_OpenAudioDevice(nullptr, 0, &spec, &obtained, 0);
    g_player.spec = spec;
    return g_player.device;
}

bool AudioUp() {
    // Only success is remembered; after a failure the next call tries again.
    if (!g_player.audioUp) g_player.audioUp = LoadSdlLibrary() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return g_player.audioUp;
}

const PlexaExport kExports[] = {PLEXA_EXPORT(2, PlaySoundA)};
const PlexaModuleRecord kModule = {"winmm", kExports, 1};
const PlexaModuleRegistration kRegistration(&kModule);

}  // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    if (!sound || !sound[0]) {
        Stop();
        return TRUE;
    }
    // Without SND_NOSTOP the old sound plays on until DeviceFor, so a missing or unreadable file
    // does not interrupt it.
    if ((flags & SND_NOSTOP) && Playing()) return FALSE;
    char path[MAX_PATH];
    if (flags & SND_ALIAS) {
        if (!AliasFile(sound, path, sizeof path)) return FALSE;
    } else {
        std::strncpy(path, sound, sizeof path - 1);
        path[sizeof path - 1] = 0;
    }
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, &bytes) || bytes.empty()) return FALSE;
    if (!AudioUp()) return FALSE;
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // SDL reads straight from bytes without a copy, so the vector must outlive the decoding.
    // kMaxSoundFile keeps the size within an int.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close the stream, also on failure.
    if (!in || !SDL_LoadWAV_RW(in, 1, &spec, &samples, &length)) return FALSE;
    SDL_AudioDeviceID device = DeviceFor(spec);
    bool ok = device != 0 && SDL_QueueAudio(device, samples, length) == 0;
    // SDL_QueueAudio has made its own copy, so the samples can go even for an asynchronous sound.
    SDL_FreeWAV(samples);
    if (!ok) {
        CloseDevice();
        return FALSE;
    }
    // SDL opens a device paused; without this the queue would never drain.
    SDL_PauseAudioDevice(g_player.device, 0);
    if (!(flags & SND_ASYNC)) {
        // Waits for the queue to drain, at most the sound's length and a second.
        const Uint32 bytesPerSecond =
            static_cast<Uint32>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
        // 20000 bytes at 8000 a second give 2 * 1000 + 1000 = 3000 ms; the extra second covers the
        // fraction lost in the division.
        Uint32 limit = SDL_GetTicks() + 1000 + (bytesPerSecond ? length / bytesPerSecond * 1000 : 0);
        while (Playing() && !SDL_TICKS_PASSED(SDL_GetTicks(), limit)) SDL_Delay(5);
    }
    return TRUE;
}
