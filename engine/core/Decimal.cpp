/*
 * Converts between decimal text and binary floating point using exact whole-number arithmetic.
 * Reading collects the digits into a BigNumber with a power of ten, reduces that to a binary
 * quotient plus a flag for any lost remainder, and leaves the one rounding step to RoundToFloat.
 * Printing works the other way: it tries one digit, then two and so on, and asks exact comparisons
 * of Scaled values whether a candidate lies in the interval that rounds back to the float. The
 * log10 and pow results there are only first guesses, corrected by the same comparisons.
 */
#include "engine/core/Decimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace lineup {

namespace {

/// An unsigned whole number of any size, little-endian 32-bit limbs: just what exact decimal
/// conversion needs.
class BigNumber
{
public:
	explicit BigNumber(uint64_t v = 0)
	{
		while (v != 0)
		{
			mLimbs.push_back(static_cast<uint32_t>(v));
			v >>= 32;
		}
	}

	bool IsZero() const { return mLimbs.empty(); }

	// Multiplies by `factor` and adds `add`. The 64-bit step cannot overflow, as (2^32 - 1)^2 +
	// (2^32 - 1) < 2^64. `factor` must not be 0: nothing is trimmed here, so zero limbs would stay
	// on top.
	void MulAdd(uint32_t factor, uint32_t add)
	{
		uint64_t carry = add;
		for (uint32_t& limb : mLimbs)
		{
			const uint64_t t = static_cast<uint64_t>(limb) * factor + carry;
			limb = static_cast<uint32_t>(t);
			carry = t >> 32;
		}
		if (carry != 0)
			mLimbs.push_back(static_cast<uint32_t>(carry));
	}

	void MulPow5(int n)
	{
		// 5^13 is the largest power of 5 that fits in a limb. For n = 30 this multiplies twice by
		// 5^13 and once by 5^4 = 625.
		constexpr uint32_t k5To13 = 1220703125u;
		for (; n >= 13; n -= 13)
			MulAdd(k5To13, 0);
		uint32_t rest = 1;
		for (; n > 0; --n)
			rest *= 5;
		MulAdd(rest, 0);
	}

	void ShiftLeft(int bits)
	{
		// Zero has to stay an empty list; inserted zero limbs would make IsZero answer false.
		if (IsZero() || bits <= 0)
			return;
		const int limbs = bits / 32;
		const int rest = bits % 32;
		// Without this test a shift by a multiple of 32 would evaluate limb >> 32, which is
		// undefined for a 32-bit value.
		if (rest != 0)
		{
			uint32_t carry = 0;
			for (uint32_t& limb : mLimbs)
			{
				const uint32_t next = limb >> (32 - rest);
				limb = (limb << rest) | carry;
				carry = next;
			}
			if (carry != 0)
				mLimbs.push_back(carry);
		}
		mLimbs.insert(mLimbs.begin(), static_cast<size_t>(limbs), 0u);
	}

	/// Divides by `divisor` (not 0) and returns the remainder.
	uint32_t DivSmall(uint32_t divisor)
	{
		uint64_t rem = 0;
		for (size_t i = mLimbs.size(); i-- > 0;)
		{
			// `rem` is below the divisor, so the quotient of each step fits in one limb.
			const uint64_t t = (rem << 32) | mLimbs[i];
			mLimbs[i] = static_cast<uint32_t>(t / divisor);
			rem = t % divisor;
		}
		Trim();
		return static_cast<uint32_t>(rem);
	}

	/// this -= other; other must not be larger.
	void Subtract(const BigNumber& other)
	{
		int64_t borrow = 0;
		for (size_t i = 0; i < mLimbs.size(); ++i)
		{
			// At its lowest t is -2^32, so adding 2^32 once is enough to bring it back into range.
			int64_t t = static_cast<int64_t>(mLimbs[i]) - borrow - (i < other.mLimbs.size() ? other.mLimbs[i] : 0);
			borrow = t < 0 ? 1 : 0;
			if (t < 0)
				t += int64_t(1) << 32;
			mLimbs[i] = static_cast<uint32_t>(t);
		}
		Trim();
	}

	int BitLength() const
	{
		if (IsZero())
			return 0;
		return static_cast<int>(mLimbs.size() - 1) * 32 + static_cast<int>(std::bit_width(mLimbs.back()));
	}

