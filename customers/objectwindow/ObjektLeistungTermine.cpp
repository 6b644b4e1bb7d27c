/*
 * Drives the appointment list of the object window: it styles the rows, switches between planned
 * and done appointments, fixes or frees them and runs the two dialogs behind a double click. The
 * constructor hangs the handlers on the grid and on buttons it puts into panels of the window. The
 * handlers fetch the data module from the window at the time of the event and work on the record
 * TATermine stands on, so the position of that data set is the state they share. Writing goes
 * partly through TATermine and partly through the appointment module, after which reload reads the
 * list again.
 */
#include "customers/objectwindow/ObjektLeistungTermine.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/windows/FormBasis.h"

#include <QFont>
#include <QFrame>
#include <QLayout>
#include <QLocale>
#include <QRadioButton>
#include <memory>

namespace {

// Font colours for TerminFarbe: grey marks an open appointment inside the fixed period, the other
// four a row that carries a completion.
const QColor kTerminGrau(0x80, 0x80, 0x80);
const QColor kTerminGruen(0x00, 0x80, 0x00);
const QColor kTerminRot(0xFF, 0x00, 0x00);
const QColor kTerminBlau(0x00, 0x00, 0xFF);
const QColor kTerminLila(0x80, 0x00, 0x80);

// Not every row set behind the list has to carry all columns, so an optional column is tested here
// before its value is read.
bool terminHat(const data::DataSet& row, const char* name)
{
    return row.FindField(QString::fromLatin1(name)) != nullptr;
}

// The German locale is set explicitly so that month names don't follow the system language; 5 May
// 2025 becomes "05. Mai 2025".
QString terminDatumText(const QDateTime& d)
{
    return QLocale(QLocale::German).toString(d.date(), QStringLiteral("dd. MMM yyyy"));
}

} // namespace

// Reads the record the data set stands on and doesn't move it, so it can run while the grid
// paints.
TTerminZeile TTerminZeile::Aus(data::DataSet& Row)
{
    TTerminZeile z;
    z.ErledigtID = NamedValue(Row, "ERLEDIGTID");
    z.Monat = NamedValue(Row, "MONAT");
    z.TerminTyp = NamedValue(Row, "TERMINTYP");
    z.StatusID = NamedValue(Row, "STATUSID");
    // Kept apart from the value, so that a row set without the HK column differs from one with an
    // empty HK; TerminSchrift needs the difference.
    z.HatHK = terminHat(Row, "HK");
    z.HK = z.HatHK ? NamedText(Row, "HK").trimmed() : QString();
    // One filled note column is enough. Text made only of spaces doesn't count as a note.
    for (const char* name : {"TEXT", "UTEXT", "BEMERKUNG"})
        if (terminHat(Row, name) && !NamedText(Row, name).trimmed().isEmpty()) z.HatNotiz = true;
    return z;
}

// Open rows are judged by month, completed ones by type and status. With TERMINFIXIERUNG 6 an open
// row of month 3 is grey (6 >= 3) and one of month 7 keeps the window colour.
QColor TObjektLeistungTermine::TerminFarbe(const TTerminZeile& Zeile, const QVariant& TerminFixierung)
{
    if (Zeile.ErledigtID.isNull() || !Zeile.ErledigtID.isValid()) {
        // Both values are tested for null first, because toInt turns null into 0 and a row without
        // a month would then count as fixed.
        const bool fixiert = !TerminFixierung.isNull() && TerminFixierung.isValid() && !Zeile.Monat.isNull() &&
                             TerminFixierung.toInt() >= Zeile.Monat.toInt();
        return fixiert ? kTerminGrau : QColor();
    }
    const int status = Zeile.StatusID.toInt();
    // For type 1 the last two digits decide, with 100 as the exception: 101 leaves 1 and is green,
    // 102 leaves 2 and is red, 100 leaves 0 but is red all the same. A null status reads as 0 and
    // comes out green.
    if (Zeile.TerminTyp.toInt() == 1) return status % 100 <= 1 && status != 100 ? kTerminGruen : kTerminRot;
    switch (status) {
    case 101:
    case 104:
        return kTerminGruen;
    case 106:
        return kTerminBlau;
    case 107:
        return kTerminLila;
    // Reached by statuses without a case of their own: 102, 103 and everything below 101 are red,
    // 105 and everything from 108 up green. A null status reads as 0 and is red here.
    default:
        return status <= 103 ? kTerminRot : kTerminGruen;
    }
}

