// The list frame of read payments: switches, the special filter by a clicked cell and the totals.
#include "interfaces/payments/FrameEdifact.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPMemTab.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "interfaces/payments/tests/PaymentTestSupport.h"
#include "platform/data/Field.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace paymenttest;

namespace {

class PaymentFrame : public ::testing::Test
{
protected:
    // The file is loaded before the frame gets the module, so the frame starts on a filled table.
    // The load is checked with EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    PaymentFrame()
    {
        window.setObjectName(QStringLiteral("Buchungsfenster"));
        window.setWindowTitle(QStringLiteral("Bankdatei"));
        frame = new TFREdifact(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.resize(1300, 700);
        EXPECT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("camt053.xml"))));
        frame->SetDataModule(&module);
        window.show();
        layouttest::Settle();
    }

    // Gives each visible row as name|amount, in view order. A row without a customer keeps the
    // bar, as in "|60,00".
    QStringList names()
    {
        QStringList list;
        for (const auto& row : VisibleRows(module))
            list << row["KundeName"].toString() + u'|' +
                        row["Betrag"].value<Currency>().format(2, Currency::Symbol::None);
        return list;
    }

    // Finds a column by its field name, not its title, and the comparison is case-sensitive. The
    // result is -1 if no column has that field; a column without a field is skipped.
    int column(const char* field)
    {
        for (int c = 0; c < frame->ZPDBGrid1->ColumnCount(); ++c)
            if (const data::Field* f = frame->ZPDBGrid1->ColumnField(c);
                f && f->FieldName() == QLatin1String(field))
                return c;
        return -1;
    }

    // The order of the members matters: they are destroyed from the bottom up, so the window and
    // the frame it owns go before the module the frame shows, and the working year goes last.
    WorkingYear2024 year;
    TDMEdifactXML module;
    QWidget window;
    TFREdifact* frame = nullptr;
};

} // namespace

TEST_F(PaymentFrame, ShowsTheColumnsAndTheTotalsOfTheVisibleRows)
{
    QStringList titles;
    for (const TZPGridColumn& c : frame->ZPDBGrid1->Columns())
        titles << (c.Title.isEmpty() ? c.FieldName : c.Title);
    EXPECT_EQ(titles, (QStringList{"Jahr", "Firma", "RechNr", "Datum", "Betrag", "BetragRech", "Gebucht",
                                   "Fehlertext", "Referenz", "KundeName", "FirmaBLZ", "FirmaKtoNr",
                                   "Nachrichtenreferenz", "Erstellungsdatum", "Referenzdatum"}));
    // The titles read "Fehlertext" and "FirmaBLZ", but the fields behind them are spelled
    // "FehlerText" and "FirmaBlz", and column() needs the field's spelling.
    EXPECT_NE(column("FehlerText"), -1);
    EXPECT_NE(column("FirmaBlz"), -1);
    EXPECT_EQ(frame->ZPDBGrid1->LayoutSection(), "Grids\\EDIFACT");
    EXPECT_EQ(frame->ZPDBGrid1->toolTip(), "Doppelklick auf Zelle, um Spezialfilter einzuschalten !");
    EXPECT_EQ(frame->ZPDBGrid1->DataSet(), module.MemTab);
    EXPECT_EQ(frame->CBUeberw->text(), "Übeweisungen");
    // Transfers are off at the start, so three of the five rows count: 120,00 + 180,00 + 60,00 =
    // 360,00.
    EXPECT_EQ(frame->LblAnzahl->text(), "3");
    EXPECT_EQ(frame->LblSumme->text(), "360,00");
    EXPECT_EQ(layouttest::LayoutFaults(&window), QStringList());
}

