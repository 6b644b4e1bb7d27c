/*
 * Puts the module's edit, memo, list and file controls on one form, saves a picture of it as
 * zp-controls.png and checks a few colours in that picture. The form fills a one-record memory
 * table first and then binds the data-aware controls to it through one data source. Four mandatory
 * controls stay empty and are kept as members, because the test reads a background pixel of each
 * and expects light red. The other controls appear in the picture without a colour check.
 */
#include "ZPControlTestSupport.h"
#include "platform/core/BuildPaths.h"

#include "components/controls/ZPListBox.h"
#include "components/controls/ZPValueListEditor.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/edits/ZPFilenameEdit.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"

#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

// Every control of the module on one form, bound to a record where they are data-aware.
class ControlsForm : public QWidget
{
public:
    ControlsForm()
    {
        setWindowTitle(QStringLiteral("ZP-Steuerelemente"));
        table.FieldDefs().Add(QStringLiteral("ORT"), data::FieldType::String, 30);
        table.FieldDefs().Add(QStringLiteral("PREIS"), data::FieldType::Currency);
        table.FieldDefs().Add(QStringLiteral("CENT"), data::FieldType::Integer);
        table.FieldDefs().Add(QStringLiteral("NOTIZ"), data::FieldType::Memo);
        // Holds two named entries in one memo, each written as name, colon, tab, text and CR LF.
        // The farbe edit is set to FARBE and the mangel memo to MANGEL of this same field, so the
        // record text below must keep both names.
        table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        table.CreateDataSet();
        table.AppendRecord({QStringLiteral("Sankt Pölten"), 1234.5, 1250,
                            QStringLiteral("Rauchfang gereinigt,\r\nPutztür schließt nicht."),
                            QStringLiteral("FARBE:\tgrün\r\nMANGEL:\tRuß im Verbindungsstück\r\n")});
        source.SetDataSet(&table);

        auto* form = new QFormLayout(this);
        // Adding a row makes the form the parent of the control, so the bare new calls below need
        // no delete. The labels are narrow literals with umlauts, hence fromUtf8.
        auto add = [&](const char* label, QWidget* w) { form->addRow(QString::fromUtf8(label), w); };

        auto* name = new TZPEdit;
        name->setText(QStringLiteral("Müller"));
        add("Name:", name);
        // Stays without text, since an empty mandatory control is what the test expects in light
        // red. The same holds for gemeinde, bemerkung and ziel.
        vorname = new TZPEdit;
        vorname->SetMandatory(true);
        add("Vorname (Pflicht):", vorname);
        auto* betrag = new TZPFloatEdit;
        betrag->SetDisplayMode(TDisplayMode::dmCurrency);
        betrag->SetValue(1234.5);
        add("Betrag:", betrag);
        auto* laenge = new TZPFloatEdit;
        laenge->SetDisplayMode(TDisplayMode::dmUserDefined);
        laenge->SetAttachString(QStringLiteral(" m"));
        laenge->SetValue(3.25);
        add("Länge:", laenge);
        auto* rabatt = new TZPFloatEdit;
        rabatt->SetDisplayMode(TDisplayMode::dmPercent);
        rabatt->SetValue(2.5);
        add("Rabatt:", rabatt);
        auto* zahl = new TZPCurrencyEdit;
        zahl->setText(QStringLiteral("99,90"));
        add("Zahlbetrag:", zahl);
        auto* ort = new TZPDBEdit;
        ort->SetDataSource(&source);
        ort->SetDataField(QStringLiteral("ORT"));
        add("Ort (Datenfeld):", ort);
        auto* preis = new TZPDBCurrencyEdit;
        preis->SetDataSource(&source);
        preis->SetDataField(QStringLiteral("PREIS"));
        add("Preis (Datenfeld):", preis);
        auto* cent = new TZPDBFloatEdit;
        cent->SetDataSource(&source);
        cent->SetDataField(QStringLiteral("CENT"));
        add("Gebühr (in Cent):", cent);
        auto* farbe = new TZPSFEdit;
        farbe->SetDataSource(&source);
        farbe->SetDataField(QStringLiteral("STRINGFELD"));
        farbe->SetStringFieldName(QStringLiteral("FARBE"));
        add("Farbe (STRINGFELD):", farbe);
        gemeinde = new TZPButtonBox;
        gemeinde->SetMandatory(true);
        add("Gemeinde (Pflicht):", gemeinde);
        bemerkung = new TZPMemo;
        bemerkung->SetMandatory(true);
        bemerkung->setFixedHeight(44);
        add("Bemerkung (Pflicht):", bemerkung);
        auto* notiz = new TZPDBMemo;
        notiz->SetDataSource(&source);
        notiz->SetDataField(QStringLiteral("NOTIZ"));
        notiz->setFixedHeight(44);
        add("Notiz (Datenfeld):", notiz);
        auto* mangel = new TZPSFMemo;
        mangel->SetDataSource(&source);
        mangel->SetDataField(QStringLiteral("STRINGFELD"));
        mangel->SetStringFieldName(QStringLiteral("MANGEL"));
        mangel->setFixedHeight(44);
        add("Mangel (STRINGFELD):", mangel);
        auto* berichte = new TZPListBox;
        berichte->addItems({QStringLiteral("Rechnung"), QStringLiteral("Mahnung"),
                            QStringLiteral("Überweisung"), QStringLiteral("Jahresübersicht")});
        berichte->SetItemIndex(2);
        berichte->setFixedHeight(76);
        add("Berichte:", berichte);
        auto* skript = new TZPFilenameEdit;
        skript->SetFilter(QStringLiteral("SQL-Skript (*.sql)|*.sql"));
        skript->SetFileName(QStringLiteral("/daten/skripte/update_3.8.0.sql"));
        add("SQL-Skript:", skript);
        ziel = new TZPDirectoryEdit;
        ziel->SetDialogText(QStringLiteral("Geben Sie hier den Zielordner (USB-Laufwerk) an:"));
        ziel->SetMandatory(true);
        add("Zielordner (Pflicht):", ziel);
        auto* werte = new TZPValueListEditor;
        werte->SetStrings({QStringLiteral("Server=buero"), QStringLiteral("Rolle=ROLLE_MEISTER")});
        werte->setFixedHeight(84);
        add("Einstellungen:", werte);
        // The height comes from the layout, so this has to follow the last row; called earlier, it
        // would not count the rows added later.
        resize(460, sizeHint().height());
    }

