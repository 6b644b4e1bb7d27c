/*
 * Records a worker's day on the memory tables of objects, services and tasks, and carries the
 * result to the database. MarkErledigt and MarkNichtErledigt first take the lock, then change the
 * services, the tasks and last the object, and move on to the next object. SaveObjekt later goes
 * through the same rows and picks the write in TDMArbeitEintragen by each service's STATUS and
 * key. While these loops run, InArbeit is set through a TFlagScope, which has the detail tables
 * filtered anew at both ends. The lock and the writes share WriteTransaction.
 */
#include "planning/daywork/DatenGeselle.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DialogNeueLeistung.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "planning/daywork/DatenArbeitEintragen.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ITageslosung.h"

#include <QRegularExpression>

namespace {

const QString kGesperrt =
    QStringLiteral("Objekt ist gerade in einem anderen Fenster in Bearbeitung\r\nAbhilfe: Im anderen Fenster SPEICHERN");

// Sets a flag for the life of a scope and clears it again, also when the scope is left by an error.
class TFlagScope
{
public:
    // Changed runs after the flag is set and again after it is cleared, so it sees the new value
    // each time. The flag is held by reference and must outlive the scope.
    TFlagScope(bool& Flag, std::function<void()> Changed) : m_flag(Flag), m_changed(std::move(Changed))
    {
        m_flag = true;
        if (m_changed) m_changed();
    }
    ~TFlagScope()
    {
        m_flag = false;
        if (m_changed) m_changed();
    }

private:
    bool& m_flag;
    std::function<void()> m_changed;
};

bool editing(const data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

// An empty name gives a blank, so that a fixed-position column keeps its width.
QChar ersterBuchstabe(const QString& text)
{
    return text.isEmpty() ? QChar(u' ') : text.at(0);
}

// The character at a 1-based position of a fixed-position column, padding a shorter text with blanks.
QString setzeZeichen(QString text, QChar c, int position)
{
    // "A" with 'M' at position 4 becomes "A  M"; a longer text keeps its length and only the one
    // character changes. A position below 1 returns the text as it came.
    if (position < 1) return text;
    if (text.size() < position) text = text.leftJustified(position, u' ');
    text[position - 1] = c;
    return text;
}

// True for a service that has no database key yet: AddNeueLeistung leaves KBID unset, and an
// attempt row gets 0. SaveObjekt uses this to tell updates from additions.
bool ohneSchluessel(const data::DataSet* ds)
{
    return NamedIsNull(ds, "KBID") || NamedValue(ds, "KBID").toInt() == 0;
}

} // namespace

TDMGeselle::TDMGeselle(QObject* owner) : TDMBasisGeselle(owner)
{
    setObjectName(QStringLiteral("DMGeselle"));
    TATarif->SetSelectSQL(QStringLiteral("SELECT TarifNr, Gruppentext, Name, Extra, Jahresmodus, Brennstoff FROM "
                                         "Tarif WHERE Aktiviert='J' ORDER BY TarifNr"));
    // The recording lists every object, also one without an occupant contact; the sweep list carries
    // the empty recording columns that the day list brings from its appointments.
    QStringList abschnitte;
    SQLStrings->GetSectionNames(abschnitte);
    QStringList zeilen;
    // Only joins to these three aliases are loosened. The lookbehind passes over those that are
    // already LEFT JOINs, which would otherwise end up as "LEFT LEFT JOIN".
    static const QRegularExpression innen(QStringLiteral("(?<!LEFT )JOIN (PERSON PO|ADRESSE AO|ORT OO) "));
    for (const QString& name : abschnitte) {
        QString sql = SQLStrings->GetSection(name).trimmed();
        // The closing semicolon is taken off because each section gets one again when it is put
        // back together below.
        if (sql.endsWith(u';')) sql.chop(1);
        sql.replace(innen, QStringLiteral("LEFT JOIN \\1 "));
        if (name.compare(QLatin1String("Kehrliste"), Qt::CaseInsensitive) == 0)
            sql.replace(QStringLiteral("PK.ID AS PK_ID, "),
                        QStringLiteral("PK.ID AS PK_ID, CAST(NULL AS INTEGER) STATUSID, NULL BEMERKUNG, "
                                       "CAST(NULL AS VARCHAR(8000)) UNTERSCHRIFT, "));
        zeilen << u'[' + name + u']' << sql + u';';
    }
    // The rewritten sections replace the whole container in one go, after the last of them has
    // been read.
    SQLStrings->SetStrings(zeilen);
    WriteTransaction = new TZPTransaction(this);
    WriteTransaction->setObjectName(QStringLiteral("Transaction"));
    SPSetzeKehrZeit = new TZPQuery(this);
    SPSetzeKehrZeit->setObjectName(QStringLiteral("SPSetzeKehrZeit"));
    // Both sides are compared by day only, while the full value is written: a record of that day
    // at 00:00 gets, say, 14:30 and stays on its day. The object, the worker and type 1 narrow the
    // match further.
    SPSetzeKehrZeit->SetSQL(QStringLiteral("UPDATE TerminErledigt SET Datum=:Datum WHERE Objekt=:Objekt AND "
                                           "u_StripTime(Datum)=u_StripTime(:Datum) AND Mitarbeiter=:Mitarbeiter "
                                           "AND Termintyp=1"));
}

TDMGeselle::~TDMGeselle() = default;

void TDMGeselle::AfterConstruction()
{
    SetTransaction(WriteTransaction);
    TDMBasisGeselle::AfterConstruction();
    // Construction hands the read transaction to every data set not yet on the write one; the lock and
    // the writes must share one transaction, or the save would wait on its own lock.
    ApplyTransaction(WriteTransaction);
}

void TDMGeselle::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisGeselle::ApplyTransaction(Transaction);
    SPSetzeKehrZeit->SetTransaction(Transaction);
    // The module exists only after the first GetArbeitEintragen. Until then there is nothing to
    // pass on, since that method hands over the current transaction when it creates it.
    if (m_arbeit) m_arbeit->SetTransaction(Transaction);
}

