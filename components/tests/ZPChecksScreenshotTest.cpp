/*
 * Builds a form with check boxes, radio buttons, a check list and twelve month edits, saves its
 * picture as a PNG and checks colours and texts on it. Most of the controls read one in-memory
 * record through a shared data source. The month edits instead get numbered parts of a single text
 * column through a mask source. The form fills everything in its constructor, and the test then
 * shows it and takes all pixels from one grab, so the saved picture is the one that was checked.
 */
#include "ZPControlTestSupport.h"
#include "platform/core/BuildPaths.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPMaskEdit.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

// The check and radio controls of an appliance window and a row of month edits over one date list.
class ChecksForm : public QWidget
{
public:
    ChecksForm()
    {
        setWindowTitle(QStringLiteral("Kontrollkästchen und Monatsfelder"));
        table.FieldDefs().Add(QStringLiteral("ABGASANLAGE"), data::FieldType::String, 1);
        table.FieldDefs().Add(QStringLiteral("GEBLAESE"), data::FieldType::String, 1);
        table.FieldDefs().Add(QStringLiteral("ZULUFT"), data::FieldType::String, 1);
        table.FieldDefs().Add(QStringLiteral("MAENGEL"), data::FieldType::String, 60);
        table.FieldDefs().Add(QStringLiteral("PLANTAG"), data::FieldType::String, 60);
        table.CreateDataSet();
        // ZULUFT is null so that its mandatory radio buttons stay open. "R;K;lose" checks the
        // items with keys R and K and leaves "lose" for the edit. In the last column each plus
        // sign ends a part: 0105 is part 1, 1502 part 2, part 3 is empty and 2003 is part 4.
        table.AppendRecord({QStringLiteral("J"), QStringLiteral("N"), QVariant(), QStringLiteral("R;K;lose"),
                            QStringLiteral("0105+1502++2003+")});
        source.SetDataSet(&table);

        auto* form = new QFormLayout(this);
        auto add = [&](const char* label, QWidget* w) { form->addRow(QString::fromUtf8(label), w); };

        auto* abgas = new TZPDBCheckBox;
        abgas->setText(QStringLiteral("Abgasanlage geprüft"));
        abgas->SetValueChecked(QStringLiteral("J"));
        abgas->SetValueUnchecked(QStringLiteral("N"));
        abgas->SetDataSource(&source);
        abgas->SetDataField(QStringLiteral("ABGASANLAGE"));
        add("Angehakt:", abgas);
        auto* geblaese = new TZPDBCheckBox;
        geblaese->setText(QStringLiteral("Gebläse vorhanden"));
        geblaese->SetValueChecked(QStringLiteral("J"));
        geblaese->SetValueUnchecked(QStringLiteral("N"));
        geblaese->SetDataSource(&source);
        geblaese->SetDataField(QStringLiteral("GEBLAESE"));
        add("Nicht angehakt:", geblaese);
        mandatoryBox = new TZPCheckBox(QStringLiteral("Kehrung vereinbart"));
        mandatoryBox->SetMandatory(true);
        mandatoryBox->setTristate(true);
        // This box has no field, so it is grayed by hand; the mandatory colour shows in that state
        // only.
        mandatoryBox->setCheckState(Qt::PartiallyChecked);
        add("Pflicht (offen):", mandatoryBox);

        auto* zuluft = new QWidget;
        auto* row = new QHBoxLayout(zuluft);
        row->setContentsMargins(0, 0, 0, 0);
        // The stored value comes first, then the caption.
        const char* values[][2] = {{"J", "ja"}, {"N", "nein"}, {"-", "entfällt"}};
        for (const auto& v : values) {
            auto* b = new TZPDBRadioButton;
            b->setText(QString::fromUtf8(v[1]));
            b->SetAssignedValue(QString::fromUtf8(v[0]));
            b->SetMandatory(true);
            b->SetDataSource(&source);
            b->SetDataField(QStringLiteral("ZULUFT"));
            row->addWidget(b);
            radios << b;
        }
        add("Zuluft (Pflicht):", zuluft);

        auto* maengel = new TZPDBCheckListBox;
        maengel->AddItem(QStringLiteral("Rußablagerung"));
        maengel->AddItem(QStringLiteral("Putztür undicht"));
        maengel->AddItem(QStringLiteral("Kein Zugang"));
        maengel->AddItem(QStringLiteral("Sonstiges"));
        // The keys follow the order of the items. K belongs to the last item, the one that the
        // edit below goes with.
        maengel->SetKeys(
            {QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("Z"), QStringLiteral("K")});
        maengel->setFixedHeight(80);
        auto* sonstiges = new TZPEdit;
        maengel->SetEditControl(sonstiges);
        maengel->SetDataSource(&source);
        maengel->SetDataField(QStringLiteral("MAENGEL"));
        add("Mängel:", maengel);
        add("Sonstiges:", sonstiges);

        auto* months = new QWidget;
        auto* monthRow = new QHBoxLayout(months);
        monthRow->setContentsMargins(0, 0, 0, 0);
        monthRow->setSpacing(2);
        maskSource.SetFieldDelimiter(u'+');
        // Field indexes count from 1 but the list from 0, so monthEdits[3] shows part 4.
        for (int m = 1; m <= 12; ++m) {
            auto* e = new TZPDBIndexEdit;
            // The record holds the bare digits and the mask adds the separators: 0105 is shown as
            // "01.05.".
            e->SetEditMask(QStringLiteral("!99/99/;0; "));
            e->SetFieldIndex(m);
            e->SetMaskSource(&maskSource);
            e->setFixedWidth(50);
            monthRow->addWidget(e);
            monthEdits << e;
        }
        // The twelfth edit is disabled so that the picture also holds the colour of a disabled
        // one.
        monthEdits[11]->setEnabled(false);
        // Bound after all twelve edits are attached, so they are filled together from the column.
        maskSource.SetDataSource(&source);
        maskSource.SetDataField(QStringLiteral("PLANTAG"));
        add("Plantage:", months);
        // Comes last, because the size hint counts only the rows added so far.
        resize(sizeHint());
    }