// Sets all three attributes outright, so the result doesn't depend on what the passed font had
// before. Without an HK column a row is neither underlined nor italic, even if it has a note.
void TObjektLeistungTermine::TerminSchrift(const TTerminZeile& Zeile, QFont& Font)
{
    Font.setBold(true);
    Font.setUnderline(Zeile.HatHK && Zeile.HK == QLatin1String("J"));
    Font.setItalic(Zeile.HatHK && Zeile.HatNotiz);
}

// The window is the QObject parent and deletes this object with itself, which keeps m_window valid
// for the handlers.
TObjektLeistungTermine::TObjektLeistungTermine(TFOObjektLeistung* Window) : QObject(Window), m_window(Window)
{
    TZPDBGrid* grid = Window->GridTermine();
    grid->setToolTip(QStringLiteral("Hauptkehrung wird unterstrichen !   Angabe des Mitarbeiters NACH dem Datum !"));
    TZPGridColumn datum;
    datum.FieldName = QStringLiteral("StrDatum");
    datum.Hint = QStringLiteral("Doppelklicken um Termin zu ändern");
    grid->SetColumns({datum});
    // The number passed in is not used: the colour comes from the record TATermine stands on. The
    // list may be closed when the grid paints, hence the test for Active. An invalid colour leaves
    // the grid's own font colour in place.
    grid->OnPaintColumnCell = [this](int, QColor&, QColor& font) {
        TDMObjektLeistung* dm = module();
        if (!dm || !dm->TATermine->Active()) return;
        const QColor farbe = TerminFarbe(TTerminZeile::Aus(*dm->TATermine), NamedValue(dm->TAObjekt, "TERMINFIXIERUNG"));
        if (farbe.isValid()) font = farbe;
    };
    grid->OnCellFont = [this](int, QFont& font) {
        if (TDMObjektLeistung* dm = module(); dm && dm->TATermine->Active())
            TerminSchrift(TTerminZeile::Aus(*dm->TATermine), font);
    };
    grid->OnDblClick = [this] { DBTerminTxtDblClick(); };

    // Without this panel both radio buttons stay null, which is why planMode and RBKPClick test
    // RBKP before using it.
    if (QWidget* auswahl = Window->Control(QStringLiteral("PATerminAuswahl"))) {
        RBKP = new QRadioButton(QStringLiteral("P"), auswahl);
        RBKP->setObjectName(QStringLiteral("RBKP"));
        RBKP->setToolTip(QStringLiteral("GEPLANTE Kehrtermine"));
        RBKP->setChecked(true);
        RBKD = new QRadioButton(QStringLiteral("D"), auswahl);
        RBKD->setObjectName(QStringLiteral("RBKD"));
        RBKD->setToolTip(QStringLiteral("DURCHGEFÜHRTE Kehrungen"));
        auswahl->layout()->addWidget(RBKP);
        auswahl->layout()->addWidget(RBKD);
        // clicked comes once per user click, while toggled would come from both buttons. It isn't
        // sent by setChecked, so code that checks a button itself has to call RBKPClick
        // afterwards.
        for (QRadioButton* rb : {RBKP, RBKD}) connect(rb, &QRadioButton::clicked, this, [this] { RBKPClick(); });
    }
    // The cast gives null for a missing panel as well as for one that is no QFrame; the four tool
    // buttons then stay null.
    if (auto* fix = qobject_cast<QFrame*>(Window->Control(QStringLiteral("PATerminfixierung")))) {
        auto add = [fix](const char* name, const char* hint, const char* icon) {
            TZPBitBtn* b = ThemeGlyphButton(name, hint, icon, fix);
            fix->layout()->addWidget(b);
            return b;
        };
        SBFixieren = add("SBFixieren", "Termine fixieren", "object-locked");
        SBFixierungLoesen = add("SBFixierungLoesen", "Terminfixierung lösen", "object-unlocked");
        SBTerminAktualisieren =
            add("SBTerminAktualisieren", "Termine entspechend der Route aktualisieren", "view-refresh");
        // Offered once the route was changed on the master page.
        SBTerminAktualisieren->hide();
        BtnTermineEintragen = add("BtnTermineEintragen", "Kehrtermine eintragen / ändern (Strg+T)", "view-calendar");
        connect(SBFixieren, &QAbstractButton::clicked, this, [this] { SBFixierenClick(); });
        connect(SBFixierungLoesen, &QAbstractButton::clicked, this, [this] { SBFixierungLoesenClick(); });
        connect(SBTerminAktualisieren, &QAbstractButton::clicked, this, [this] { SBTerminAktualisierenClick(); });
        connect(BtnTermineEintragen, &QAbstractButton::clicked, this, [this] { BtnTermineEintragenClick(); });
    }
}

