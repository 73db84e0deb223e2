// The game's sounds as a player hears them: each clip of the main scene's sound table rendered alone
// and a bot campaign's sounds mixed as the window mixes them, written to WAV files and measured
// with sox.
#include "app/common/HeadlessRunner.h"
#include "engine/content/LoadErrors.h"
#include "engine/media/AudioClipLibrary.h"
#include "engine/render/ClipSynth.h"
#include "engine/render/Mixer.h"
#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lineup {
namespace {

using nlohmann::json;

// Clips are synthesised at this rate and the WAV header declares it; if the two differed, sox
// would measure wrong lengths and frequencies.
constexpr int kRate = 44100;
// 44100 / 60 = 735 exactly, so no fraction of a sample is lost from frame to frame.
constexpr size_t kFrameSamples = kRate / 60; // one frame of the game at 60 per second

/// Interleaved stereo floats as 16-bit PCM.
void WriteWav(const std::filesystem::path& file, const std::vector<float>& stereo)
{
	std::ofstream out(file, std::ios::binary);
	// The bytes go out in the host's order. WAV numbers are little-endian, so this counts on a
	// little-endian host.
	const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
	const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
	const uint32_t bytes = static_cast<uint32_t>(stereo.size() * 2);
	out.write("RIFF", 4);
	// The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
	// for the data chunk's header make 36.
	put32(36 + bytes);
	out.write("WAVEfmt ", 8);
	// The format chunk is 16 bytes long: PCM, two channels, the rate, bytes per second, bytes per
	// stereo frame (2 * 2 = 4) and bits per sample.
	put32(16);
	put16(1);
	put16(2);
	put32(kRate);
	put32(kRate * 4);
	put16(4);
	put16(16);
	out.write("data", 4);
	put32(bytes);
	// Clamped before the conversion, as 1.5 would give about 49151, which does not fit in 16 bits.
	for (float x : stereo)
		put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
}

/// `sox FILE -n [EFFECTS] stat`, as name -> number ("Maximum amplitude", "Rough   frequency", ...);
/// empty when sox does not run.
std::map<std::string, double> SoxStat(const std::filesystem::path& file, const std::string& effects = "")
{
	std::map<std::string, double> out;
	// sox's stat effect reports on the error stream, so that is sent into the pipe; -n means no
	// output file.
	const std::string command = "sox '" + file.string() + "' -n " + effects + " stat 2>&1";
	FILE* pipe = ::popen(command.c_str(), "r");
	if (pipe == nullptr)
		return out;
	std::array<char, 256> line{};
	while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr)
	{
		const std::string text(line.data());
		const size_t colon = text.find(':');
		if (colon == std::string::npos)
			continue;
		// Only the spaces before the colon go. Runs of spaces inside a name stay, so callers must
		// look up "RMS     amplitude" exactly as sox spaces it.
		std::string name = text.substr(0, colon);
		while (!name.empty() && name.back() == ' ')
			name.pop_back();
		char* end = nullptr;
		const double value = std::strtod(text.c_str() + colon + 1, &end);
		// strtod leaves end where it began when it finds no number; such lines are dropped.
		if (end != text.c_str() + colon + 1)
			out[name] = value;
	}
	::pclose(pipe);
	return out;
}

bool HaveSox()
{
	// Zero means the shell ran and sox itself succeeded; a missing command gives a nonzero status.
	return std::system("sox --version > /dev/null 2>&1") == 0;
}

std::filesystem::path Content()
{
	return std::filesystem::path(LINEUP_SOURCE_DIR) / "content";
}

