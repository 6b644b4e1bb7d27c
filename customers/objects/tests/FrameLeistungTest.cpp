// The service frames on memory rows: the colour options, the month shift buttons, the drag hint, the
// employee letter check, the recipient colour and the binding of party, flue and appliance lists.
#include "customers/objects/EingabeLeistung.h"
#include "customers/objects/FrameLeistung.h"
#include "customers/objects/LeistungsZeile.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Gives each named column the same width of 60 characters. It only extends the definitions, so it
// has to run before CreateDataSet.
void addStrings(data::MemTable& table, std::initializer_list<const char*> names)
{
    for (const char* name : names) table.FieldDefs().Add(QString::fromLatin1(name), data::FieldType::String, 60);
}

// Supplies one service row and two employees without a database. The frames get pointers to these
// tables, and since each test has a fresh fixture, edits to the row do not reach the next test.
class FrameLeistungTest : public ::testing::Test
{
public:
    data::MemTable leistung;
    data::MemTable mitarbeiter;

    void SetUp() override
    {
        addStrings(leistung, {"KEHRUNG", "KEHRUNGPLAN", "MITARBEITER", "KEHRTAG", "KUNDE", "TARIF", "BEZEICHNUNG"});
        leistung.FieldDefs().Add(QStringLiteral("ABRMONAT"), data::FieldType::Integer);
        leistung.CreateDataSet();
        // The values follow the order in which the columns were defined, with ABRMONAT last. The
        // different codes at both ends, "T" and "O" or "T" and "2", make a rotation visible in
        // either direction.
        leistung.AppendRecord({QStringLiteral("TFFFFFFFFFFO"), QStringLiteral("TFFFFFFFFFF2"), QString(12, u' '), QString(),
                               QStringLiteral("K1"), QStringLiteral("T1"), QStringLiteral("Fang"), 0});
        addStrings(mitarbeiter, {"BEZEICHNUNG"});
        mitarbeiter.CreateDataSet();
        mitarbeiter.AppendRecord({QStringLiteral("B")});
        mitarbeiter.AppendRecord({QStringLiteral("Xa")});
    }
};

TEST_F(FrameLeistungTest, ColourOptionsSetTheRowAndTheButtonsRotateBothSchedules)
{
    TFRLeistung frame;
    frame.BindSources(&leistung, nullptr, nullptr, nullptr, &mitarbeiter);
    // Options arrive as decimal text with red in the lowest byte: 255 is 0x0000FF and gives pure
    // red.
    frame.OptionChanged(3, QStringLiteral("255"));
    EXPECT_EQ(frame.DBSchema->ColorSoll(), QColor(0xFF, 0, 0));
    // 16711680 is 0xFF0000, which is blue in this byte order.
    frame.OptionChanged(256, QStringLiteral("16711680"));
    EXPECT_EQ(frame.DBSchema->ColorNichtAbgerechnet(), QColor(0, 0, 0xFF));
    // Text that is not a number is ignored and the former colour stays.
    frame.OptionChanged(3, QStringLiteral("kein Wert"));
    EXPECT_EQ(frame.DBSchema->ColorSoll(), QColor(0xFF, 0, 0));

    // Shifting right moves December's code round to January, so nothing is lost: "TFFFFFFFFFFO"
    // becomes "OTFFFFFFFFFF".
    frame.SBRight->click();
    EXPECT_EQ(NamedText(leistung, "KEHRUNG"), s("OTFFFFFFFFFF"));
    EXPECT_EQ(NamedText(leistung, "KEHRUNGPLAN"), s("2TFFFFFFFFFF"));
    // The first click left undoes the shift to the right, and the second one carries January's
    // code round to December.
    frame.SBLeft->click();
    frame.SBLeft->click();
    EXPECT_EQ(NamedText(leistung, "KEHRUNG"), s("FFFFFFFFFFOT"));
    EXPECT_EQ(NamedText(leistung, "KEHRUNGPLAN"), s("FFFFFFFFFF2T"));
}

