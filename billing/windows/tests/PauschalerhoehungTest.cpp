// The flat-rate increase: the statements as they are filled, their effect on a real database checked as
// gross amounts to the cent, the years they reach, and the window as a clerk works it (sum, run, save,
// closing with unsaved runs).
#include "billing/windows/DatenPauschalerhoehung.h"
#include "billing/windows/FormPauschalerhoehung.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "shell/core/TMMRuvexa.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <cmath>

namespace {

// Reads the literal as UTF-8, so the umlauts, the euro sign and the expected texts compare as the
// program shows them.
QString pz(const char* text)
{
    return QString::fromUtf8(text);
}

// The working year, as the options give it to the program.
void setzeArbeitsjahr(int Jahr)
{
    // The message module takes the program's bus for its life.
    TZPMessageHandler* bus = ProgramMessageHandler();
    // Locals go in reverse order: mm is destroyed first, then this guard puts back the bus noted
    // above. Declared after mm, it would restore too early. It relies on the fixture having set
    // its bus already.
    struct Zurueck
    {
        TZPMessageHandler* Bus;
        ~Zurueck() { SetProgramMessageHandler(Bus); }
    } zurueck{bus};
    TMMRuvexa mm;
    TZPMessage mess;
    mess.Msg = MSG_OPTION_CHANGED;
    mess.Value = MakeOptionPayload(1, QString::number(Jahr));
    mm.ZPSourceMessage(mess);
}

// A net amount as the program keeps it for a gross amount: divided by 1.2 in double.
QString netto(double Brutto)
{
    // 17 significant digits identify a double, so amounts that lie close to a rounding step are
    // not shifted on the way into the statement. QString::number writes a decimal point in every
    // locale, as SQL needs.
    return QString::number(Brutto / 1.2, 'g', 17);
}

// Rows are written through the test database's own connection, while results are read back through
// a further attachment, so a check sees a run only after Save. One list of answers drives the
// window's questions, and boxes records their texts.
class Pauschalerhoehung : public KontoFensterFixture
{
public:
    // The answers to the questions, in turn; OK once they run out.
    QList<int> answers;

    void SetUp() override
    {
        // Has to come first: the base sets its own message function, which the next statement
        // replaces, and the bus that setzeArbeitsjahr saves and restores.
        KontoFensterFixture::SetUp();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            // The base's fixed answer is not consulted here. The cast gives both branches the type
            // int.
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
        setzeArbeitsjahr(2025);
    }
    void TearDown() override
    {
        // The base takes back only its own two window classes, so this one has to be removed here.
        UnregisterWindowClass(QStringLiteral("TFOPauschalerhoehung"));
        KontoFensterFixture::TearDown();
    }

    // Hides the base's exec for const char*, so that statements built with arg can be passed as
    // they are. The base's SetUp still uses its own.
    void exec(const QString& sql) { temp->db().executeImmediate(sql); }
    // Id serves twice: as the row's key and, behind a P, as its object, so 1 gives object 'P1'.
    // Netto goes in unquoted and must therefore be a number with a decimal point, as netto()
    // writes it.
    void objektJahr(int Id, int Jahr, const QString& Netto)
    {
        exec(QStringLiteral(
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, PAUSCHALBETRAG) VALUES (%1, 'P%1', %2, %3)")
                 .arg(Id)
                 .arg(Jahr)
                 .arg(Netto));
    }
    // The committed gross amount of a row in cents.
    qint64 bruttoCent(const QString& sql)
    {
        const QVariant v = committed(sql).value(0);
        // -1 stands for a row without an amount and equally for no row at all, since value(0) of
        // an empty list is an invalid variant.
        if (v.isNull()) return -1;
        // Rounding to whole cents absorbs the noise of dividing by 1.2 and multiplying again: a
        // stored 83.333... reads as 10000.
        return std::llround(v.toDouble() * 1.2 * 100);
    }
    std::unique_ptr<TDMPauschalerhoehung> modul()
    {
        // The caller owns the module. Held as a local of the test body, it is gone before TearDown
        // resets the connection and the error module.
        return std::unique_ptr<TDMPauschalerhoehung>(CreateDataModule<TDMPauschalerhoehung>());
    }
};

} // namespace

