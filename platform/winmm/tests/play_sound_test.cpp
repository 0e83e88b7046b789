#include "platform/winmm/play_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"

namespace {

// A mono 8-bit WAV file of n samples of silence.
std::vector<char> Wav(unsigned n) {
    auto put32 = [](std::vector<char>& b, unsigned v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<char>& b, unsigned v) {
        b.push_back(static_cast<char>(v));
        b.push_back(static_cast<char>(v >> 8));
    };
    std::vector<char> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + n);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);      // PCM
    put16(b, 1);      // mono
    put32(b, 8000);   // samples a second
    put32(b, 8000);   // bytes a second
    put16(b, 1);      // block
    put16(b, 8);      // bits
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, n);
    b.insert(b.end(), n, static_cast<char>(0x80));
    return b;
}

std::string Write(const std::string& name, const std::vector<char>& bytes) {
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

using PlaySoundProc = BOOL (*)(LPCSTR, HMODULE, DWORD);

TEST(PlaySound, FilesAndAliasesPlayWhenADeviceOpens) {
    std::string ding = Write("plexa_ding.wav", Wav(400));
    std::string junk = Write("plexa_junk.wav", std::vector<char>(64, 'x'));
    ASSERT_TRUE(WriteProfileStringA("sounds", "Ding", (ding + ",A short ding").c_str()));
    const DWORD file = SND_FILENAME | SND_NODEFAULT | SND_NOWAIT | SND_ASYNC;

    // No audio device: nothing plays.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(PlaySoundA(ding.c_str(), 0, file));

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(PlaySoundA(ding.c_str(), 0, file & ~SND_ASYNC));  // returns when played
    EXPECT_TRUE(PlaySoundA(ding.c_str(), 0, file));
    EXPECT_TRUE(PlaySoundA("Ding", 0, SND_ALIAS | SND_NODEFAULT | SND_ASYNC));
    EXPECT_FALSE(PlaySoundA("NoSuchAlias", 0, SND_ALIAS | SND_NODEFAULT));
    EXPECT_FALSE(PlaySoundA((ding + ".missing").c_str(), 0, file));
    EXPECT_FALSE(PlaySoundA(junk.c_str(), 0, file));
    // A sound left playing is not stopped when asked not to; an empty name stops it.
    EXPECT_TRUE(PlaySoundA(Write("plexa_long.wav", Wav(80000)).c_str(), 0, file));
    EXPECT_FALSE(PlaySoundA(ding.c_str(), 0, file | SND_NOSTOP));
    EXPECT_TRUE(PlaySoundA("", 0, 0));
    EXPECT_TRUE(PlaySoundA(ding.c_str(), 0, file | SND_NOSTOP));

    // The program finds it as the module it loads by name.
    HMODULE m = LoadLibraryA("WINMM.DLL");
    ASSERT_NE(m, 0u);
    auto play = reinterpret_cast<PlaySoundProc>(reinterpret_cast<void (*)()>(GetProcAddress(m, "PlaySoundA")));
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play(ding.c_str(), 0, file));
    PlaySoundA("", 0, 0);
}

}  // namespace
