// The new-invoice dialogs, the result window of an order billing run and the invoice display frames,
// offscreen through their widgets.
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/DlgRechnung.h"
#include "billing/windows/FrameRechnung.h"
#include "billing/windows/MsgAuftragVerrechnet.h"
#include "components/controls/ZPDBText.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/UpDown.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The source literals are UTF-8, so captions with umlauts such as "Verrechnete Aufträge:" compare
// correctly only after this conversion.
QString rdt(const char* text)
{
    return QString::fromUtf8(text);
}

class RechnungDialoge : public ::testing::Test
{
public:
    std::unique_ptr<TMM> mm;
    std::unique_ptr<TDlgRechnung> dlg;
    data::MemTable firmen;

    void SetUp() override
    {
        mm = std::make_unique<TMM>();
        // Option 1 is the working year that Jahr() returns. It has to be set before SetFirma and
        // SetKreis, because the preview text is built at those calls and keeps the year it found
        // then.
        SetOption(1, rdt("2025"), true);
        // as the firm module lists them: the key, the firm number, the owner
        firmen.FieldDefs().Add(rdt("ID"), data::FieldType::Integer);
        firmen.FieldDefs().Add(rdt("BEZEICHNUNG"), data::FieldType::SmallInt);
        firmen.FieldDefs().Add(rdt("TITELNAME"), data::FieldType::String, 40);
        firmen.FieldDefs().Add(rdt("NAME2"), data::FieldType::String, 40);
        firmen.CreateDataSet();
        // The keys 1151 and 1152 differ from the firm numbers 1 and 2 on purpose: a mix-up of key
        // and number then changes the preview instead of passing unnoticed.
        firmen.AppendRecord({1151, 1, rdt("Hans Huber"), rdt("Meisterbetrieb")});
        firmen.AppendRecord({1152, 2, rdt("Eva Berger"), QVariant()});
        dlg.reset(TFOVater::CreateForm<TDlgRechnung>());
        // The list is attached before a firm is chosen, since SetFirma checks the number against
        // it and falls back to its first row when the number is not found.
        dlg->SRFirma->SetDataSet(&firmen);
        dlg->SetFirma(1);
        dlg->SetKreis(5);
    }
    void TearDown() override
    {
        dlg.reset();
        ClearOptions();
        mm.reset();
    }
    QString vorschau() const { return dlg->LblRechnungsnummer->text(); }
};

} // namespace

TEST_F(RechnungDialoge, ThePreviewShowsYearFirmAndTwoDigitCircle)
{
    EXPECT_EQ(dlg->windowTitle(), rdt("Neue Rechnung erstellen"));
    EXPECT_EQ(vorschau(), rdt("2025/1/05???"));
    const struct
    {
        const char* jahr;
        const char* firma;
        int kreis;
        const char* text;
    } faelle[] = {{"2025", "1", 7, "2025/1/07???"},
                  {"2025", "2", 0, "2025/2/00???"},
                  {"2026", "12", 99, "2026/12/99???"}};
    // The static Vorschau needs no dialog. It pads the circle to two digits but leaves the firm as
    // given: circle 7 becomes "07" and 0 becomes "00", while firm "12" stays "12".
    for (const auto& f : faelle)
        EXPECT_EQ(TDlgRechnung::Vorschau(rdt(f.jahr), rdt(f.firma), f.kreis), rdt(f.text));
    // The field is emptied first so the typed 7 stands alone beside no leftover 5. The preview has
    // to follow the keystroke itself, with no step that leaves the field.
    dlg->EDKreis->clear();
    QTest::keyClicks(dlg->EDKreis, rdt("7"));
    EXPECT_EQ(vorschau(), rdt("2025/1/07???"));
    EXPECT_EQ(dlg->Kreis(), 7);
}