TEST(PauschalStatement, FillsFunctionMultiplierAndStepForEveryRoundingKindWithoutRegardToCase)
{
    // Not meant to run: each placeholder occurs in a different spelling, and METHODE stands once
    // more outside the call, to show that every occurrence is filled.
    const QString text = pz("SET A = methode(A * :PROZENT * 1.2 * :faktor) / :Faktor WHERE METHODE IS NULL");
    struct Fall
    {
        // 0 and 1 round, 2 and 3 cut off; the even ones of these work in tenths, the odd ones in
        // whole units. 4 and the unlisted 7 use no function and step 1, which leaves the bare
        // brackets and the double space after WHERE.
        int Rundung;
        const char* Erwartet;
    } faelle[] = {
        {0, "SET A = ROUND(A * 1.03 * 1.2 * 10) / 10 WHERE ROUND IS NULL"},
        {1, "SET A = ROUND(A * 1.03 * 1.2 * 1) / 1 WHERE ROUND IS NULL"},
        {2, "SET A = TRUNC(A * 1.03 * 1.2 * 10) / 10 WHERE TRUNC IS NULL"},
        {3, "SET A = TRUNC(A * 1.03 * 1.2 * 1) / 1 WHERE TRUNC IS NULL"},
        {4, "SET A = (A * 1.03 * 1.2 * 1) / 1 WHERE  IS NULL"},
        {7, "SET A = (A * 1.03 * 1.2 * 1) / 1 WHERE  IS NULL"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PauschalStatement(text, true, f.Rundung, 3), pz(f.Erwartet)) << f.Rundung;
}

TEST(PauschalStatement, LoweringUndoesTheRaiseAndTheMultiplierIsWrittenFromTheValueWithAPoint)
{
    // The program's German formats must not reach the statement.
    const QLocale vorher;
    // QLocale is process-wide, so the former default is put back at the end. The checks between
    // are EXPECT, which do not leave the test early; an ASSERT could skip that last step.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    const double senkung = PauschalFaktor(false, 10);
    // Lowering divides by the raise's multiplier instead of subtracting the percentage: 110
    // lowered by 10 % is 100, where a factor of 0.9 would give 99.
    EXPECT_DOUBLE_EQ(senkung, 1 / 1.1);
    const QString text = PauschalFaktorText(senkung);
    EXPECT_FALSE(text.contains(u',')) << text.toStdString();
    EXPECT_EQ(text.toDouble(), senkung) << text.toStdString();
    EXPECT_GE(text.count(QRegularExpression(QStringLiteral("[0-9]"))), 16) << text.toStdString();
    EXPECT_EQ(PauschalStatement(pz(":Prozent"), true, 0, 3.125), pz("1.03125"));
    // Lowering by 100 % halves: 1 / (1 + 1) = 0.5.
    EXPECT_EQ(PauschalStatement(pz(":Prozent"), false, 0, 100), pz("0.5"));
    QLocale::setDefault(vorher);
}

TEST(PauschalStatement, APercentageThatLeavesNoPositiveMultiplierIsRefused)
{
    // Here 1 + (-100 / 100) is 0, which lowering would have to divide by. The raise by -150 gives
    // -0.5, a negative multiplier, whereas -50 gives 0.5 and passes.
    EXPECT_THROW(PauschalFaktor(false, -100), ERuVexaError);
    EXPECT_THROW(PauschalFaktor(true, -150), ERuVexaError);
    EXPECT_DOUBLE_EQ(PauschalFaktor(true, -50), 0.5);
}

// Each case in a year of its own: gross before, percentage, rounding kind, raise, gross after in cents.
TEST_F(Pauschalerhoehung, EachRoundingKindGivesTheGrossAmountToTheCentAlsoNearARoundingStep)
{
    // The rounding applies to the gross amount, not to the stored net one. 99.90 raised by 10 % is
    // 109.89: kind 0 makes it 109.90, kind 3 cuts it to 109.00. 57.50 lowered by 15 % is 57.50 /
    // 1.15 = 50.00.
    struct Fall
    {
        double Brutto;
        double Prozent;
        int Rundung;
        bool Erhoehung;
        qint64 Cent;
    } faelle[] = {
        {100.00, 3, 0, true, 10300},
        {100.00, 3.333, 0, true, 10330},
        {100.00, 3.333, 1, true, 10300},
        {100.00, 3.333, 2, true, 10330},
        {100.00, 3.333, 3, true, 10300},
        {100.00, 3.333, 4, true, 10333},
        {99.90, 10, 0, true, 10990},
        {99.90, 10, 3, true, 10900},
        {12.00, 2.875, 0, true, 1230},
        {12.00, 2.875, 2, true, 1230},
        // 34.50 and 12.35 exactly, which the doubles reach as 34.4999... and 12.3499...
        {30.00, 15, 2, true, 3450},
        {30.00, 15, 1, true, 3500},
        {30.00, 15, 3, true, 3400},
        {10.00, 23.5, 0, true, 1240},
        {10.00, 23.5, 2, true, 1230},
        {34.50, 15, 2, false, 3000},
        {110.00, 10, 0, false, 10000},
        {57.50, 15, 1, false, 5000},
        {103.00, 3, 4, false, 10000},
    };
    int jahr = 2001;
    for (const Fall& f : faelle) {
        // The running number is both key and year, so an update for one year reaches just this
        // case's row. The three loops must go through the cases in the same order, each starting
        // at 2001.
        objektJahr(jahr, jahr, netto(f.Brutto));
        ++jahr;
    }
    auto dm = modul();
    jahr = 2001;
    for (const Fall& f : faelle)
        dm->UpdateObjektPauschalen(f.Erhoehung, f.Rundung, jahr++, f.Prozent);
    // One save for all cases; the amounts below are read through another attachment and would
    // otherwise still be the old ones.
    dm->Save();
    jahr = 2001;
    for (const Fall& f : faelle) {
        EXPECT_EQ(
            bruttoCent(QStringLiteral("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE JAHR = %1").arg(jahr)),
            f.Cent)
            << f.Brutto << " " << f.Prozent << "% Art " << f.Rundung << (f.Erhoehung ? " hinauf" : " hinab");
        ++jahr;
    }
}

TEST_F(Pauschalerhoehung, RaisingAndLoweringByTheSamePercentageWithoutRoundingGivesTheOldCentsBack)
{
    const double brutto[] = {12.34, 99.99, 0.01, 1234.56, 7.77, 250.00};
    int id = 1;
    for (double b : brutto)
        objektJahr(id++, 2025, netto(b));
    auto dm = modul();
    // Only the kind without rounding can be undone. With kind 0, 12.34 raised by 7.5 % is 13.2655
    // and becomes 13.30, which lowered again gives 12.40.
    dm->UpdateObjektPauschalen(true, int(TPauschalRundung::NichtRunden), 2025, 7.5);
    dm->UpdateObjektPauschalen(false, int(TPauschalRundung::NichtRunden), 2025, 7.5);
    dm->Save();
    id = 1;
    for (double b : brutto)
        EXPECT_EQ(
            bruttoCent(QStringLiteral("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = %1").arg(id++)),
            std::llround(b * 100))
            << b;
}

TEST_F(Pauschalerhoehung, ObjectsOfTheYearSweepBookOfThatYearAndLaterPlannedServicesOfEveryYear)
{
    for (int jahr : {2024, 2025, 2026}) {
        objektJahr(jahr, jahr, netto(100));
        exec(QStringLiteral(
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, PAUSCHALE) VALUES (%1, 1, %1, %2)")
                 .arg(jahr)
                 .arg(netto(50)));
    }
    // This row and the next lie within the reach of the updates but have no amount. They must stay
    // NULL, which bruttoCent reports as -1, and not turn into 0.
    exec(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR) VALUES (3000, 1, 2026)"));
    exec(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (3001, 'PX', 2025)"));
    exec(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, PAUSCHALE) VALUES (1, 'P1', %1)")
             .arg(netto(20)));
    exec(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, PAUSCHALE) VALUES (2, 'P2', %1)")
             .arg(netto(30)));
    exec(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (3, 'P3')"));

    auto dm = modul();
    dm->UpdateObjektPauschalen(true, 0, 2025, 10);
    // The sweep book is raised from the given year on, so 2025 and 2026 change and 2024 does not.
    // Planned services carry no year here and are raised throughout.
    dm->UpdateLeistungsPauschalen(true, 0, 2025, 10);
    // Nothing is visible to others before the save.
    EXPECT_EQ(bruttoCent(QStringLiteral("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 2025")), 10000);
    dm->Save();

    const auto cent = [this](const char* sql) { return bruttoCent(pz(sql)); };
    EXPECT_EQ(cent("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 2024"), 10000);
    EXPECT_EQ(cent("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 2025"), 11000);
    EXPECT_EQ(cent("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 2026"), 10000);
    EXPECT_EQ(cent("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 3001"), -1);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM KEHRBUCH WHERE KBID = 2024"), 5000);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM KEHRBUCH WHERE KBID = 2025"), 5500);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM KEHRBUCH WHERE KBID = 2026"), 5500);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM KEHRBUCH WHERE KBID = 3000"), -1);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM PLANLEISTUNG WHERE ID = 1"), 2200);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM PLANLEISTUNG WHERE ID = 2"), 3300);
    EXPECT_EQ(cent("SELECT PAUSCHALE FROM PLANLEISTUNG WHERE ID = 3"), -1);
}

