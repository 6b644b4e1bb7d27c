# Generates the visual inspection forms: the Carinthian visual inspection of fireplaces with the items 1 to
# 17 and five defect rows (SichtpruefungKaernten.rptx), and the Burgenland protocol of the fireplace
# inspection (FstBeschauBurgenland.rptx): the printed blank form (mm) and the input controls over its
# boxes (px at 96 dpi).
from formularkit import Formular

ROWS = 5
L = 15


def header(f, title, sub):
    f.text(L, 8, 150, title, 16, True, 8)
    f.text(L, 16, 180, sub, 9)
    f.edit("EDObjektNr", L, 23, 30, "Objekt.Nummer", 1, "Objekt")
    f.show("LBAdresse", L+72, 23, 93, "Objekt.Adresse")
    f.edit("EDPartei", L, 29.5, 30, "Termin.LFDNR", 2, "Partei (lfd. Nr.)")
    f.show("LBOrt", L+72, 29.5, 93, "Objekt.Ort")
    f.text(L, 36.6, 38, "Datum")
    f.box(L+38, 36, 30); f.ctl("TZPLookupDatumEdit", "EDDatum", L+38, 36, 30, 5.5, "Termin.AnzDatum", 3)
    f.show("LBNeuTermin", L+72, 36, 20, "TerminStatus.Neu")
    f.edit("EDMitarbeiter", L, 42.5, 30, "Termin.DurchgefuehrtVon", 4, "Rauchfangkehrer")
    f.show("LBMitarbeiter", L+72, 42.5, 93, "Mitarbeiter.Titelname")
    f.edit("EDFeuerNr", L, 49, 30, "Kessel.Bezeichnung", 5, "Feuerstätte")
    f.show("LBNeu", L+72, 49, 20, "KesselStatus.Neu")


def maengel(f, y, tab):
    f.text(L, y, 80, "Mängel", 10, True)
    y += 5.5
    for head, x, w in (("Nr.", L, 20), ("lfd. Nr.", L+22, 15), ("Mangel", L+39, 90), ("Frist", L+131, 30)):
        f.text(x, y, w, head)
    y += 5
    for i in range(1, ROWS+1):
        f.edit(f"EDMangelNr{i}", L, y, 20, f"Mangel.Nummer{i}", tab)
        f.edit(f"EDNr{i}", L+22, y, 15, f"Mangel.LfdNr{i}", tab+1)
        f.show(f"LBTitel{i}", L+39, y, 90, f"Mangel.Titel{i}")
        f.date(f"EDFrist{i}", L+131, y, 30, f"Mangel.WARNDATUM{i}", tab+2)
        tab += 3
        y += 6.5
    return y, tab


def blatt(f, y, tab):
    f.text(L, y+0.6, 20, "Blatt")
    f.box(L+20, y, 12); f.ctl("edit", "EDBlattNr", L+20, y, 12, 5.5, "Status.Blattnr", tab)
    f.text(L+34, y+0.6, 10, "von")
    f.box(L+44, y, 12); f.ctl("edit", "EDBlattAnz", L+44, y, 12, 5.5, "Status.BlattAnzahl", tab+1)
    f.ctl("button", "BtnPrev", L+60, y, 10, 5.5, "<", None, prop="Caption")
    f.ctl("button", "BtnNext", L+72, y, 10, 5.5, ">", None, prop="Caption")


def jn(f, base, x, y, bind, tab, ja="J", nein="N", lja="ja", lnein="nein"):
    f.group += 1
    f.check(f"PC{base}Ja", x, y, bind, ja, f.group, tab, lja)
    f.check(f"PC{base}Nein", x+22, y, bind, nein, f.group, tab+1, lnein)


