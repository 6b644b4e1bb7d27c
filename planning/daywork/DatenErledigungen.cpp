/*
 * Lists completion records whose appointment type is not 1 and lets one thing in them be changed,
 * the processing-step bits of BEARBEITUNGSSTATUS. The setters for status, object, year and type
 * store their state and call UpdateFilter, which turns that state into conditions on FLTMaster. A
 * posted row normally gets its status from the five bit columns in TAMasterBeforePost.
 * SetAllStatus writes the status itself and raises m_inMassenaenderung so that this step leaves
 * its value alone.
 */
#include "planning/daywork/DatenErledigungen.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QDate>

namespace {

// The bin_and columns hold 0 or the value of their bit, which TAMasterBeforePost relies on when it
// adds them up. The text must end inside its WHERE clause, because the constructor appends either
// an ORDER BY or a further AND. COALESCE prefers the completion's own value to that of the linked
// appointment.
const char* const kErledigtSelect =
    "SELECT TE.ID, TE.Datum, TE.Objekt, TE.Mitarbeiter, TE.Termintyp, COALESCE(TE.Bezeichnung, "
    "T.Bezeichnung) Bezeichnung, T.Text, T.Referenz,COALESCE(TE.ReferenzID, T.ReferenzID) ReferenzID, "
    "COALESCE(TE.ParteiID, T.ParteiID) ParteiID, TE.StatusID, TE.BEGINZeit, TE.ENDZeit, TE.Bemerkung, "
    "TE.UText, TE.ZText, TK.Kategorie, TK.FarbeErledigt, TE.Bearbeitungsstatus, "
    "bin_and(TE.Bearbeitungsstatus, "
    "1) Status1, bin_and(TE.Bearbeitungsstatus, 2) Status2, bin_and(TE.Bearbeitungsstatus, 4) Status4, "
    "bin_and(TE.Bearbeitungsstatus, 8) Status8,  bin_and(TE.Bearbeitungsstatus, 16) Status16 FROM "
    "TerminErledigt TE LEFT JOIN TERMIN T ON T.ErledigtID=TE.ID LEFT JOIN TerminTypen TK ON "
    "TE.Termintyp=TK.ID WHERE TE.Termintyp<>1";

// These three arrays, m_status and the letters "EDKBR" in StatusBit share one index: 2 is K, bit
// 4, STATUS4. Reordering one of them alone would filter or tick the wrong step.
const char* const kStatusNamen[] = {"STATUSE", "STATUSD", "STATUSK", "STATUSB", "STATUSR"};
const int kStatusBits[] = {1, 2, 4, 8, 16};
const char* const kStatusFelder[] = {"STATUS1", "STATUS2", "STATUS4", "STATUS8", "STATUS16"};

} // namespace

TDMErledigung::TDMErledigung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMErledigung"));
    m_jahr = ReadOptionInt(1);
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));

    TAMaster->SetSelectSQL(QString::fromLatin1(kErledigtSelect) + QStringLiteral(" ORDER BY TE.Datum DESC"));
    TAMaster->SetRefreshSQL(QString::fromLatin1(kErledigtSelect) + QStringLiteral(" AND TE.ID = :OLD_ID"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMINERLEDIGT SET BEARBEITUNGSSTATUS = :BEARBEITUNGSSTATUS WHERE ID = :OLD_ID"));
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        TAMasterAfterOpen(ds);
        TDMVaterMaster::TAMasterAfterOpen(ds);
    };
    BindErrorEvents(TAMaster);
    // The list does not follow the master's scrolling: the master's current object only fills the
    // object filter's parameter when the list is opened.
    MSMaster->SetEnabled(false);
    MSMaster->SetActive(false);
    TAMaster->SetTag(1);
}

TDMErledigung::~TDMErledigung() = default;

void TDMErledigung::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    SetTransaction(Transaction);
    // With the initial sfAlle states and both switches off this sets no condition, but it brings
    // FLTMaster in line with the members from the start.
    UpdateFilter();
}

