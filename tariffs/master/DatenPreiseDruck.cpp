// The report price engine: the report user functions of prices and the grouped lines.
#include "tariffs/master/DatenPreiseDruck.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

namespace {

// The fields of the grouped lines, each a namesake of a field of TARechnung.
constexpr TRechnungFeld kEinzelleistungFelder[] = {
    {"Kennzahl", 'I', 0},
    {"Kennung", 'I', 0},
    {"SammelNr", 'S', 10},
    {"TarifNr", 'S', 20},
    {"TarifBez", 'S', 80},
    {"GebaudeNr", 'I', 0},
    {"VonMonat", 'I', 0},
    {"BisMonat", 'I', 0},
    {"HLPreis", 'C', 0},
    {"NLPreis", 'C', 0},
    {"MindestPreis", 'C', 0},
    {"ZweitPreis", 'C', 0},
    {"STK", 'F', 0},
    {"GM", 'F', 0},
    {"GMtat", 'F', 0},
    {"Zuschlag", 'F', 0},
    {"AnzahlKehrungen", 'I', 0},
    {"ParteiID", 'I', 0},
    {"Brennstoff", 'S', 2},
    {"Erschwernis", 'S', 2},
    {"EinheitHL", 'S', 10},
    {"EinheitNL", 'S', 10},
    {"Gruppentext", 'S', 10},
    {"Gesetzestext", 'S', 255},
    {"NameRech", 'S', 80},
    {"Name", 'S', 80},
    {"Rechnungstext", 'S', 255},
    {"BetragZuschlag", 'C', 0},
    {"NOE_Arbeitsgebuehr", 'C', 0},
    {"NOE_Grundgebuehr", 'C', 0},
    {"NOE_SummeArbeitsgebuehr", 'C', 0},
    {"EinzelpreisOhneZuschlag", 'C', 0},
    {"KehrpreisOhneZuschlag", 'C', 0},
    {"StrZuschlag", 'S', 12},
    {"StrErschw", 'S', 12},
    {"StrKehrungen", 'S', 12},
    {"StrNL", 'S', 5},
    {"Zwischensumme", 'C', 0},
    {"Grundgebuehr", 'C', 0},
    {"Arbeitsgebuehr", 'C', 0},
    {"Gesamt", 'C', 0},
    {"GesamtimJahr", 'C', 0},
    {"AbrMonate", 'I', 0},
};

// Turns the type letter of the field table into a field type. I, S and C have cases of their own;
// F reaches Float through the default, as would a letter without a case.
data::FieldType druckFeldTyp(char typ)
{
    switch (typ) {
    case 'I':
        return data::FieldType::Integer;
    case 'S':
        return data::FieldType::String;
    case 'C':
        return data::FieldType::Currency;
    default:
        return data::FieldType::Float;
    }
}

// Names the fields that gruppiereZeilen adds up and so must leave out when it compares lines. Its
// adding loop lists the same three again, and the two lists have to agree: a name missing there
// would be neither compared nor added.
bool druckSummenFeld(const QString& name)
{
    return name.compare(u"STK", Qt::CaseInsensitive) == 0 || name.compare(u"Gesamt", Qt::CaseInsensitive) == 0 ||
           name.compare(u"GesamtimJahr", Qt::CaseInsensitive) == 0;
}

} // namespace

TDMPreiseDruck::TDMPreiseDruck(QObject* owner) : TDMPreiseStatistik(owner)
{
    TAEinzelleistungen = new TZPMemTab(this);
    TAEinzelleistungen->setObjectName(QStringLiteral("TAEinzelleistungen"));
    // PreisDruckMessage passes each message to ZPSoruceMessage first, so binding it here keeps the
    // engine's own message handling.
    ZPSoruce->SetOnMessage(this, &TDMPreiseDruck::PreisDruckMessage);
    TParaPreisDruck& para = ParaPreisDruck();
    para.Preisberechnung = 1;
    para.ZeigeBetrag = true;
    para.ZeigeKleinbetrag = false;
    para.ZeigeAbgerechnet = true;
}

