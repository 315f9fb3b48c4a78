/*
 * Turns WAV data into clips of 16-bit samples and writes samples back out as WAV. An asset request
 * goes through the registered loader, which resolves the path and hands it to LoadFile; that reads
 * the whole file, has ParseWav check and decode it, and keeps the result under its path. Clips
 * built from samples in memory go to a second store. Both stores own their clips and callers get
 * plain pointers, which they must not delete. The header writer stands apart from the encoder, so
 * a caller can put a header before samples it supplies itself.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/core/Assets.h"

namespace Engine {

namespace {

// Clips live for the run: sounds are few and small, and sources holding one never dangle. The
// stores are never destroyed, so no clip outlives the object table at exit.
std::map<std::string, std::unique_ptr<AudioClip>>& Loaded() {
    static auto* m = new std::map<std::string, std::unique_ptr<AudioClip>>;
    return *m;
}
std::vector<std::unique_ptr<AudioClip>>& Made() {
    static auto* v = new std::vector<std::unique_ptr<AudioClip>>;
    return *v;
}

// The constructor does the registering, so it happens while static objects are initialised, before
// main asks for any sound.
struct Loader {
    Loader() {
        Assets::RegisterLoader(typeid(AudioClip),
                               [](const std::string& path, std::string& error) -> Object* {
                                   std::string full = Assets::Resolve(Assets::Root(), path, error);
                                   if (full.empty()) return nullptr;
                                   return AudioClip::LoadFile(full, error);
                               });
    }
};
const Loader loader;

// Reads four bytes, lowest first, whatever the host's byte order: 44 AC 00 00 (hex) gives 44100.
// The top byte is widened to unsigned before the shift, as a value of 0x80 or more would otherwise
// reach the sign bit of an int. The caller makes sure that the bytes are there.
uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Channels and frequency below 1 are raised to 1, which keeps the division for the length away
// from zero. 66150 frames at 44100 Hz give 1.5 s.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency) {
    length_ = static_cast<float>(static_cast<double>(frames()) / frequency_);
}

AudioClip* AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                             int frequency) {
    // The store holds pointers, so when it grows the clips themselves stay where they are and
    // pointers returned earlier remain valid.
    Made().push_back(
        std::make_unique<AudioClip>(std::move(name), std::move(samples), channels, frequency));
    return Made().back().get();
}

// The key is the path exactly as passed, so two spellings of one path load two clips. A failure is
// not stored, and the next call tries the file again.
AudioClip* AudioClip::LoadFile(const std::string& path, std::string& error) {
    if (auto it = Loaded().find(path); it != Loaded().end()) return it->second.get();
    // In one piece, not a byte at a time through the stream's iterator: the game reads every
    // sound it has while it starts.
    std::error_code ec;
    // Checked apart from the stream, because on some platforms a directory opens as a stream
    // without an error.
    const bool regular = std::filesystem::is_regular_file(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (!regular || !in) {
        error = "sound '" + path + "': cannot be opened";
        return nullptr;
    }
    const uintmax_t length = std::filesystem::file_size(path, ec);
    // If the size cannot be read the buffer is empty; reading zero bytes then succeeds and
    // ParseWav rejects the data, as it does for an empty file.
    std::vector<uint8_t> bytes(ec ? 0 : static_cast<size_t>(length));
    // A read that comes up short sets the stream's fail state, so a file that shrank after its
    // size was taken ends here.
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        error = "sound '" + path + "': cannot be read";
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip =
        ParseWav(bytes, std::filesystem::path(path).stem().string(), path, error);
    if (!clip) return nullptr;
    AudioClip* raw = clip.get();
    Loaded()[path] = std::move(clip);
    return raw;
}

// Walks the chunks after the 12-byte header, skipping unknown kinds, and returns at the first data
// chunk; whatever follows it is not looked at. The name goes to the clip, the source only into
// error messages.
std::unique_ptr<AudioClip> AudioClip::ParseWav(const std::vector<uint8_t>& bytes,
                                               const std::string& name, const std::string& source,
                                               std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "sound '" + source + "': " + what;
        return nullptr;
    };
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    bool haveFormat = false;
    int channels = 0, frequency = 0;
    size_t pos = 12;
    // A chunk header takes 8 bytes, so this condition makes its fields readable and keeps the
    // subtraction for the bytes left from wrapping. Fewer than 8 trailing bytes end the walk.
    while (pos + 8 <= size) {
        const uint8_t* chunk = b + pos;
        const uint32_t length = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t left = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The declared length and the bytes really present are tested separately; the fields
            // below reach 16 bytes into the body.
            if (length < 16 || left < 16) return fail("truncated: the format chunk is cut short");
            const uint16_t format = U16(chunk + 8);
            channels = U16(chunk + 10);
            frequency = static_cast<int>(U32(chunk + 12));
            const uint16_t bits = U16(chunk + 22);
            // 0xFFFE marks the extensible format, whose real format code stands 24 bytes into the
            // body, at chunk + 32; its body is 40 bytes long.
            const bool pcm = format == 1 || (format == 0xFFFE && length >= 40 && left >= 40 &&
                                             U16(chunk + 32) == 1);
            if (!pcm)
                return fail("only PCM sound is supported (format " + std::to_string(format) + ")");
            if (bits != 16)
                return fail("only 16-bit samples are supported (this file has " +
                            std::to_string(bits) + ")");
            if (channels < 1 || channels > 2)
                return fail("only mono or stereo is supported (" + std::to_string(channels) +
                            " channels)");
            // A rate too large for an int has turned negative in the cast and fails the lower
            // bound.
            if (frequency < 1000 || frequency > 192000)
                return fail("implausible sample rate " + std::to_string(frequency));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("the data chunk comes before the format chunk");
            // Tested before the sample buffer is allocated, so its size is bounded by the bytes at
            // hand and not by the declared length.
            if (length > left)
                return fail("truncated: the data chunk declares " + std::to_string(length) +
                            " bytes but only " + std::to_string(left) + " follow");
            // One sample per channel, two bytes each: a stereo frame is 4 bytes, so a length of 10
            // leaves 2 over and is refused.
            const size_t frameBytes = static_cast<size_t>(channels) * 2;
            if (length % frameBytes != 0)
                return fail("truncated: the data chunk ends inside a sample frame");
            std::vector<int16_t> samples(length / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(U16(chunk + 8 + 2 * i));
            return std::make_unique<AudioClip>(name, std::move(samples), channels, frequency);
        }
        if (length > left) return fail("truncated: a chunk runs past the end of the file");
        // A body at 20 with length 5 puts the next chunk at 26, not 25. If the last padding byte
        // is absent, the position passes the end and the loop stops.
        pos = body + length + (length & 1);  // chunks are padded to an even size
    }
    return fail(haveFormat ? "truncated: no data chunk" : "truncated: no format chunk");
}

// Builds the 44 bytes that precede the samples. The count covers all channels together, not
// frames: 100 samples are 200 data bytes, and the RIFF size is 236, since it leaves out its own
// first 8 bytes. For 44100 Hz stereo the byte rate is 176400 and the frame size 4.
std::vector<uint8_t> WavHeader(size_t sampleCount, int channels, int frequency) {
    std::vector<uint8_t> b;
    const uint32_t dataBytes = static_cast<uint32_t>(sampleCount * 2);
    b.reserve(44);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, static_cast<uint32_t>(frequency));
    Put32(b, static_cast<uint32_t>(frequency * channels * 2));
    Put16(b, static_cast<uint16_t>(channels * 2));
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    return b;
}

// Appends the samples low byte first, the order ParseWav reads, so mono or stereo sound at a rate
// it accepts comes back unchanged.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int frequency) {
    std::vector<uint8_t> b = WavHeader(samples.size(), channels, frequency);
    b.reserve(b.size() + samples.size() * 2);
    for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
    return b;
}

}  // namespace Engine
