# Generates the test reports of 2015 and 2016 and the regional test report (Pruefbericht2015.rptx,
# Pruefbericht2016.rptx, PruefberichtOOE.rptx): the printed blank form (mm) and the input controls over
# its boxes (px at 96 dpi).
from formularkit import Formular

FUELS = [("SH", "Stückholz"), ("HS", "Hackgut"), ("PL", "Pellets"), ("EG", "Erdgas"), ("OH", "Heizöl EL"),
         ("HL", "Heizöl leicht"), ("FL", "Flüssiggas"), ("KK", "Kohle/Koks"), ("SO", "Sonstige")]


def page(kind):
    f = Formular({"EDObjektNr", "EDFeuerNr", "EDWgNr", "EDPruefer", "EDMessgeraet",
                  "EDMangelNr1", "EDMangelNr2", "EDMangelNr3"})
    ooe, pb16 = kind == "OOE", kind == "2016"
    title = {"2015": "Prüfbericht 2015", "2016": "Prüfbericht 2016", "OOE": "Prüfbericht OÖ"}[kind]
    L = 15
    f.text(L, 8, 120, title, 16, True, 8)
    f.text(L, 16, 180, "über die Überprüfung einer Feuerungsanlage (Abgasmessung und Sichtprüfung)", 9)
    f.text(L, 22, 60, "Objekt", 10, True)
    f.edit("EDObjektNr", L, 27, 30, "Objekt.Nummer", 1, "Objektnummer")
    f.show("LBName", L+72, 27, 93, "Objekt.TitelName")
    f.show("LBAdresse", L+72, 33.5, 93, "Objekt.Adresse")
    f.edit("EDWgNr", L, 33.5, 30, "Kessel.LFDNR", 2, "Partei (lfd. Nr.)")
    f.edit("EDFeuerNr", L, 40, 30, "Kessel.Bezeichnung", 3, "Feuerstätte Nr.")
    f.edit("EDAnlagenNr", L+72, 40, 45, "Kessel.ANLAGENNUMMER", 4, "Anlagennr.", 20)
    f.show("LBKesselStatus", L+140, 40, 25, "KesselStatus.Status")
    f.date("EDDatum", L, 46.5, 30, "Emission.DATUM", 5, "Datum der Prüfung")
    f.show("LBEmissionStatus", L+72, 46.5, 25, "EmissionStatus.Status")
    f.text(L, 53.6, 38, "Betreiber")
    f.show("LBBetreiber", L+38, 53, 127, "Betreiber.TitelName")

    # The fuel types come before the reload order of the fuel kind's defaults: a new kind never unticks them.
    f.text(L, 61, 80, "Brennstoff und Verbrauch", 10, True)
    f.group += 1
    for i, (code, label) in enumerate(FUELS):
        x, y = L + (i % 5)*36, 66 + (i // 5)*6.5
        f.check(f"PC{code}", x, y, "Kessel.BrennstoffTyp", code, f.group, 6+i, label, 17, 7)
        f.box(x+22, y, 12)
        if code != "SO" or pb16:
            f.ctl("edit", f"EDVerbrauch{code}", x+22, y, 12, 5.5, "", None, extra=(("Visible", "False"),))
    # The consumption moves to the box of the ticked fuel type.
    f.ctl("edit", "EDVerbrauch", L+22, 66, 12, 5.5, "Emission.VERBRAUCH", 15)
    f.show("LBBrennstoffart", L+160, 72.5, 10, "Kessel.Brennstoffart", "Art", 7)

    f.text(L, 80, 80, "Anlass der Prüfung", 10, True)
    f.choice(["PCAnlass1", "PCAnlass2", "PCAnlass3", "PCAnlass4"], L, 85, "Emission.ANLASS",
             ["Inbetriebnahme", "periodische Überprüfung", "Wiederholungsmessung", "behördliche Anordnung"],
             ["Inbetriebnahme", "periodisch", "Wiederholung", "Anordnung"], [40, 41, 42, 43], dx=42)
    if pb16:
        f.choice(["CHArt1", "CHArt2"], L, 90.5, "Kessel.FAV", ["N", "J"], ["Haushalt", "gewerbliche Anlage (FAV)"],
                 [44, 45], dx=42)
    else:
        f.check("PCFav", L, 90.5, "Kessel.FAV", "J", 0, 44, "gewerbliche Anlage (FAV)")

    f.text(L, 97, 80, "Feuerungsanlage", 10, True)
    f.edit("EDKesselhersteller", L, 102, 55, "Kessel.KESSELHERSTELLER", 16, "Kesselhersteller")
    f.edit("EDKesselType", L+100, 102, 45, "Kessel.W_TYPE", 17, "Type", 20)
    f.edit("EDBaujahr", L, 108.5, 20, "Kessel.W_Baujahr", 18, "Baujahr")
    f.edit("EDLeistungMax", L+72, 108.5, 20, "Kessel.Nennleistung_MAX", 19, "Nennleistung kW", 28)
    if pb16 or ooe:
        f.edit("EDBelastungMax", L+125, 108.5, 20, "Kessel.Nennbelastung_MAX", 20, "Belastung kW", 22)

    f.text(L, 116, 80, "Überprüfung", 10, True)
    rows = [("Heizflaeche", "Emission.HEIZFLAECHE", "Heizflächen gereinigt"),
            ("Rauchgasklappe", "Emission.RAUCHGASKLAPPE", "Abgasklappe in Ordnung"),
            ("Verbindung", "Emission.VERBINDUNGSSTKOK", "Verbindungsstück in Ordnung"),
            ("Stroemung", "Emission.STROEMUNG", "Zugregler in Ordnung"),
            ("Explklappe", "Emission.EXPLKLAPPE", "Explosionsklappe in Ordnung"),
            ("Belueftung", "Emission.BELUEFTUNG", "Luftzufuhr ausreichend"),
            ("Ok", "Emission.OK", "keine Mängel festgestellt")]
    if ooe:
        rows += [("BrennstoffOk", "Emission.BRENNSTOFFOK", "Brennstoff geeignet"),
                 ("Rost", "Emission.ROST", "Rost in Ordnung")]
    for i, (base, bind, label) in enumerate(rows):
        f.yesno(base, L + (i // 5)*92, 121 + (i % 5)*5.5, bind, label, 21 + 2*i)

    Y = 150
    f.text(L, Y, 80, "Abgasmessung", 10, True)
    f.text(L+100, Y, 22, "Bezugsgas")
    f.choice(["CheckCO2", "CheckO2"], L+123, Y-0.2, "Emission.FREI1", ["CO2", "O2"], ["CO2", "O2"], [50, 51], dx=14, lw=8)
    f.text(L+100, Y+5.5, 22, "O2-Bezug %")
    f.choice(["COCheck3", "COCheck6", "COCheck11"], L+123, Y+5.3, "Emission.O2_BEZUG", ["3", "6", "11"],
             ["3", "6", "11"], [52, 53, 54], dx=14, lw=8)
    f.text(L+60, Y+11, 30, "Grenzwert Anlage" if ooe else "Teillast", 8, True)
    f.text(L+95, Y+11, 30, "Volllast", 8, True)
    f.text(L+130, Y+11, 40, "Grenzwert", 8, True)
    meas = [("Heizraumtemperatur °C", "KesselTemp1", "TL_HEIZRAUMTEMP", "KesselTemp2", "EM_HEIZRAUMTEMP"),
            ("Abgastemperatur °C", "Abgastemp1", "TL_ABGASTEMP", "Abgastemp2", "EM_ABGASTEMP"),
            ("Kesselwassertemperatur °C", "H2OTemp1", "TL_H2OTEMP", "H2OTemp2", "EM_H2OTEMP"),
            ("CO2 %", "CO1", "TL_CO2", "CO2", "EM_CO2"),
            ("O2 %", "O21", "TL_O2", "O22", "EM_O2"),
            ("CO unverdünnt ppm", "COUnv1", "TL_COUnverd", "CoUnv2", "EM_COUnverd"),
            ("CO mg/m³", "COmg1", "TL_COmg", "COmg2", "COmg"),
            ("NOx mg/m³", "NOx1", "TL_NOXmg", "NOx2", "NOXmg"),
            ("Abgasverlust %", "Verlust1", "TL_VERLUST", "Verlust2", "VERLUST"),
            ("Förderdruck Pa", "Druck1", "TL_DRUCK", "Druck2", "EM_DRUCK")]
    # The regional form measures full load only: its first column shows the appliance's limits.
    anlage = {"COmg1": ("LBAnlageCOGrenz", "KESSEL.COGrenz"), "Verlust1": ("LBAnlagehaN", "KESSEL.haN")}
    tab = 60
    for i, (label, n1, f1, n2, f2) in enumerate(meas):
        y = Y + 16 + i*6
        f.text(L, y+0.6, 58, label)
        if ooe and n1 in anlage:
            f.show(anlage[n1][0], L+60, y, 30, anlage[n1][1])
        elif ooe:
            f.ctl("edit", "ED"+n1, L+60, y, 30, 5.5, "Emission."+f1, tab, extra=(("Visible", "False"),))
        else:
            f.box(L+60, y, 30); f.ctl("edit", "ED"+n1, L+60, y, 30, 5.5, "Emission."+f1, tab)
        f.box(L+95, y, 30); f.ctl("edit", "ED"+n2, L+95, y, 30, 5.5, "Emission."+f2, tab+1)
        tab += 2
    f.show("LBCOGrenz", L+130, Y+16+6*6, 30, "Emission.COGrenzmg")
    f.show("LBNOxGrenz", L+130, Y+16+7*6, 30, "Emission.NOxGrenz")
    f.show("LBhan", L+130, Y+16+8*6, 30, "Emission.han")
    Y2 = Y + 16 + len(meas)*6
    if pb16:
        f.text(L, Y2+0.6, 58, "Staubgehalt mg/m³")
        f.box(L+95, Y2, 30); f.ctl("edit", "EDStaub", L+95, Y2, 30, 5.5, "Emission.EM_STAUBGEHALT", tab)
        f.show("LBStaubGrenz", L+130, Y2, 30, "Emission.StaubGrenz")
        Y2 += 6
    f.text(L, Y2+0.6, 58, "Rußzahl")
    if ooe:
        f.show("LBAnlageRussGrenz", L+60, Y2, 30, "KESSEL.RussGrenz")
        f.ctl("edit", "EDRuss1", L+60, Y2, 30, 5.5, "Emission.RUSS1", 81, extra=(("Visible", "False"),))
    else:
        f.box(L+60, Y2, 30); f.ctl("edit", "EDRuss1", L+60, Y2, 30, 5.5, "Emission.RUSS1", 81)
    f.box(L+95, Y2, 30); f.ctl("edit", "EDRussM", L+95, Y2, 30, 5.5, "Emission.EM_RUSSZAHL", 82)
    f.show("LBRussGrenz", L+130, Y2, 30, "Emission.RussGrenz")

    Y3 = Y2 + 8
    f.edit("EDNaechstesJahr", L, Y3, 20, "Emission.FREI2", 83, "Nächste Prüfung (Jahr)", 38)
    f.date("EDFrist", L+85, Y3, 30, "Emission.FRIST", 84, "Mängelbehebung bis", 36)
    f.text(L, Y3+6.6, 38, "Mängel (Katalog-Nr.)")
    for i in range(3):
        y = Y3 + 6 + i*6
        f.edit(f"EDMangelNr{i+1}", L+38, y, 20, f"Mangel.Nummer{i+1}", 85+i)
        f.show(f"LBMangelTitel{i+1}", L+62, y, 103, f"Mangel.Titel{i+1}")
    Y4 = Y3 + 24
    f.edit("EDNotiz", L, Y4, 127, "Emission.NOTIZ", 88, "Notiz")
    f.edit("EDPruefer", L, Y4+6, 30, "Emission.PRUEFERNR", 89, "Prüfer")
    f.show("LBPrueferName", L+72, Y4+6, 93, "Pruefer.TITELNAME")
    f.edit("EDMessgeraet", L, Y4+12, 30, "Emission.MESSGERAET1", 90, "Messgerät")
    f.show("LBMessgeraetTyp", L+72, Y4+12, 93, "Messgeraet.TYPE")
    f.text(L, Y4+19, 60, "Unterschrift Prüfer")
    f.line(L+40, Y4+23, 60)
    assert Y4 + 24 < 290, Y4
    name = {"2015": "Pruefbericht2015", "2016": "Pruefbericht2016", "OOE": "PruefberichtOOE"}[kind]
    f.write(name + ".rptx", name, f"The {title}: the printed form, and the input controls over its boxes (pixels at 96 dpi).", title)


for k in ("2015", "2016", "OOE"):
    page(k)