def kaernten():
    f = Formular({"EDObjektNr", "EDPartei", "EDMitarbeiter", "EDFeuerNr"} |
                 {f"EDMangelNr{i}" for i in range(1, ROWS+1)})
    header(f, "Sichtprüfung Kärnten", "Sichtprüfung von Feuerstätten nach der Kärntner Feuerpolizeiordnung")
    X = L + 60
    y = 57
    def item(n, label):
        f.text(L, y+0.6, 60, f"{n}. {label}")
    item(1, "Art der Feuerstätte")
    f.choice(["PCEinzel", "PCZentral"], X, y, "Kessel.W_Bauart", ["EO", "ZH"], ["EF", "ZH"], [6, 7], dx=22); y += 6
    item(2, "Brennstoff")
    f.choice(["PCFest", "PCFluessig", "PCPellets", "PCGas"], X, y, "Kessel.Brennstoffart", ["F", "Ö", "P", "G"],
             ["fest", "flüssig", "Pellets", "Gas"], [8, 9, 10, 11], dx=22); y += 6
    item(3, "Hersteller und Type"); f.box(X, y, 90); f.ctl("edit", "EDType", X, y, 90, 5.5, "Kessel.W_Type", 12); y += 6.5
    item(4, "Nennleistung (kW)"); f.box(X, y, 25); f.ctl("edit", "EDLeistung", X, y, 25, 5.5, "Kessel.Nennleistung_Max", 13); y += 6.5
    item(5, "Baujahr"); f.box(X, y, 25); f.ctl("edit", "EDBaujahr", X, y, 25, 5.5, "Kessel.W_Baujahr", 14); y += 6.5
    item(6, "Geschoß und Raum"); f.box(X, y, 90); f.ctl("edit", "EDLage", X, y, 90, 5.5, "Kessel.W_Lage", 15); y += 6.5
    item(7, "Verbindungsstück in Ordnung"); jn(f, "VBOK", X, y, "Kessel.#VBOK", 16); y += 6
    item(8, "Brennstofflager in Ordnung"); jn(f, "B08", X, y, "Kessel.B08", 18); y += 6
    item(9, "Abgasmessung vorhanden"); jn(f, "Messung", X, y, "KesselStatus.MessungVorh", 20)
    f.text(X+45, y+0.6, 12, "am"); f.date("EDMessung", X+57, y, 30, "Kessel.LetztePruefung", 22); y += 6.5
    item(10, "Technische Dokumentation"); jn(f, "B11", X, y, "Kessel.B11", 23); y += 6
    item(11, "Inspektion durchgeführt"); jn(f, "Inspektion", X, y, "KesselStatus.Inspektion", 25)
    f.text(X+45, y+0.6, 12, "am"); f.date("EDInspektion", X+57, y, 30, "Kessel.Frei16", 27); y += 6.5
    item(12, "Risikoklasse")
    f.choice(["PCGering", "PCMittel", "PCHoch"], X, y, "Objekt.ObjektArt", ["G", "M", "H"],
             ["gering", "mittel", "hoch"], [28, 29, 30], dx=22); y += 6
    item(13, "Letzte Feuerbeschau (Jahr)"); f.box(X, y, 25); f.ctl("edit", "EDLetzteFB", X, y, 25, 5.5, "Kessel.#Letzte Feuerbeschau", 31); y += 6.5
    item(14, "Letzte Sichtprüfung (Jahr)"); f.box(X, y, 25); f.ctl("edit", "EDLetzteSP", X, y, 25, 5.5, "Kessel.#Letzte Sichtprüfung", 32); y += 6.5
    item(15, "Anzahl Abgasanlagen"); f.box(X, y, 25); f.ctl("edit", "EDAnzahlAbgas", X, y, 25, 5.5, "Kessel.#Anzahl Abgasanlagen", 33); y += 6.5
    item(16, "Anzahl Feuerstätten"); f.box(X, y, 25); f.ctl("edit", "EDAnzahlFeuer", X, y, 25, 5.5, "Kessel.#Anzahl Feuerstätten", 34); y += 6.5
    item(17, "Verantwortlicher Rauchfangkehrer"); f.show("LBMitarbeiter2", X, y, 90, "Mitarbeiter.Titelname"); y += 8
    y, tab = maengel(f, y, 35)
    y += 2
    f.text(L, y, 80, "Bemerkung", 10, True)
    f.box(L, y+5, 165, 14)
    f.ctl("memo", "ZPMemo1", L, y+5, 165, 14, "Termin.UText", tab)
    y += 21
    blatt(f, y, tab+1)
    f.write("SichtpruefungKaernten.rptx", "SichtpruefungKaernten",
            "Sichtprüfung Kärnten: generated by make-sichtpruefung.py.", "Sichtprüfung Kärnten")


