#pragma once
// A sound, decoded once and kept in memory as mono 32-bit float samples at AudioClip::kSampleRate.
// Every WAV is converted to that one format on load, so the mixer never converts while it plays.
//
// Resource paths name files under data/: "sounds/jump" is data/sounds/jump.wav.
#include <memory>
#include <string>
#include <vector>

namespace slime {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // frames per second of every clip and of the mixer

    // From a WAV file (any format SDL reads); nullptr with a message naming the file.
    static std::shared_ptr<AudioClip> loadWav(const std::string& file, std::string& error);
    // From WAV bytes in memory (tests, fuzzing); `name` is used in messages.
    static std::shared_ptr<AudioClip> fromWavBytes(const void* data, size_t size, const std::string& name,
                                                   std::string& error);
    // From mono samples (-1..1) already at kSampleRate.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    size_t frameCount() const { return samples_.size(); }
    // Length in seconds at pitch 1.
    float length() const { return float(double(samples_.size()) / kSampleRate); }

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace slime