TDMPreiseDruck::~TDMPreiseDruck() = default;

// Rebuilds the grouped table from kEinzelleistungFelder after the base has set up its fields.
// Clearing the definitions first lets this run again without doubling them. The pointer is null
// until the constructor body has created the table, hence the check.
void TDMPreiseDruck::CreateRechnungFields()
{
    TDMPreiseStatistik::CreateRechnungFields();
    if (!TAEinzelleistungen) return;
    TAEinzelleistungen->Close();
    TAEinzelleistungen->FieldDefs().Clear();
    for (const TRechnungFeld& f : kEinzelleistungFelder)
        TAEinzelleistungen->FieldDefs().Add(QString::fromLatin1(f.Name), druckFeldTyp(f.Typ), f.Laenge);
    TAEinzelleistungen->Open();
}

// Takes the report selection over into this engine, but only for a refresh message whose value is
// 1. The months go through their setters, the other values straight into the members, and the next
// CalcObjekt works with them.
void TDMPreiseDruck::PreisDruckMessage(TZPMessage& Mess)
{
    ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_PREISDRUCK_REFRESH || Mess.Value.toInt() != 1) return;
    const TReportSelection& auswahl = ReportSelection();
    Jahr = auswahl.Jahr;
    SetVonMonat(auswahl.VonMonat);
    SetBisMonat(auswahl.BisMonat);
    Probemodus = auswahl.AuswProbe;
    Opt86J = auswahl.AuswDefinitiv;
    PauschalIgnorieren = auswahl.AuswPauschalIgnorieren;
}

// Only UF_MonPreis writes Val; the other functions leave it as the caller passed it and report
// success through the return value alone.
bool TDMPreiseDruck::ExecuteUserFunction(const QString& Name, const QVariant& P1, const QVariant& P2,
                                         const QVariant& P3, QVariant& Val)
{
    const QString name = Name.trimmed().toUpper();
    Currency netto, ust, brutto;
    if (name == u"UF_CALCULATE" || name == u"UF_CALCULATEGROUP") {
        // Set anew on each of these two calls: anything but "1" switches the category sums off.
        // UF_MonPreis does not touch the switch and computes with whatever was set last.
        StatistikAktiv = P2.toString().trimmed() == u"1";
        CalcObjekt(P1.toString(), netto, ust, brutto);
        // Grouping reads the lines in TARechnung, so it has to follow the computation.
        if (name == u"UF_CALCULATEGROUP") gruppiereZeilen();
        return true;
    }
    if (name == u"UF_MONPREIS") {
        // The end month and the two cleared modes stay in the engine after the call; a later
        // computation uses them until a refresh or another call changes them.
        SetBisMonat(P2.toInt());
        Probemodus = false;
        Opt86J = false;
        CalcObjekt(P1.toString(), netto, ust, brutto);
        Val = QVariant::fromValue(brutto);
        return true;
    }
    if (name == u"UF_CLEARPREIS") {
        // Empties the priced lines only; the rows of TAEinzelleistungen stay until they are
        // grouped or set up again.
        TARechnung->EmptyTable();
        return true;
    }
    if (name == u"UF_PREIS") {
        preisParameter(P1.toString().trimmed(), P2.toString().trimmed(), P3.toString().trimmed());
        return true;
    }
    return false;
}