TDMArbeitEintragen* TDMGeselle::GetArbeitEintragen()
{
    if (!m_arbeit) {
        m_arbeit = CreateDataModule<TDMArbeitEintragen>(this);
        m_arbeit->SetTransaction(Transaction());
    }
    return m_arbeit;
}

void TDMGeselle::Save()
{
    TDMBasisGeselle::Save();
}

// ---------------------------------------------------------------------------------------- recording

QDateTime TDMGeselle::recordDate(const QString& Tag, const QTime& Zeit) const
{
    // The normalised text has the day in its first two characters and the month in the next two:
    // "0503" becomes 5 March of the working year in option 1.
    const QString tm = NormalizeTagMonat(Tag);
    const QDate tag(GetOptionInt(1), tm.mid(2, 2).toInt(), tm.left(2).toInt());
    // A time entered on the object itself outranks the one passed in. If neither is valid the
    // result is midnight, which SaveObjekt reads as "no time recorded".
    const QVariant eigene = NamedValue(MAObjekt, "UHRZEIT");
    const QTime zeit = eigene.isNull() ? Zeit : eigene.toTime();
    return QDateTime(tag, zeit.isValid() ? zeit : QTime(0, 0));
}

// Turning the filter off and on again makes both detail tables filter their rows anew. The
// TFlagScope blocks call it whenever InArbeit changes.
void TDMGeselle::refreshDetails()
{
    for (TZPMemoryData* t : {MALeistung, MAEvidenz}) {
        t->SetFiltered(false);
        t->SetFiltered(true);
    }
}

// Callers must stop on false, before touching a row: without the lock, another window is working
// on the same services.
bool TDMGeselle::beginRecording()
{
    if (!LockLeistungen()) {
        MessageDlg(kGesperrt, TMsgDlgType::Error, mbOK);
        return false;
    }
    return true;
}

// If the recorded object is still current, the list steps on. If posting has already brought up
// another one, as a filter on GEKEHRT can do, Next would skip an object, so only the scroll
// handling is run. PARTEIID is compared as text, which makes null and empty equal.
void TDMGeselle::moveAfterRecording(const QVariant& Objekt, const QVariant& Partei)
{
    const bool gleich = !MAObjekt->IsEmpty() && NamedValue(MAObjekt, "OBJEKT") == Objekt &&
                        NamedValue(MAObjekt, "PARTEIID").toString() == Partei.toString();
    if (gleich)
        MAObjekt->Next();
    else
        MAObjektAfterScroll();
}