// The up button counts to 99 and no further; the edit takes no more.
TEST_F(RechnungDialoge, TheCircleStopsAt99)
{
    dlg->SetKreis(98);
    dlg->show();
    QTest::mouseClick(dlg->UDKreis->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->Kreis(), 99);
    // A second click at the limit must keep 99, neither moving on to 100 nor wrapping round to 0.
    QTest::mouseClick(dlg->UDKreis->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->Kreis(), 99);
    EXPECT_EQ(vorschau(), rdt("2025/1/99???"));
    dlg->EDKreis->clear();
    QTest::keyClicks(dlg->EDKreis, rdt("150"));
    // Only the upper bound is checked, so the test leaves open which of the typed digits the edit
    // keeps.
    EXPECT_LE(dlg->Kreis(), 99);
}

// A new working year shows at the next change of firm or circle, not before.
TEST_F(RechnungDialoge, ANewWorkingYearShowsAtTheNextChange)
{
    SetOption(1, rdt("2026"), true);
    // Jahr() reads the option afresh and already gives 2026, while the label still holds the text
    // built under 2025. SetFirma(2) rebuilds it from the current year, the new firm and the
    // unchanged circle 5.
    EXPECT_EQ(dlg->Jahr(), rdt("2026"));
    EXPECT_EQ(vorschau(), rdt("2025/1/05???"));
    dlg->SetFirma(2);
    EXPECT_EQ(vorschau(), rdt("2026/2/05???"));
}

// Choosing a firm by its number takes that number, never the firm's key.
TEST_F(RechnungDialoge, ChoosingAFirmTakesItsNumber)
{
    dlg->show();
    auto* eingabe = dlg->CBFirma->findChild<QLineEdit*>();
    // Starting from firm 1 proves that the 2 found later comes from the typing and not from the
    // preset.
    ASSERT_EQ(eingabe->text(), rdt("1"));
    eingabe->clear();
    QTest::keyClicks(eingabe, rdt("2"));
    layouttest::Settle();
    EXPECT_EQ(dlg->Firma().toInt(), 2);
    EXPECT_EQ(vorschau(), rdt("2025/2/05???"));
}

// A property without firm, or with a value that is no firm number of the list, presets the list's
// first firm: the number shown is the number the invoice gets.
TEST_F(RechnungDialoge, AFirmTheListDoesNotHoldGivesItsFirstFirm)
{
    // The three presets are null, a number missing from the list, and 1152, which is the key of
    // firm 2. Were the key matched, the last case would give firm 2 instead of 1.
    for (const QVariant& vorgabe : {QVariant(), QVariant(0), QVariant(1152)}) {
        // Firm 2 is set again in each round so that the fallback to 1 is a real change; otherwise
        // a 1 left over from the round before would satisfy the checks.
        dlg->SetFirma(2);
        dlg->SetFirma(vorgabe);
        EXPECT_EQ(dlg->Firma().toInt(), 1) << vorgabe.toString().toStdString();
        EXPECT_EQ(dlg->CBFirma->findChild<QLineEdit*>()->text(), rdt("1"));
        EXPECT_EQ(vorschau(), rdt("2025/1/05???"));
    }
}