    data::MemTable table;
    data::DataSource source;
    TZPEdit* vorname = nullptr;
    TZPButtonBox* gemeinde = nullptr;
    TZPMemo* bemerkung = nullptr;
    TZPDirectoryEdit* ziel = nullptr;
};

// Reads the colour of area 6 pixels from its right edge at half height, where an empty field shows
// plain background. A field 200 wide and 24 high is read at (194, 12), then mapped into the form,
// so area must lie inside form. Form coordinates equal picture pixels at a device pixel ratio of
// 1.
QColor PixelIn(const QImage& image, const QWidget& form, const QWidget& area)
{
    return image.pixelColor(area.mapTo(&form, QPoint(area.width() - 6, area.height() / 2)));
}

} // namespace

TEST(ZPControlsScreenshotTest, EveryControlOnOneForm)
{
    ControlsForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPixmap shot = form.grab();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // Also succeeds when the folder is already there, so a repeated run simply replaces the
    // picture.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/zp-controls.png")));

    // The mandatory fields show light red in the picture, the filled ones do not.
    const QImage image = shot.toImage();
    EXPECT_EQ(PixelIn(image, form, *form.vorname), zptest::kLightRed);
    // The inner edit is measured, not the whole box, so that the pixel cannot fall on a button.
    // For the memo it is the viewport, which excludes frame and scroll bars.
    EXPECT_EQ(PixelIn(image, form, *form.gemeinde->InnerEdit()), zptest::kLightRed);
    EXPECT_EQ(PixelIn(image, form, *form.bemerkung->viewport()), zptest::kLightRed);
    EXPECT_EQ(PixelIn(image, form, *form.ziel->InnerEdit()), zptest::kLightRed);
}