void TDMErledigung::ApplyTransaction(TZPTransaction* Trans)
{
    // The list is closed before its transaction changes and is not opened again here; that is left
    // to the caller.
    TAMaster->Close();
    TDMVaterMaster::ApplyTransaction(Trans);
}

void TDMErledigung::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

void TDMErledigung::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number != 1) return;
    bool ok = false;
    const int jahr = Value.toString().trimmed().toInt(&ok);
    // Text that is not a number leaves the previous year in place.
    if (ok) m_jahr = jahr;
}

// Index runs from 0 to 4 in the order E, D, K, B, R. A State other than sfOhne or sfMit removes
// the condition.
void TDMErledigung::SetStatus(int Index, int State)
{
    m_status[Index] = State;
    UpdateFilter();
}

void TDMErledigung::SetStatusE(int State)
{
    SetStatus(0, State);
}
void TDMErledigung::SetStatusD(int State)
{
    SetStatus(1, State);
}
void TDMErledigung::SetStatusK(int State)
{
    SetStatus(2, State);
}
void TDMErledigung::SetStatusB(int State)
{
    SetStatus(3, State);
}
void TDMErledigung::SetStatusR(int State)
{
    SetStatus(4, State);
}

void TDMErledigung::SetNurObjekt(bool On)
{
    m_nurObjekt = On;
    UpdateFilter();
}

void TDMErledigung::SetNurJahr(bool On)
{
    m_nurJahr = On;
    UpdateFilter();
}

void TDMErledigung::SetTermintypen(const QString& Termintypen)
{
    m_termintypen = Termintypen;
    UpdateFilter();
}

void TDMErledigung::SetFilterActive(bool On)
{
    FLTMaster->SetActive(On);
}

void TDMErledigung::UpdateFilter()
{
    // One reopening at the end, not one per condition.
    FLTMaster->BeginUpdate();
    // The filter is switched off while its conditions change, and its former state comes back on
    // both ways out, so an inactive filter stays inactive.
    const bool aktiv = FLTMaster->Active();
    FLTMaster->SetActive(false);
    try {
        for (int i = 0; i < 5; ++i) {
            const QString name = QString::fromLatin1(kStatusNamen[i]);
            // For K with sfMit the condition is bin_and(BEARBEITUNGSSTATUS, 4)>0: a status of 5
            // (1+4) passes, a status of 3 (1+2) does not.
            const QString bit = QStringLiteral("bin_and(BEARBEITUNGSSTATUS, %1)").arg(kStatusBits[i]);
            if (m_status[i] == sfOhne)
                FLTMaster->AddNamedCondition(name, bit + QStringLiteral("=0"));
            else if (m_status[i] == sfMit)
                FLTMaster->AddNamedCondition(name, bit + QStringLiteral(">0"));
            else
                FLTMaster->RemoveCondition(name);
        }
        if (m_nurObjekt)
            FLTMaster->SetEqualExprCondition(QStringLiteral("TE.OBJEKT"), QStringLiteral(":NUMMER"));
        else
            FLTMaster->RemoveCondition(QStringLiteral("TE.OBJEKT"));
        // Without a positive option value the current calendar year counts, taken afresh at each
        // rebuild.
        const int jahr = m_jahr > 0 ? m_jahr : QDate::currentDate().year();
        if (m_nurJahr)
            FLTMaster->SetEqualCondition(QStringLiteral("TE.JAHR"), QString::number(jahr));
        else
            FLTMaster->RemoveCondition(QStringLiteral("TE.JAHR"));
        // The text goes into the SQL as it stands, so it must bring its own parentheses: "(2,4)"
        // becomes "TE.TERMINTYP IN (2,4)".
        if (!m_termintypen.isEmpty())
            FLTMaster->AddNamedCondition(QStringLiteral("TE.TERMINTYP"),
                                         QStringLiteral("TE.TERMINTYP IN ") + m_termintypen);
        else
            FLTMaster->RemoveCondition(QStringLiteral("TE.TERMINTYP"));
    } catch (...) {
        // EndUpdate must also run after an error, to match the BeginUpdate above.
        FLTMaster->SetActive(aktiv);
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->SetActive(aktiv);
    FLTMaster->EndUpdate();
}

int TDMErledigung::StatusBit(const QString& Letter)
{
    static const QString letters = QStringLiteral("EDKBR");
    // Only a single capital letter matches; "K" is found at index 2 and gives 4, while "k", an
    // empty text or "ED" gives 0.
    if (Letter.size() != 1) return 0;
    const int i = letters.indexOf(Letter.at(0));
    return i < 0 ? 0 : kStatusBits[i];
}

void TDMErledigung::SetAllStatus(const QString& Letter, bool On)
{
    const int bit = StatusBit(Letter);
    TBusyCursor busy;
    TAMaster->DisableControls();
    // The bit columns still show the old ticks during this loop. If TAMasterBeforePost added them
    // up as usual, it would overwrite the new status with the old one.
    m_inMassenaenderung = true;
    const auto restore = [this] {
        m_inMassenaenderung = false;
        TAMaster->EnableControls();
    };
    try {
        if (TAMaster->Active()) {
            for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
                TAMaster->Edit();
                const int alt = NamedValue(TAMaster, "BEARBEITUNGSSTATUS").toInt();
                // With a status of 5, ticking bit 2 gives 7, and clearing bit 4 gives 5 & 251 = 1.
                SetNamed(TAMaster, "BEARBEITUNGSSTATUS", On ? (alt | bit) : (alt & (255 - bit)));
                TAMaster->Post();
            }
        }
    } catch (...) {
        // An error in one row ends the loop, but the flag and the controls are put back before it
        // is passed on; otherwise later single edits would no longer be added up.
        restore();
        throw;
    }
    restore();
}