// Records the current object as done. Ticked services get the day, planned but unticked ones lose
// it and may take Code as their month character, and ticked tasks are completed.
void TDMGeselle::MarkErledigt(const QString& Tag, const QString& Mitarbeiter, const QTime& Zeit, const QString& Code)
{
    if (!beginRecording()) return;
    // Kept from before the changes, because posting may move the object table to another row.
    const QVariant objekt = NamedValue(MAObjekt, "OBJEKT");
    const QVariant partei = NamedValue(MAObjekt, "PARTEIID");
    {
        TFlagScope arbeit(InArbeit, [this] { refreshDetails(); });
        const int gekehrt = NamedValue(MAObjekt, "GEKEHRT").toInt();
        // The change is signalled only when the object was not yet done (1 or 2); recording it a
        // second time does not signal again.
        if (gekehrt != 1 && gekehrt != 2) DoChanged();
        SetModified(true);
        const QString tag = NormalizeTagMonat(Tag);
        const QDateTime datum = recordDate(Tag, Zeit);
        const int monat = NamedValue(MAObjekt, "MONAT").toInt();
        const QString eigener = NamedText(MAObjekt, "MITARBEITER");
        // MONAT is a 1-based position in the per-month columns. Without a month there is no place
        // to write to, so the services stay as they are while the object is still marked.
        if (LeistungenEintragen && monat > 0) {
            MALeistung->First();
            while (!MALeistung->Eof()) {
                if (ohneSchluessel(MALeistung) && NamedValue(MALeistung, "STATUS").toInt() == 0) {
                    // The attempt prepared by an earlier "not done" of this object.
                    MALeistung->Delete();
                    // No Next here: the loop counts on Delete leaving the following row current,
                    // and a further step would skip it.
                    continue;
                }
                const bool ok = NamedValue(MALeistung, "OK").toBool();
                // A service that is neither planned for the month nor ticked is left untouched.
                if (!NamedValue(MALeistung, "KEHRUNGDURCHFUEHREN").toBool() && !ok) {
                    MALeistung->Next();
                    continue;
                }
                MALeistung->Edit();
                SetNamed(MALeistung, "BEARBEITET", true);
                const QString kehrung = NamedText(MALeistung, "KEHRUNG");
                if (ok) {
                    SetNamed(MALeistung, "KEHRUNGNEU", GetMonatsKZ(*MALeistung, kehrung));
                    // KEHRTAG holds one day per month, separated by '+'. In March the third field
                    // is set and the other months stay.
                    SetNamed(MALeistung, "KEHRTAG", SetField(NamedText(MALeistung, "KEHRTAG"), tag, u'+', monat));
                    // The worker's initial is noted at the month's position only when someone
                    // other than the object's own worker did the job.
                    if (eigener != Mitarbeiter)
                        SetNamed(MALeistung, "MITARBEITER",
                                 setzeZeichen(NamedText(MALeistung, "MITARBEITER"), ersterBuchstabe(Mitarbeiter), monat));
                } else {
                    // The planned service was not done: the first character of Code replaces its
                    // character for this month, and the day is emptied below.
                    if (!Code.isEmpty())
                        SetNamed(MALeistung, "KEHRUNGNEU",
                                 setzeZeichen(GetMonatsKZ(*MALeistung, kehrung), Code.at(0), monat));
                    SetNamed(MALeistung, "KEHRTAG", SetField(NamedText(MALeistung, "KEHRTAG"), QString(), u'+', monat));
                }
                MALeistung->Post();
                MALeistung->Next();
            }
        }
        if (EvidenzenEintragen)
            for (MAEvidenz->First(); !MAEvidenz->Eof(); MAEvidenz->Next()) {
                // SaveObjekt writes a task only if OK is ticked and DURCHGEFUEHRT is "J", so the
                // fields set here are what lets it through.
                if (!NamedValue(MAEvidenz, "OK").toBool()) continue;
                MAEvidenz->Edit();
                SetNamed(MAEvidenz, "DATUMDURCHFUEHRUNG", datum);
                SetNamed(MAEvidenz, "DURCHGEFUEHRTVON", Mitarbeiter);
                SetNamed(MAEvidenz, "DURCHGEFUEHRT", QStringLiteral("J"));
                SetNamed(MAEvidenz, "STATUSID", 101);
                MAEvidenz->Post();
            }
        // The object comes last. The loops above work on its services and tasks, and posting the
        // new GEKEHRT can take it out of a filtered list.
        MAObjekt->Edit();
        SetNamed(MAObjekt, "INBEARBEITUNG", true);
        SetNamed(MAObjekt, "GEKEHRT", 2);
        // The day as typed ("dd.mm." in the window) does not fit the field's five characters: "dd.mm".
        SetNamed(MAObjekt, "KEHRTAG", FormatTagMonat(tag));
        SetNamed(MAObjekt, "KEHRDATUM", datum);
        SetNamed(MAObjekt, "KEHRMITARBEITER", Mitarbeiter);
        // A number from an earlier recording is kept; only the first one takes the number of the
        // current list.
        if (NamedIsNull(MAObjekt, "EINTRAGNR")) SetNamed(MAObjekt, "EINTRAGNR", ListenNr);
        SetNamed(MAObjekt, IsServerStation() ? "EINTRAGAMSERVER" : "EINTRAGAMCLIENT", false);
        MAObjekt->Post();
    }
    moveAfterRecording(objekt, partei);
}

