#!/usr/bin/env python3
"""Fits the piecewise polynomials of the math library's special functions.

Families (each written as one C++ header of the math library):
  erf        math_erf_d. Small argument: a = |x| < 2.2, s = a^2, row k = floor(s) (0..4), degree 12 in
             t = s - k approximating erf(sqrt s)/sqrt s. Tail: 2.2 <= a < 6.9, k = floor(a) (2..6),
             row k - 2, degree 12 in t = a - k approximating erfc(a)^(1/16).
  loggamma   math_log_gamma_d. Region 2: 0.5 <= a < 3.5, t = a - 4.5/(a + 0.5), k = floor(t) (-4..2),
             row k + 4, degree 13 in u = t - k - 0.5 giving ln Gamma(a). Region 3: 3.5 <= a < 8,
             k = floor(a) (3..7), row k - 3, degree 12 in u = a - k - 0.5.
  bessel     math_bessel_j0_d and math_bessel_j1_d. First table: 1 <= a < 8.5, y = a^2/16,
             k = floor(y), degree 12 in t = y - k - 0.5 giving J0(4 sqrt y), or J1(z)/z at
             z = 4 sqrt y. Second: 8.5 <= a < 12.5, k = floor(a), degree 13 in t = a - k - 0.5.
             Third: a >= 12.5, w = 24/a, y = w^2, k = floor(y) (0..3): the modulus M(a)/sqrt(w) as a
             degree-6 polynomial in y and the phase (theta(a) - a + pi/4)/w as a degree-5
             polynomial in y, where J0 = M cos(theta) and J1 = M sin(theta).

Every row interpolates its function at Chebyshev points of the stretch of the segment that the
evaluation actually reaches, in 60-digit arithmetic. Where the layout fixes a row's constant term
(the value at the row's origin), that constant is kept as given and the rest, (f - c)/t, is fitted
one degree lower. Row 0 of each Bessel third table is given outright and is kept as it stands.
The script then evaluates the finished tables exactly as the library does (double arithmetic, no
fused multiply-add, the C library's exp, sqrt, cos and sin) and reports the largest error.

Usage: python3 math_tables_fit.py erf > ../../src/toolkit/math/math_erf_tables.h
       (likewise loggamma > math_log_gamma_tables.h, bessel > math_bessel_tables.h); needs mpmath.
"""
import math
import sys

import mpmath as mp

mp.mp.dps = 60

# Constant terms that fix the segment layout, as the library states them.
ERF_SMALL_CONSTANTS = [1.1283791670955126, 0.8427007929497149, 0.674933236039655,
                       0.5690907664239364, 0.49766113250947636]
ERF_TAIL_CONSTANTS = [0.7151172032884284, 0.5116969671872764, 0.32490054966649434,
                      0.1826733677529661, 0.09084526782065479]
LGAMMA_REGION2_CONSTANTS = [0.4012044244095393, 0.11071780856646862, -0.07916438300260539,
                            -0.10971041451764267, 0.08588339725978625, 0.5551370815997648,
                            1.3107391253519625]
LGAMMA_REGION3_CONSTANTS = [1.2009736023470743, 2.4537365708424423, 3.9578139676187165,
                            5.662562059857142, 7.534364236758733]
J0_FIRST_CONSTANTS = [-0.1965480952704682, -0.2100594022073706, 0.22884381861489356,
                      0.2685616168804819, 0.045958025710297896]
J1_FIRST_CONSTANTS = [0.14148999344027124, -0.06420643306727498, -0.031896615709705055,
                      0.01751662865455939, 0.032167266073736024]
J0_SECOND_CONSTANTS = [0.041939251842934504, -0.19392874768742235, -0.23664819446234714,
                       -0.06765394811166522, 0.1468840547004211]
J1_SECOND_CONSTANTS = [0.2731219636740537, 0.16126443075752986, -0.07885001422733148,
                       -0.22837862066532347, -0.16548380461475973]