TEST_F(Pauschalerhoehung, AFailedStatementKeepsWhatRanShowsTheGermanTextAndTheNextRunIsFilledAfresh)
{
    exec(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, PAUSCHALE) VALUES (1, 1, 2025, %1)")
             .arg(netto(60)));
    exec(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, PAUSCHALE) VALUES (1, 'P1', %1)")
             .arg(netto(60)));
    // A rule of this database that the raised planned service breaks.
    exec(QStringLiteral("ALTER TABLE PLANLEISTUNG ADD CONSTRAINT PL_GRENZE CHECK (PAUSCHALE < 55)"));
    auto dm = modul();
    try {
        dm->UpdateLeistungsPauschalen(true, 0, 2025, 10);
        ADD_FAILURE() << "kein Fehler";
    } catch (const ERuVexaError& e) {
        EXPECT_TRUE(e.message().contains(pz("unerlaubten Wert"))) << e.message().toStdString();
    }
    // Both statements hold their placeholders again after the failure. Had the filled text stayed,
    // the next run would repeat the 10 % raise instead of using its own values.
    EXPECT_TRUE(dm->SPPlanleistung->SQL().contains(pz("METHODE")));
    EXPECT_TRUE(dm->SPKehrbuch->SQL().contains(pz(":Prozent")));
    // The sweep book's statement ran before the failing one and its raise is still waiting in the
    // transaction.
    EXPECT_TRUE(dm->UpdatesPending());

    // Lowered, the planned service fits the rule: both statements run with this run's values.
    dm->UpdateLeistungsPauschalen(false, 4, 2025, 20);
    dm->Save();
    // The kept raise and the lowering add up: 60 to 66, then 66 / 1.2 = 55. The planned service
    // was not raised, so it goes from 60 / 1.2 to 50.
    EXPECT_EQ(bruttoCent(pz("SELECT PAUSCHALE FROM KEHRBUCH WHERE KBID = 1")), 5500);
    EXPECT_EQ(bruttoCent(pz("SELECT PAUSCHALE FROM PLANLEISTUNG WHERE ID = 1")), 5000);
}