// Records the current object as not done (GEKEHRT 3) or refused (4). Versuch asks for an extra
// service row that stands for the attempt, with its tariff chosen by Verweigert.
void TDMGeselle::MarkNichtErledigt(const QString& Tag, const QString& Mitarbeiter, bool Verweigert,
                                   const QTime& Zeit, const QString& Nachtermin, const QString& Code, bool Versuch)
{
    if (!beginRecording()) return;
    const QVariant objekt = NamedValue(MAObjekt, "OBJEKT");
    const QVariant partei = NamedValue(MAObjekt, "PARTEIID");
    {
        TFlagScope arbeit(InArbeit, [this] { refreshDetails(); });
        const int gekehrt = NamedValue(MAObjekt, "GEKEHRT").toInt();
        // The reverse of MarkErledigt: the change is signalled only when a done object goes back
        // to not done.
        if (gekehrt == 1 || gekehrt == 2) DoChanged();
        SetModified(true);
        const QString tag = NormalizeTagMonat(Tag);
        const QDateTime datum = recordDate(Tag, Zeit);
        const int monat = NamedValue(MAObjekt, "MONAT").toInt();
        const QString eigener = NamedText(MAObjekt, "MITARBEITER");
        if (LeistungenEintragen && monat > 0) {
            bool ohneKey = false;
            int maxLfd = 0;
            for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
                // Both values are gathered over the whole loop because the attempt row below
                // depends on them: a row without a key prevents another one, and the highest LFDNR
                // gives the next number.
                ohneKey = ohneKey || ohneSchluessel(MALeistung);
                maxLfd = qMax(maxLfd, NamedValue(MALeistung, "LFDNR").toInt());
                const QString kehrung = NamedText(MALeistung, "KEHRUNG");
                MALeistung->Edit();
                if (!NamedValue(MALeistung, "OK").toBool()) {
                    // Only its schedule back from the flags: a second refusal still counts for a service
                    // ticked again afterwards.
                    SetNamed(MALeistung, "KEHRUNGNEU", GetMonatsKZ(*MALeistung, kehrung));
                    MALeistung->Post();
                    continue;
                }
                const bool s = NamedText(MALeistung, "KEHRZEICHEN") == QLatin1String("S");
                if (!NamedValue(MALeistung, "KEHRUNGDURCHFUEHREN").toBool() && !s) {
                    // Ends the edit begun above without a change, for a ticked service that is
                    // neither planned nor marked "S".
                    MALeistung->Cancel();
                    continue;
                }
                SetNamed(MALeistung, "BEARBEITET", true);
                // Rows marked "S" keep their tick; the others lose it, as the work was not done.
                if (!s) SetNamed(MALeistung, "OK", false);
                if (eigener != Mitarbeiter && !NachkehrtermineEintragen)
                    SetNamed(MALeistung, "MITARBEITER",
                             setzeZeichen(NamedText(MALeistung, "MITARBEITER"), ersterBuchstabe(Mitarbeiter), monat));
                QString neu = GetMonatsKZ(*MALeistung, kehrung);
                // The code goes over the text built from the month flags, so the order matters: in
                // March "FFTFFFFFFFFF" with code "V" becomes "FFVFFFFFFFFF".
                if (!Code.isEmpty()) neu = setzeZeichen(neu, Code.at(0), monat);
                SetNamed(MALeistung, "KEHRUNGNEU", neu);
                // The day stays on the service only for a refusal without an attempt row. With
                // Versuch the attempt row carries the day, and an object merely not done has none.
                SetNamed(MALeistung, "KEHRTAG",
                         SetField(NamedText(MALeistung, "KEHRTAG"), Verweigert && !Versuch ? tag : QString(), u'+',
                                  monat));
                if (Verweigert) {
                    const QString versuche = NamedText(MALeistung, "VERSUCHE");
                    // One counter per month: an empty field counts as 0 and becomes 1, and a "1"
                    // becomes 2. The other months' counters stay.
                    const int anzahl = GetField(versuche, u'+', monat).trimmed().toInt() + 1;
                    SetNamed(MALeistung, "VERSUCHE", SetField(versuche, QString::number(anzahl), u'+', monat));
                } else if (NachkehrtermineEintragen) {
                    // The follow-up date replaces the planned day of this month. Refusals do not
                    // get here, which is why MarkVerweigert can pass an empty date.
                    SetNamed(MALeistung, "PLANTAG",
                             SetField(NamedText(MALeistung, "PLANTAG"), NormalizeTagMonat(Nachtermin), u'+', monat));
                }
                MALeistung->Post();
            }
            if (Versuch && !ohneKey) {
                const TTarifWahl& tarif = Verweigert ? TarifVerweigert : TarifNichtErledigt;
                // One character per month, with T only in the current one: March gives
                // "FFTFFFFFFFFF".
                QString kehrung(12, u'F');
                kehrung[monat - 1] = u'T';
                MALeistung->Append();
                // KBID 0 together with STATUS 0 marks this row as an attempt. SaveObjekt adds it
                // through AddZusatzLeistung, and MarkErledigt deletes it if the object is done
                // after all.
                SetNamed(MALeistung, "KBID", 0);
                SetNamed(MALeistung, "OBJEKT", objekt);
                SetNamed(MALeistung, "PARTEIID", partei);
                SetNamed(MALeistung, "KUNDE", NamedValue(MAObjekt, "KUNDE"));
                SetNamed(MALeistung, "STK", 1);
                SetNamed(MALeistung, "LFDNR", maxLfd + 1);
                SetNamed(MALeistung, "KEHRUNG", kehrung);
                SetNamed(MALeistung, "KEHRUNGNEU", kehrung);
                SetMonatsKZ(*MALeistung, kehrung);
                SetNamed(MALeistung, "PLANTAG", SetField(QString(), tag, u'+', monat));
                SetNamed(MALeistung, "KEHRTAG", SetField(QString(), tag, u'+', monat));
                SetNamed(MALeistung, "MITARBEITER", setzeZeichen(QString(), ersterBuchstabe(Mitarbeiter), monat));
                SetNamed(MALeistung, "TARIF", tarif.TarifNr);
                SetNamed(MALeistung, "BEZEICHNUNG", tarif.Name);
                SetNamed(MALeistung, "TARIFEXTRA", tarif.Extra);
                SetNamed(MALeistung, "KEHRUNGDURCHFUEHREN", true);
                SetNamed(MALeistung, "BEARBEITET", true);
                SetNamed(MALeistung, "OK", false);
                SetNamed(MALeistung, "KEHRZEICHEN", QStringLiteral("S"));
                SetNamed(MALeistung, "STATUS", 0);
                MALeistung->Post();
            }
        }
        if (EvidenzenEintragen)
            for (MAEvidenz->First(); !MAEvidenz->Eof(); MAEvidenz->Next())
                if (NamedValue(MAEvidenz, "OK").toBool()) {
                    // Without the tick SaveObjekt passes over the task, even if an earlier
                    // MarkErledigt had set DURCHGEFUEHRT to "J".
                    MAEvidenz->Edit();
                    SetNamed(MAEvidenz, "OK", false);
                    MAEvidenz->Post();
                }
        MAObjekt->Edit();
        SetNamed(MAObjekt, "INBEARBEITUNG", true);
        SetNamed(MAObjekt, "GEKEHRT", Verweigert ? 4 : 3);
        SetNamed(MAObjekt, "KEHRDATUM", datum);
        SetNamed(MAObjekt, "KEHRMITARBEITER", Mitarbeiter);
        SetNamed(MAObjekt, "EXTRAFAHRT", Versuch);
        if (NamedIsNull(MAObjekt, "EINTRAGNR")) SetNamed(MAObjekt, "EINTRAGNR", ListenNr);
        SetNamed(MAObjekt, IsServerStation() ? "EINTRAGAMSERVER" : "EINTRAGAMCLIENT", false);
        MAObjekt->Post();
    }
    moveAfterRecording(objekt, partei);
}