	bool Bit(int i) const
	{
		const size_t limb = static_cast<size_t>(i / 32);
		return i >= 0 && limb < mLimbs.size() && ((mLimbs[limb] >> (i % 32)) & 1u) != 0;
	}

	/// Whether any bit below position `i` is set.
	bool AnyBelow(int i) const
	{
		for (int b = 0; b < i && b < BitLength(); ++b)
			if (Bit(b))
				return true;
		return false;
	}

	/// Bits from position `from` up, at most 64 of them.
	uint64_t BitsFrom(int from) const
	{
		uint64_t v = 0;
		for (int b = std::min(BitLength(), from + 64) - 1; b >= from; --b)
			v = (v << 1) | (Bit(b) ? 1u : 0u);
		return v;
	}

	void SetBit0() { mLimbs.empty() ? mLimbs.push_back(1u) : void(mLimbs[0] |= 1u); }

	friend int Compare(const BigNumber& a, const BigNumber& b)
	{
		// More limbs means a larger number only because the top limb is never zero.
		if (a.mLimbs.size() != b.mLimbs.size())
			return a.mLimbs.size() < b.mLimbs.size() ? -1 : 1;
		for (size_t i = a.mLimbs.size(); i-- > 0;)
			if (a.mLimbs[i] != b.mLimbs[i])
				return a.mLimbs[i] < b.mLimbs[i] ? -1 : 1;
		return 0;
	}

private:
	void Trim()
	{
		while (!mLimbs.empty() && mLimbs.back() == 0)
			mLimbs.pop_back();
	}

	// Lowest limb first, with no zero limb at the top; zero is the empty list. IsZero, BitLength
	// and Compare depend on this.
	std::vector<uint32_t> mLimbs;
};

/// a * 2^pow2 * 10^pow10, for exact comparisons.
struct Scaled
{
	uint64_t a;
	int pow2;
	int pow10;
};

// Uses 10^n = 2^n * 5^n. For 3 * 2^-1 against 15 * 10^-1 the lowest exponents are -1 for both
// primes, so the left side becomes 3 * 5 = 15, the right side stays 15, and the result is 0.
int Compare(const Scaled& x, const Scaled& y)
{
	// Cancel the common powers of 2 and 5 so every exponent left is >= 0.
	const int twosX = x.pow2 + x.pow10, twosY = y.pow2 + y.pow10;
	const int twos = std::min(twosX, twosY), fives = std::min(x.pow10, y.pow10);
	BigNumber bx(x.a), by(y.a);
	bx.MulPow5(x.pow10 - fives);
	bx.ShiftLeft(twosX - twos);
	by.MulPow5(y.pow10 - fives);
	by.ShiftLeft(twosY - twos);
	return Compare(bx, by);
}

template <class T>
struct Layout;
template <>
struct Layout<double>
{
	using Bits = uint64_t;
	static constexpr int kBias = 1023;
};
template <>
struct Layout<float>
{
	using Bits = uint32_t;
	static constexpr int kBias = 127;
};

/// The nearest T (ties to even) to (q + s) * 2^exp2, where 0 < s < 1 when `sticky`, else s = 0; false
/// when that rounds to infinity or to zero.
template <class T>
bool RoundToFloat(const BigNumber& q, bool sticky, int exp2, T& out)
{
	constexpr int kDigits = std::numeric_limits<T>::digits;
	// Exponent of the last mantissa bit of a subnormal: -1074 for double, -149 for float.
	constexpr int kMinUlp = std::numeric_limits<T>::min_exponent - kDigits;
	constexpr int kMaxTop = std::numeric_limits<T>::max_exponent - 1;
	using Bits = typename Layout<T>::Bits;

	const int top = q.BitLength() - 1 + exp2;
	// `top` is the exponent of the leading bit and `ulp` that of the last bit kept. The lower
	// clamp makes subnormals keep fewer bits instead of going below the format's finest step.
	int ulp = std::max(top - (kDigits - 1), kMinUlp);
	const int shift = ulp - exp2;
	uint64_t mantissa;
	if (shift <= 0)
		mantissa = q.BitsFrom(0) << -shift; // exact: the callers give q enough bits when sticky
	else
	{
		mantissa = q.BitsFrom(shift);
		// `half` is the first bit cut off and `rest` tells whether anything lies below it. Half
		// alone is an exact tie, which rounds up only from an odd mantissa.
		const bool half = q.Bit(shift - 1);
		const bool rest = sticky || q.AnyBelow(shift - 1);
		if (half && (rest || (mantissa & 1u) != 0))
			++mantissa;
		// Rounding up all ones carries into one bit too many. The mantissa is then a power of two,
		// so halving it loses nothing.
		if (mantissa == uint64_t(1) << kDigits)
		{
			mantissa >>= 1;
			++ulp;
		}
	}
	if (mantissa == 0)
		return false;
	// Tested after rounding, because the carry above can push the largest finite value over the
	// limit.
	if (ulp + static_cast<int>(std::bit_width(mantissa)) - 1 > kMaxTop)
		return false;
	Bits bits;
	if (mantissa < uint64_t(1) << (kDigits - 1))
		bits = static_cast<Bits>(mantissa); // below the smallest normal: ulp is the smallest
	else
	{
		// For the float 1.0 the mantissa is 2^23 and ulp is -23, so the field is -23 + 23 + 127 =
		// 127. A subnormal that rounded up to the smallest normal also comes here and gets field
		// 1.
		const Bits biased = static_cast<Bits>(ulp + kDigits - 1 + Layout<T>::kBias);
		bits = static_cast<Bits>((biased << (kDigits - 1)) | (mantissa & ((uint64_t(1) << (kDigits - 1)) - 1)));
	}
	std::memcpy(&out, &bits, sizeof out);
	return true;
}

// `word` must be lower-case letters: setting bit 0x20 maps only the two cases of a letter onto its
// lower case.
bool EqualsNoCase(std::string_view text, std::string_view word)
{
	if (text.size() != word.size())
		return false;
	for (size_t i = 0; i < text.size(); ++i)
		if ((text[i] | 0x20) != word[i])
			return false;
	return true;
}

/// "inf", "infinity", "nan" or "nan(letters, digits, _)".
bool ParseSpecial(std::string_view text, bool negative, double& value)
{
	if (EqualsNoCase(text, "inf") || EqualsNoCase(text, "infinity"))
	{
		value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
		return true;
	}
	if (text.size() >= 3 && EqualsNoCase(text.substr(0, 3), "nan"))
	{
		std::string_view rest = text.substr(3);
		if (!rest.empty())
		{
			if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')')
				return false;
			for (const char c : rest.substr(1, rest.size() - 2))
				if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
					return false;
		}
		value = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
		return true;
	}
	return false;
}