// Asked anew for each event instead of being stored, so a module changed in the window takes
// effect at once. The handlers test the result for null.
TDMObjektLeistung* TObjektLeistungTermine::module() const
{
    return m_window->GetLeistungModule();
}

// True only on the services page, and there also when the radio buttons are missing. On another
// page it is false, which sends a double click to erledigung with F = 0.
bool TObjektLeistungTermine::planMode() const
{
    return m_window->PageControl()->currentWidget() == m_window->TSLeistung() && (!RBKP || RBKP->isChecked());
}

// A closed list stays closed. Reopening runs the query again and the old position isn't restored,
// so callers read what they need from the current record first.
void TObjektLeistungTermine::reload(TDMObjektLeistung& dm)
{
    if (!dm.TATermine->Active()) return;
    dm.TATermine->Close();
    dm.TATermine->Open();
}

// Monat is the last fixed month: 12 covers the whole year, 0 frees it. TerminFarbe gets
// TERMINFIXIERUNG from TAObjekt, so TAObjekt is reopened before the list; otherwise the rows would
// be painted by the old value.
void TObjektLeistungTermine::fixieren(int Monat)
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    try {
        if (ITermine* termine = dm->TermineModule())
            termine->SetObjektTermineFixiert(NamedText(dm->TAMaster, "NUMMER"), Monat);
        if (dm->TAObjekt->Active()) {
            dm->TAObjekt->Close();
            dm->TAObjekt->Open();
        }
        reload(*dm);
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungTermine::SBFixierenClick()
{
    fixieren(12);
}

void TObjektLeistungTermine::SBFixierungLoesenClick()
{
    fixieren(0);
}

void TObjektLeistungTermine::SBTerminAktualisierenClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    try {
        // Pending edits are posted first, so that the refresh works on the values the user sees.
        dm->PostEdits();
        if (ITermine* termine = dm->TermineModule()) {
            const QString nummer = NamedText(dm->TAMaster, "NUMMER");
            // Covers the working year and the two after it: with 2025 the loop runs for 2025, 2026
            // and 2027.
            for (int jahr = dm->Arbeitsjahr(); jahr <= dm->Arbeitsjahr() + 2; ++jahr)
                termine->RefreshObjektTermine(nummer, jahr);
        }
        reload(*dm);
        // Sent last, so receivers that read the appointments on this message find the refreshed
        // ones. An exception above skips it.
        SendProgramMessage(MSG_TERMINE_UPDATE, QString(), m_window);
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungTermine::BtnTermineEintragenClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    try {
        dm->KehrtermineEintragen(m_window->Source(TFOObjektLeistung::bitLeistung));
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

// Serves both buttons: an unchecked RBKP means the done list.
void TObjektLeistungTermine::RBKPClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !RBKP) return;
    try {
        dm->SetTerminTyp(RBKP->isChecked());
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

// Picks the dialog. An open row of the planned list goes to neuerTermin, everything else to
// erledigung. A planned row with ERLEDIGTID 57 gives F = 57; the same completion in the done list
// gives F = 0.
void TObjektLeistungTermine::DBTerminTxtDblClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !dm->TATermine->Active() || dm->TATermine->IsEmpty()) return;
    const QDateTime d = NamedValue(dm->TATermine, "DATUM").toDateTime();
    // 30 December 1899 is day zero of OLE and Delphi dates, so a stored 0 counts as no date and
    // the click does nothing.
    if (!d.isValid() || d <= QDateTime(QDate(1899, 12, 30), QTime(0, 0))) return;
    const bool plan = planMode();
    const int erledigt = NamedValue(dm->TATermine, "ERLEDIGTID").toInt();
    const int F = plan && erledigt >= 1 ? erledigt : 0;
    try {
        if (plan && F == 0)
            neuerTermin(*dm);
        else
            erledigung(*dm, F, plan);
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

// Edits an open planned appointment. OK writes the row, mrYes books it as done, mrTerminIgnore
// deletes it, and any other result leaves it as it was. The unique_ptr deletes the dialog on
// return, so dialogs don't pile up until the window closes.
void TObjektLeistungTermine::neuerTermin(TDMObjektLeistung& dm)
{
    std::unique_ptr<INeuerTerminDialog> dlg(CreateNeighbour<INeuerTerminDialog>(QStringLiteral("TMSTermin"), m_window));
    if (!dlg) return;
    data::DataSet* t = dm.TATermine;
    const QDateTime d = NamedValue(t, "DATUM").toDateTime();
    QStringList mitarbeiter;
    if (!dm.TAMitarbeiter->Active()) dm.TAMitarbeiter->Open();
    for (dm.TAMitarbeiter->First(); !dm.TAMitarbeiter->Eof(); dm.TAMitarbeiter->Next())
        mitarbeiter << NamedText(dm.TAMitarbeiter, "BEZEICHNUNG");
    dlg->SetMitarbeiterListe(mitarbeiter);
    dlg->SetMitarbeiter(NamedText(t, "MITARBEITER"));
    // A midnight DATUM together with a VONZEIT or BISZEIT of 1 or more means a time span instead
    // of a fixed time. Midnight without either still counts as fixed.
    bool fix = true;
    const QVariant von = NamedValue(t, "VONZEIT");
    const QVariant bis = NamedValue(t, "BISZEIT");
    if (d.time() == QTime(0, 0) && (von.toInt() >= 1 || bis.toInt() >= 1)) fix = false;
    dlg->SetTermin(d, NamedText(t, "TEXT"), NamedText(t, "HK").trimmed() == QLatin1String("J"), fix);
    dlg->SetZeiten(von, bis);
    dlg->SetBezugsMonat(NamedValue(t, "MONAT").toInt());
    const int result = dlg->Execute();
    ITermine* termine = dm.TermineModule();
    if (result == mrOk) {
        t->Edit();
        // Without a fixed time DATUM is stored at midnight, the form the test above recognises
        // when the row is opened again with a time span.
        SetNamed(t, "DATUM", dlg->FixeUhrzeit() ? dlg->GetTerminDatumZeit() : QDateTime(dlg->GetTerminDatum(), QTime(0, 0)));
        SetNamed(t, "TEXT", dlg->Text());
        SetNamed(t, "MITARBEITER", dlg->Mitarbeiter());
        SetNamed(t, "VONZEIT", dlg->VonZeit());
        SetNamed(t, "BISZEIT", dlg->BisZeit());
        SetNamed(t, "HK", dlg->Hauptkehrung() ? QStringLiteral("J") : QStringLiteral("N"));
        // A failed Post is caught here, so the caller's ShowError doesn't run. Cancel takes the
        // data set out of edit mode, and the return skips both reloads.
        try {
            t->Post();
        } catch (const std::exception&) {
            // The database refuses a change inside the fixed period; the user is told how to get out.
            t->Cancel();
            MessageDlg(QStringLiteral("Änderung nicht möglich! - Bitte Terminfixierung lösen!"), TMsgDlgType::Error, mbOK);
            return;
        }
        reload(dm);
        if (dm.TALeistung->Active()) dm.TALeistung->Refresh();
    } else if (result == mrYes) {
        if (termine) termine->ExecEvidenzErledigt(NamedValue(t, "ID"), dlg->Mitarbeiter(), dlg->GetTerminDatumZeit());
        reload(dm);
    } else if (result == mrTerminIgnore) {
        if (termine) termine->DeleteTermin(NamedValue(t, "ID"));
        reload(dm);
    }
}

// Shows a completion. F is the ERLEDIGTID of a planned row, or 0 when the row comes from the done
// list or from another page. It decides which buttons the dialog offers and what its results do.
void TObjektLeistungTermine::erledigung(TDMObjektLeistung& dm, int F, bool Plan)
{
    std::unique_ptr<ITerminErledigtDialog> dlg(
        CreateNeighbour<ITerminErledigtDialog>(QStringLiteral("TMSTerminErledigt"), m_window));
    if (!dlg) return;
    data::DataSet* t = dm.TATermine;
    ITermine* termine = dm.TermineModule();
    dlg->SetTermine(termine);
    const QDateTime d = NamedValue(t, "DATUM").toDateTime();
    const QString E = NamedText(t, "MITARBEITER");
    const QString P = terminHat(*t, "DURCHGEFUEHRTVON") ? NamedText(t, "DURCHGEFUEHRTVON") : E;
    if (F < 1) {
        dlg->SetNachterminButton(QStringLiteral("Als Erledigt"),
                                 QStringLiteral("Findet den passenden Kehrtermin dazu und setzt diesen auf \"Erledigt\" (grün)"),
                                 true);
    } else {
        dlg->SetDeleteButton(QStringLiteral("Unerledigt"), QStringLiteral("Termin als \"nicht erledigt\" (schwarz) eintragen"));
        dlg->SetTerminStatus(NamedValue(t, "STATUSID"));
    }
    const QString utext = NamedText(t, "UTEXT");
    const QString text = NamedText(t, "TEXT");
    // A row without an ID has no appointment record to take the text, so TEXT is then shown but
    // neither editable nor written back.
    const bool textEditierbar = !NamedValue(t, "ID").isNull();
    dlg->SetObjekt(NamedText(dm.TAMaster, "NUMMER"), NamedValue(t, "ERLEDIGTID"));
    dlg->SetUText(utext);
    dlg->SetText(text, textEditierbar);
    dlg->SetPartei(m_window->LocatePartei(NamedValue(t, "PARTEIID")));
    if (F >= 1) {
        const QDateTime kehr = NamedValue(t, "KEHRDATUM").toDateTime();
        const QString plan = terminDatumText(d) + u' ' +
                             FormatTerminZeit(NamedValue(t, "VONZEIT").toInt(), NamedValue(t, "BISZEIT").toInt(), d);
        const QString kehrung = terminDatumText(kehr) + QStringLiteral("  ") + kehr.time().toString(QStringLiteral("hh:mm"));
        // The raw MITARBEITER values stay as names while there is no global loader. Otherwise the
        // names are looked up for the day of the sweep, not for today.
        QString nameE = E, nameP = P;
        if (TDMLoadDefault* def = TDMLoadDefault::Global()) {
            nameE = def->GetMitarbeiterName(E, kehr.date());
            nameP = def->GetMitarbeiterName(P, kehr.date());
        }
        QString status;
        // Runs in TAObjekt's transaction and so sees the same state as the window. With no
        // matching row the status text stays empty.
        TZPQuery q;
        q.SetDatabase(dm.TAObjekt->Database());
        q.SetTransaction(dm.TAObjekt->Transaction());
        q.SetSQL(QStringLiteral("SELECT BEZ FROM BEARBSTATUS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetValue(NamedValue(t, "STATUSID"));
        q.ExecQuery();
        if (!q.Eof()) status = q.FieldByName(QStringLiteral("BEZ")).AsString();
        q.Close();
        dlg->ShowPlanErledigung(plan, kehrung, nameE, nameP, status, NamedText(t, "BEMERKUNG"));
    } else {
        dlg->ShowErledigung(t);
    }
    const int result = dlg->Execute();
    const QVariant terminID = NamedValue(t, "ID");
    // Results are applied only while the services page is in front; on another page this method
    // writes nothing back.
    if (m_window->PageControl()->currentWidget() == m_window->TSLeistung()) {
        if (result == mrNo) {
            // In the done list the entry itself is deleted. In the planned list the appointment
            // stays and only its completion is cleared.
            if (F < 1)
                dm.DeleteTermin();
            else if (termine)
                termine->ClearTerminErledigt(terminID);
            reload(dm);
        } else if (result == mrYes) {
            // From a planned row this adds another appointment in the same month for the same
            // employee. From the done list it links the completion to an appointment instead.
            if (F != 0) {
                if (RBKP) RBKP->setChecked(true);
                RBKPClick();
                dm.NeuerTermin(NamedValue(t, "MONAT").toInt(), E);
            } else if (termine) {
                termine->LinkErledigtToTermin(NamedValue(t, "ERLEDIGTID"), 7);
            }
            reload(dm);
        } else if (result == mrTerminRetry) {
            reload(dm);
        } else {
            // Texts are compared with what was shown, so an unchanged one causes no write. TEXT
            // belongs to the appointment row, UTEXT to the completion, which is addressed by
            // ERLEDIGTID.
            if (textEditierbar && dlg->Text() != text) {
                t->Edit();
                SetNamed(t, "MITARBEITER", E);
                SetNamed(t, "TEXT", dlg->Text());
                t->Post();
            }
            if (dlg->UText() != utext) {
                if (termine) termine->SetErledigtUText(NamedValue(t, "ERLEDIGTID"), dlg->UText());
                reload(dm);
            }
        }
    }
    // F of 1 or more comes only from the planned list, so the module is set back to planned
    // appointments at the end.
    if (F >= 1) dm.SetTerminTyp(true);
    Q_UNUSED(Plan);
}