void TDMGeselle::MarkVerweigert(const QString& Tag, const QString& Mitarbeiter, const QTime& Zeit,
                                const QString& Code, bool Versuch)
{
    MarkNichtErledigt(Tag, Mitarbeiter, true, Zeit, QString(), Code, Versuch);
}

void TDMGeselle::NeueLeistung()
{
    if (MAObjekt->IsEmpty()) return;
    // The tariff list is opened for the first new service and then stays open for the next ones.
    if (!TATarif->Active()) TATarif->Open();
    TDLGNeueLeistung dialog;
    dialog.SRTarif->SetDataSet(TATarif);
    dialog.SRErschwernis->SetDataSet(TAErschwernis);
    dialog.SRBrennstoff->SetDataSet(TABrennstoff);
    dialog.NewLeistung(NamedValue(MAObjekt, "MONAT").toInt());
    if (dialog.ShowAndWait() != mrOk) return;
    TNeueLeistung neu;
    neu.Tarif = dialog.EDTarif->Text().trimmed();
    // Confirming without a tariff adds nothing.
    if (neu.Tarif.isEmpty()) return;
    neu.Bezeichnung = dialog.EDBezeichnung->text();
    neu.Kehrung = dialog.Kehrung();
    neu.KehrungPlan = dialog.KehrungPlan();
    const QString erschwernis = dialog.EdErschwernis->Text().trimmed();
    const QString brennstoff = dialog.EDBrennstoff->Text().trimmed();
    // An empty choice is passed on as null rather than as an empty text.
    neu.Erschwernis = erschwernis.isEmpty() ? QVariant() : QVariant(erschwernis);
    neu.Brennstoff = brennstoff.isEmpty() ? QVariant() : QVariant(brennstoff);
    neu.Stk = dialog.EDStk->Value();
    neu.GM = qRound(dialog.EDGM->Value());
    // An empty field leaves the price null, which keeps "no flat price" apart from a price of 0.
    if (!dialog.EDPauschale->text().trimmed().isEmpty()) neu.PauschaleBrutto = dialog.EDPauschale->Value();
    neu.Jahresmodus = qRound(dialog.EDJahre->Value());
    neu.Text = dialog.EDText->text();
    AddNeueLeistung(neu);
}