template <class T>
bool Parse(std::string_view text, T& out)
{
	// More significant digits than the longest exact midpoint of a double needs (767); the digits
	// after them only matter as "some non-zero digit follows".
	constexpr int kMaxDigits = 800;
	// Limits the exponent while it is read, so that a long run of exponent digits cannot overflow
	// the int.
	constexpr int kExponentCap = 100000;

	size_t i = 0;
	const bool negative = !text.empty() && text[0] == '-';
	if (negative)
		++i;
	if (i < text.size() && !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
	{
		double special;
		if (!ParseSpecial(text.substr(i), negative, special))
			return false;
		out = static_cast<T>(special);
		return true;
	}

	BigNumber digits;
	int kept = 0;
	int exp10 = 0;
	bool anyDigit = false, droppedNonZero = false, seenPoint = false;
	for (; i < text.size(); ++i)
	{
		const char c = text[i];
		if (c == '.')
		{
			if (seenPoint)
				return false;
			seenPoint = true;
			continue;
		}
		if (!std::isdigit(static_cast<unsigned char>(c)))
			break;
		anyDigit = true;
		const uint32_t d = static_cast<uint32_t>(c - '0');
		// Leading zeros are not counted as kept digits, but after the point they still move the
		// exponent: "0.05" becomes 5 with exp10 = -2.
		if (kept == 0 && d == 0)
		{
			if (seenPoint)
				--exp10;
			continue;
		}
		if (kept < kMaxDigits)
		{
			digits.MulAdd(10, d);
			++kept;
			if (seenPoint)
				--exp10;
		}
		else
		{
			// A digit dropped before the point still makes the number ten times larger; one
			// dropped after it changes no exponent.
			droppedNonZero = droppedNonZero || d != 0;
			if (!seenPoint)
				++exp10;
		}
	}
	if (!anyDigit)
		return false;
	if (i < text.size())
	{
		if (text[i] != 'e' && text[i] != 'E')
			return false;
		++i;
		bool negativeExponent = false;
		if (i < text.size() && (text[i] == '+' || text[i] == '-'))
			negativeExponent = text[i++] == '-';
		if (i == text.size())
			return false;
		int e = 0;
		for (; i < text.size(); ++i)
		{
			if (!std::isdigit(static_cast<unsigned char>(text[i])))
				return false;
			e = std::min(e * 10 + (text[i] - '0'), kExponentCap);
		}
		exp10 += negativeExponent ? -e : e;
	}
	// Zero leaves before the range test, so "0e999" is read as 0 and "-0" keeps its sign.
	if (digits.IsZero())
	{
		out = negative ? -T(0) : T(0);
		return true;
	}
	if (droppedNonZero)
	{
		// One extra digit 1 stands for the whole dropped tail: it keeps the value strictly above
		// the kept digits, so it cannot look like a tie.
		digits.MulAdd(10, 1);
		++kept;
		--exp10;
	}
	// Far outside the range: no need for giant numbers to know the answer.
	const int lead = kept - 1 + exp10;
	if (lead > std::numeric_limits<T>::max_exponent10 + 1
		|| lead < std::numeric_limits<T>::min_exponent10 - std::numeric_limits<T>::digits10 - 3)
		return false;

	T value;
	if (exp10 >= 0)
	{
		// Only the factor 5^exp10 is multiplied out; 2^exp10 goes into RoundToFloat as the binary
		// exponent.
		digits.MulPow5(exp10);
		if (!RoundToFloat<T>(digits, false, exp10, value))
			return false;
	}
	else
	{
		// digits / 5^-exp10 * 2^exp10, by long division with enough quotient bits to round.
		BigNumber divisor(1);
		divisor.MulPow5(-exp10);
		// Gives the quotient at least three bits more than the mantissa holds, so RoundToFloat
		// always has bits to cut and takes the remainder into account. For the float "0.5", 5 / 5
		// with extra = 27 gives 2^27, and the exponent -1 - 27 makes it 2^-1.
		const int extra = std::max(0, divisor.BitLength() - digits.BitLength() + std::numeric_limits<T>::digits + 3);
		BigNumber quotient, remainder;
		const int bits = digits.BitLength() + extra;
		// Binary long division, one dividend bit per turn, the lowest `extra` bits being zeros.
		// The remainder is below the divisor before each turn, so a single subtraction is enough.
		for (int b = bits - 1; b >= 0; --b)
		{
			remainder.ShiftLeft(1);
			if (b >= extra && digits.Bit(b - extra))
				remainder.SetBit0();
			quotient.ShiftLeft(1);
			if (Compare(remainder, divisor) >= 0)
			{
				remainder.Subtract(divisor);
				quotient.SetBit0();
			}
		}
		if (!RoundToFloat<T>(quotient, !remainder.IsZero(), exp10 - extra, value))
			return false;
	}
	out = negative ? -value : value;
	return true;
}

} // namespace