TEST_F(Pauschalerhoehung, TheWindowShowsTheYearsGrossSumRunsSavesAndShowsItAgain)
{
    objektJahr(1, 2025, netto(100));
    objektJahr(2, 2025, netto(50.55));
    // A row of another year, which must be missing from the sum and untouched by the run: 100 +
    // 50.55 gives the 150,55 expected below.
    objektJahr(3, 2024, netto(1000));
    RegisterBillingWindowsClasses();
    QWidget* roh = CreateWindowOfClass(pz("TFOPauschalerhoehung"), nullptr);
    ASSERT_TRUE(roh);
    auto* w = qobject_cast<TFOPauschalerhoehung*>(roh);
    ASSERT_TRUE(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), pz("Pauschalerhöhung durchführen"));
    EXPECT_EQ(w->EDJahr->value(), 2025);
    EXPECT_EQ(w->LblSumme->text(), pz("150,55 €"));
    EXPECT_FALSE(w->BtnSave->isEnabled());
    EXPECT_EQ(w->RundungsArt(), 0);
    EXPECT_TRUE(w->RBErhoehung->isChecked());

    // A percentage of 0 does nothing and says nothing.
    w->BtnOK->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(w->BtnSave->isEnabled());

    // The first click into the edit selects its text, which the typing replaces.
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->EDProzent, Qt::LeftButton);
    tasten(w->EDProzent, pz("10"));
    EXPECT_DOUBLE_EQ(w->EDProzent->Value(), 10);
    w->CBLeistung->click();
    // The year edit is locked now, yet the run still works on the 2025 it shows.
    EXPECT_FALSE(w->EDJahr->isEnabled());
    w->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{pz("Pauschalerhöhung wurde korrekt durchgeführt.")});
    EXPECT_TRUE(w->BtnSave->isEnabled());
    // 110,00 + 55,60 (55,605 rounded to ten cents)
    EXPECT_EQ(w->LblSumme->text(), pz("165,60 €"));
    // The window already sums its own unsaved run, while others still read the old amount.
    EXPECT_EQ(bruttoCent(pz("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 1")), 10000);

    w->BtnSave->click();
    EXPECT_FALSE(w->BtnSave->isEnabled());
    EXPECT_EQ(w->LblSumme->text(), pz("165,60 €"));
    EXPECT_EQ(bruttoCent(pz("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 1")), 11000);
    EXPECT_EQ(bruttoCent(pz("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 3")), 100000);

    // The layout is checked at the size the window asks for, not at whatever size it happened to
    // be shown.
    w->resize(w->sizeHint());
    EXPECT_TRUE(faultsAndScreenshot(w, pz("Pauschalerhoehung")).isEmpty());
    w->close();
}

