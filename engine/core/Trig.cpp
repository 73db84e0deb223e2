#include "engine/core/Trig.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every step below relies on each operation being rounded on its own.
#if defined(__FAST_MATH__)
#error "engine/core/Trig.cpp needs exact IEEE arithmetic: build without -ffast-math"
#endif

namespace lineup {

namespace {

// ---- pairs of doubles: hi + lo with |lo| <= ulp(hi) / 2 ------------------------------------------

struct Dd
{
	double hi;
	double lo;
};

Dd TwoSum(double a, double b)
{
	const double s = a + b;
	const double bb = s - a;
	return {s, (a - (s - bb)) + (b - bb)};
}

// Veltkamp's split: a = hi + lo with 26-bit halves, so their products are exact.
void Split(double a, double& hi, double& lo)
{
	const double c = 134217729.0 * a; // 2^27 + 1
	hi = c - (c - a);
	lo = a - hi;
}

Dd TwoProd(double a, double b)
{
	const double p = a * b;
	double ah, al, bh, bl;
	Split(a, ah, al);
	Split(b, bh, bl);
	return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Dd Add(Dd a, Dd b)
{
	const Dd s = TwoSum(a.hi, b.hi);
	const Dd t = TwoSum(a.lo, b.lo);
	Dd u = TwoSum(s.hi, s.lo + t.hi);
	return TwoSum(u.hi, u.lo + t.lo);
}

Dd Mul(Dd a, Dd b)
{
	const Dd p = TwoProd(a.hi, b.hi);
	return TwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Dd Mul(Dd a, double b) { return Mul(a, Dd{b, 0.0}); }

Dd Div(Dd a, double b)
{
	const double q = a.hi / b;
	const Dd p = TwoProd(q, b);
	const double r = ((a.hi - p.hi) - p.lo + a.lo) / b;
	return TwoSum(q, r);
}

Dd Div(Dd a, Dd b)
{
	const double q = a.hi / b.hi;
	const Dd rest = Add(a, Mul(b, -q));
	return TwoSum(q, rest.hi / b.hi);
}

Dd Neg(Dd a) { return {-a.hi, -a.lo}; }

// ---- rounding to float ----------------------------------------------------------------------------

// The neighbours of a finite float, as std::nextafter towards +inf and -inf gives them, from its
// bits: the library call is a fifth of a rounding's cost, and every result is rounded.
float NextUp(float f)
{
	if (f == 0.0f)
		return std::numeric_limits<float>::denorm_min();
	const uint32_t bits = std::bit_cast<uint32_t>(f);
	return std::bit_cast<float>(f > 0.0f ? bits + 1u : bits - 1u);
}

float NextDown(float f)
{
	if (f == 0.0f)
		return -std::numeric_limits<float>::denorm_min();
	const uint32_t bits = std::bit_cast<uint32_t>(f);
	return std::bit_cast<float>(f > 0.0f ? bits - 1u : bits + 1u);
}

/// The float nearest hi + lo when an error of at most `error` cannot change it.
bool RoundOnce(double hi, double lo, double error, float& out)
{
	const float f = static_cast<float>(hi);
	if (!std::isfinite(f))
	{
		out = f;
		return true;
	}
	const double d = (hi - static_cast<double>(f)) + lo; // hi - f is exact
	const float above = NextUp(f), below = NextDown(f);
	const double up = (static_cast<double>(above) - f) * 0.5;
	const double down = (static_cast<double>(f) - below) * 0.5;
	if (d + error < up && d - error > -down)
	{
		out = f;
		return true;
	}
	if (d - error > up)
	{
		out = above;
		return true;
	}
	if (d + error < -down)
	{
		out = below;
		return true;
	}
	return false;
}

// Bounds on the relative error of the double results and of the pair results below (with a wide margin).
constexpr double kFastError = 0x1p-47;
constexpr double kPairError = 0x1p-96;

template <class Fast, class Exact>
float Rounded(Fast fast, Exact exact)
{
	const double y = fast();
	float out;
	if (RoundOnce(y, 0.0, std::abs(y) * kFastError, out))
		return out;
	const Dd z = exact(y);
	if (RoundOnce(z.hi, z.lo, std::abs(z.hi) * kPairError, out))
		return out;
	return static_cast<float>(z.hi + z.lo); // not met in practice: nearer a midpoint than 2^-96
}

// ---- reduction by pi/2 -----------------------------------------------------------------------------

// pi/2 in four parts; the first three have 33 bits, so n * part is exact for |n| < 2^20.
constexpr double kPio2A = 0x1.921fb544p+0;
constexpr double kPio2B = 0x1.0b4611a6p-34;
constexpr double kPio2C = 0x1.3198a2ep-69;
constexpr double kPio2D = 0x1.b839a252049c1p-104;
constexpr Dd kPio2{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kSmallLimit = 0x1p19;

// 2/pi in bits: sum of kTwoOverPiBits[j] * 2^(-32 (j + 1)).
constexpr uint32_t kTwoOverPiBits[] = {0xa2f9836eu, 0x4e441529u, 0xfc2757d1u, 0xf534ddc0u, 0xdb629599u, 0x3c439041u,
	0xfe5163abu, 0xdebbc561u, 0xb7246e3au, 0x424dd2e0u};

/// x - n pi/2 with |result| <= about pi/4, as a pair; n mod 4 in `quadrant`. x is a float's value.
Dd ReducePair(double x, int& quadrant)
{
	// Within pi/4 the multiple is 0 and the steps below leave x as it is (with a low part of +0): the
	// half-angle turns of every agent and marker land here.
	if (std::abs(x) < 0.78 && x != 0.0)
	{
		quadrant = 0;
		return {x, 0.0};
	}
	if (std::abs(x) < kSmallLimit)
	{
		const double n = std::floor(x * kTwoOverPi + 0.5);
		quadrant = static_cast<int>(static_cast<int64_t>(n) & 3);
		const double t = x - n * kPio2A; // exact
		Dd r = TwoSum(t, -n * kPio2B);
		r = Add(r, Dd{-n * kPio2C, 0.0});
		return Add(r, Neg(TwoProd(n, kPio2D)));
	}
	// Large: x = m 2^e exactly; the bits of 2/pi that make whole multiples of 4 are left out.
	int e2;
	const double frac = std::frexp(std::abs(x), &e2);
	const uint64_t m = static_cast<uint64_t>(std::ldexp(frac, 24)); // 24 bits
	const int e = e2 - 24;
	const int j0 = e >= 2 ? (e - 2) / 32 : 0;
	// S = sum over five words of m * word, as six 32-bit limbs (most significant first).
	uint64_t limbs[6] = {};
	for (int k = 0; k < 5; ++k)
	{
		const uint64_t p = m * kTwoOverPiBits[j0 + k];
		// word j0 + k sits at limb k + 1 (limb 0 above it catches the carries)
		uint64_t lowPart = p & 0xffffffffu, highPart = p >> 32;
		for (int at = k + 1; at >= 0 && (lowPart | highPart) != 0; --at)
		{
			const uint64_t sum = limbs[at] + lowPart;
			limbs[at] = sum & 0xffffffffu;
			lowPart = highPart + (sum >> 32);
			highPart = 0;
		}
	}
	// x * 2/pi = S * 2^(e - 32 j0 - 160): the low `fracBits` bits of S are the fraction.
	const int fracBits = 32 * j0 + 160 - e;
	const auto bit = [&](int i) { return (limbs[5 - i / 32] >> (i % 32)) & 1u; };
	int whole = static_cast<int>(bit(fracBits) + 2 * bit(fracBits + 1));
	// The fraction as a pair, from its limbs.
	Dd f{0.0, 0.0};
	for (int i = 0; i < fracBits; i += 32)
	{
		uint64_t chunk = 0;
		for (int b = std::min(fracBits, i + 32) - 1; b >= i; --b)
			chunk = (chunk << 1) | bit(b);
		f = Add(f, Dd{std::ldexp(static_cast<double>(chunk), i - fracBits), 0.0});
	}
	if (f.hi >= 0.5)
	{
		f = Add(f, Dd{-1.0, 0.0});
		++whole;
	}
	Dd r = Mul(f, kPio2);
	if (x < 0.0)
	{
		r = Neg(r);
		whole = -whole;
	}
	quadrant = whole & 3;
	return r;
}

// Taylor series on |r| <= pi/4 (terms beyond 2^-120 dropped).
Dd SinPair(Dd r)
{
	const Dd r2 = Mul(r, r);
	Dd term = r, sum = r;
	for (int k = 1; k < 16; ++k)
	{
		term = Div(Mul(Neg(term), r2), static_cast<double>((2 * k) * (2 * k + 1)));
		sum = Add(sum, term);
	}
	return sum;
}

Dd CosPair(Dd r)
{
	const Dd r2 = Mul(r, r);
	Dd term{1.0, 0.0}, sum{1.0, 0.0};
	for (int k = 1; k < 16; ++k)
	{
		term = Div(Mul(Neg(term), r2), static_cast<double>((2 * k - 1) * (2 * k)));
		sum = Add(sum, term);
	}
	return sum;
}

double SinSeries(double r)
{
	const double r2 = r * r;
	double s = 1.0 / 355687428096000.0; // 1/17!
	s = s * r2 - 1.0 / 1307674368000.0;
	s = s * r2 + 1.0 / 6227020800.0;
	s = s * r2 - 1.0 / 39916800.0;
	s = s * r2 + 1.0 / 362880.0;
	s = s * r2 - 1.0 / 5040.0;
	s = s * r2 + 1.0 / 120.0;
	s = s * r2 - 1.0 / 6.0;
	return r + r * r2 * s;
}

double CosSeries(double r)
{
	const double r2 = r * r;
	double c = -1.0 / 6402373705728000.0; // -1/18!
	c = c * r2 + 1.0 / 20922789888000.0;
	c = c * r2 - 1.0 / 87178291200.0;
	c = c * r2 + 1.0 / 479001600.0;
	c = c * r2 - 1.0 / 3628800.0;
	c = c * r2 + 1.0 / 40320.0;
	c = c * r2 - 1.0 / 720.0;
	c = c * r2 + 1.0 / 24.0;
	return 1.0 - r2 * 0.5 + r2 * r2 * c;
}

/// sin and cos of a double, as pairs.
void SinCosPair(double x, Dd& s, Dd& c)
{
	int q;
	const Dd r = ReducePair(x, q);
	const Dd sr = SinPair(r), cr = CosPair(r);
	switch (q)
	{
	case 0: s = sr, c = cr; break;
	case 1: s = cr, c = Neg(sr); break;
	case 2: s = Neg(sr), c = Neg(cr); break;
	default: s = Neg(cr), c = sr; break;
	}
}

void SinCosFast(double x, double& s, double& c)
{
	int q;
	const Dd r = ReducePair(x, q);
	const double sr = SinSeries(r.hi + r.lo), cr = CosSeries(r.hi + r.lo);
	switch (q)
	{
	case 0: s = sr, c = cr; break;
	case 1: s = cr, c = -sr; break;
	case 2: s = -sr, c = -cr; break;
	default: s = -cr, c = sr; break;
	}
}

// atan(k / 16) for k = 0 to 15, the nearest doubles.
constexpr double kAtanSixteenths[16] = {0.0, 0x1.ff55bb72cfdeap-5, 0x1.fd5ba9aac2f6ep-4, 0x1.7b97b4bce5b02p-3, 0x1.f5b75f92c80ddp-3,
	0x1.362773707ebccp-2, 0x1.6f61941e4def1p-2, 0x1.a64eec3cc23fdp-2, 0x1.dac670561bb4fp-2, 0x1.0657e94db30d0p-1, 0x1.1e00babdefeb4p-1,
	0x1.345f01cce37bbp-1, 0x1.4978fa3269ee1p-1, 0x1.5d58987169b18p-1, 0x1.700a7c5784634p-1, 0x1.819d0b7158a4dp-1};

/// atan(u) for |u| <= 1 in double: atan(|u|) = atan(c) + atan(t), t = (|u| - c) / (1 + |u| c), for c
/// the sixteenth at or below |u|, so 0 <= t < 1/16 and the series to t^13 leaves less than 2^-60 of
/// the value. |u| - c is exact (c <= |u| <= 2c from the first sixteenth on); t comes within about
/// three roundings, the sum within three more: a few units of 2^-53 in all, far inside kFastError.
double AtanSmall(double u)
{
	const double a = std::abs(u);
	const int k = std::min(static_cast<int>(a * 16.0), 15);
	const double c = k * 0.0625;
	const double t = (a - c) / (1.0 + a * c);
	const double t2 = t * t;
	double s = 1.0 / 13.0;
	s = s * t2 - 1.0 / 11.0;
	s = s * t2 + 1.0 / 9.0;
	s = s * t2 - 1.0 / 7.0;
	s = s * t2 + 1.0 / 5.0;
	s = s * t2 - 1.0 / 3.0;
	const double r = kAtanSixteenths[k] + (t + t * t2 * s);
	return u < 0.0 ? -r : r;
}

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

/// atan2 of (x, y) in double (the larger of the two at most 2^30).
double Atan2Fast(double y, double x)
{
	if (std::abs(y) <= std::abs(x))
	{
		const double a = AtanSmall(y / x);
		if (x > 0.0)
			return a;
		return y >= 0.0 ? a + kPi : a - kPi;
	}
	const double a = AtanSmall(x / y);
	return y > 0.0 ? kHalfPi - a : -kHalfPi - a;
}

/// One Newton step on x sin t - y cos t = 0 from t0, in pairs.
Dd Atan2Pair(double y, double x, double t0)
{
	Dd s, c;
	SinCosPair(t0, s, c);
	const Dd f = Add(Mul(s, x), Neg(Mul(c, y)));
	const double slope = x * c.hi + y * s.hi;
	return TwoSum(t0, -f.hi / slope - f.lo / slope);
}

// ln 2 in parts: n * kLn2A is exact for |n| < 2^11.
constexpr double kLn2A = 0x1.62e42fefa38p-1;
constexpr double kLn2B = 0x1.ef35793c7673p-45; // ln 2 - kLn2A, to 2^-100
constexpr Dd kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr double kInvLn2 = 0x1.71547652b82fep+0;


enum class Ratio
{
	Sine,
	Cosine,
	Tangent
};

/// sin, cos or tan of a finite float, correctly rounded.
float Trigonometric(float xf, Ratio ratio)
{
	const double x = xf;
	return Rounded(
		[&] {
			double s, c;
			SinCosFast(x, s, c);
			return ratio == Ratio::Sine ? s : ratio == Ratio::Cosine ? c : s / c;
		},
		[&](double) {
			Dd s, c;
			SinCosPair(x, s, c);
			return ratio == Ratio::Sine ? s : ratio == Ratio::Cosine ? c : Div(s, c);
		});
}

/// sin and cos of one finite float, each correctly rounded: one reduction and one pair of series
/// serve both, each result rounded as Trigonometric rounds it.
void SineAndCosine(float xf, float& sine, float& cosine)
{
	const double x = xf;
	double s, c;
	SinCosFast(x, s, c);
	const bool sineDone = RoundOnce(s, 0.0, std::abs(s) * kFastError, sine);
	const bool cosineDone = RoundOnce(c, 0.0, std::abs(c) * kFastError, cosine);
	if (sineDone && cosineDone)
		return;
	// The rare undecided one: Rounded's second stage, for that one only.
	Dd sp, cp;
	SinCosPair(x, sp, cp);
	const auto second = [](const Dd& z, float& out) {
		if (!RoundOnce(z.hi, z.lo, std::abs(z.hi) * kPairError, out))
			out = static_cast<float>(z.hi + z.lo);
	};
	if (!sineDone)
		second(sp, sine);
	if (!cosineDone)
		second(cp, cosine);
}

} // namespace

void SinCos(float x, float& sine, float& cosine)
{
	if (!std::isfinite(x))
	{
		sine = cosine = std::numeric_limits<float>::quiet_NaN();
		return;
	}
	if (x == 0.0f)
	{
		sine = x;
		cosine = 1.0f;
		return;
	}
	SineAndCosine(x, sine, cosine);
}

float Sin(float x)
{
	if (x == 0.0f || !std::isfinite(x))
		return std::isfinite(x) ? x : std::numeric_limits<float>::quiet_NaN();
	return Trigonometric(x, Ratio::Sine);
}

float Cos(float x)
{
	if (!std::isfinite(x))
		return std::numeric_limits<float>::quiet_NaN();
	if (x == 0.0f)
		return 1.0f; // exact; the unturned axes of every Euler rotation land here
	return Trigonometric(x, Ratio::Cosine);
}

float Tan(float x)
{
	if (x == 0.0f || !std::isfinite(x))
		return std::isfinite(x) ? x : std::numeric_limits<float>::quiet_NaN();
	return Trigonometric(x, Ratio::Tangent);
}

float Atan2(float yf, float xf)
{
	if (std::isnan(yf) || std::isnan(xf))
		return std::numeric_limits<float>::quiet_NaN();
	const bool negative = std::signbit(yf);
	const float pi = 3.14159274f, halfPi = 1.57079637f, quarterPi = 0.785398185f, threeQuarterPi = 2.35619450f;
	if (yf == 0.0f)
		return std::signbit(xf) ? (negative ? -pi : pi) : yf;
	if (xf == 0.0f)
		return negative ? -halfPi : halfPi;
	if (std::isinf(yf))
	{
		const float a = std::isinf(xf) ? (xf > 0.0f ? quarterPi : threeQuarterPi) : halfPi;
		return negative ? -a : a;
	}
	if (std::isinf(xf))
		return xf > 0.0f ? (negative ? -0.0f : 0.0f) : (negative ? -pi : pi);
	// The angle does not change when both scale by a power of two, and neither does any product or
	// quotient below while all of them stay far from overflow and from the subnormals: so only a pair
	// whose larger part lies outside [2^-30, 2^30] is brought into [1, 2) (the scaling's two library
	// calls were a third of the cost of the heading reads of every agent).
	double y = yf, x = xf;
	const float larger = std::max(std::abs(yf), std::abs(xf));
	if (!(larger >= 0x1p-30f && larger < 0x1p30f))
	{
		int e;
		std::frexp(larger, &e);
		y = std::ldexp(y, 1 - e);
		x = std::ldexp(x, 1 - e);
	}
	return Rounded([&] { return Atan2Fast(y, x); }, [&](double t0) { return Atan2Pair(y, x, t0); });
}

float Atan(float x)
{
	if (x == 0.0f || std::isnan(x))
		return x;
	return Atan2(x, 1.0f);
}

float Asin(float xf)
{
	const double x = xf;
	if (xf == 0.0f || std::isnan(xf))
		return xf;
	if (std::abs(xf) > 1.0f)
		return std::numeric_limits<float>::quiet_NaN();
	if (std::abs(xf) == 1.0f)
		return xf > 0.0f ? 1.57079637f : -1.57079637f;
	return Rounded([&] { return Atan2Fast(x, std::sqrt((1.0 - x) * (1.0 + x))); },
		[&](double t0) {
			// Newton on sin t - x = 0.
			Dd s, c;
			SinCosPair(t0, s, c);
			const Dd f = Add(s, Dd{-x, 0.0});
			return TwoSum(t0, -f.hi / c.hi - f.lo / c.hi);
		});
}

float Exp(float xf)
{
	const double x = xf;
	if (std::isnan(xf))
		return xf;
	if (xf > 89.0f)
		return std::numeric_limits<float>::infinity();
	if (xf < -104.0f)
		return 0.0f;
	const double n = std::floor(x * kInvLn2 + 0.5);
	const int k = static_cast<int>(n);
	return Rounded(
		[&] {
			const double r = (x - n * kLn2A) - n * kLn2B;
			double s = 1.0;
			for (int i = 17; i >= 1; --i)
				s = 1.0 + s * r / static_cast<double>(i);
			return std::ldexp(s, k);
		},
		[&](double) {
			const Dd r = Add(Dd{x, 0.0}, Neg(Mul(kLn2, n)));
			Dd s{1.0, 0.0};
			for (int i = 27; i >= 1; --i)
				s = Add(Dd{1.0, 0.0}, Div(Mul(s, r), static_cast<double>(i)));
			return Dd{std::ldexp(s.hi, k), std::ldexp(s.lo, k)};
		});
}

float HorizontalLength(float x, float y)
{
	const double dx = x, dy = y;
	return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace lineup