bool ParseDecimal(std::string_view text, double& out) { return Parse(text, out); }
// Rounds straight to float; going through double would round twice and could land on the wrong
// neighbour.
bool ParseDecimal(std::string_view text, float& out) { return Parse(text, out); }

std::string ShortestText(float value)
{
	if (std::isnan(value))
		return std::signbit(value) ? "-nan" : "nan";
	const std::string sign = std::signbit(value) ? "-" : "";
	if (std::isinf(value))
		return sign + "inf";
	if (value == 0.0f)
		return sign + "0";

	// |value| = m * 2^e exactly.
	uint32_t bits;
	std::memcpy(&bits, &value, sizeof bits);
	// Field 0 marks a subnormal, which has no hidden leading bit and the fixed exponent -149. For
	// 1.0 the field is 127, so m = 2^23 and e = -23.
	const uint32_t field = (bits >> 23) & 0xffu;
	const uint64_t m = field == 0 ? (bits & 0x7fffffu) : ((bits & 0x7fffffu) | 0x800000u);
	const int e = field == 0 ? -149 : static_cast<int>(field) - 150;
	// The values that read back as it lie between the midpoints to its neighbours, the midpoints
	// included when m is even; below a power of two the lower neighbour is half as far.
	const bool closeBelow = (bits & 0x7fffffu) == 0 && field > 1;
	// In units of a quarter of the last place every bound is whole. For 1.0, v is 2^25, low is
	// 2^25 - 1 and high is 2^25 + 2. closeBelow leaves out field 1, as the subnormals under it
	// have the same spacing.
	const Scaled v{4 * m, e - 2, 0};
	const Scaled low{4 * m - (closeBelow ? 1 : 2), e - 2, 0};
	const Scaled high{4 * m + 2, e - 2, 0};
	const bool inclusive = m % 2 == 0;
	const auto readsBack = [&](uint64_t d, int q) {
		const Scaled c{d, 0, q};
		const int lo = Compare(c, low), hi = Compare(c, high);
		return (inclusive ? lo >= 0 : lo > 0) && (inclusive ? hi <= 0 : hi < 0);
	};

	const double magnitude = std::ldexp(static_cast<double>(m), e);
	// k with 10^k <= |value| < 10^(k+1).
	int k = static_cast<int>(std::floor(std::log10(magnitude)));
	while (Compare(Scaled{1, 0, k}, v) > 0)
		--k;
	while (Compare(Scaled{1, 0, k + 1}, v) <= 0)
		++k;

	uint64_t digits = 0;
	int q = 0;
	// d and d + 1 enclose the value at this precision, so if neither reads back, no number with so
	// few digits does. Nine digits identify every float, so a candidate is found before the loop
	// runs out.
	for (int precision = 1; precision <= 9; ++precision)
	{
		q = k - precision + 1;
		// d = floor(|value| / 10^q), from an estimate.
		uint64_t d = static_cast<uint64_t>(magnitude / std::pow(10.0, q));
		while (d > 0 && Compare(Scaled{d, 0, q}, v) > 0)
			--d;
		while (Compare(Scaled{d + 1, 0, q}, v) <= 0)
			++d;
		const bool down = readsBack(d, q), up = readsBack(d + 1, q);
		if (!down && !up)
			continue;
		if (down && up)
		{
			// Both sides are doubled to compare the value with the midpoint d + 1/2 in whole
			// numbers; an exact tie takes the even digit.
			const int side = Compare(Scaled{4 * m, e - 1, 0}, Scaled{2 * d + 1, 0, q});
			digits = side < 0 || (side == 0 && d % 2 == 0) ? d : d + 1;
		}
		else
			digits = down ? d : d + 1;
		break;
	}
	// Trailing zeros come from d + 1 carrying over: 1e-05f lies just below 10^-5, so d = 9 gives
	// 10 * 10^-6, which becomes 1 * 10^-5.
	while (digits % 10 == 0)
	{
		digits /= 10;
		++q;
	}
	const std::string text = std::to_string(digits);
	const int n = static_cast<int>(text.size());
	const int x = q + n - 1; // exponent of the first digit

	const int exponentLength = std::abs(x) >= 100 ? 5 : 4;
	const int scientificLength = n + (n > 1 ? 1 : 0) + exponentLength;
	// The three cases are a whole number, a point inside the digits, and "0." with zeros in front.
	// For 0.95, n = 2 and x = -1 give 4 characters against 7 for "9.5e-01".
	const int plainLength = x >= n - 1 ? x + 1 : x >= 0 ? n + 1 : n + 1 - x;
	if (plainLength <= scientificLength)
	{
		if (x >= n - 1)
		{
			// A whole number: its own digits rather than the shortest digits padded with zeros.
			BigNumber whole(e >= 0 ? m : m >> -e);
			whole.ShiftLeft(e);
			std::string out;
			while (!whole.IsZero())
				out.push_back(static_cast<char>('0' + whole.DivSmall(10)));
			std::reverse(out.begin(), out.end());
			return sign + out;
		}
		if (x >= 0)
			return sign + text.substr(0, static_cast<size_t>(x) + 1) + "." + text.substr(static_cast<size_t>(x) + 1);
		return sign + "0." + std::string(static_cast<size_t>(-x - 1), '0') + text;
	}
	std::string out = sign + text.substr(0, 1);
	if (n > 1)
		out.append(".").append(text, 1); // not "." + substr: GCC 12 warns falsely of overlap (-Wrestrict)
	const int ax = std::abs(x);
	out += x < 0 ? "e-" : "e+";
	if (ax < 10)
		out += "0";
	return out + std::to_string(ax);
}

double ShortestDouble(float value)
{
	// Plain widening of 0.1f gives about 0.1000000015; reading the text "0.1" instead gives the
	// double closest to 0.1.
	double out = value;
	ParseDecimal(ShortestText(value), out);
	return out;
}

} // namespace lineup