TEST_F(FrameLeistungTest, TheDragHintShowsUntilTheRelease)
{
    TFRLeistung frame;
    frame.BindSources(&leistung, nullptr, nullptr, nullptr, &mitarbeiter);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The press starts in the lower half of May: MonthLeft(9, 5) is 81, so x is 90.
    const QPoint start(TLeistungsZeile::MonthLeft(9, 5) + 9, 20);
    QTest::mousePress(frame.DBSchema, Qt::LeftButton, {}, start);
    // An upward distance of 45 pixels selects the code "O". The pointer is then at y = -25,
    // outside the row, and the drag still has to go on.
    QTest::mouseMove(frame.DBSchema, start - QPoint(0, 45));
    EXPECT_TRUE(frame.LblHint->isVisible());
    EXPECT_EQ(frame.LblHint->text(), s("Keine Leistung, Objektgebühr verrechnen"));
    QTest::mouseRelease(frame.DBSchema, Qt::LeftButton, {}, start - QPoint(0, 45));
    EXPECT_FALSE(frame.LblHint->isVisible());
    // Only May, the fifth character, changes; the "T" and "O" at the ends come from the fixture's
    // row.
    EXPECT_EQ(NamedText(leistung, "KEHRUNG"), s("TFFFOFFFFFFO"));
}

