#!/usr/bin/env python3
"""Reference values for random_test.cpp, computed from the generator's
definition (Park-Miller minimal standard with a Bays-Durham shuffle, polar
normal deviates, the three-branch binomial draw), not from the C++ code.

Single-precision steps are emulated by rounding every result to float32.
Run by hand: python3 random_reference.py
"""
import math
import struct

M = 2147483647
A = 16807
Q = 127773
R = 2836
NTAB = 32
NDIV = 67108864
LARGEST = None


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def hexf(x):
    return '0x%08X' % struct.unpack('I', struct.pack('f', x))[0]


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def c_mod(a, b):
    return a - trunc_div(a, b) * b


class Generator:
    def __init__(self, state=-1):
        self.state = state
        self.iy = 0
        self.table = [0] * NTAB
        self.uniforms = 0
        self.spare_pending = False
        self.spare = 0.0
        self.bin_n = -1
        self.bin_en = 0.0
        self.bin_lg = 0.0
        self.bin_p = -1.0
        self.bin_pc = self.bin_lp = self.bin_lpc = 0.0

    def step(self):
        k = trunc_div(self.state, Q)
        self.state = A * (self.state - k * Q) - R * k
        if self.state < 0:
            self.state += M

    def uniform(self):
        if self.state <= 0 or self.iy == 0:
            s = c_mod(-self.state, M)
            self.state = s if s != 0 else 1
            for j in range(39, -1, -1):
                self.step()
                if j < NTAB:
                    self.table[j] = self.state
            self.iy = self.table[0]
        self.step()
        j = self.iy // NDIV
        self.iy = self.table[j]
        self.table[j] = self.state
        self.uniforms += 1
        r = f32(self.iy * (1.0 / 2147483647))
        if r > 0.99999988:
            r = f32(0.99999988)
        return r

    def integer(self, n):
        k = int(f32(self.uniform() * f32(n)))
        return 0 if k == n else k

    def gaussian(self, mean, sd):
        mean, sd = f32(mean), f32(sd)
        if self.spare_pending:
            self.spare_pending = False
            return f32(f32(self.spare * sd) + mean)
        while True:
            u1 = 2.0 * self.uniform() - 1.0
            u2 = 2.0 * self.uniform() - 1.0
            s = u1 * u1 + u2 * u2
            if s < 1.0 and s != 0.0:
                break
        f = math.sqrt(-2.0 * math.log(s) / s)
        self.spare = f32(f * u1)
        self.spare_pending = True
        return f32(f * u2 * sd + mean)

    @staticmethod
    def log_gamma(x):
        tmp = f32(x + 5.5)
        tmp = f32(tmp - f32(f32(x + 0.5) * f32(math.log(tmp))))
        ser = 1.0
        cof = [76.18009172947146, -86.50532032941677, 24.01409824083091,
               -1.231739572450155, 0.1208650973866179e-2, -0.5395239384953e-5]
        for j, c in enumerate(cof):
            ser = f32(ser + f32(f32(c) / f32(x + (j + 1))))
        return f32(math.log(2.5066282746310007 * ser / x) - tmp)

    def binomial(self, n, p):
        p = f32(p)
        q = p if p <= 0.5 else f32(1.0 - p)
        mean = f32(f32(n) * q)
        if n < 25:
            count = 0
            for _ in range(n):
                if self.uniform() < q:
                    count += 1
        elif mean < 1.0:
            g = f32(math.exp(-mean))
            t = 1.0
            j = 0
            while j <= n:
                t = f32(t * self.uniform())
                if t < g:
                    break
                j += 1
            count = j if j <= n else n
        else:
            if n != self.bin_n:
                self.bin_n = n
                self.bin_en = f32(n)
                self.bin_lg = self.log_gamma(f32(self.bin_en + 1.0))
            if q != self.bin_p:
                self.bin_p = q
                self.bin_pc = f32(1.0 - q)
                self.bin_lp = f32(math.log(q))
                self.bin_lpc = f32(math.log(self.bin_pc))
            en = self.bin_en
            sq = f32(math.sqrt(f32(f32(2.0 * mean) * self.bin_pc)))
            while True:
                while True:
                    y = f32(math.tan(f32(self.uniform() * f32(3.14159))))
                    em = f32(f32(sq * y) + mean)
                    if not (em < 0.0 or em >= f32(en + 1.0)):
                        break
                em = float(math.floor(em))
                arg = f32(self.bin_lg - self.log_gamma(f32(em + 1.0)))
                arg = f32(arg - self.log_gamma(f32(f32(en - em) + 1.0)))
                arg = f32(arg + f32(em * self.bin_lp))
                arg = f32(arg + f32(f32(en - em) * self.bin_lpc))
                t = f32(f32(f32(f32(1.2) * sq) * f32(1.0 + f32(y * y))) * f32(math.exp(arg)))
                if not (self.uniform() > t):
                    break
            count = int(em)
        return count if q == p else n - count

    def standard_normal(self):
        u = self.uniform()
        q = min(u, 1.0 - u)
        t = math.sqrt(-math.log(q * q))
        z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (
            1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t)
        return z if u > 0.5 else -z

    def shuffle(self, entries):
        n = len(entries)
        for i in range(n - 1):
            j = i + self.integer(n - i)
            entries[i], entries[j] = entries[j], entries[i]
        return entries


