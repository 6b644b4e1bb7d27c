// The IBAN and BIC entry frame: its checks against python3-stdnum, the three modes and the bank lookup.
#include "billing/windows/FrameSepa.h"
#include "billing/windows/DatenSepaMandat.h"
#include "billing/windows/tests/SepaFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/BusinessCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// What stdnum says of each text: true or false, in order.
QList<bool> stdnumSays(const char* module, const QStringList& texts)
{
    // The texts are passed as program arguments and the answers come back as one JSON array of
    // booleans, so a single Python run covers the whole list.
    const QString out =
        SepaFixture::runPython(s("import sys,json\nfrom stdnum import %1 as "
                                 "m\nprint(json.dumps([m.is_valid(a) for a in sys.argv[1:]]))")
                                   .arg(s(module)),
                               texts);
    QList<bool> result;
    // Output that is no JSON array gives an empty list here. The callers therefore compare the
    // sizes before they use an index.
    for (const QJsonValue v : QJsonDocument::fromJson(out.toUtf8()).array())
        result << v.toBool();
    return result;
}

// Sends the event straight to the edit, so its leave handling runs even when the window is not
// shown or active. The real focus does not move.
void leave(QWidget* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

// Puts the frame into a bare window and gives it the bank table of the mandate module, from which
// BIC and bank name are looked up. The window owns the frame, so the pointer is valid only until
// the window is reset.
class FrameSepaTest : public SepaFixture
{
public:
    std::unique_ptr<QWidget> window;
    TFRSepa* frame = nullptr;
    std::unique_ptr<TDMSepaMandat> dm;

    void SetUp() override
    {
        SepaFixture::SetUp();
        window = std::make_unique<QWidget>();
        frame = new TFRSepa(window.get());
        window->resize(520, 200);
        dm.reset(CreateDataModule<TDMSepaMandat>());
        dm->SetTransaction(&connection->Transaction());
        frame->SetBankTable(dm->TABanken);
    }
    void TearDown() override
    {
        // The frame uses a table of the module, so the window with the frame goes first.
        window.reset();
        dm.reset();
        SepaFixture::TearDown();
    }
};

TEST_F(FrameSepaTest, TheIbanCheckAgreesWithStdnum)
{
    if (python().isEmpty()) GTEST_SKIP() << "python3 missing";
    // Covers blanks, lower case, wrong check digits, wrong lengths, other countries, an unknown
    // country code and a letter in the account. The expected answers come from stdnum and are not
    // written down here.
    const QStringList ibans = {
        s("AT611904300234573201"),
        s("AT61 1904 3002 3457 3201"),
        s("at611904300234573201"),
        s("AT611904300234573202"),
        s("AT621904300234573201"),
        s("DE89370400440532013000"),
        s("DE89 3704 0044 0532 0130 00"),
        s("DE88370400440532013000"),
        s("CH9300762011623852957"),
        s("NL91ABNA0417164300"),
        s("FR1420041010050500013M02606"),
        s("IT60X0542811101000000123456"),
        s("AT483200000012345864"),
        s("AT052011100000012345"),
        s("AT05201110000001234"),
        s("AT6119043002345732"),
        // check digits that fit, a digit too many or too few for an Austrian account
        s("AT2219043002345732015"),
        s("AT25190430023457320"),
        s("XX611904300234573201"),
        s(""),
        s("AT61"),
        s("1234567890123456"),
        s("AT61190430023457320A"),
    };
    const QList<bool> oracle = stdnumSays("iban", ibans);
    ASSERT_EQ(oracle.size(), ibans.size());
    for (int i = 0; i < ibans.size(); ++i) {
        EXPECT_EQ(CheckIban(ibans[i]), oracle[i]) << ibans[i].toStdString();
        EXPECT_EQ(frame->CheckIban(ibans[i]), oracle[i]) << ibans[i].toStdString();
        // Emptied first because an invalid text leaves the earlier IBAN in place. Without this, a
        // refused text would return the valid IBAN of the round before.
        frame->SetIban(QString());
        frame->SetIban(ibans[i]);
        // A valid text comes back in upper case and without blanks: "at611904300234573201" gives
        // AT611904300234573201.
        EXPECT_EQ(frame->GetIban(), oracle[i] ? ibans[i].toUpper().remove(u' ') : QString())
            << ibans[i].toStdString();
    }
}

TEST_F(FrameSepaTest, TheBicCheckAgreesWithStdnumAndKeepsUpperCase)
{
    if (python().isEmpty()) GTEST_SKIP() << "python3 missing";
    const QStringList bics = {
        s("BKAUATWW"), s("bkauatww"),  s("BKAUATWWXXX"), s("RLNWATWWGTD"),  s("GIBAATWW"), s("ABCD1EFG"),
        s("BKAUATW"),  s("BKAUATWWX"), s("BKAUATWWXX"),  s("BKAUATWWXXXX"), s("BKA1ATWW"), s("BKAUAT1W"),
        s("BKAUATW_"), s("BKAUÄTWW"),  s("DEUTDEFF500"), s("12345678"),
    };
    const QList<bool> oracle = stdnumSays("bic", bics);
    ASSERT_EQ(oracle.size(), bics.size());
    for (int i = 0; i < bics.size(); ++i) {
        EXPECT_EQ(IsValidBic(bics[i]), oracle[i]) << bics[i].toStdString();
        EXPECT_EQ(frame->CheckBic(bics[i]), oracle[i]) << bics[i].toStdString();
        // The mark belongs to the CheckBic call just above, so the order of these lines matters.
        EXPECT_EQ(frame->LBBicCheck->text(), oracle[i] ? s("ok") : s("Fehler")) << bics[i].toStdString();
        // the edit takes at most eleven characters
        if (bics[i].size() > 11) continue;
        // Longer texts are left out because the edit would cut them: BKAUATWWXXXX would become the
        // valid BKAUATWWXXX, while stdnum judged all twelve characters.
        frame->EDBic->setText(bics[i]);
        EXPECT_EQ(frame->GetBic(), oracle[i] ? bics[i].toUpper() : QString()) << bics[i].toStdString();
    }
    // an empty BIC is accepted without a mark
    EXPECT_TRUE(frame->CheckBic(QString()));
    EXPECT_TRUE(frame->LBBicCheck->text().isEmpty());
    // leaving the edit trims and upper-cases
    frame->EDBic->setText(s("  rlnwatww "));
    leave(frame->EDBic);
    EXPECT_EQ(frame->EDBic->text(), s("RLNWATWW"));
    EXPECT_EQ(frame->LBBicCheck->text(), s("ok"));
}

TEST_F(FrameSepaTest, TheCheckShowsOkGreenAndFehlerRedAndClearsWhenEmpty)
{
    struct Case
    {
        const char* iban;
        const char* label;
        QColor color;
        const char* blz;
        const char* konto;
    };
    // In the first IBAN the bank code 19043 follows AT and the check digits 61, and the remaining
    // eleven digits are the account. The empty text comes after the faulty one, so it has to clear
    // a "Fehler" that is really there.
    const Case cases[] = {{"AT611904300234573201", "ok", Qt::darkGreen, "19043", "00234573201"},
                          {"AT611904300234573202", "Fehler", Qt::red, "", ""},
                          {"", "", Qt::darkGreen, "", ""}};
    for (const Case& c : cases) {
        frame->CheckIban(s(c.iban));
        for (QLabel* l : {frame->LBIbanCheck, frame->LBIntCheck}) {
            EXPECT_EQ(l->text(), s(c.label)) << c.iban;
            // An empty label shows no colour, so the colour given in the third case is not
            // compared.
            if (*c.label) EXPECT_EQ(l->palette().color(QPalette::WindowText), c.color) << c.iban;
        }
        EXPECT_EQ(frame->LBBlzIban->text(), s(c.blz));
        EXPECT_EQ(frame->LBKtoNrInt->text(), s(c.konto));
        EXPECT_EQ(frame->EDBlz->text(), s(c.blz));
        // The text is shown as given, even when the check fails, while the bank code and account
        // stay empty.
        EXPECT_EQ(frame->EDIbanInternational->text(), s(c.iban));
    }
}

TEST_F(FrameSepaTest, BankCodeAndAccountBuildTheAustrianIbanAndAForeignIbanSwitchesToInternational)
{
    window->show();
    // The mask takes two letters, turned into upper case, and eighteen digits, which is the form
    // of an Austrian IBAN. One of another form needs the international mode.
    EXPECT_EQ(frame->EDIban->inputMask(), s(">AA99 9999 9999 9999 9999;_"));
    EXPECT_EQ(frame->Modus(), TFRSepa::ModusIban);
    frame->RBBlzKto->click();
    EXPECT_EQ(frame->PAModus->currentIndex(), int(TFRSepa::ModusBlzKto));
    frame->EDBlz->setText(s("20111"));
    frame->EDKtoNr->setText(s("12345"));
    // Leaving the account box is what builds the IBAN from the two numbers.
    leave(frame->EDKtoNr);
    const QString iban = frame->GetIban();
    IbanParts parts;
    ASSERT_TRUE(CheckIban(iban, &parts)) << iban.toStdString();
    EXPECT_EQ(parts.bankCode, s("20111"));
    // The account is filled up with zeros to eleven digits, so 12345 becomes 00000012345.
    EXPECT_EQ(parts.account, s("00000012345"));
    EXPECT_EQ(frame->LBIban->text(), FormatIban(iban, true));

    frame->SetIban(s("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(frame->Modus(), TFRSepa::ModusInternational);
    EXPECT_TRUE(frame->RBInternational->isChecked());
    // GetIban returns the IBAN without blanks, while the edit below shows it in groups of four.
    EXPECT_EQ(frame->GetIban(), s("DE89370400440532013000"));
    EXPECT_EQ(frame->EDIbanInternational->text(), s("DE89 3704 0044 0532 0130 00"));

    // an invalid text shows its check but leaves the IBAN
    frame->SetIban(s("DE88370400440532013000"));
    EXPECT_EQ(frame->LBIntCheck->text(), s("Fehler"));
    EXPECT_EQ(frame->GetIban(), s("DE89370400440532013000"));
}

TEST_F(FrameSepaTest, LeavingAValidIbanTakesItFillsBicAndBankAndFocusesTheBic)
{
    // The bank codes match digits five to nine of the two valid IBANs used below, 19043 and 32000,
    // so each of them finds its own bank.
    exec("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (19043, 'BKAUATWW', 'UniCredit Bank Austria')");
    exec("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (32000, 'RLNWATWW', 'Raiffeisenlandesbank')");
    window->show();
    // The focus changes below only reach the edits as real events while their window is the active
    // one.
    QApplication::setActiveWindow(window.get());
    frame->EDIban->setFocus();
    tasten(frame->EDIban, s("AT611904300234573201"));
    EXPECT_EQ(frame->EDIban->text(), s("AT61 1904 3002 3457 3201"));
    // The focus is sent to the bank box, but the frame takes the valid IBAN and moves the focus on
    // to the BIC, as checked below.
    frame->EDBank->setFocus();
    EXPECT_EQ(frame->GetIban(), s("AT611904300234573201"));
    EXPECT_EQ(frame->EDBic->text(), s("BKAUATWW"));
    EXPECT_EQ(frame->EDBank->text(), s("UniCredit Bank Austria"));
    EXPECT_EQ(QApplication::focusWidget(), frame->EDBic);

    // another bank replaces the BIC; the same bank again keeps a BIC typed meanwhile
    frame->EDBic->setText(s("BKAUATWWXXX"));
    frame->EDIban->setFocus();
    frame->EDIban->selectAll();
    tasten(frame->EDIban, s("AT611904300234573201"));
    frame->EDBank->setFocus();
    EXPECT_EQ(frame->EDBic->text(), s("BKAUATWWXXX"));
    frame->EDIban->setFocus();
    frame->EDIban->selectAll();
    tasten(frame->EDIban, s("AT483200000012345864"));
    frame->EDBank->setFocus();
    EXPECT_EQ(frame->EDBic->text(), s("RLNWATWW"));
    EXPECT_EQ(frame->EDBank->text(), s("Raiffeisenlandesbank"));

    // an invalid IBAN left clears the frame's IBAN
    frame->EDIban->setFocus();
    frame->EDIban->selectAll();
    // One digit short of an Austrian IBAN. The IBAN accepted before must not stay behind, unlike
    // with SetIban, where an invalid text keeps it.
    tasten(frame->EDIban, s("AT48320000001234586"));
    frame->EDBank->setFocus();
    EXPECT_TRUE(frame->GetIban().isEmpty());
}

} // namespace
