// Number formatting and small numeric helpers used wherever the system writes
// numbers for people (values, statistics, labels, computed texts).
//
// Free functions without state. formatSignificant keeps, on purpose, the
// small upward nudge (x 1.0000001) that stored lab texts were made with, so
// 1 with 8 figures reads "1.0000001"; it never uses exponent notation and keeps
// trailing zeros. Digits are held in a 32-bit integer, so counts above 9 are
// treated as 9.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/text/kelwholenumber.h"

namespace kelTools {

// The most decimals a number is written with: a few dozen reach past every
// figure a double holds for values down to 1e-23.
constexpr int kMaxDecimals = 40;
// The figures a reader of outside text (a page's "sigfigs", a lab's) takes
// for formatSignificant: from kMaxDecimals decimals to as many significant
// figures.
constexpr kelWholeRange kFiguresRange(-kMaxDecimals, kMaxDecimals);

// value with `count` significant figures; count < 0 gives -count decimals
// (at most kMaxDecimals), count 0 the rounded integer. NaN gives "NaN",
// infinities "inf" / "-inf".
kelString formatSignificant(float value, int count);

// The shortest text that reads back as the same number: the form files are
// written in, so a saved value reloads equal (0.1 gives "0.1", 0.123456789f
// "0.12345679"). Laid out as the six-figure 'g' form of kelString::fromFloat
// is, with as many figures as the value needs: every value that form wrote
// exactly is written the same, others no longer lose their last figures.
// NaN gives "nan", infinities "inf" / "-inf". A float is written with the
// figures a float needs, a double with those a double needs.
kelString formatShortest(float value);
kelString formatShortest(double value);

// value printed as printf's "%.<decimals>f" would print it (in full, no
// exponent). Decimals are held within 0..kMaxDecimals.
kelString formatFixed(int decimals, float value);

// Rounds half away from zero (2.5 -> 3, -2.5 -> -3). NaN gives 0; values
// beyond the int range give the nearest int limit.
int roundToInt(float value);

// floor and decimal logarithm computed in double precision.
float floorFloat(float value);
float log10Float(float value);

// The platform word of the "platform" text macro. Lab content is written
// against "win", so it stays "win" on every platform.
kelString platformTag();

// Lets pending events (repaints among them) run for about 20 ms.
void pauseBriefly();

} // namespace kelTools