def main():
    g = Generator(-1)
    print('uniforms from state -1:', ', '.join(hexf(g.uniform()) for _ in range(6)))
    g = Generator(-12345)
    print('uniforms from state -12345:', ', '.join(hexf(g.uniform()) for _ in range(4)))
    g = Generator(0)
    print('uniforms from state 0:', ', '.join(hexf(g.uniform()) for _ in range(2)))
    g = Generator(-2147483648)
    print('uniforms from state INT_MIN:', ', '.join(hexf(g.uniform()) for _ in range(2)))
    g = Generator(-2147483647)
    print('uniforms from state -2147483647:', ', '.join(hexf(g.uniform()) for _ in range(2)))
    g = Generator(-1)
    for _ in range(1285):
        g.uniform()
    v = g.uniform()
    print('draw 1285 from state -1:', hexf(v), 'unclamped', hexf(f32(g.iy * (1.0 / 2147483647))))
    g = Generator(-1)
    print('randomInt(10) from state -1:', [g.integer(10) for _ in range(10)])
    g = Generator(-1)
    print('randomInt(1000000) from state -1:', [g.integer(1000000) for _ in range(4)])
    g = Generator(-1)
    vals = [g.gaussian(0, 1) for _ in range(4)]
    print('gaussians (0,1) from -1:', ', '.join(hexf(v) for v in vals), 'uniforms', g.uniforms)
    g = Generator(-1)
    vals = [g.gaussian(10, 2) for _ in range(2)]
    print('gaussians (10,2) from -1:', ', '.join(hexf(v) for v in vals), 'uniforms', g.uniforms)
    for n, p, seed in [(24, 0.5, -7), (25, 0.01, -7), (50, 0.019, -7), (100, 0.4, -7),
                       (100, 0.6, -7), (1000, 0.25, -7)]:
        g = Generator(seed)
        draws, used = [], []
        for _ in range(5):
            before = g.uniforms
            draws.append(g.binomial(n, p))
            used.append(g.uniforms - before)
        print('binomial n=%d p=%g from %d:' % (n, p, seed), draws, 'uniforms', used)
    g = Generator(-1)
    print('standard normals from -1:', ', '.join(repr(g.standard_normal()) for _ in range(4)))
    # Covariance [[4, 2], [2, 3]] has the factor [[2, 0], [1, sqrt 2]].
    g = Generator(-1)
    for _ in range(2):
        z0, z1 = g.standard_normal(), g.standard_normal()
        print('correlated draw, means (1, -1):', repr(2 * z0 + 1), repr(z0 + math.sqrt(2.0) * z1 - 1))
    g = Generator(-1)
    print('shuffle of 0..5 from -1:', g.shuffle(list(range(6))), 'uniforms', g.uniforms)


if __name__ == '__main__':
    main()