TEST_F(PaymentFrame, SwitchCombinations)
{
    struct Case
    {
        bool gebucht, nichtGebucht, fehlerhaft, keineFehler, ueberweisungen;
        const char* anzahl;
        const char* summe;
    };
    // The two transfers sum to -70,00, hence 360,00 - 70,00 = 290,00 with everything on. They go
    // with the erroneous rows: without those, 120,00 + 180,00 = 300,00 remains; without the
    // correct ones, 60,00 - 70,00 = -10,00. No row is booked yet, so switching off the rows not
    // booked leaves none.
    const Case cases[] = {
        {true, true, true, true, false, "3", "360,00"}, {true, true, true, true, true, "5", "290,00"},
        {true, true, false, true, true, "2", "300,00"}, {true, true, true, false, true, "3", "-10,00"},
        {true, true, true, false, false, "1", "60,00"}, {true, false, true, true, true, "0", "0,00"},
        {false, true, true, true, true, "5", "290,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        frame->CBB1->setChecked(c.gebucht);
        frame->CBB2->setChecked(c.nichtGebucht);
        frame->CBF1->setChecked(c.fehlerhaft);
        frame->CBF2->setChecked(c.keineFehler);
        frame->CBUeberw->setChecked(c.ueberweisungen);
        // setChecked() does not emit clicked(), but click() does. The first click flips the switch
        // and the second flips it back, so the totals are read after real clicks and in the state
        // the case asks for.
        frame->CBUeberw->click();
        frame->CBUeberw->click();
        EXPECT_EQ(frame->LblAnzahl->text(), c.anzahl);
        EXPECT_EQ(frame->LblSumme->text(), c.summe);
        EXPECT_EQ(int(VisibleRows(module).size()), QString::fromLatin1(c.anzahl).toInt());
    }
}

TEST_F(PaymentFrame, BookedRowsHideWhenGebuchtIsUnchecked)
{
    // Marks the first row, 120,00, as booked. Hiding the booked rows then leaves 180,00 and 60,00.
    module.MemTab->First();
    module.MemTab->Edit();
    module.MemTab->FieldByName(QStringLiteral("Gebucht"))->SetValue(true);
    module.MemTab->Post();
    frame->CBB1->click();
    EXPECT_FALSE(frame->CBB1->isChecked());
    EXPECT_EQ(frame->LblAnzahl->text(), "2");
    EXPECT_EQ(names(), (QStringList{"Franz Huber|180,00", "|60,00"}));
}

TEST_F(PaymentFrame, SpecialFilterByAClickedCellAndOff)
{
    const int kunde = column("KundeName");
    ASSERT_GE(kunde, 0);
    // Without "Spezialfilter ein" a click chooses nothing.
    frame->ZPDBGrid1CellClick(kunde);
    EXPECT_EQ(frame->FilterColumn(), -1);
    EXPECT_EQ(frame->LblAnzahl->text(), "3");

    frame->EDFilter->click();
    module.MemTab->First();
    // The click handler is given only a column, so the value to filter by comes from the current
    // record. The table must stand on the wanted row before the click.
    ASSERT_TRUE(module.MemTab->Locate(QStringLiteral("KundeName"), QStringLiteral("Franz Huber")));
    frame->ZPDBGrid1CellClick(kunde);
    EXPECT_EQ(frame->FilterColumn(), kunde);
    EXPECT_EQ(frame->LblFilter->text(), "Filterung auf KundeName=Franz Huber");
    EXPECT_EQ(names(), QStringList{"Franz Huber|180,00"});
    EXPECT_EQ(frame->LblAnzahl->text(), "1");
    EXPECT_EQ(frame->LblSumme->text(), "180,00");
    // A second click keeps the chosen column; the switches still apply with the special filter.
    frame->ZPDBGrid1CellClick(column("Betrag"));
    EXPECT_EQ(frame->FilterColumn(), kunde);
    // The row of Franz Huber has no error, so hiding the correct rows empties the list although
    // the special filter still matches. The next click brings it back.
    frame->CBF2->click();
    EXPECT_EQ(frame->LblAnzahl->text(), "0");
    frame->CBF2->click();

    frame->EDFilter->click();
    EXPECT_EQ(frame->FilterColumn(), -1);
    EXPECT_EQ(frame->LblFilter->text(), "");
    EXPECT_EQ(frame->LblAnzahl->text(), "3");
    EXPECT_EQ(module.SpecialField(), "");
}

// The grid's layout is the user's, under "Ruvexa\Grids\EDIFACT": kept when the frame goes and read by
// the next one.
TEST_F(PaymentFrame, TheGridLayoutIsKeptUnderGridsEdifact)
{
    const int referenz = column("Referenz");
    frame->ZPDBGrid1->setColumnWidth(referenz, 321);
    // A deleted child leaves its parent's list of children, so the window will not delete it a
    // second time. The layout has to be in the storage once the frame is gone; the new frame below
    // becomes the window's child again.
    delete frame;
    TZPAppStorage storage;
    storage.SetRoot(QStringLiteral("Ruvexa"));
    EXPECT_TRUE(storage.ValueStored(QStringLiteral("Grids\\EDIFACT"), QStringLiteral("Count")));
    frame = new TFREdifact(&window);
    frame->SetDataModule(&module);
    EXPECT_EQ(frame->ZPDBGrid1->columnWidth(column("Referenz")), 321);
}
