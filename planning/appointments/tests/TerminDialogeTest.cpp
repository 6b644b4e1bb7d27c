// The appointment and date dialogs through their widgets, each made by its class name behind the seam
// its callers use; the modal answers as the seams read them.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPMaskEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DialogArbeitsdatum.h"
#include "planning/appointments/MessageArbeitEintragen.h"
#include "planning/appointments/MessageChangeKehrung.h"
#include "planning/appointments/MessageTermin.h"
#include "planning/appointments/MessageTerminErledigt.h"
#include "planning/appointments/PlanningClasses.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameMonatstermine.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TerminDialoge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPlanningClasses();
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        salz = qgetenv("RUVEXA_CRYPT_SALT");
        qputenv("RUVEXA_CRYPT_SALT", "TerminDialogeSalz");
    }
    void TearDown() override
    {
        qputenv("RUVEXA_CRYPT_SALT", salz);
        SetMessageDlgFunction(nullptr);
        SetOptionTextReader(nullptr);
    }
    // Runs the step once the dialog's own event loop is running.
    static void waehrendDesDialogs(std::function<void()> step)
    {
        QTimer::singleShot(0, qApp, std::move(step));
    }
    static QWidget* aktiverDialog() { return QApplication::activeModalWidget(); }
    static void tippen(QWidget* edit, const QString& keys)
    {
        edit->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(edit)) line->setCursorPosition(0);
        QTest::keyClicks(edit, keys);
    }
    static void bildAblegen(QWidget* w, const char* name)
    {
        const QDir shots(ruvexa::BuiltFile("screenshots"));
        shots.mkpath(QStringLiteral("."));
        w->grab().save(shots.filePath(QString::fromLatin1(name)));
    }
    QStringList boxes;
    QByteArray salz;
};

} // namespace

TEST_F(TerminDialoge, TheYearOfTheDayFollowsTheReferenceMonth)
{
    const struct
    {
        int bezug;
        const char* tag;
        QDate datum;
    } cases[] = {
        {0, "1501", QDate(2024, 1, 15)},
        {0, "2011", QDate(2024, 11, 20)},
        {11, "1501", QDate(2025, 1, 15)},
        {12, "2802", QDate(2025, 2, 28)},
        {10, "1501", QDate(2024, 1, 15)},
        {11, "2011", QDate(2024, 11, 20)},
        {2, "2011", QDate(2023, 11, 20)},
        {1, "3112", QDate(2023, 12, 31)},
        {1, "1501", QDate(2024, 1, 15)},
        {2, "1510", QDate(2024, 10, 15)},
        {11, "3202", QDate()},
    };
    TMSTermin dialog;
    dialog.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bezug) + " " + c.tag);
        dialog.SetBezugsMonat(c.bezug);
        dialog.EDDatum->SetText(QString());
        tippen(dialog.EDDatum, QString::fromLatin1(c.tag));
        EXPECT_EQ(dialog.GetTerminJahr(dialog.EDDatum->Text()), c.datum.isValid() ? c.datum.year() : 2024);
        EXPECT_EQ(dialog.GetTerminDatum(), c.datum);
    }
}