// Each parameter is optional: a text that is not recognised leaves its setting as it was. The
// values go into the shared selection first, and the refresh message at the end carries them into
// the engine.
void TDMPreiseDruck::preisParameter(const QString& P1, const QString& P2, const QString& P3)
{
    TParaPreisDruck& para = ParaPreisDruck();
    TReportSelection& auswahl = ReportSelection();
    bool ok = false;
    const int berechnung = P1.toInt(&ok);
    // Without the check of ok, an empty or non-numeric text would convert to 0 and count as a
    // valid choice.
    if (ok && berechnung >= 0 && berechnung <= 2) para.Preisberechnung = berechnung;

    const auto zeitraum = [&](int von, int bis, bool probe, bool definitiv, bool fest) {
        auswahl.VonMonat = qint16(von);
        auswahl.BisMonat = qint16(bis);
        auswahl.AuswProbe = probe;
        auswahl.AuswDefinitiv = definitiv;
        auswahl.FesterZeitraum = fest;
    };
    if (P2 == u"0") {
        zeitraum(1, 12, true, false, true);
    } else if (P2 == u"1") {
        zeitraum(1, auswahl.Monat, false, false, false);
    } else if (P2 == u"2") {
        zeitraum(1, 12, false, false, true);
    } else if (P2 == u"3") {
        // Monat follows the end month here, and the trial and definitive switches keep their
        // values. With 4 in option 88 and 9 in option 89 the period is 4 to 9, and a later P2 of
        // "1" runs from 1 to 9.
        auswahl.VonMonat = qint16(GetOptionInt(88));
        auswahl.BisMonat = qint16(GetOptionInt(89));
        auswahl.Monat = auswahl.BisMonat;
        auswahl.FesterZeitraum = false;
    }
    if (P3 == u"0")
        auswahl.AuswPauschalIgnorieren = false;
    else if (P3 == u"1")
        auswahl.AuswPauschalIgnorieren = true;

    // Every report price engine takes the values over, this one included; without the program's bus
    // (tools, tests) only this one.
    if (ProgramMessageHandler()) {
        SendProgramMessage(MSG_PREISDRUCK_REFRESH, 1, this);
    } else {
        TZPMessage mess;
        mess.Msg = MSG_PREISDRUCK_REFRESH;
        mess.Sender = this;
        mess.Value = 1;
        PreisDruckMessage(mess);
    }
}

// Compares each priced line with the grouped rows built so far and adds it to the matching one, or
// appends it as a new row. Two lines equal but for STK 2 and 3 and Gesamt 10 and 15 become one row
// with STK 5 and Gesamt 25. The table is emptied first, so it holds the current lines only.
void TDMPreiseDruck::gruppiereZeilen()
{
    data::DataSet& R = *TARechnung;
    data::DataSet& E = *TAEinzelleistungen;
    if (!E.Active()) E.Open();
    TAEinzelleistungen->EmptyTable();
    R.DisableControls();
    for (R.First(); !R.Eof(); R.Next()) {
        bool gefunden = false;
        for (E.First(); !E.Eof() && !gefunden; E.Next()) {
            bool gleich = true;
            // The loop runs over the fields of the grouped table, so a field that only TARechnung
            // has, such as Kategorie, does not keep two lines apart.
            for (const data::Field* f : E.Fields()) {
                if (druckSummenFeld(f->FieldName())) continue;
                if (f->Value() != R.FieldByName(f->FieldName())->Value()) {
                    gleich = false;
                    break;
                }
            }
            if (!gleich) continue;
            gefunden = true;
            E.Edit();
            for (const char* name : {"STK", "Gesamt", "GesamtimJahr"}) {
                data::Field* ziel = E.FieldByName(QString::fromLatin1(name));
                const data::Field* quelle = R.FieldByName(QString::fromLatin1(name));
                // Amounts are added as Currency and not by way of floating point; STK is a Float
                // field and takes the other branch.
                if (ziel->DataType() == data::FieldType::Currency)
                    ziel->SetAsCurrency(ziel->AsCurrency() + quelle->AsCurrency());
                else
                    ziel->SetAsFloat(ziel->AsFloat() + quelle->AsFloat());
            }
            E.Post();
            break;
        }
        if (gefunden) continue;
        // The first line of a group is copied whole, its three sum fields included, and these are
        // the start values for later additions.
        E.Append();
        for (data::Field* f : E.Fields())
            f->SetValue(R.FieldByName(f->FieldName())->Value());
        E.Post();
    }
    R.EnableControls();
}