/// The clip names of the main scene's sound table, by sound number.
std::vector<std::string> SoundTable()
{
	const json main = json::parse(test::TempFolder::Read(Content() / "main.json"));
	// A depth-first search with its own stack. The pointers lead into main, which lives and stays
	// unchanged until the return.
	std::vector<const json*> open{&main.at("root")};
	while (!open.empty())
	{
		// Refers to the JSON node, not to the stack's slot, so it stays valid after the pop.
		const json& node = *open.back();
		open.pop_back();
		if (node.contains("components"))
			for (const json& c : node.at("components"))
				if (c.value("type", "") == "SManager")
					return c.at("sounds").get<std::vector<std::string>>();
		if (node.contains("children"))
			for (const json& child : node.at("children"))
				open.push_back(&child);
	}
	// Records the failure and goes on, because a gtest ASSERT cannot be used in a function that
	// returns a value.
	ADD_FAILURE() << "no SManager in main.json";
	return {};
}

std::vector<Mixer::Samples> SynthesisedTable()
{
	LoadErrors errors;
	const auto clips = AudioClipLibrary::Parse(json::parse(test::TempFolder::Read(Content() / "assets/clips.json")), errors);
	EXPECT_NE(clips, nullptr) << errors.ToString();
	std::vector<Mixer::Samples> table;
	for (const std::string& name : SoundTable())
	{
		const AudioClip* clip = clips == nullptr ? nullptr : clips->Find(name);
		EXPECT_NE(clip, nullptr) << name;
		// A clip that is not found still takes its place as an empty sound, so later sound numbers
		// do not shift.
		table.push_back(std::make_shared<const std::vector<float>>(clip == nullptr ? std::vector<float>{} : SynthesizeClip(*clip, kRate)));
	}
	return table;
}

TEST(SoundMix, EveryClipOfTheSoundTableIsShortQuietEnoughAndUnlikeTheOthers)
{
	if (!HaveSox())
		GTEST_SKIP() << "sox is missing (scripts/setup installs it)";
	const std::vector<std::string> names = SoundTable();
	const std::vector<Mixer::Samples> table = SynthesisedTable();
	ASSERT_GE(table.size(), 16u) << "a sound for every action and every loss";
	test::TempFolder folder;
	struct Measure
	{
		double length, peak, rms, start, end; ///< start, end: rough frequency of each half
	};
	std::vector<Measure> measures;
	for (size_t i = 0; i < table.size(); ++i)
	{
		std::vector<float> stereo;
		// The clip is mono and WriteWav takes stereo pairs, so each sample is doubled.
		for (float x : *table[i])
			stereo.insert(stereo.end(), {x, x});
		const std::filesystem::path wav = folder / ("clip" + std::to_string(i) + ".wav");
		WriteWav(wav, stereo);
		std::map<std::string, double> stat = SoxStat(wav);
		// Checked first because operator[] on a map would quietly supply 0 for a missing name.
		ASSERT_TRUE(stat.count("Length (seconds)")) << "sox stat of " << wav;
		const double half = stat["Length (seconds)"] / 2.0;
		// Measuring the halves separately tells a rising sound from a falling one with the same
		// average frequency.
		std::map<std::string, double> first = SoxStat(wav, "trim 0 " + std::to_string(half));
		std::map<std::string, double> second = SoxStat(wav, "trim " + std::to_string(half));
		const Measure m{stat["Length (seconds)"], stat["Maximum amplitude"], stat["RMS     amplitude"], first["Rough   frequency"], second["Rough   frequency"]};
		EXPECT_LE(m.length, 1.5) << names[i] << " is a short effect";
		EXPECT_LE(m.peak, 0.6) << names[i] << " leaves room for others to sound with it";
		EXPECT_GE(m.rms, 0.01) << names[i] << " is audible";
		measures.push_back(m);
	}
	// The difference is relative to the larger value: 0.20 s and 0.24 s differ by 0.04, more than
	// 15 percent of 0.24 (0.036), so they count as apart.
	const auto apart = [](double a, double b, double by) { return std::abs(a - b) > by * std::max(a, b); };
	for (size_t i = 0; i < measures.size(); ++i)
		for (size_t j = i + 1; j < measures.size(); ++j)
		{
			const Measure& a = measures[i];
			const Measure& b = measures[j];
			// One clear difference is enough to tell two clips apart; the pair fails only when
			// length, both frequencies and loudness are all close.
			EXPECT_TRUE(apart(a.length, b.length, 0.15) || apart(a.start, b.start, 0.15) || apart(a.end, b.end, 0.15) || apart(a.rms, b.rms, 0.25))
				<< names[i] << " and " << names[j] << " sound alike: " << a.length << " s, " << a.start << " to " << a.end << " Hz, rms " << a.rms
				<< " against " << b.length << " s, " << b.start << " to " << b.end << " Hz, rms " << b.rms;
		}
}

