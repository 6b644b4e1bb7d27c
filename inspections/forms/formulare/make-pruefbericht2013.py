# Generates Pruefbericht2013.rptx: the printed blank form (mm) and the input controls over its boxes (px at 96 dpi).
from formularkit import Formular

# The boxes that offer a list of their records: lookup edits the page binds to its sources.
form = Formular({"EDObjektNr", "EDFeuerNr", "EDWgNr", "EDPruefer", "EDMessgeraet", "EDBrennstoff"})
text, box, ctl, edit, date, show, check, yesno = form.text, form.box, form.ctl, form.edit, form.date, form.show, form.check, form.yesno
def choice(names, x, y, bind, values, labels, tabs, dx=28):
    form.choice(names, x, y, bind, values, labels, tabs, dx)

L = 15
text(L, 10, 120, "Prüfbericht", 18, True, 9)
text(L, 19, 180, "über die Überprüfung einer Feuerungsanlage (Abgasmessung und Sichtprüfung)", 9)
text(L, 26, 60, "Objekt", 10, True)
edit("EDObjektNr", L, 31, 30, "Objekt.Nummer", 1, "Objektnummer")
show("LBName", L+72, 31, 93, "Objekt.TitelName")
show("LBAdresse", L+72, 37.5, 93, "Objekt.Adresse")
edit("EDWgNr", L, 37.5, 30, "Kessel.LFDNR", 2, "Partei (lfd. Nr.)")
edit("EDFeuerNr", L, 44, 30, "Kessel.Bezeichnung", 3, "Feuerstätte Nr.")
edit("EDAnlagenNr", L+72, 44, 45, "Kessel.ANLAGENNUMMER", 4, "Anlagennr.", 20)
show("LBKesselStatus", L+140, 44, 25, "KesselStatus.Status")
date("EDDatum", L, 50.5, 30, "Emission.DATUM", 5, "Datum der Prüfung")
show("LBEmissionStatus", L+72, 50.5, 25, "EmissionStatus.Status")
show("LBBetreiber", L+38, 57, 127, "Betreiber.TitelName")
text(L, 57.6, 38, "Betreiber")

text(L, 65, 80, "Anlass der Prüfung", 10, True)
choice(["PCAnlass1", "PCAnlass2", "PCAnlass3", "PCAnlass4"], L, 70, "Emission.ANLASS",
       ["Inbetriebnahme", "periodische Überprüfung", "Wiederholungsmessung", "behördliche Anordnung"],
       ["Inbetriebnahme", "periodisch", "Wiederholung", "Anordnung"], [6, 7, 8, 9], dx=42)
check("PCFav", L, 75.5, "Kessel.FAV", "J", 0, 10, "gewerbliche Anlage (FAV)")

text(L, 83, 80, "Feuerungsanlage", 10, True)
text(L, 88.6, 38, "Brennstoffart")
choice(["PCOel", "PCGas", "PCFest"], L+38, 88, "Kessel.BRENNSTOFFART", ["Ö", "G", "F"], ["Öl", "Gas", "fest"], [52, 53, 54], dx=20)
edit("EDBrennstoff", L+105, 88, 25, "Kessel.BrennstoffTyp", 55, "Brennstoff", 20)
edit("EDKesselhersteller", L, 94.5, 55, "Kessel.KESSELHERSTELLER", 13, "Kesselhersteller")
edit("EDKesselType", L+100, 94.5, 45, "Kessel.W_TYPE", 14, "Type", 20)
edit("EDBaujahr", L, 101, 20, "Kessel.W_Baujahr", 15, "Baujahr")
edit("EDLeistungMin", L+72, 101, 20, "Kessel.Nennleistung_MIN", 56, "Leistung kW min", 28)
edit("EDLeistungMax", L+125, 101, 20, "Kessel.Nennleistung_MAX", 16, "max", 10)
edit("EDBrennerhersteller", L, 107.5, 55, "Kessel.Brennerhersteller", 57, "Brennerhersteller")
edit("EDBrennerType", L+100, 107.5, 45, "Kessel.V_Type", 58, "Brennertype", 20)
text(L, 114.6, 38, "Brennerart")
choice(["PCGeblaese", "PCAtmo", "PCBrennwert"], L+38, 114, "Kessel.Brennertyp", ["G", "A", "B"],
       ["Gebläse", "atmosphärisch", "Brennwert"], [59, 60, 61], dx=35)

text(L, 122, 80, "Überprüfung", 10, True)
rows = [("Heizflaeche", "Emission.HEIZFLAECHE", "Heizflächen gereinigt", 17),
        ("Rauchgasklappe", "Emission.RAUCHGASKLAPPE", "Abgasklappe in Ordnung", 19),
        ("Verbindung", "Emission.VERBINDUNGSSTKOK", "Verbindungsstück in Ordnung", 21),
        ("Stroemung", "Emission.STROEMUNG", "Strömungssicherung in Ordnung", 23),
        ("Explklappe", "Emission.EXPLKLAPPE", "Zugregler / Explosionsklappe", 25),
        ("Belueftung", "Emission.BELUEFTUNG", "Luftzufuhr ausreichend", 27),
        ("Ok", "Emission.OK", "Anlage vorschriftsmäßig", 29)]
