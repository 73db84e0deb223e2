// The engine's float trigonometry: the C library's results at zeros, infinities and NaN, and the
// correctly rounded float everywhere else, checked against a wider reference.
#include "engine/core/Trig.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace lineup {
namespace {

// Compares the engine's float functions bit for bit with expected results. One test holds a table
// of written-out answers at special inputs; the others take many ordinary inputs, evaluate the
// standard library's long double function, round it with NearestFloat and compare through
// SameBits. An input whose rounding the reference cannot decide is passed over, not failed. Both
// reference tests skip themselves where long double has fewer than 64 binary digits.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Comparing bytes tells 0.0 from -0.0, which == would call equal, so the signed-zero rows really
// check the sign. Two NaNs count as the same whatever their sign or payload.
bool SameBits(float a, float b)
{
	return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(Trig, SpecialValuesAreTheCLibrarys)
{
	struct Case
	{
		const char* what;
		float got;
		float want;
	};
	// These are the floats nearest pi and pi/2, so the rows ask for one exact float rather than a
	// tolerance. The rows with two infinities expect pi/4 and -3pi/4 in the same way.
	const float pi = 3.14159274f, halfPi = 1.57079637f;
	const Case cases[] = {
		{"sin 0", Sin(0.0f), 0.0f}, {"sin -0", Sin(-0.0f), -0.0f}, {"sin inf", Sin(kInf), NAN}, {"cos 0", Cos(0.0f), 1.0f},
		{"cos -inf", Cos(-kInf), NAN}, {"tan -0", Tan(-0.0f), -0.0f}, {"atan inf", Atan(kInf), halfPi},
		{"atan -inf", Atan(-kInf), -halfPi}, {"asin 1", Asin(1.0f), halfPi}, {"asin -1", Asin(-1.0f), -halfPi},
		{"asin 1.5", Asin(1.5f), NAN}, {"exp 0", Exp(0.0f), 1.0f}, {"exp -inf", Exp(-kInf), 0.0f}, {"exp 100", Exp(100.0f), kInf},
		{"atan2 +0 +0", Atan2(0.0f, 0.0f), 0.0f}, {"atan2 -0 +0", Atan2(-0.0f, 0.0f), -0.0f}, {"atan2 +0 -0", Atan2(0.0f, -0.0f), pi},
		{"atan2 -0 -1", Atan2(-0.0f, -1.0f), -pi}, {"atan2 1 0", Atan2(1.0f, 0.0f), halfPi}, {"atan2 -1 -0", Atan2(-1.0f, -0.0f), -halfPi},
		{"atan2 inf inf", Atan2(kInf, kInf), 0.785398185f}, {"atan2 -inf -inf", Atan2(-kInf, -kInf), -2.35619450f},
		{"atan2 1 inf", Atan2(1.0f, kInf), 0.0f}, {"atan2 -1 -inf", Atan2(-1.0f, -kInf), -pi}, {"atan2 nan 1", Atan2(NAN, 1.0f), NAN},
		{"hypot 3 4", HorizontalLength(3.0f, 4.0f), 5.0f}, {"cos -0", Cos(-0.0f), 1.0f},
	};
	// SinCos answers as Sin and Cos do, at zeros, infinities and NaN too.
	for (const float x : {0.0f, -0.0f, kInf, -kInf, NAN, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max()})
	{
		float s, c;
		SinCos(x, s, c);
		EXPECT_TRUE(SameBits(s, Sin(x)) && SameBits(c, Cos(x))) << "SinCos(" << x << ") = " << s << ", " << c;
	}
	for (const Case& c : cases)
		EXPECT_TRUE(SameBits(c.got, c.want)) << c.what << ": " << c.got << ", expected " << c.want;
}

/// The float nearest `exact`, or false when `exact` (good to about 2^-60) is too near a midpoint to tell.
bool NearestFloat(long double exact, float& out)
{
	// The cast gives the candidate, and d says how far the exact value lies from it. An exact
	// value too large for a float becomes infinity here; the comparisons below then fail, so
	// exp(90) is passed over.
	const float f = static_cast<float>(exact);
	const long double d = exact - static_cast<long double>(f);
	// Half the gap to each neighbour is worked out separately because the gaps differ at powers of
	// two: around 1.0, up is 2^-24 but down is 2^-25.
	const long double up = (static_cast<long double>(std::nextafter(f, kInf)) - f) / 2;
	const long double down = (static_cast<long double>(f) - std::nextafter(f, -kInf)) / 2;
	// The margin is four times the error assumed for the reference, so a true result means the
	// reference error cannot push the value across a midpoint.
	const long double margin = std::fabs(exact) * 0x1p-58L;
	// Written even when the answer is false; callers may use it only after true.
	out = f;
	return d + margin < up && d - margin > -down;
}

// Copying the bytes is the defined way to reinterpret them; reading through a cast pointer would
// break the aliasing rules. The result may be NaN or infinite, so callers drawing random bits
// filter it.
float FloatFromBits(uint32_t bits)
{
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return f;
}

TEST(Trig, EveryResultIsTheCorrectlyRoundedFloat)
{
	if (std::numeric_limits<long double>::digits < 64)
		GTEST_SKIP() << "long double is no wider than double here: no reference";
	struct Function
	{
		const char* name;
		float (*ours)(float);
		long double (*reference)(long double);
		float range; ///< inputs drawn in [-range, range], plus any float's bits
	};
	const Function functions[] = {
		{"sin", Sin, [](long double x) { return std::sin(x); }, 20.0f},
		{"cos", Cos, [](long double x) { return std::cos(x); }, 20.0f},
		{"sin of SinCos", [](float x) { float s, c; SinCos(x, s, c); return s; }, [](long double x) { return std::sin(x); }, 20.0f},
		{"cos of SinCos", [](float x) { float s, c; SinCos(x, s, c); return c; }, [](long double x) { return std::cos(x); }, 20.0f},
		{"tan", Tan, [](long double x) { return std::tan(x); }, 2.0f},
		{"atan", Atan, [](long double x) { return std::atan(x); }, 50.0f},
		{"asin", Asin, [](long double x) { return std::asin(x); }, 1.0f},
		{"exp", Exp, [](long double x) { return std::exp(x); }, 90.0f},
	};
	Random random(31);
	for (const Function& f : functions)
		for (int i = 0; i < 40000; ++i)
		{
			// Even rounds draw from the function's own range; odd rounds draw any bit pattern,
			// which spreads inputs over all exponents, subnormals included.
			float x = i % 2 == 0 ? random.Range(-f.range, f.range) : FloatFromBits(static_cast<uint32_t>(random.Pick(INT32_MIN, INT32_MAX)));
			// Only asin has a range as small as 1, so the middle condition drops inputs outside
			// its domain and leaves the other functions alone.
			if (!std::isfinite(x) || (f.range <= 1.0f && std::fabs(x) > 1.0f) || std::fabs(x) > 1.0e30f)
				continue;
			float want;
			if (!NearestFloat(f.reference(x), want))
				continue;
			// ASSERT ends the test at the first mismatch, and hexfloat prints the input exactly so
			// that it can be replayed.
			ASSERT_TRUE(SameBits(f.ours(x), want)) << f.name << "(" << std::hexfloat << x << ") = " << f.ours(x) << ", nearest " << want;
		}
	for (int i = 0; i < 100000; ++i)
	{
		// Choosing y by i % 2 and x by i % 3 brings up all four pairings of small and arbitrary
		// values within six rounds: i = 0 gives both small, 1 both arbitrary, 2 and 3 one of each.
		const float y = i % 2 == 0 ? random.Range(-10.0f, 10.0f) : FloatFromBits(static_cast<uint32_t>(random.Pick(INT32_MIN, INT32_MAX)));
		const float x = i % 3 == 0 ? random.Range(-10.0f, 10.0f) : FloatFromBits(static_cast<uint32_t>(random.Pick(INT32_MIN, INT32_MAX)));
		if (!std::isfinite(x) || !std::isfinite(y))
			continue;
		float want;
		if (!NearestFloat(std::atan2(static_cast<long double>(y), static_cast<long double>(x)), want))
			continue;
		ASSERT_TRUE(SameBits(Atan2(y, x), want)) << "atan2(" << std::hexfloat << y << ", " << x << ")";
	}
}

// Values whose double result lies within 2^-47 of a midpoint between two floats: only the second,
// wider evaluation can round them (cos just below 2^-12 sits right next to 1 - 2^-25).
TEST(Trig, ValuesNextToAMidpointStillRoundCorrectly)
{
	if (std::numeric_limits<long double>::digits < 64)
		GTEST_SKIP() << "long double is no wider than double here: no reference";
	// The starting bits are 2^-12, and the loop takes the 64 floats below it and 64 from it
	// upward. There cos x is about 1 - x*x/2 = 1 - 2^-25, halfway between 1 - 2^-24 and 1.
	for (uint32_t bits = 0x39800000u - 64; bits < 0x39800000u + 64; ++bits)
	{
		const float x = FloatFromBits(bits);
		float want;
		if (NearestFloat(std::cos(static_cast<long double>(x)), want))
		{
			float s, c;
			SinCos(x, s, c);
			ASSERT_TRUE(SameBits(Cos(x), want)) << std::hexfloat << x;
			ASSERT_TRUE(SameBits(c, want)) << "SinCos " << std::hexfloat << x;
		}
	}
}

} // namespace
} // namespace lineup