// Without a circle OK is refused with a message and the dialog stays open.
TEST_F(RechnungDialoge, OkNeedsACircle)
{
    QStringList boxes;
    // The replacement records the text and answers the message box with mrOk. That answer belongs
    // to the box alone, so the dialog's own ModalResult must still be 0 afterwards.
    SetMessageDlgFunction([&boxes](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    dlg->SetDatum(QDate(2025, 3, 12));
    // An empty circle is not the same as circle 0, which the message names as valid. Setting 3 is
    // the only change before the second click, so the circle alone decided the refusal.
    dlg->EDKreis->clear();
    dlg->BtnSpeichernClick();
    EXPECT_EQ(boxes, QStringList{rdt("Bitte geben Sie einen Rechnungskreis von 0 bis 99 ein.")});
    EXPECT_EQ(dlg->ModalResult(), 0);
    dlg->SetKreis(3);
    dlg->BtnSpeichernClick();
    EXPECT_EQ(dlg->ModalResult(), int(mrOk));
    EXPECT_EQ(dlg->Datum(), QDate(2025, 3, 12));
    // The function holds a reference to the local list and must be removed before that list goes
    // out of scope.
    SetMessageDlgFunction(nullptr);
}

TEST_F(RechnungDialoge, TheDialogsFitTheSmallScreen)
{
    dlg->SetDatum(QDate(2025, 3, 12));
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(dlg.get()), QStringList());
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(layouttest::SaveScreenshot(dlg.get(), rdt("Neue-Rechnung-erstellen")));

    std::unique_ptr<TDlgRechnungAusAngebot> angebot(TFOVater::CreateForm<TDlgRechnungAusAngebot>());
    EXPECT_EQ(angebot->windowTitle(), rdt("Rechnung erstellen"));
    // The letter must not reach the value: after "3x" the variant reads as the number 3.
    QTest::keyClicks(angebot->EDVariante, rdt("3x"));
    EXPECT_EQ(angebot->Variante(), QVariant(3));
    angebot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(angebot.get()));
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(angebot.get()), QStringList());
}