// Adds a service to the current object in memory only. SaveObjekt inserts it later because its
// STATUS is 1.
void TDMGeselle::AddNeueLeistung(const TNeueLeistung& Neu)
{
    // A pending change to another service is posted before the new row is appended.
    if (MALeistung->State() != data::DataSetState::Browse) MALeistung->Post();
    const int jahr = GetOptionInt(1);
    const int monat = NamedValue(MAObjekt, "MONAT").toInt();
    MALeistung->Append();
    SetNamed(MALeistung, "STATUS", 1);
    SetNamed(MALeistung, "TARIF", Neu.Tarif);
    SetNamed(MALeistung, "JAHR", jahr);
    SetNamed(MALeistung, "BEZEICHNUNG", Neu.Bezeichnung);
    SetNamed(MALeistung, "KEHRUNG", Neu.Kehrung);
    SetNamed(MALeistung, "KEHRUNGPLAN", Neu.KehrungPlan);
    SetNamed(MALeistung, "ERSCHWERNIS", Neu.Erschwernis);
    SetNamed(MALeistung, "BRENNSTOFF", Neu.Brennstoff);
    SetNamed(MALeistung, "STK", Neu.Stk);
    SetNamed(MALeistung, "GM", Neu.GM);
    // The dialog takes the gross flat price; the sweep book keeps it net.
    SetNamed(MALeistung, "PAUSCHALE",
             Neu.PauschaleBrutto.isNull()
                 ? QVariant()
                 : QVariant(Neu.PauschaleBrutto.toDouble() / (1.0 + GetInstallationUstProz() / 100.0)));
    SetNamed(MALeistung, "OBJEKT", NamedValue(MAObjekt, "OBJEKT"));
    SetNamed(MALeistung, "PARTEIID", NamedValue(MAObjekt, "PARTEIID"));
    SetNamed(MALeistung, "KUNDE", NamedValue(MAObjekt, "KUNDE"));
    SetNamed(MALeistung, "JAHRESMODUS", Neu.Jahresmodus);
    SetNamed(MALeistung, "JAHRNEXT", jahr);
    SetNamed(MALeistung, "TEXT", Neu.Text);
    SetNamed(MALeistung, "KEHRUNGDURCHFUEHREN", true);
    SetNamed(MALeistung, "OK", true);
    // What loading gives every service row, set on the new one itself (no second row copied from the
    // service query, which may stand on another object).
    SetNamed(MALeistung, "TARIFEXTRA", QStringLiteral("N"));
    SetNamed(MALeistung, "BEARBEITET", false);
    SetNamed(MALeistung, "KEHRUNGNEU", Neu.Kehrung);
    // The one character of the schedule that belongs to the object's month: in March the third.
    // Without a month it is empty.
    SetNamed(MALeistung, "KEHRZEICHEN", monat >= 1 ? Neu.Kehrung.mid(monat - 1, 1) : QString());
    // The month flags must match the schedule from the start, because the Mark methods build
    // KEHRUNGNEU back from them.
    SetMonatsKZ(*MALeistung, Neu.Kehrung);
    MALeistung->Post();
    SetModified(true);
}

void TDMGeselle::ToggleLeistungStatus()
{
    if (MALeistung->IsEmpty()) return;
    const int status = NamedValue(MALeistung, "STATUS").toInt();
    MALeistung->Edit();
    // Adding or taking away 4 keeps the original state recoverable: 1 becomes 5 and then 1 again.
    // SaveObjekt skips 5, so a new service switched off this way is not inserted.
    SetNamed(MALeistung, "STATUS", status < 4 ? status + 4 : status - 4);
    MALeistung->Post();
    SetModified(true);
}