TEST_F(FrameLeistungTest, AnEmployeeLetterMustNameAnEmployeeAndTakesItsStoredSpelling)
{
    struct Case
    {
        const char* typed;
        bool accept;
        const char* result;
    };
    TFRLeistung frame;
    frame.BindSources(&leistung, nullptr, nullptr, nullptr, &mitarbeiter);
    // The comparison ignores case and hands back the spelling of the list, so "xA" becomes "Xa". A
    // blank is accepted although no employee has it, and a refused letter comes back unchanged.
    for (const Case& c : {Case{"b", true, "B"}, Case{"B", true, "B"}, Case{"z", false, "z"}, Case{" ", true, " "},
                          Case{"xA", true, "Xa"}}) {
        QString letter = QString::fromLatin1(c.typed);
        bool accept = false;
        // The letter goes in and out by reference, and accept starts as false, so a true result
        // must have been set by the handler.
        frame.DBSchemaInputMitarbeiter(letter, accept);
        EXPECT_EQ(accept, c.accept) << c.typed;
        EXPECT_EQ(letter, QString::fromLatin1(c.result)) << c.typed;
    }
    // Without an employee list every letter is taken as typed.
    TFRLeistung ohneListe;
    QString letter = QStringLiteral("q");
    bool accept = false;
    ohneListe.DBSchemaInputMitarbeiter(letter, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(letter, s("q"));

    // Through the row's right click the stored spelling lands in the month.
    SetKennBuchstInput([](QWidget*, const QPoint&, QString& typed) {
        typed = QStringLiteral("b");
        return true;
    });
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The y of 5 lies in the upper half and x = 27 in February, so the letter must land at the
    // second of the twelve positions.
    QTest::mouseClick(frame.DBSchema, Qt::RightButton, {}, QPoint(TLeistungsZeile::MonthLeft(9, 2) + 9, 5));
    // The replaced input is shared by all rows in the program and would otherwise still answer in
    // later tests.
    SetKennBuchstInput(nullptr);
    EXPECT_EQ(NamedText(leistung, "MITARBEITER"), s(" B          "));
}

TEST_F(FrameLeistungTest, TheRecipientBoxIsMintGreenForAnotherCustomerThanTheProperties)
{
    data::MemTable objekt;
    addStrings(objekt, {"KUNDE"});
    objekt.CreateDataSet();
    objekt.AppendRecord({QStringLiteral("K1")});
    data::MemTable kunden;
    addStrings(kunden, {"NUMMER"});
    kunden.CreateDataSet();
    kunden.AppendRecord({QStringLiteral("K2")});

    TFRLeistungDetail frame;
    frame.SRLeistung->SetDataSet(&leistung);
    frame.SRObjekt->SetDataSet(&objekt);
    frame.SRKundenliste->SetDataSet(&kunden);
    // Called once by hand for the starting state. The colour changes further down come from
    // writing the field alone.
    frame.KundeChanged();
    EXPECT_EQ(frame.EDKunde->Color(), QColor(Qt::white));
    // The row stays in Edit from here on, which also lets the replaced customer choice below write
    // into it.
    leistung.Edit();
    SetNamed(leistung, "KUNDE", QStringLiteral("K9"));
    EXPECT_EQ(frame.EDKunde->Color(), QColor(0xC0, 0xDC, 0xC0));
    SetNamed(leistung, "KUNDE", QStringLiteral("K1"));
    EXPECT_EQ(frame.EDKunde->Color(), QColor(Qt::white));

    QString caption;
    // Takes the place of the customer list window: it notes the caption and copies the from field
    // of the list row into the to field of the service, as a user's choice would. For the test
    // that puts K2 into KUNDE.
    SetKundeAuswahl([&](const QString& text, data::DataSource* write, data::DataSource* list, const QString& from,
                        const QString& to) {
        caption = text;
        write->DataSet()->FieldByName(to)->SetValue(list->DataSet()->FieldByName(from)->Value());
        return true;
    });
    frame.DBLocate->click();
    SetKundeAuswahl(nullptr);
    EXPECT_EQ(caption, s("Wählen Sie den Kunden (Rechnungsempfänger) aus der Liste aus"));
    EXPECT_EQ(NamedText(leistung, "KUNDE"), s("K2"));
    // K2 differs from the property's customer K1, so a choice from the list colours the box just
    // as typing does.
    EXPECT_EQ(frame.EDKunde->Color(), QColor(0xC0, 0xDC, 0xC0));

    // Options reach the inner frame.
    frame.OptionChanged(4, QStringLiteral("65280"));
    // 65280 is 0x00FF00, green in either byte order; option 4 belongs to the sweep colour.
    EXPECT_EQ(frame.FRLeistung->DBSchema->ColorKehr(), QColor(0, 0xFF, 0));
}

TEST_F(FrameLeistungTest, PartyFlueAndApplianceListsAreBoundOnlyForAPropertyInputModule)
{
    data::MemTable parteien, faenge, feuer;
    QObject eingabeModul, anderesModul;
    // The source decides by the module's address which one it knows. On false the frame must leave
    // its lists unbound, on true it takes over the pointers filled in here.
    SetLeistungAnlageQuelle([&](QObject* module, TLeistungAnlageListen& listen) {
        if (module != &eingabeModul) return false;
        listen.Partei = &parteien;
        listen.Fang = &faenge;
        listen.Feuer = &feuer;
        listen.Mitarbeiter = &mitarbeiter;
        return true;
    });
    TFRLeistungAnlage frame;
    // The unknown module goes first, while the frame is still unbound, so the null check cannot be
    // met by leftovers of an earlier binding.
    frame.SetDataModule(&anderesModul);
    EXPECT_EQ(frame.SRPartei->DataSet(), nullptr);
    frame.SetDataModule(&eingabeModul);
    EXPECT_EQ(frame.SRPartei->DataSet(), &parteien);
    EXPECT_EQ(frame.SRFang->DataSet(), &faenge);
    EXPECT_EQ(frame.SRFeuer->DataSet(), &feuer);
    EXPECT_EQ(frame.SRMitarbeiter->DataSet(), &mitarbeiter);
    // The source refers to local tables and must be removed before they go out of scope.
    SetLeistungAnlageQuelle(nullptr);
}

TEST_F(FrameLeistungTest, TheDetailWindowSwitchesItsSourcesWithItsVisibility)
{
    TEINLeistung window;
    EXPECT_EQ(window.BtnOK->text(), s("Fenster schließen"));
    // The window holds a detail frame which in turn holds the inner schedule frame. Each has its
    // own data source, so both are given the row.
    window.FRLeistung->SRLeistung->SetDataSet(&leistung);
    window.FRLeistung->FRLeistung->SRLeistung->SetDataSet(&leistung);
    // Switched off by hand so that the check after show proves the window itself turned it on.
    window.FRLeistung->SRLeistung->SetActive(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.FRLeistung->SRLeistung->Active());
    EXPECT_TRUE(window.FRLeistung->FRLeistung->SRLeistung->Active());
    window.BtnOK->click();
    EXPECT_FALSE(window.isVisible());
    // Closing must switch the source off again, so a hidden window no longer follows the row.
    EXPECT_FALSE(window.FRLeistung->SRLeistung->Active());
}

} // namespace
