#!/usr/bin/env python3
"""Expected values of the CO and NOx unit conversion of a measurement, computed independently of the
program: the stored value is ppm; mg/m³ multiplies by 1.25 (CO) or 2.054 (NOx); mg/kWh further by
f = 21 / (21 - O2), f = 1 for O2 = 21. Part-load columns use TL_O2, full-load columns EM_O2.

The CO edit table turns an edited value into ppm: mg forms divide by 1.25; referenced forms go back
from the reference oxygen with the B05 mode ("B" unchanged, "U" x 21 / (21 - ref), other
x (21 - O2) / (21 - ref), 0 for O2 = 21).

Prints the rows of the tables in EmissionRecordsTest.cpp."""

CO, NOX = 1.25, 2.054


def factor(o2):
    return 1.0 if o2 == 21 else 21.0 / (21.0 - o2)


def shown(stored, einheit, gas, o2):
    g = CO if gas == "CO" else NOX
    if einheit == 1:
        return stored * g
    if einheit == 2:
        return stored * g * factor(o2)
    return stored


def stored(shown_value, einheit, gas, o2):
    g = CO if gas == "CO" else NOX
    if einheit == 1:
        v = shown_value / g
    elif einheit == 2:
        v = shown_value / g / factor(o2)
    else:
        v = shown_value
    return round(v, 4)


def gas_of(column):
    return "CO" if "CO" in column and "NO" not in column else "NOX"


# (column, EINHEIT, EM_O2, TL_O2, typed text value, stored ppm, shown again)
print("// column, EINHEIT, EM_O2, TL_O2, typed, stored, shown")
cases = [
    ("EM_CO", 1, 0, 0, 100.0),
    ("EM_NOX", 1, 0, 0, 205.4),
    ("EM_CO", 2, 11, 0, 262.5),
    ("EM_CO", 2, 21, 0, 125.0),
    ("EM_COUNVERD", 0, 11, 0, 55.0),
    ("TL_CO", 2, 6, 11, 262.5),
    ("TL_NOX", 2, 6, 11, 431.34),
    ("TL_NOUNVERD", 2, 6, 11, 431.34),
    ("TL_COUNVERD", 1, 6, 11, 50.0),
    ("EM_NOUNVERD", 2, 0, 0, 205.4),
    ("EM_O2", 2, 11, 0, 5.5),
]
for col, einheit, em_o2, tl_o2, typed in cases:
    o2 = tl_o2 if col.startswith("TL_") else em_o2
    if col in ("EM_O2",):
        st = typed
        sh = typed
    else:
        st = stored(typed, einheit, gas_of(col), o2)
        sh = round(shown(st, einheit, gas_of(col), o2), 4)
    print('{"%s", %d, %g, %g, %r, %r, %r},' % (col, einheit, em_o2, tl_o2, typed, st, sh))


def edit_to_ppm(form, value, mode, o2, ref):
    base = form[3:] if form.startswith("TL_") else form
    if base == "COppm":
        return value
    if base == "COmg":
        return value / CO
    v = value / CO if base == "COBezugMg" else value
    if mode == "B":
        return v
    if o2 == 21:
        return 0.0
    if mode == "U":
        return v * 21 / (21 - ref)
    return v * (21 - o2) / (21 - ref)


# (form, B05, EINHEIT, EM_O2, TL_O2, typed, stored ppm); the reference oxygen is 0 (no constants).
print("// form, B05, EINHEIT, EM_O2, TL_O2, typed, stored")
for form in ("COppm", "COmg", "COBezugMg", "COBezugppm", "TL_COppm", "TL_COmg", "TL_COBezugMg", "TL_COBezugppm"):
    for mode, einheit in (("B", 0), ("U", 1), ("", 0), ("X", 1)):
        em_o2, tl_o2 = 6.0, 9.0
        o2 = tl_o2 if form.startswith("TL_") else em_o2
        ppm = edit_to_ppm(form, 150.0, mode, o2, 0.0)
        # the ppm value goes through the shown unit and back
        gas_o2 = o2
        back = stored(shown(ppm, einheit, "CO", gas_o2), einheit, "CO", gas_o2)
        print('{"%s", "%s", %d, %g, %g, 150.0, %r},' % (form, mode, einheit, em_o2, tl_o2, round(back, 4)))