// Closing with unsaved runs: the answers to the two questions (and to the undo's own), and what is kept.
TEST_F(Pauschalerhoehung, ClosingWithUnsavedRunsAsksTwiceBeforeItKeepsTheWindowOpen)
{
    struct Fall
    {
        const char* Name;
        QList<int> Antworten;
        bool Geschlossen;
        qint64 Cent;
        // Counts every box, the undo's own warning included: cancel, then discard passes both
        // questions and that warning, which makes three.
        int Fragen;
    } faelle[] = {
        {"save at once", {mrYes}, true, 11000, 1},
        {"cancel, then save", {mrCancel, mrYes}, true, 11000, 2},
        {"cancel, then discard", {mrCancel, mrNo, mrOk}, true, 10000, 3},
        {"cancel twice", {mrCancel, mrCancel}, false, 10000, 2},
        {"discard, then keep at the undo's warning", {mrNo, mrCancel}, false, 10000, 2},
    };
    RegisterBillingWindowsClasses();
    for (const Fall& f : faelle) {
        // The cases share one database and an earlier one may have saved 110, so each starts again
        // from a single row of 100.
        exec(pz("DELETE FROM OBJEKT_JAHR"));
        objektJahr(1, 2025, netto(100));
        auto* w =
            qobject_cast<TFOPauschalerhoehung*>(CreateWindowOfClass(pz("TFOPauschalerhoehung"), nullptr));
        ASSERT_TRUE(w);
        // Becomes null once the window is deleted, which tells a window that closed from one that
        // stayed open without touching freed memory.
        QPointer<TFOPauschalerhoehung> lebt(w);
        w->show();
        w->EDProzent->SetValue(10);
        w->BtnOK->click();
        // The run reports its success in a box of its own. Clearing the texts and setting the
        // answers only now keeps that box from being counted or taking the first answer.
        boxes.clear();
        answers = f.Antworten;
        w->BtnCancel->click();
        QApplication::processEvents();
        // processEvents does not carry out a deleteLater posted outside a running event loop, so
        // the deletion is delivered explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(lebt.isNull(), f.Geschlossen) << f.Name;
        EXPECT_EQ(boxes.size(), f.Fragen) << f.Name << ": " << boxes.join(u'|').toStdString();
        if (f.Fragen >= 2 && f.Antworten.first() == mrCancel) {
            EXPECT_EQ(boxes.value(1),
                      pz("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"))
                << f.Name;
        }
        if (lebt) {
            // The user saves nothing and finally throws the run away.
            answers = {mrOk};
            // Ends the open run, confirmed by the OK above, so that the close asks nothing and the
            // next case's DELETE does not meet a row still changed by this window.
            lebt->CancelChanges();
            boxes.clear();
            lebt->close();
            EXPECT_TRUE(boxes.isEmpty()) << f.Name;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Read after the clean-up, so for a window kept open it shows that the undone run left
        // 100.
        EXPECT_EQ(bruttoCent(pz("SELECT PAUSCHALBETRAG FROM OBJEKT_JAHR WHERE ID = 1")), f.Cent) << f.Name;
    }
}