TEST(SoundMix, ABotCampaignAndEverySoundAtOnceMixBelowFullScale)
{
	if (!HaveSox())
		GTEST_SKIP() << "sox is missing (scripts/setup installs it)";
	const std::vector<Mixer::Samples> table = SynthesisedTable();
	test::TempFolder folder;
	std::ostringstream out, err;
	// The trace goes to out as one JSON object per line, read back below.
	ASSERT_EQ(RunHeadless({"--data-dir", (folder / "data").string(), "--bot", "--seconds", "60", "--trace"}, out, err), kExitOk) << err.str();
	// Sounds by frame, on the pooled source the trace names, as the window's mixer would get them.
	std::multimap<int64_t, std::pair<int, int>> sounds;
	std::istringstream lines(out.str());
	int64_t last = 0;
	for (std::string line; std::getline(lines, line);)
	{
		const json e = json::parse(line);
		if (e["ev"] == "sound")
			sounds.emplace(e["frame"].get<int64_t>(), std::make_pair(e["number"].get<int>(), e["source"].get<int>()));
		// Taken from every traced event, not just sounds, so the burst comes after the whole
		// campaign.
		last = std::max(last, e["frame"].get<int64_t>());
	}
	ASSERT_GE(sounds.size(), 30u);
	// Then the worst case: every clip of the table at once, a second after the campaign's end.
	const int64_t burst = last + 60;
	// The remainder keeps the source index within the seven of the array below: sound 9 goes to
	// source 2.
	for (size_t n = 0; n < table.size(); ++n)
		sounds.emplace(burst, std::make_pair(static_cast<int>(n), static_cast<int>(n % 7)));

	// Volume and limiter stay at their defaults, so these are what the test measures.
	Mixer mixer;
	// Only the addresses matter, as voice keys; the array must stay in place while the mixer is
	// used.
	const std::array<int, 7> sources{};
	std::vector<float> stereo;
	std::vector<float> block(kFrameSamples * 2);
	// 90 frames after the burst are 1.5 seconds, the longest a clip may last by the test above.
	for (int64_t frame = 0; frame <= burst + 90; ++frame)
	{
		const auto [from, to] = sounds.equal_range(frame);
		// Sounds start before their frame is mixed, so they are heard in that same frame.
		for (auto it = from; it != to; ++it)
			mixer.Play(&sources[static_cast<size_t>(it->second.second)], table[static_cast<size_t>(it->second.first)], 1.0f, false);
		mixer.Mix(block.data(), kFrameSamples, 2);
		stereo.insert(stereo.end(), block.begin(), block.end());
	}
	// Counted on the mixer's floats, because WriteWav clamps and would hide how far a sample went
	// over.
	size_t clipped = 0;
	for (float x : stereo)
		clipped += std::abs(x) >= 0.999f;
	EXPECT_EQ(clipped, 0u);

	const std::filesystem::path wav = folder / "campaign.wav";
	WriteWav(wav, stereo);
	std::map<std::string, double> stat = SoxStat(wav);
	ASSERT_TRUE(stat.count("Maximum amplitude")) << "sox stat of " << wav;
	EXPECT_LT(stat["Maximum amplitude"], 0.95) << "peak below full scale";
	// The minimum is a negative number, so its sign is turned to compare it as a size.
	EXPECT_GT(-stat["Minimum amplitude"], 0.2) << "the burst is loud";
	EXPECT_LT(-stat["Minimum amplitude"], 0.95);
	EXPECT_GT(stat["RMS     amplitude"], 0.01) << "the campaign is not silent";
}

} // namespace
} // namespace lineup