TEST_F(TerminDialoge, TheNewAppointmentDialogAnswersThroughItsSeam)
{
    std::unique_ptr<INeuerTerminDialog> seam(CreateNeighbour<INeuerTerminDialog>(s("TMSTermin"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* dialog = dynamic_cast<TMSTermin*>(seam.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), s("Neuer Termin"));
    seam->SetMitarbeiterListe({s("A"), s("B")});
    seam->SetMitarbeiter(s("A"));
    seam->SetBezugsMonat(11);
    seam->SetTermin(QDateTime(QDate(2024, 11, 5), QTime(0, 0)), s("alt"), false, true);
    seam->SetZeiten(QVariant(), QVariant());
    waehrendDesDialogs([=] {
        // Both times 00:00: "Fixe Uhrzeit" is off and the lists are empty.
        EXPECT_FALSE(dialog->CBFix->isChecked());
        EXPECT_EQ(dialog->EDVonZeit->Text(), QString());
        EXPECT_EQ(dialog->EDBisZeit->Text(), QString());
        EXPECT_TRUE(dialog->BtnErledigt->isDefault());
        EXPECT_EQ(layouttest::LayoutFaults(dialog), QStringList());
        dialog->EDDatum->SetText(QString());
        tippen(dialog->EDDatum, s("1501"));
        dialog->EDMitarbeiter->SetText(s("B"));
        dialog->METext->setPlainText(s("Hintereingang"));
        dialog->EDVonZeit->SetText(s("08:30"));
        dialog->EDBisZeit->SetText(s("10:00"));
        dialog->CBFix->setChecked(true);
        dialog->CBHauptkehrung->setChecked(true);
        bildAblegen(dialog, "termin-neu.png");
        dialog->BtnErledigt->click();
    });
    EXPECT_EQ(seam->Execute(), int(mrYes));
    EXPECT_EQ(seam->GetTerminDatum(), QDate(2025, 1, 15));
    EXPECT_EQ(seam->GetTerminDatumZeit(), QDateTime(QDate(2025, 1, 15), QTime(8, 30, 0)));
    EXPECT_EQ(seam->Mitarbeiter(), s("B"));
    EXPECT_EQ(seam->Text(), s("Hintereingang"));
    EXPECT_EQ(seam->VonZeit(), QVariant(830));
    EXPECT_EQ(seam->BisZeit(), QVariant(1000));
    EXPECT_TRUE(seam->FixeUhrzeit());
    EXPECT_TRUE(seam->Hauptkehrung());

    // The other buttons: OK 1, "Löschen" 5, "Abbruch" cancel; OK refuses a day that is none.
    const struct
    {
        const char* knopf;
        int ergebnis;
    } knoepfe[] = {{"BtnOK", mrOk}, {"BtnLoeschen", mrTerminIgnore}, {"BtnAbbruch", mrCancel}};
    for (const auto& k : knoepfe) {
        waehrendDesDialogs([=] { dialog->findChild<TZPBitBtn*>(QString::fromLatin1(k.knopf))->click(); });
        EXPECT_EQ(seam->Execute(), k.ergebnis) << k.knopf;
    }
    boxes.clear();
    waehrendDesDialogs([=] {
        dialog->EDDatum->SetText(QString());
        tippen(dialog->EDDatum, s("3202"));
        dialog->BtnOK->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->BtnAbbruch->click();
    });
    EXPECT_EQ(seam->Execute(), int(mrCancel));
    EXPECT_EQ(boxes.size(), 1);
}

namespace {

QByteArray gzip(const QByteArray& plain)
{
    QProcess p;
    p.start(s("gzip"), {s("-c"), s("-n")});
    p.write(plain);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// What a mobile device stores: the picture gzipped and encrypted with the time of signing.
QByteArray unterschrift(const QDateTime& Zeit)
{
    QImage bild(80, 30, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    TSignature crypt(nullptr, Zeit.toString(s("dd.MM.yyyy hh:mm:ss")));
    QBuffer quelle;
    quelle.setData(gzip(png));
    QBuffer ziel;
    EXPECT_TRUE(crypt.EncryptStream(quelle, ziel));
    return ziel.data();
}

} // namespace

TEST_F(TerminDialoge, TheDoneSweepShowsTheSignatureOnlyUnderItsOwnTime)
{
    std::unique_ptr<ITerminErledigtDialog> seam(
        CreateNeighbour<ITerminErledigtDialog>(s("TMSTerminErledigt"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* dialog = dynamic_cast<TMSTerminErledigt*>(seam.get());
    ASSERT_NE(dialog, nullptr);
    const QDateTime zeit(QDate(2024, 3, 15), QTime(14, 30, 5));
    const struct
    {
        QDateTime verschluesselt;
        bool bild;
    } cases[] = {
        {zeit, true}, {zeit.addSecs(1), false}, {QDateTime(QDate(2024, 3, 16), QTime(9, 0, 1)), false}};
    dialog->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verschluesselt.toString().toStdString());
        dialog->ShowErledigung(unterschrift(c.verschluesselt), s("A"), zeit, s("B"), s("Erledigt"),
                               s("Hund"));
        EXPECT_EQ(dialog->ImUnterschrift->pixmap().isNull(), !c.bild);
        EXPECT_EQ(dialog->PAUngueltig->isVisible(), !c.bild);
        EXPECT_EQ(dialog->PAUngueltig->text(), s("Unterschrift ist ungültig !"));
    }
    EXPECT_EQ(dialog->LBDatum->text(), s("15. Mär 2024  14:30"));
    EXPECT_EQ(dialog->LBGeplant->text(), s("A"));
    EXPECT_EQ(dialog->LBDurchgefuehrt->text(), s("B"));
    EXPECT_EQ(dialog->LBBemerkung->text(), s("Hund"));
    dialog->ShowErledigung(QVariant(), s("A"), zeit, s("B"), s("Erledigt"), QString());
    EXPECT_FALSE(dialog->PAUngueltig->isVisible());
    dialog->ShowErledigung(unterschrift(zeit.addDays(1)), s("A"), zeit, s("B"), s("Erledigt"), s("Hund"));
    dialog->adjustSize();
    EXPECT_EQ(layouttest::LayoutFaults(dialog), QStringList());
    bildAblegen(dialog, "termin-erledigt-ungueltig.png");
    dialog->hide();

    // "Nachtermin" hides for a done status only; the answers are the seam's.
    const struct
    {
        QVariant status;
        bool nachtermin;
    } status[] = {{101, false}, {QVariant(), true}, {102, true}, {103, true}};
    for (const auto& c : status) {
        seam->SetTerminStatus(c.status);
        EXPECT_EQ(dialog->BtnNachtermin->isVisibleTo(dialog), c.nachtermin)
            << c.status.toString().toStdString();
    }
    seam->SetUText(s("unten"));
    seam->SetText(s("oben"), true);
    waehrendDesDialogs([=] {
        dialog->MEUText->setPlainText(s("neu unten"));
        dialog->BtnNachtermin->click();
    });
    EXPECT_EQ(seam->Execute(), int(mrYes));
    EXPECT_EQ(seam->UText(), s("neu unten"));
    EXPECT_EQ(seam->Text(), s("oben"));
    waehrendDesDialogs([=] { dialog->BtnLoeschen->click(); });
    EXPECT_EQ(seam->Execute(), int(mrNo));
    // Without the appointment module the signature cannot be moved.
    seam->SetTermine(nullptr);
    EXPECT_FALSE(dialog->BtnUmleiten->isEnabled());
}

TEST_F(TerminDialoge, ThePartyLineIsBuiltFromTheFieldsThePartyListHas)
{
    TMSTerminErledigt dialog;
    data::MemTable voll;
    for (const char* f : {"STIEGE", "GESCHOSS", "WGSNR", "BezeichnungPartei"})
        voll.FieldDefs().Add(QString::fromLatin1(f), data::FieldType::String, 20);
    voll.CreateDataSet();
    voll.AppendRecord({s("2"), s("3"), s("14"), s("Maier")});
    data::MemTable kurz;
    kurz.FieldDefs().Add(s("GESCHOSS"), data::FieldType::String, 20);
    kurz.CreateDataSet();
    kurz.AppendRecord({s("EG")});
    data::MemTable anzeige;
    anzeige.FieldDefs().Add(s("Anzeige"), data::FieldType::String, 20);
    anzeige.FieldDefs().Add(s("STIEGE"), data::FieldType::String, 20);
    anzeige.CreateDataSet();
    anzeige.AppendRecord({s("Top 7"), s("1")});
    dialog.show();
    const struct
    {
        data::DataSet* partei;
        const char* text;
    } cases[] = {{&voll, "2/3/14 (Maier)"}, {&kurz, "/EG"}, {&anzeige, "Top 7"}, {nullptr, ""}};
    for (const auto& c : cases) {
        dialog.SetPartei(QVariant::fromValue(c.partei));
        EXPECT_EQ(dialog.LBPartei->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.LBPartei->isVisible(), c.partei != nullptr);
    }
}

TEST_F(TerminDialoge, TheSweepChangeShowsTheNumbersOfItsModeAndRefusesEqualOnes)
{
    TMSChangeKehrung dialog;
    dialog.show();
    const struct
    {
        int modus;
        bool z1, z2, z3, monate;
    } modi[] = {{0, true, false, false, false},
                {1, true, true, false, false},
                {2, true, true, true, false},
                {3, false, false, false, true}};
    for (const auto& m : modi) {
        QTest::mouseClick(dialog.RBModus.at(m.modus), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(dialog.GetModus(), m.modus);
        EXPECT_EQ(dialog.EDKehrung.at(0)->isVisible(), m.z1) << m.modus;
        EXPECT_EQ(dialog.EDKehrung.at(1)->isVisible(), m.z2) << m.modus;
        EXPECT_EQ(dialog.EDKehrung.at(2)->isVisible(), m.z3) << m.modus;
        EXPECT_EQ(dialog.FRMonate->isVisible(), m.monate) << m.modus;
        EXPECT_EQ(dialog.CBAnzahl->isVisible(), m.monate) << m.modus;
        EXPECT_EQ(layouttest::LayoutFaults(&dialog), QStringList()) << m.modus;
    }
    const struct
    {
        int modus;
        const char* setzen;
        const char* wert;
    } werte[] = {{0, "4", "4"},
                 {1, "2,5", "2,5"},
                 {2, "2,5,7", "2,5,7"},
                 {1, "x,9", "2,9"},
                 {2, "3", "3,9,7"},
                 {0, "", "3"},
                 {3, "TFFFFTFFFFFT", "TFFFFTFFFFFT"},
                 {3, "TT", "TFFFFTFFFFFT"}};
    for (const auto& w : werte) {
        dialog.SetModus(w.modus);
        dialog.SetKehrungWert(QString::fromLatin1(w.setzen));
        EXPECT_EQ(dialog.GetKehrungWert(), QString::fromLatin1(w.wert)) << w.setzen;
    }

    // OK with two or three sweeps needs different numbers.
    std::unique_ptr<IWerteDialog> seam(CreateNeighbour<IWerteDialog>(s("TMSChangeKehrung"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* d = dynamic_cast<TMSChangeKehrung*>(seam.get());
    boxes.clear();
    waehrendDesDialogs([=] {
        QTest::mouseClick(d->RBModus.at(2), Qt::LeftButton, {}, QPoint(5, 5));
        d->EDKehrung.at(0)->setValue(2);
        d->EDKehrung.at(1)->setValue(5);
        d->EDKehrung.at(2)->setValue(2);
        d->BtnOK()->click();
        EXPECT_TRUE(d->isVisible());
        bildAblegen(d, "kehrungen-aendern.png");
        d->EDKehrung.at(2)->setValue(7);
        d->BtnOK()->click();
    });
    QVariantList werteSeam;
    EXPECT_TRUE(seam->Execute(werteSeam));
    EXPECT_EQ(boxes, QStringList{s("Es müssen unterschiedlichen Kehrungen angegeben werden!")});
    EXPECT_EQ(werteSeam, (QVariantList{3, s("2,5,7"), true}));
    // Preset with the last choice of the work list: new months (kind 0).
    werteSeam = {0, s("FFTFFFFFTFFF")};
    waehrendDesDialogs([=] {
        EXPECT_EQ(d->GetModus(), 3);
        d->CBAnzahl->setChecked(false);
        d->BtnOK()->click();
    });
    EXPECT_TRUE(seam->Execute(werteSeam));
    EXPECT_EQ(werteSeam, (QVariantList{0, s("FFTFFFFFTFFF"), false}));
}

TEST_F(TerminDialoge, TheIntervalDialogGivesItsMonths)
{
    std::unique_ptr<IWerteDialog> seam(CreateNeighbour<IWerteDialog>(s("TMSChangeIntervall"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* d = dynamic_cast<TMSChangeIntervall*>(seam.get());
    EXPECT_EQ(d->EDMonate->value(), 12);
    waehrendDesDialogs([=] {
        d->EDMonate->setValue(24);
        d->BtnOK()->click();
    });
    QVariantList werte;
    EXPECT_TRUE(seam->Execute(werte));
    EXPECT_EQ(werte, QVariantList{24});
    waehrendDesDialogs([=] { d->BtnCancel()->click(); });
    EXPECT_FALSE(seam->Execute(werte));
}

TEST_F(TerminDialoge, EnteringSweepDaysGivesTheEmployeeAtEachChangedMonth)
{
    std::unique_ptr<IKehrtermineDialog> seam(
        CreateNeighbour<IKehrtermineDialog>(s("TMSArbeitEintragen"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* d = dynamic_cast<TMSArbeitEintragen*>(seam.get());
    seam->SetMitarbeiterListe({s("A"), s("K")});
    seam->SetJahr(2024);
    seam->SetMitarbeiter(s("Kurt"));
    const struct
    {
        QList<int> monate; // the months whose sweep day is put in
        const char* text;
    } cases[] = {
        {{3}, "  K"},
        {{}, ""},
        {{1, 3}, "K K"},
        {{12}, "           K"},
    };
    for (const auto& c : cases) {
        seam->SetMonate(s("TTTTTTTTTTTT"), QString(), QString(), QString(), QString());
        for (int m : c.monate)
            d->FRMonatstermine->DBKehr(m)->SetText(QStringLiteral("01%1").arg(m, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(d->GetMitarbeiterMonate(), QString::fromLatin1(c.text)) << c.text;
    }

    // Through the widgets: March typed, then OK.
    seam->SetMonate(s("  T  T  T  T"), s("++0403+"), QString(), s("++++++++0409+"), QString());
    waehrendDesDialogs([=] {
        EXPECT_EQ(d->focusWidget(), d->FRMonatstermine->DBKehr(3));
        EXPECT_FALSE(d->FRMonatstermine->DBKehr(1)->isEnabled());
        EXPECT_FALSE(d->FRMonatstermine->DBPlan(3)->isEnabled());
        tippen(d->FRMonatstermine->DBKehr(3), s("1503"));
        d->FRMonatstermine->DBKehr(6)->setFocus();
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        bildAblegen(d, "kehrtermine-eintragen.png");
        QTest::mouseClick(d->CBAenderungen, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(d->FRMonatstermine->DBKehr(1)->isEnabled());
        d->BtnOK()->click();
    });
    ASSERT_TRUE(seam->Execute());
    EXPECT_EQ(d->GetMitarbeiterMonate(), s("  K"));
    EXPECT_EQ(GetField(seam->Kehrtage(), u'+', 3), s("1503"));
    EXPECT_EQ(GetField(seam->Plantage(), u'+', 3), s("0403"));
    EXPECT_EQ(GetField(seam->Plantage(), u'+', 9), s("0409"));
    EXPECT_EQ(seam->Mitarbeiter(), s("Kurt"));
    EXPECT_TRUE(seam->AenderungenZulassen());
    QList<bool> erwartet(12, false);
    erwartet[2] = true;
    erwartet[8] = true;
    EXPECT_EQ(seam->GeaenderteMonate(), erwartet);
}

TEST_F(TerminDialoge, TheWorkDateDialogGivesDayTimeAndEmployee)
{
    std::unique_ptr<IArbeitsdatumDialog> seam(
        CreateNeighbour<IArbeitsdatumDialog>(s("TDLGArbeitsdatum"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* d = dynamic_cast<TDLGArbeitsdatum*>(seam.get());
    EXPECT_EQ(d->windowTitle(), s("Arbeitsdatum"));
    seam->SetDatumZeit(QDateTime(QDate(2024, 6, 3), QTime(7, 30)));
    seam->SetMitarbeiter(s("A"));
    waehrendDesDialogs([=] {
        EXPECT_FALSE(d->BtnEsc()->isVisible());
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        d->EDDatum->SetDate(QDate(2024, 6, 4));
        d->EDZeit->SetText(s("09:00"));
        d->EDMitarbeiter->SetText(s("B"));
        d->BtnSpeichern()->click();
    });
    seam->Execute();
    EXPECT_EQ(seam->GetDatumZeit(), QDateTime(QDate(2024, 6, 4), QTime(9, 0)));
    EXPECT_EQ(seam->Mitarbeiter(), s("B"));
}

TEST_F(TerminDialoge, TheSweepPlanTextsArePostedWhenTheWindowIsLeft)
{
    data::MemTable objekt;
    objekt.FieldDefs().Add(s("KEHRPLANTEXT"), data::FieldType::Memo);
    objekt.FieldDefs().Add(s("TERMINANMERKUNG"), data::FieldType::Memo);
    objekt.CreateDataSet();
    objekt.AppendRecord({s("alt"), QVariant()});
    IObjektHilfsfenster* seam = CreateNeighbour<IObjektHilfsfenster>(s("TFOKehrplanText"), nullptr);
    ASSERT_NE(seam, nullptr);
    std::unique_ptr<QWidget> fenster(seam->Fenster());
    seam->Binden(nullptr, &objekt);
    fenster->show();
    fenster->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    auto* memo = fenster->findChild<QPlainTextEdit*>(s("EDTerminanmerkung"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    QTest::keyClicks(memo, s("Hund"));
    EXPECT_EQ(objekt.State(), data::DataSetState::Edit);
    fenster->hide();
    EXPECT_EQ(objekt.State(), data::DataSetState::Browse);
    EXPECT_EQ(objekt.FieldByName(s("TERMINANMERKUNG"))->AsString(), s("Hund"));
    EXPECT_EQ(objekt.FieldByName(s("KEHRPLANTEXT"))->AsString(), s("alt"));
}

TEST_F(TerminDialoge, TheDateDialogsAreMadeByTheirClassNames)
{
    for (const char* name : {"TMSDatum", "TMSDatumDialog", "TDLGDatum", "TFOTerminAuswahl"}) {
        std::unique_ptr<QWidget> w(CreateWindowOfClass(QString::fromLatin1(name), nullptr));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->inherits(name)) << name;
        w->show();
        EXPECT_EQ(layouttest::LayoutFaults(w.get()), QStringList()) << name;
    }
}