// Moves the object's month by one, staying put at January and December, and brings each service's
// KEHRZEICHEN in line with the new month.
void TDMGeselle::ShiftMonat(bool Links)
{
    if (MAObjekt->IsEmpty()) return;
    int monat = NamedValue(MAObjekt, "MONAT").toInt();
    if (Links && monat > 1)
        --monat;
    else if (!Links && monat < 12)
        ++monat;
    // An open edit is closed first, since the loop below moves through the services.
    if (editing(MALeistung)) MALeistung->Post();
    MAObjekt->Edit();
    SetNamed(MAObjekt, "MONAT", monat);
    for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
        MALeistung->Edit();
        // KEHRUNG has one character per month, so moving from March to April reads index 3 instead
        // of 2.
        SetNamed(MALeistung, "KEHRZEICHEN", NamedText(MALeistung, "KEHRUNG").mid(monat - 1, 1));
        MALeistung->Post();
    }
    MAObjekt->Post();
}

void TDMGeselle::SetObjektFreitext(const QString& Text)
{
    // The free text goes to the write module right away instead of waiting for SaveObjekt. The
    // memory copy follows only afterwards, so an error in the write leaves it unchanged.
    GetArbeitEintragen()->SetFreitext(NamedValue(MAObjekt, "OBJEKT"), Text);
    MAObjekt->Edit();
    SetNamed(MAObjekt, "FREITEXT", Text);
    MAObjekt->Post();
}

// ------------------------------------------------------------------------------------------- saving

void TDMGeselle::SaveObjekt()
{
    TDMArbeitEintragen* arbeit = GetArbeitEintragen();
    const int jahr = GetOptionInt(1);
    if (NamedIsNull(MAObjekt, "EINTRAGNR")) {
        MAObjekt->Edit();
        SetNamed(MAObjekt, "EINTRAGNR", ListenNr);
    }
    // Closes the edit begun above as well as one left open by the user, before the values for the
    // writes are read.
    if (editing(MAObjekt)) MAObjekt->Post();
    const QVariant objekt = NamedValue(MAObjekt, "OBJEKT");
    const QVariant kunde = NamedValue(MAObjekt, "KUNDE");
    if (LeistungenEintragen) {
        TFlagScope arbeitFlag(InArbeit, [this] { refreshDetails(); });
        for (MALeistung->First(); !MALeistung->Eof(); MALeistung->Next()) {
            // STATUS decides first: 1 inserts, 2 deletes and 5 is passed over. For other values
            // the key decides between updating an existing service and adding a new one.
            const int status = NamedValue(MALeistung, "STATUS").toInt();
            if (status == 1) {
                arbeit->InsertLeistung(*MALeistung);
            } else if (status == 2) {
                arbeit->DeleteLeistung(*MALeistung);
            } else if (status == 5) {
                // 5 is a new service (1) that was switched off again (+4); it was not inserted, so
                // there is nothing to write.
                continue;
            } else if (!ohneSchluessel(MALeistung)) {
                // The quantity is written separately, so a change to it is kept even for a service
                // that is neither planned nor ticked.
                if (NamedValue(MALeistung, "StkGeaendert").toBool())
                    arbeit->UpdateStk(NamedValue(MALeistung, "KBID"), NamedValue(MALeistung, "STK"));
                if (NamedValue(MALeistung, "KEHRUNGDURCHFUEHREN").toBool() || NamedValue(MALeistung, "OK").toBool())
                    arbeit->UpdateLeistung(NamedValue(MALeistung, "KBID"), NamedValue(MALeistung, "KEHRUNGNEU"),
                                           NamedValue(MALeistung, "GM"), NamedValue(MALeistung, "VERSUCHE"),
                                           NamedValue(MALeistung, "MITARBEITER"), NamedValue(MALeistung, "KEHRTAG"),
                                           NamedValue(MALeistung, "PLANTAG"));
            } else {
                // Rows without a key land here, such as the attempt that MarkNichtErledigt
                // appended.
                arbeit->AddZusatzLeistung(jahr, NamedValue(MALeistung, "LFDNR"), NamedText(MALeistung, "TARIFEXTRA"),
                                          NamedValue(MALeistung, "KEHRTAG"), NamedValue(MALeistung, "PLANTAG"),
                                          NamedValue(MALeistung, "MITARBEITER"), NamedValue(MALeistung, "BEZEICHNUNG"),
                                          NamedValue(MALeistung, "TARIF"), NamedValue(MALeistung, "KEHRUNGNEU"),
                                          kunde, objekt);
            }
        }
    }
    if (EvidenzenEintragen) {
        TFlagScope arbeitFlag(InArbeit, [this] { refreshDetails(); });
        const int objektMonat = NamedValue(MAObjekt, "MONAT").toInt();
        for (MAEvidenz->First(); !MAEvidenz->Eof(); MAEvidenz->Next()) {
            // Both marks are needed: MarkNichtErledigt takes away the tick but leaves an earlier
            // "J" standing.
            if (!NamedValue(MAEvidenz, "OK").toBool() || NamedText(MAEvidenz, "DURCHGEFUEHRT") != QLatin1String("J"))
                continue;
            const QVariant erledigt = NamedValue(MAEvidenz, "DATUMDURCHFUEHRUNG");
            const QVariant von = NamedValue(MAEvidenz, "DURCHGEFUEHRTVON");
            if (NamedValue(MAEvidenz, "TERMINTYP").toInt() == 3)
                arbeit->ConfirmMessung(NamedValue(MAEvidenz, "ID"), NamedValue(MAEvidenz, "TERMINID"), erledigt, von,
                                       NamedValue(MAEvidenz, "STATUSID"), NamedValue(MAEvidenz, "OBJEKT"),
                                       NamedValue(MAEvidenz, "KESSELNR"));
            else
                arbeit->SetEvidenzErledigt(NamedValue(MAEvidenz, "ID"), NamedValue(MAEvidenz, "TERMINID"),
                                           NamedValue(MAEvidenz, "STATUSID"), von, erledigt);
            const QString tarif = NamedText(MAEvidenz, "TARIF");
            // From here on only tasks to be billed that also have a tariff; they become an
            // additional service besides being confirmed.
            if (!NamedValue(MAEvidenz, "VERR").toBool() || tarif.isEmpty()) continue;
            const QDate tag = erledigt.toDateTime().date();
            // A billed task lands in the object's work month, or in the month it was done.
            const int m = objektMonat >= 1 && objektMonat <= 12 ? objektMonat : tag.month();
            // An invalid date has month 0. If the object has no usable month either, there is no
            // position for the service and nothing is billed.
            if (m < 1) continue;
            QString kehrung(12, u'F');
            // For May this gives "FFFFSFFFFFFF", and the day and the worker's initial go to the
            // same fifth position.
            kehrung[m - 1] = u'S';
            const int lfd = MALeistung->IsEmpty() ? 1 : NamedValue(MALeistung, "LFDNR").toInt() + 1;
            arbeit->AddZusatzLeistung(jahr, lfd, QStringLiteral("N"), SetField(QString(), DateToTagMonat(tag), u'+', m),
                                      QString(), setzeZeichen(QString(), ersterBuchstabe(von.toString()), m),
                                      NamedValue(MAEvidenz, "BEZEICHNUNG"), tarif, kehrung, kunde, objekt);
        }
    }
    const QDateTime kehrdatum = NamedValue(MAObjekt, "KEHRDATUM").toDateTime();
    // Midnight means that no time was recorded (see recordDate), so the stored time is then left
    // as it is.
    if (kehrdatum.isValid() && kehrdatum.time() != QTime(0, 0)) {
        SPSetzeKehrZeit->ParamByName(QStringLiteral("DATUM")).SetValue(kehrdatum);
        SPSetzeKehrZeit->ParamByName(QStringLiteral("OBJEKT")).SetValue(objekt);
        SPSetzeKehrZeit->ParamByName(QStringLiteral("MITARBEITER")).SetValue(NamedValue(MAObjekt, "KEHRMITARBEITER"));
        try {
            SPSetzeKehrZeit->ExecQuery();
        } catch (...) {
            // The query is closed after an error too, which is then passed on to the caller.
            SPSetzeKehrZeit->Close();
            throw;
        }
        SPSetzeKehrZeit->Close();
    }
}

