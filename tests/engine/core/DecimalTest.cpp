// Decimal text of floats and doubles: correctly rounded reading, shortest printing that reads back,
// the same text on every standard library.
#include "engine/core/Decimal.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#if defined(__GLIBCXX__)
#include <charconv>
#endif

namespace lineup {
namespace {

float FromBits(uint32_t bits)
{
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return f;
}

TEST(Decimal, PrintsTheShortestTextInThePlainOrExponentForm)
{
	struct Case
	{
		float value;
		const char* text;
	};
	const Case cases[] = {
		{0.0f, "0"}, {-0.0f, "-0"}, {1.0f, "1"}, {0.95f, "0.95"}, {-2.5f, "-2.5"}, {0.1f, "0.1"},
		{1.0f / 3.0f, "0.33333334"}, {100.0f, "100"}, {1234.5f, "1234.5"}, {0.001f, "0.001"},
		{0.0001f, "1e-04"}, {1.0e-5f, "1e-05"}, {1.5e-7f, "1.5e-07"}, {1.0e10f, "1e+10"}, {1.5e10f, "1.5e+10"}, {12345678.0f, "12345678"},
		{1.0e20f, "1e+20"}, {123456792.0f, "123456792"}, {16777216.0f, "16777216"}, {3.0e38f, "3e+38"},
		{std::numeric_limits<float>::max(), "3.4028235e+38"}, {std::numeric_limits<float>::min(), "1.1754944e-38"},
		{std::numeric_limits<float>::denorm_min(), "1e-45"}, {FromBits(0x00000002u), "3e-45"},
		{std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
		{std::numeric_limits<float>::quiet_NaN(), "nan"},
		// 2^-24: the closer neighbour below a power of two narrows what reads back
		{FromBits(0x33800000u), "5.9604645e-08"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(ShortestText(c.value), c.text) << "bits " << std::hex << [&] {
			uint32_t b;
			std::memcpy(&b, &c.value, sizeof b);
			return b;
		}();
}

TEST(Decimal, ReadsWholeNumbersOnlyAndRoundsToNearest)
{
	struct Case
	{
		const char* text;
		bool ok;
		double value;
	};
	const Case cases[] = {
		{"1.2", true, 1.2}, {"-0.5", true, -0.5}, {"540", true, 540.0}, {".5", true, 0.5}, {"5.", true, 5.0},
		{"1e3", true, 1000.0}, {"2.5E-3", true, 0.0025}, {"00012.5000", true, 12.5},
		{"4.9e-324", true, std::numeric_limits<double>::denorm_min()}, {"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
		// exactly halfway between 2^53 and 2^53 + 2: ties to even, and any later non-zero digit breaks the tie
		{"9007199254740993", true, 9007199254740992.0}, {"9007199254740993.000000000000000000001", true, 9007199254740994.0},
		{"inf", true, std::numeric_limits<double>::infinity()}, {"-Infinity", true, -std::numeric_limits<double>::infinity()},
		{"", false, 0}, {"-", false, 0}, {".", false, 0}, {"+1", false, 0}, {" 1", false, 0}, {"1 ", false, 0},
		{"1e", false, 0}, {"1e+", false, 0}, {"1.2.3", false, 0}, {"0x10", false, 0}, {"1,5", false, 0},
		{"1e400", false, 0}, {"-1e400", false, 0}, {"1e-400", false, 0}, {"1.8e308", false, 0},
	};
	for (const Case& c : cases)
	{
		double out = -7.0;
		EXPECT_EQ(ParseDecimal(c.text, out), c.ok) << c.text;
		EXPECT_EQ(out, c.ok ? c.value : -7.0) << c.text << (c.ok ? "" : ": a failed read leaves the value alone");
	}
	double nan = 0.0;
	EXPECT_TRUE(ParseDecimal("nan", nan) && std::isnan(nan));

	float f = 0.0f;
	EXPECT_TRUE(ParseDecimal("0.1", f));
	EXPECT_EQ(f, 0.1f);
	EXPECT_TRUE(ParseDecimal("1e-45", f));
	EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
	EXPECT_FALSE(ParseDecimal("3.5e38", f)) << "beyond the largest float";
	EXPECT_FALSE(ParseDecimal("1e-46", f)) << "rounds to zero";
	// a string of digits far longer than any exact value needs
	EXPECT_TRUE(ParseDecimal("1" + std::string(900, '0') + "e-900", f));
	EXPECT_EQ(f, 1.0f);
}

TEST(Decimal, EveryPrintedFloatReadsBackAsItselfAndNoShorterTextDoes)
{
	Random random(2024);
	for (int i = 0; i < 20000; ++i)
	{
		const float value = FromBits(static_cast<uint32_t>(random.Pick(INT32_MIN, INT32_MAX)));
		if (!std::isfinite(value))
			continue;
		const std::string text = ShortestText(value);
		float back = 0.0f;
		ASSERT_TRUE(ParseDecimal(text, back)) << text;
		ASSERT_EQ(std::memcmp(&back, &value, sizeof back), 0) << text;
		// One significant digit fewer, rounded either way, reads as another float.
		char shorter[64];
		const size_t digits = text.find_first_of("e") == std::string::npos ? text.size() : text.find('e');
		int significant = 0;
		for (size_t k = 0; k < digits; ++k)
			significant += std::isdigit(static_cast<unsigned char>(text[k])) && (significant > 0 || text[k] != '0');
		if (significant > 1 && text.find('.') != std::string::npos)
		{
			std::snprintf(shorter, sizeof shorter, "%.*e", significant - 2, static_cast<double>(value));
			float other = 0.0f;
			ASSERT_TRUE(ParseDecimal(shorter, other));
			EXPECT_NE(other, value) << text << " was not the shortest: " << shorter;
		}
	}
}

#if defined(__GLIBCXX__)
// With GCC's standard library: the same text and the same values as its charconv, which the game used
// before (so traces keep their bytes).
TEST(Decimal, MatchesTheStandardLibrarysCharconv)
{
	Random random(99);
	for (int i = 0; i < 100000; ++i)
	{
		const float value = FromBits(static_cast<uint32_t>(random.Pick(INT32_MIN, INT32_MAX)));
		char buffer[64];
		const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
		const std::string theirs(buffer, r.ptr);
		ASSERT_EQ(ShortestText(value), theirs);
		if (std::isnan(value))
			continue;
		// a longer decimal near the value, read as both types
		std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value) * 1.0000001);
		const std::string_view text(buffer);
		double d1 = 0.0, d2 = 0.0;
		const bool ok1 = std::from_chars(text.data(), text.data() + text.size(), d1).ec == std::errc();
		ASSERT_EQ(ParseDecimal(text, d2), ok1) << text;
		ASSERT_EQ(d1, d2) << text;
		float f1 = 0.0f, f2 = 0.0f;
		const bool okf = std::from_chars(text.data(), text.data() + text.size(), f1).ec == std::errc();
		ASSERT_EQ(ParseDecimal(text, f2), okf) << text;
		ASSERT_EQ(f1, f2) << text;
	}
}
#endif

} // namespace
} // namespace lineup