def burgenland():
    f = Formular({"EDObjektNr", "EDPartei", "EDMitarbeiter", "EDFeuerNr", "EDBrennstoff", "EDHersteller"} |
                 {f"EDMangelNr{i}" for i in range(1, ROWS+1)})
    header(f, "Feuerstättenbeschau Burgenland", "Protokoll der Feuerstättenbeschau nach dem Bgld. Feuerwehrgesetz")
    X = L + 50
    y = 57
    def item(label):
        f.text(L, y+0.6, 50, label)
    item("Risikoklasse")
    f.choice(["PCGering", "PCMittel", "PCHoch"], X, y, "Objekt.ObjektArt", ["G", "M", "H"],
             ["gering (12 J.)", "mittel (9 J.)", "hoch (5 J.)"], [6, 7, 8], dx=30); y += 6
    item("Art der Feuerstätte")
    f.choice(["PCEinzel", "PCZentral"], X, y, "Kessel.W_Bauart", ["EO", "ZH"], ["Einzelofen", "Zentralheizung"],
             [9, 10], dx=30); y += 6
    item("Zulässige Brennstoffe")
    f.choice(["PCPL", "PCSH", "PCHS", "PCKK", "PCSO"], X, y, "Kessel.Brennstofftyp", ["PL", "SH", "HS", "KK", "SO"],
             ["Pellets", "Scheitholz", "Hackgut", "Kohle", "Sonstige"], [11, 12, 13, 14, 15], dx=24, lw=18)
    y += 6
    f.text(L, y+0.6, 50, "Brennstoffart")
    f.show("LBBrennstoffart", X, y, 12, "Kessel.BRENNSTOFFART")
    f.box(X+30, y, 40); f.ctl("combobox", "EDBrennstoff", X+30, y, 40, 5.5, "Kessel.Brennstoff", 16)
    y += 6.5
    f.check("PCAltbestand", X, y, "Kessel.Frei2", "J", 0, 17, "Altbestand (vor 2000 errichtet)", 60); y += 6
    item("Abnahmebefund")
    jn(f, "B14", X, y, "Kessel.B14", 18, "Ja", "Fehlt", "ja", "fehlt"); y += 6
    item("Brennstofflagerung")
    jn(f, "B08", X, y, "Kessel.B08", 20, "Vorhanden", "Ok", "vorhanden", "in Ordnung"); y += 6
    item("Hersteller"); f.box(X, y, 60); f.ctl("combobox", "EDHersteller", X, y, 60, 5.5, "Kessel.Kesselhersteller", 22); y += 6.5
    item("Type"); f.box(X, y, 60); f.ctl("edit", "EDType", X, y, 60, 5.5, "Kessel.W_Type", 23); y += 6.5
    item("Seriennummer"); f.box(X, y, 60); f.ctl("edit", "EDHerstellerNr", X, y, 60, 5.5, "Kessel.Herstellernr", 24); y += 6.5
    item("Nennleistung (kW)"); f.box(X, y, 25); f.ctl("edit", "EDLeistung", X, y, 25, 5.5, "Kessel.Nennleistung_Max", 25)
    f.check("PCMangelhaft", X+35, y, "Kessel.Frei1", "J", 0, 26, "mangelhaft"); y += 6.5
    item("Baujahr"); f.box(X, y, 25); f.ctl("edit", "EDBaujahr", X, y, 25, 5.5, "Kessel.W_Baujahr", 27); y += 6.5
    item("Typenschild vorhanden"); jn(f, "Frei5", X, y, "Kessel.Frei5", 28); y += 6
    item("Aufstellungsraum"); f.box(X, y, 110); f.ctl("edit", "EDFrei8", X, y, 110, 5.5, "Kessel.Frei8", 30); y += 6.5
    item("Abgasanlage"); f.box(X, y, 110); f.ctl("edit", "EDFrei6", X, y, 110, 5.5, "Kessel.Frei6", 31); y += 6.5
    item("Sonstiges"); f.box(X, y, 110); f.ctl("edit", "EDFrei3", X, y, 110, 5.5, "Kessel.Frei3", 32); y += 8
    y, tab = maengel(f, y, 33)
    y += 2
    f.text(L, y, 80, "Bemerkung", 10, True)
    f.box(L, y+5, 165, 14)
    f.ctl("memo", "ZPMemo1", L, y+5, 165, 14, "Termin.Text", tab)
    y += 21
    blatt(f, y, tab+1)
    f.write("FstBeschauBurgenland.rptx", "FstBeschauBurgenland",
            "Feuerstättenbeschau Burgenland: generated by make-sichtpruefung.py.", "Feuerstättenbeschau Burgenland")


kaernten()
burgenland()