// ---------------------------------------------------------------------------------------- day takings

void TDMGeselle::OpenKassa(const QDate& Tag)
{
    // Pending records are saved before the window loads, so it starts from the written state. This
    // happens even if no window can be created afterwards.
    SaveObjekte();
    std::unique_ptr<ITageslosung> fenster = CreateTageslosung(this);
    if (!fenster) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    fenster->SetRechnungsdatum(Tag);
    fenster->LoadObjekte(Transaction(), ReadTransaction(), MAObjekt);
    // Only a list that came from an exchange file has a stored state and settings to restore.
    if (!ExternDatei.isEmpty()) {
        fenster->LoadStateFile(ExternDatei, EintragNrFilter);
        fenster->LoadSettings(ExternDatei);
    }
    fenster->ShowModal();
    // If nothing was changed in the window, the objects, the settings and the exchange file stay
    // as they are.
    if (!fenster->Modified()) return;
    // The changes go back to the memory table only; SetModified marks them as still to be saved.
    fenster->WriteBackObjekte(MAObjekt);
    SetModified(true);
    TageslosungListe = fenster->SaveSettings();
    // The settings are kept in TageslosungListe in either case, and also go to the exchange file
    // if the list has one.
    if (!ExternDatei.isEmpty()) WriteTageslosungListe(ExternDatei);
}