void TDMErledigung::TAMasterBeforePost(data::DataSet& DataSet)
{
    if (m_inMassenaenderung) return;
    int summe = 0;
    // Ticks in STATUS1 and STATUS4 add up to 1 + 4 = 5. Adding equals combining the bits only
    // while each column holds 0 or its own bit value.
    for (const char* feld : kStatusFelder)
        summe += NamedValue(DataSet, feld).toInt();
    SetNamed(DataSet, "BEARBEITUNGSSTATUS", summe);
}

void TDMErledigung::TAMasterAfterOpen(data::DataSet& DataSet)
{
    static const QStringList writable = {QStringLiteral("BEARBEITUNGSSTATUS"),
                                         QStringLiteral("STATUS1"),
                                         QStringLiteral("STATUS2"),
                                         QStringLiteral("STATUS4"),
                                         QStringLiteral("STATUS8"),
                                         QStringLiteral("STATUS16")};
    // The update statement writes BEARBEITUNGSSTATUS alone, so an edit in another column would be
    // lost. The bit columns stay writable because TAMasterBeforePost takes its input from them.
    for (data::Field* f : DataSet.Fields())
        f->SetReadOnly(!writable.contains(f->FieldName(), Qt::CaseInsensitive));
    // A missing column or one of another field class gives a null pointer here and is passed over.
    if (auto* datum = dynamic_cast<TZPDateField*>(DataSet.FindField(QStringLiteral("DATUM"))))
        datum->SetWithTime(true);
    if (auto* datum = dynamic_cast<data::DateTimeField*>(DataSet.FindField(QStringLiteral("DATUM"))))
        datum->SetDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"));
    const char* const titel[] = {"Erledigt", "Nachbearbeitung", "Ok", "Befund", "Rechnung"};
    for (int i = 0; i < 5; ++i)
        if (data::Field* f = DataSet.FindField(QString::fromLatin1(kStatusFelder[i])))
            f->SetDisplayLabel(QString::fromLatin1(titel[i]));
}