// The result: counts as integers, sums to cents half to even, the error lines in the cleared memo, the
// invoice sum hidden.
TEST(AuftragVerrechnet, ShowErgebnisFillsTheWindow)
{
    TMSAuftragVerrechnet window;
    // Old text is put in the memo so that the later checks can show it was replaced, not appended
    // to.
    window.MemoFehler->setPlainText(rdt("alt"));
    TAuftragErgebnis e;
    e.Auftraege = 4;
    e.Sonderarbeiten = 2;
    e.Fehler = 3;
    // 12.345 lies midway between 12.34 and 12.35. Half to even picks the even last digit and shows
    // 12,34, where rounding half up would give 12,35.
    e.Auftragssumme = Currency::fromDouble(12.345);
    e.Rechnungssumme = Currency::fromDouble(99.995);
    TMSAuftragVerrechnet::ShowErgebnis(
        &window, e,
        {rdt("Auftrag 7: kein Kunde"), rdt("Auftrag 9: bereits verrechnet"), rdt("Auftrag 12: Jahr")});
    EXPECT_EQ(window.windowTitle(), rdt("Verrechnete Aufträge:"));
    EXPECT_EQ(window.LblAnzahl->text(), rdt("4"));
    EXPECT_EQ(window.LblSonderarbeiten->text(), rdt("2"));
    EXPECT_EQ(window.LblFehler->text(), rdt("3"));
    EXPECT_TRUE(window.LblAuftragssumme->text().startsWith(rdt("12,34")))
        << window.LblAuftragssumme->text().toStdString();
    // Exactly three parts means one line per error, with neither the old text nor an empty line at
    // the end.
    EXPECT_EQ(window.MemoFehler->toPlainText().split(u'\n').size(), 3);
    EXPECT_FALSE(window.MemoFehler->toPlainText().contains(rdt("alt")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A child of a hidden window always reports isVisible() as false, so this check means
    // something only after the window has been shown.
    EXPECT_FALSE(window.LblRechnungssumme->isVisible());
    EXPECT_FALSE(window.LblRechnungssummeText->isVisible());
    EXPECT_EQ(layouttest::LayoutFaults(&window), QStringList());
}

// The e-mail is red for a permission of 1 to 16383; the invoice number while nothing is debited.
TEST(RechnungFrames, ColoursFollowPermissionAndDebit)
{
    // Declared before the two frames, the table is destroyed after them and outlives the data
    // sources that refer to it.
    data::MemTable rechnung;
    rechnung.FieldDefs().Add(rdt("KUNDEEMAIL"), data::FieldType::String, 60);
    rechnung.FieldDefs().Add(rdt("KUNDEEMAILPERMISSION"), data::FieldType::Integer);
    rechnung.FieldDefs().Add(rdt("RENR"), data::FieldType::Integer);
    rechnung.FieldDefs().Add(rdt("SOLL"), data::FieldType::Float);
    rechnung.CreateDataSet();
    rechnung.AppendRecord({rdt("huber@example.at"), 0, 17, 0.0});
    TFRRechnungsanschrift anschrift;
    TFRRechnungsparameter parameter;
    anschrift.SRRechnung->SetDataSet(&rechnung);
    parameter.SRRechnung->SetDataSet(&rechnung);
    const struct
    {
        QVariant permission;
        bool rot;
    } faelle[] = {{0, false}, {1, true}, {16383, true}, {16384, false}, {QVariant(), false}};
    for (const auto& f : faelle) {
        // The rule is checked twice per case, first as the static function and then as the colour
        // the label takes once the changed record is posted.
        EXPECT_EQ(TFRRechnungsanschrift::EmailRot(f.permission), f.rot)
            << f.permission.toString().toStdString();
        rechnung.Edit();
        rechnung.FieldByName(rdt("KUNDEEMAILPERMISSION"))->SetValue(f.permission);
        rechnung.Post();
        EXPECT_EQ(anschrift.DBEmail->palette().color(QPalette::WindowText) == QColor(Qt::red), f.rot)
            << f.permission.toString().toStdString();
    }
    EXPECT_EQ(anschrift.DBEmail->text(), rdt("huber@example.at"));
    // The loop changed only the permission, so SOLL is still 0 and the number is red. Posting 120
    // must take the red away; which colour replaces it is left open.
    EXPECT_EQ(parameter.DBReNr->palette().color(QPalette::WindowText), QColor(Qt::red));
    rechnung.Edit();
    rechnung.FieldByName(rdt("SOLL"))->SetValue(120.0);
    rechnung.Post();
    EXPECT_NE(parameter.DBReNr->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(parameter.DBReNr->text(), rdt("17"));
}

// Every frame has its one data source SRRechnung and shows its captions.
TEST(RechnungFrames, EachFrameHasItsInvoiceSource)
{
    TFRRechnungsbetrag betrag;
    TFRZinsen zinsen;
    TFRSkonto skonto;
    // findChildren searches the whole widget tree, so equality with a one-element list also rules
    // out a second source nested deeper in a frame.
    for (TFRRechnungBasis* f : std::initializer_list<TFRRechnungBasis*>{&betrag, &zinsen, &skonto})
        EXPECT_EQ(f->findChildren<TZPDataSource*>(), QList<TZPDataSource*>{f->SRRechnung});
    QStringList texte;
    for (QLabel* l : betrag.findChildren<QLabel*>())
        if (!qobject_cast<TZPDBText*>(l)) texte << l->text();
    EXPECT_EQ(texte, (QStringList{rdt("Netto:"), rdt("Ust:"), rdt("Brutto:"), rdt("Rückstand:"),
                                  rdt("Endbetrag:")}));
    EXPECT_EQ(betrag.DBEndbetrag->DataField(), rdt("Endbetrag"));
    EXPECT_EQ(zinsen.DBGesamtbetrag->DataField(), rdt("GESAMTBETRAG"));
    EXPECT_EQ(skonto.DBSkontobetrag->DataField(), rdt("Skontobetrag"));
}

// The dialogs are made by their class names.
TEST(RechnungDialogKlassen, AreRegisteredByClassName)
{
    // Registration comes first because CreateWindowOfClass is given nothing but the class name to
    // find the window by.
    RegisterBillingWindowsClasses();
    for (const char* name : {"TDlgRechnung", "TDlgRechnungAusAngebot", "TMSAuftragVerrechnet"}) {
        std::unique_ptr<QWidget> w(CreateWindowOfClass(rdt(name), nullptr));
        // The assertion ends the test on a null window, before the next line dereferences it.
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->inherits(name)) << name;
    }
}
