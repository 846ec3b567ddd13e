#!/usr/bin/env python3
"""How "NUM[" blocks should read, worked out independently of the C++ code:
single-precision arithmetic emulated with struct, intermediates kept as
6-significant-digit texts, then 8 significant figures of value x 1.0000001.
Run: python3 num_block_reference.py
"""
import math
import struct


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def round_half_away(v):
    s = 1 if v >= 0 else -1
    a = s * v
    t = math.trunc(a)
    if a - t >= 0.5:
        t += 1
    return s * t


def format_significant(value, count):
    v = f32(f32(value) * 1.0000001)
    if count == 0:
        return str(round_half_away(v))
    if v == 0:
        return "0" + ("." + "0" * (count - 1) if count > 1 else "")
    neg = v < 0
    v = abs(v)
    e = int(f32(math.floor(f32(math.log10(v)))))
    factor = f32(10.0 ** (count - e - 1))
    s = f32(factor * v)
    d = round_half_away(s)
    p = e + 1 if f32(math.floor(f32(math.log10(f32(d))))) > math.floor(math.log10(s)) else e
    digits = str(d)
    out = "-" if neg else ""
    last = max(count, p + 1)
    for i in range(min(p, 0), last):
        out += digits[i] if 0 <= i < len(digits) else "0"
        if i == p and i != last - 1:
            out += "."
    return out


def six_digits(x):
    # kelString::fromFloat: Qt 'g' with 6 significant digits of the float.
    return float("%.6g" % f32(x))


if __name__ == "__main__":
    group = format_significant(3, 8)                 # (1+2) inside NUM[2*(1+2)]
    print("NUM[2*(1+2)] group:", group)
    print("NUM[2*(1+2)]:", format_significant(six_digits(2 * float(group)), 8))
    # A lone operand is kept as it stands, so "-(3)" reads the group's text.
    print("NUM[-(3)]:", format_significant(-float(group), 8))
    for label, v in [("NUM[2+3]", 5), ("NUM[-3*2]", -6), ("NUM[1/3]", six_digits(1 / 3)),
                     ("NUM[2^3^2]", 64), ("NUM[5-(-3)]", 8), ("NUM3[2.25]", 2.25),
                     ("NUMx[2.5]", None)]:
        if v is None:
            print(label, format_significant(2.5, 0))
        else:
            print(label, format_significant(v, 3 if label.startswith("NUM3") else 8))