    data::MemTable table;
    data::DataSource source;
    TZPMaskSource maskSource;
    TZPCheckBox* mandatoryBox = nullptr;
    QList<TZPDBRadioButton*> radios;
    QList<TZPDBIndexEdit*> monthEdits;
};

// Translates a point of w into the form's coordinates, so w must lie inside the form. The point is
// used directly as a pixel position, which holds for a picture with a device pixel ratio of 1.
QColor PixelAt(const QImage& image, const QWidget& form, const QWidget& w, QPoint at)
{
    return image.pixelColor(w.mapTo(&form, at));
}

} // namespace

TEST(ZPChecksScreenshotTest, CheckRadioListAndMonthEdits)
{
    ChecksForm form;
    form.show();
    // The form has to be laid out and on screen before the grab, or the widget positions used for
    // the pixels would not be the final ones.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPixmap shot = form.grab();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // Saving a pixmap doesn't create folders, so the path is made first; mkpath() also succeeds if
    // it exists already.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/zp-checks.png")));

    const QImage image = shot.toImage();
    // The open mandatory box and the radio buttons of the null column show light red.
    EXPECT_EQ(PixelAt(image, form, *form.mandatoryBox, QPoint(form.mandatoryBox->width() - 3, 3)),
              zptest::kLightRed);
    // Three pixels in from the top right corner the point is clear of indicator and caption and
    // shows the background.
    for (const auto* b : form.radios)
        EXPECT_EQ(PixelAt(image, form, *b, QPoint(b->width() - 3, 3)), zptest::kLightRed);
    // The month edits show their parts; the disabled one its own colour.
    EXPECT_EQ(form.monthEdits[0]->EditText(), QStringLiteral("01.05."));
    // The empty third part keeps its place: if it were skipped, 20.03. would stand in the third
    // edit.
    EXPECT_EQ(form.monthEdits[3]->EditText(), QStringLiteral("20.03."));
    EXPECT_EQ(PixelAt(image, form, *form.monthEdits[11], QPoint(form.monthEdits[11]->width() - 5, 9)),
              QColor(244, 247, 252));
}