# Row 0 of the third tables, highest power first: amplitude (7) then phase (6).
J0_THIRD_ROW0 = [1.0596013555921857e-14, -2.7115059121855035e-13, 8.651480905620163e-12,
                 -4.626402855428663e-10, 5.0815403835647105e-08, -1.7672255204814122e-05,
                 0.16286750396763996,
                 2.949651820598279e-13, -8.818215611676125e-12, 3.571119876162253e-10,
                 -2.6319241209937172e-08, 4.709502795656699e-06, -0.005208333333333284]
J1_THIRD_ROW0 = [-1.2723460022241881e-14, 3.370464692346669e-13, -1.1449403143354849e-11,
                 6.86314156108343e-10, -9.491933932960924e-08, 5.301676561445688e-05,
                 0.16286750396763996,
                 -3.652982212914148e-13, 1.151126750560029e-11, -5.165585095674344e-10,
                 4.65799125006055e-08, -1.1867947046927066e-05, 0.015624999999999941]


# ---------------------------------------------------------------------------------------------
# Fitting

def chebyshev_fit(f, lo, hi, degree):
    """Monomial coefficients (lowest power first) of the polynomial of the given degree that
    interpolates f at the Chebyshev points of [lo, hi]."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    n = degree + 1
    nodes = [(lo + hi) / 2 + (hi - lo) / 2 * mp.cos(mp.pi * (2 * i + 1) / (2 * n)) for i in range(n)]
    # The middle node of an odd count on an interval centred on 0 is 0 itself, not a rounding of it.
    nodes = [x if abs(x) > mp.mpf(10) ** -40 else mp.mpf(0) for x in nodes]
    matrix = mp.matrix([[x ** j for j in range(n)] for x in nodes])
    values = mp.matrix([f(x) for x in nodes])
    return list(mp.lu_solve(matrix, values))


def fit_with_constant(f, lo, hi, degree, constant, origin_value):
    """As chebyshev_fit, with the constant term held at the stated value: fits (f(t) - f(0))/t one
    degree lower, f(0) being the exact origin value (dividing the stated constant's rounding by t
    would bend the fit near the origin), and puts the stated constant in front."""
    inner = chebyshev_fit(lambda t: (f(t) - origin_value) / t if t != 0 else mp.diff(f, 0), lo, hi, degree - 1)
    return [mp.mpf(constant)] + inner


def check_constant(name, constant, exact):
    error = abs(mp.mpf(constant) - exact)
    if error > abs(exact) * mp.mpf(2) ** -52 + mp.mpf(10) ** -30:
        raise SystemExit(f"{name}: stated constant {constant!r} is not the value {mp.nstr(exact, 20)}")


def as_doubles_highest_first(coefficients):
    return [float(c) for c in reversed(coefficients)]


# ---------------------------------------------------------------------------------------------
# Evaluation exactly as the library does it

def horner(row, t):
    y = 0.0
    for c in row:
        y = y * t + c
    return y


def erf_d(tables, x):
    a = abs(x)
    if a < 2.2:
        s = a * a
        k = int(s)
        v = a * horner(tables["small"][k], s - k)
    elif a < 6.9:
        k = int(a)
        q = horner(tables["tail"][k - 2], a - k)
        q = q * q
        q = q * q
        q = q * q
        q = q * q
        v = 1.0 - q
    else:
        v = 1.0
    return -v if x < 0 else v


def lgamma_d(tables, x):
    a = abs(x)
    if a < 3.5:
        t = a - 4.5 / (a + 0.5)
        k = math.floor(t)
        return horner(tables["region2"][k + 4], t - k - 0.5)
    k = int(a)
    return horner(tables["region3"][k - 3], a - k - 0.5)


def bessel_d(tables, x, order):
    a = abs(x)
    if a < 8.5:
        y = x * x / 16
        k = int(y)
        v = horner(tables["first"][k], y - k - 0.5)
        return v * a if order == 1 else v
    if a < 12.5:
        k = int(a)
        return horner(tables["second"][k - 8], a - k - 0.5)
    w = 24 / a
    y = w * w
    row = tables["third"][int(y)]
    amplitude = math.sqrt(w) * horner(row[:7], y)
    theta = horner(row[7:], y) * w - 0.7853981633974483 + a
    return amplitude * (math.sin(theta) if order == 1 else math.cos(theta))


# ---------------------------------------------------------------------------------------------
# Families

def fit_erf():
    small = []
    for k in range(5):
        hi = mp.mpf("4.84") - k if k == 4 else 1
        f = lambda t, k=k: mp.erf(mp.sqrt(k + t)) / mp.sqrt(k + t) if k + t > 0 else 2 / mp.sqrt(mp.pi)
        exact = 2 / mp.sqrt(mp.pi) if k == 0 else f(mp.mpf(0))
        check_constant(f"erf small row {k}", ERF_SMALL_CONSTANTS[k], exact)
        small.append(as_doubles_highest_first(fit_with_constant(f, 0, hi, 12, ERF_SMALL_CONSTANTS[k], exact)))
    tail = []
    for row in range(5):
        k = row + 2
        lo = mp.mpf("0.2") if k == 2 else 0
        hi = mp.mpf("0.9") if k == 6 else 1
        f = lambda t, k=k: mp.erfc(k + t) ** (mp.mpf(1) / 16)
        exact = f(mp.mpf(0))
        check_constant(f"erf tail row {row}", ERF_TAIL_CONSTANTS[row], exact)
        tail.append(as_doubles_highest_first(fit_with_constant(f, lo, hi, 12, ERF_TAIL_CONSTANTS[row], exact)))
    return {"small": small, "tail": tail}


def erf_report(tables):
    points = [i * 0.0005 for i in range(0, 14001)]
    for seam in [1.0, math.sqrt(2), math.sqrt(3), 2.0, 2.2, 3.0, 4.0, 5.0, 6.0, 6.9]:
        points += [seam * (1 + e) for e in (-1e-15, -1e-12, 0.0, 1e-12)]
    worst, where = mp.mpf(0), None
    for x in points:
        error = abs(mp.mpf(erf_d(tables, x)) - mp.erf(x))
        if error > worst:
            worst, where = error, x
    return f"largest absolute error of erf {mp.nstr(worst, 3)} at {where}"


def region2_argument(t):
    """The a of region 2 whose t = a - 4.5/(a + 0.5) is the given t."""
    b = t - mp.mpf("0.5")
    return (b + mp.sqrt(b * b + 4 * (mp.mpf("4.5") + t / 2))) / 2


def fit_loggamma():
    region2 = []
    for k in range(-4, 3):
        hi = mp.mpf("2.375") - k - mp.mpf("0.5") if k == 2 else mp.mpf("0.5")
        f = lambda u, k=k: mp.loggamma(region2_argument(k + mp.mpf("0.5") + u))
        constant = LGAMMA_REGION2_CONSTANTS[k + 4]
        exact = f(mp.mpf(0))
        check_constant(f"log-gamma region 2 row {k + 4}", constant, exact)
        region2.append(as_doubles_highest_first(fit_with_constant(f, mp.mpf("-0.5"), hi, 13, constant, exact)))
    region3 = []
    for k in range(3, 8):
        lo = 0 if k == 3 else mp.mpf("-0.5")
        f = lambda u, k=k: mp.loggamma(k + mp.mpf("0.5") + u)
        constant = LGAMMA_REGION3_CONSTANTS[k - 3]
        exact = f(mp.mpf(0))
        check_constant(f"log-gamma region 3 row {k - 3}", constant, exact)
        region3.append(as_doubles_highest_first(fit_with_constant(f, lo, mp.mpf("0.5"), 12, constant, exact)))
    return {"region2": region2, "region3": region3}


def loggamma_report(tables):
    points = [0.5 + i * 0.0005 for i in range(0, 15000)]
    seams = [0.5, 3.5, 8.0] + [float(region2_argument(mp.mpf(t))) for t in range(-3, 3)]
    for seam in seams:
        points += [seam * (1 + e) for e in (-1e-15, -1e-12, 0.0, 1e-12)]
    worst, where = mp.mpf(0), None
    for x in points:
        if x < 0.5 or x >= 8:
            continue
        error = abs(mp.mpf(lgamma_d(tables, x)) - mp.loggamma(x))
        if error > worst:
            worst, where = error, x
    return f"largest absolute error of ln Gamma on [0.5, 8) {mp.nstr(worst, 3)} at {where}"


def modulus_and_phase(a, order):
    """M and the phase beyond a - pi/4: J0 = M cos(theta), J1 = M sin(theta), theta = a - pi/4 + phi."""
    j, y = mp.besselj(order, a), mp.bessely(order, a)
    m = mp.sqrt(j * j + y * y)
    theta = mp.atan2(y, j) if order == 0 else mp.atan2(j, -y)
    phi = theta - a + mp.pi / 4
    phi -= 2 * mp.pi * mp.nint(phi / (2 * mp.pi))
    return m, phi


def fit_bessel_function(order):
    first = []
    for k in range(5):
        lo = mp.mpf(1) / 16 - k - mp.mpf("0.5") if k == 0 else mp.mpf("-0.5")
        hi = mp.mpf("8.5") ** 2 / 16 - k - mp.mpf("0.5") if k == 4 else mp.mpf("0.5")
        if order == 0:
            f = lambda t, k=k: mp.besselj(0, 4 * mp.sqrt(k + mp.mpf("0.5") + t))
        else:
            f = lambda t, k=k: mp.besselj(1, 4 * mp.sqrt(k + mp.mpf("0.5") + t)) / (4 * mp.sqrt(k + mp.mpf("0.5") + t))
        constant = (J0_FIRST_CONSTANTS if order == 0 else J1_FIRST_CONSTANTS)[k]
        exact = f(mp.mpf(0))
        check_constant(f"J{order} first row {k}", constant, exact)
        first.append(as_doubles_highest_first(fit_with_constant(f, lo, hi, 12, constant, exact)))
    second = []
    for k in range(8, 13):
        lo = 0 if k == 8 else mp.mpf("-0.5")
        hi = 0 if k == 12 else mp.mpf("0.5")
        f = lambda t, k=k: mp.besselj(order, k + mp.mpf("0.5") + t)
        constant = (J0_SECOND_CONSTANTS if order == 0 else J1_SECOND_CONSTANTS)[k - 8]
        exact = f(mp.mpf(0))
        check_constant(f"J{order} second row {k - 8}", constant, exact)
        second.append(as_doubles_highest_first(fit_with_constant(f, lo, hi, 13, constant, exact)))
    third = [J0_THIRD_ROW0 if order == 0 else J1_THIRD_ROW0]
    for k in range(1, 4):
        hi = (mp.mpf(24) / mp.mpf("12.5")) ** 2 if k == 3 else k + 1
        amplitude = lambda y: modulus_and_phase(24 / mp.sqrt(y), order)[0] / mp.sqrt(mp.sqrt(y))
        phase = lambda y: modulus_and_phase(24 / mp.sqrt(y), order)[1] / mp.sqrt(y)
        third.append(as_doubles_highest_first(chebyshev_fit(amplitude, k, hi, 6))
                     + as_doubles_highest_first(chebyshev_fit(phase, k, hi, 5)))
    return {"first": first, "second": second, "third": third}


def fit_bessel():
    return {"j0": fit_bessel_function(0), "j1": fit_bessel_function(1)}


def bessel_report(tables):
    points = [i * 0.002 for i in range(0, 20001)] + [40.0 + i * 0.37 for i in range(0, 500)]
    seams = [1.0, 4.0, math.sqrt(32), math.sqrt(48), 8.0, 8.5, 9.0, 10.0, 11.0, 12.0, 12.5,
             24 / math.sqrt(3), 24 / math.sqrt(2), 24.0]
    for seam in seams:
        points += [seam * (1 + e) for e in (-1e-15, -1e-12, 0.0, 1e-12)]
    lines = []
    for order, key in ((0, "j0"), (1, "j1")):
        worst, where = mp.mpf(0), None
        for x in points:
            error = abs(mp.mpf(bessel_d(tables[key], x, order)) - mp.besselj(order, x))
            if error > worst:
                worst, where = error, x
        lines.append(f"largest absolute error of J{order} {mp.nstr(worst, 3)} at {where}")
    return "; ".join(lines)


# ---------------------------------------------------------------------------------------------
# Output

def emit_table(out, name, rows, comment):
    out.append(comment)
    out.append(f"inline constexpr double {name}[{len(rows)}][{len(rows[0])}] = {{")
    for row in rows:
        values = ",\n      ".join(repr(c) for c in row)
        out.append(f"    {{ {values} }},")
    out.append("};")
    out.append("")


def emit(title, tables):
    out = ["#pragma once", "",
           f"// {title}. Generated by tools/toolkit/math_tables_fit.py",
           "// (Chebyshev interpolation per segment in 60-digit arithmetic); internal to the math library.", "",
           "namespace tkmath", "{"]
    for name, rows, comment in tables:
        emit_table(out, name, rows, comment)
    out.append("} // namespace tkmath")
    return "\n".join(out) + "\n"


def main():
    family = sys.argv[1] if len(sys.argv) > 1 else ""
    if family == "erf":
        t = fit_erf()
        sys.stdout.write(emit("Piecewise polynomials of the error function", [
            ("erfSmallArgument", t["small"],
             "// |x| < 2.2: row floor(s), s = x^2, degree 12 in s - floor(s), highest power first; times |x|."),
            ("erfTail", t["tail"],
             "// 2.2 <= |x| < 6.9: row floor(|x|) - 2, degree 12 in |x| - floor(|x|), highest power first;\n"
             "// the value is erfc(|x|)^(1/16)."),
        ]))
        sys.stderr.write(erf_report(t) + "\n")
    elif family == "loggamma":
        t = fit_loggamma()
        sys.stdout.write(emit("Piecewise polynomials of ln Gamma on [0.5, 8)", [
            ("logGammaMapped", t["region2"],
             "// 0.5 <= a < 3.5: t = a - 4.5/(a + 0.5), row floor(t) + 4, degree 13 in t - floor(t) - 0.5,\n"
             "// highest power first."),
            ("logGammaShifted", t["region3"],
             "// 3.5 <= a < 8: row floor(a) - 3, degree 12 in a - floor(a) - 0.5, highest power first."),
        ]))
        sys.stderr.write(loggamma_report(t) + "\n")
    elif family == "bessel":
        t = fit_bessel()
        tables = []
        for key, label in (("j0", "J0"), ("j1", "J1")):
            prefix = "besselJ0" if key == "j0" else "besselJ1"
            tables.append((prefix + "Small", t[key]["first"],
                           f"// {label}, 1 <= |x| < 8.5: row floor(y), y = x^2/16, degree 12 in y - floor(y) - 0.5,\n"
                           "// highest power first" + (" (J1(z)/z, times |x|)." if key == "j1" else ".")))
            tables.append((prefix + "Middle", t[key]["second"],
                           f"// {label}, 8.5 <= |x| < 12.5: row floor(|x|) - 8, degree 13 in |x| - floor(|x|) - 0.5,\n"
                           "// highest power first."))
            tables.append((prefix + "Asymptotic", t[key]["third"],
                           f"// {label}, |x| >= 12.5: w = 24/|x|, y = w^2, row floor(y): the modulus polynomial (7,\n"
                           "// degree 6 in y) then the phase polynomial (6, degree 5 in y), highest powers first."))
        sys.stdout.write(emit("Piecewise polynomials of the Bessel functions J0 and J1", tables))
        sys.stderr.write(bessel_report(t) + "\n")
    else:
        raise SystemExit("usage: math_tables_fit.py erf|loggamma|bessel > header")


if __name__ == "__main__":
    main()