rows13 = [("Kesseldicht", "Emission.KESSELDICHT", "Kessel dicht", 62),
          ("Regelung", "Emission.REGELUNG", "Regeleinrichtung in Ordnung", 64),
          ("Zuendvorgang", "Emission.ZUENDVORGANG", "Programmablauf in Ordnung", 66),
          ("Zusatzeinr", "Emission.ZUSATZEINR", "Zusatzeinrichtungen in Ordnung", 68),
          ("Schikane", "Emission.SCHIKANE", "Schikanen vorhanden", 70),
          ("Sicherheit", "Emission.SICHERHEITOK", "Sicherheitsfunktion in Ordnung", 72),
          ("Oelfreiheit", "Emission.OELFREIHEIT", "frei von Ölderivaten", 74)]
for i, r in enumerate(rows): yesno(r[0], L, 127 + i*5.5, r[1], r[2], r[3])
for i, r in enumerate(rows13): yesno(r[0], L+92, 127 + i*5.5, r[1], r[2], r[3])

Y = 168
text(L, Y, 80, "Abgasmessung", 10, True)
text(L+60, Y+5, 30, "Teillast", 8, True); text(L+95, Y+5, 30, "Volllast", 8, True); text(L+130, Y+5, 40, "Grenzwert", 8, True)
meas = [("Heizraumtemperatur °C", "KesselTemp1", "TL_HEIZRAUMTEMP", "KesselTemp2", "EM_HEIZRAUMTEMP", 31),
        ("Abgastemperatur °C", "Abgastemp1", "TL_ABGASTEMP", "Abgastemp2", "EM_ABGASTEMP", 33),
        ("CO2 %", "CO1", "TL_CO2", "CO2", "EM_CO2", 35),
        ("O2 %", "O21", "TL_O2", "O22", "EM_O2", 37),
        ("CO unverdünnt ppm", "COUnv1", "TL_COUnverd", "CoUnv2", "EM_COUnverd", 39),
        ("CO mg/m³ (3 % O2)", "COmg1", "TL_COmg", "COmg2", "COmg", 41),
        ("NOx mg/m³", "NOx1", "TL_NOXmg", "NOx2", "NOXmg", 0),
        ("Abgasverlust %", "Verlust1", "TL_VERLUST", "Verlust2", "VERLUST", 43),
        ("Förderdruck Pa", "Druck1", "TL_DRUCK", "Druck2", "EM_DRUCK", 45)]
for i, (label, n1, f1, n2, f2, tab) in enumerate(meas):
    y = Y + 10 + i*6
    text(L, y+0.6, 58, label)
    t1, t2 = (tab, tab+1) if tab else (76, 77)
    box(L+60, y, 30); ctl("edit", "ED"+n1, L+60, y, 30, 5.5, "Emission."+f1, t1)
    box(L+95, y, 30); ctl("edit", "ED"+n2, L+95, y, 30, 5.5, "Emission."+f2, t2)
show("LBCOGrenz", L+130, Y+10+5*6, 30, "Emission.COGrenzmg")
show("LBNOxGrenz", L+130, Y+10+6*6, 30, "Emission.NOxGrenz")
show("LBhan", L+130, Y+10+7*6, 30, "Emission.han")
Y2 = Y + 10 + 9*6 + 2
text(L, Y2+0.6, 58, "Rußzahlen 1 / 2 / 3 / Mittel")
for i, (nme, f, tab) in enumerate([("EDRuss1", "RUSS1", 47), ("EDRuss2", "RUSS2", 78), ("EDRuss3", "RUSS3", 79), ("EDRussM", "EM_RUSSZAHL", 48)]):
    box(L+60+i*17, Y2, 14); ctl("edit", nme, L+60+i*17, Y2, 14, 5.5, "Emission."+f, tab)
show("LBRussGrenz", L+130, Y2, 30, "Emission.RussGrenz")
text(L, Y2+7.2, 38, "Rußbelag")
choice(["PCPech", "PCHart", "PCStaub"], L+38, Y2+6.6, "Emission.RUSSBELAG", ["P", "H", "S"], ["pechartig", "hart", "staubförmig"], [80, 81, 82], dx=30)

Y3 = Y2 + 15
date("EDFrist", L, Y3, 30, "Emission.FRIST", 11, "Mängelbehebung bis")
date("EDNaechstePruefung", L+85, Y3, 30, "Kessel.NAECHSTEPRUEFUNG", 83, "Nächste Prüfung", 30)
edit("EDPruefer", L, Y3+7, 30, "Emission.PRUEFERNR", 49, "Prüfer")
show("LBPrueferName", L+72, Y3+7, 93, "Pruefer.TITELNAME")
edit("EDMessgeraet", L, Y3+14, 30, "Emission.MESSGERAET1", 50, "Messgerät")
show("LBMessgeraetTyp", L+72, Y3+14, 93, "Messgeraet.TYPE")
text(L, Y3+24, 60, "Unterschrift Prüfer")
form.line(L+40, Y3+28, 60)

form.write("Pruefbericht2013.rptx", "Pruefbericht2013",
        "The test report of 2013: the printed form, and the input controls over its boxes (pixels at 96 dpi).",
        "Prüfbericht")
