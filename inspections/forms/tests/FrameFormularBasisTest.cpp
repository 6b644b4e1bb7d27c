// A form page on the test form: its controls made from the page template, their names taken from the
// design texts, loading through a recording module, zoom, the validators, and the page as a clerk sees
// it at the smallest screen.
#include "inspections/forms/FrameFormularBasis.h"

#include "components/controls/ZPListBox.h"
#include "components/edits/DateEdit.h"
#include "components/edits/PCheck.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ArrayLists.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularBasis.h"
#include "inspections/forms/FormBasisFormular.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/FormularTemplateCheck.h"
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/druck/DruckSeams.h"
#include "reports/druck/FormDruck.h"
#include "reports/dynform/TDMDynForm.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QListWidgetItem>
#include <QPointer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a form page from the test template inside a small window and checks what the page makes
// of it. Window and page share one module, which answers the page's requests from a map and logs
// the names asked for, so a test can check both the values shown and the number of requests. A
// test puts its values into the map first and then shows the window, because showing it starts the
// load. Controls are reached by object name, either as widgets or through their entry in the
// page's control list. The print window test also goes through registrations that outlive a single
// window and takes back those that point at its own objects.
const QString kTestPage = QStringLiteral(":/formulare/Testformular.rptx");

// Gives every named value the module knows and records what the page asked for.
class TDMRecordingFormular : public TDMFormularBasis
{
public:
    using TDMFormularBasis::TDMFormularBasis;
    int GetFormularKind() override { return 1; }
    void OpenData(const QVariant&) override {}
    void AfterStore() override {}
    void SelectRecord(const QVariant&) override {}
    void GetFieldValue(QWidget*, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                       bool& Done, bool& Again) override
    {
        // Value stays as the page passed it when the map has no such name. The name is logged
        // before the two switches are looked at, so the count is 1 on the first request.
        const QString name = DataSetName + QLatin1Char('.') + FieldName;
        asked.append(name);
        if (values.contains(name)) Value = values.value(name);
        // Again is raised on the first request for the name and not on later ones. The count is 2
        // in the second pass, so this module does not ask for a third.
        if (name == againOn && asked.count(name) == 1) Again = true;
        if (doneOn == name) Done = true;
    }
    QVariantMap values;
    QStringList asked;
    // Names that raise Again or Done, written "DataSet.FIELD". Left unset they match nothing,
    // because an asked name contains at least the point.
    QString againOn;
    QString doneOn;
};

class TFOTestFormular : public TFOBasisFormular
{
public:
    explicit TFOTestFormular(QWidget* owner = nullptr)
        : TFOBasisFormular(owner, QStringLiteral("FOTestFormular"))
    {
        // The window and the page must get the same module, otherwise the requests of the page
        // would not show up in the list a test reads from the window.
        module = ::CreateDataModule<TDMRecordingFormular>(this);
        SetDataModule(module);
        page = new TFRFormularBasis(this, kTestPage, QStringLiteral("FRTestSeite"));
        page->SetDataModule(module);
        // The design size of the page is 794 by 1123, so 700 pixels of height cannot show it whole
        // and the scroll box has something to scroll.
        resize(900, 700);
    }
    TDMRecordingFormular* module = nullptr;
    TFRFormularBasis* page = nullptr;
};

// The print window's document source, reduced to the record's module the forms are opened for.
class TFormularDruckSource : public QObject, public ITemplatePrintSource
{
public:
    // The master is kept as a plain pointer and not owned. It has to outlive this source, and the
    // test that creates it deletes it.
    TFormularDruckSource(QObject* owner, QObject* master) : QObject(owner), m_master(master) {}
    void SetVorlage(const QString&) override {}
    TFieldArrayList& GetFieldList() override { return m_fields; }
    void Execute() override {}
    bool TemplateUnusable() const override { return false; }
    bool Stopped() const override { return false; }
    QString GetResult() const override { return QString(); }
    void Finish() override {}
    void SetSource(QObject*) override {}
    QObject* MasterDataModule() const override { return m_master; }
    void SetPdfFormular(const QString&) override {}
    void StartPdfFormular() override {}
    void ShowDocument(const QString&) override {}
    void PrintDocument(const QString&) override {}

private:
    QObject* m_master;
    TFieldArrayList m_fields;
};

class FrameFormular : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The dynamic form classes are registered before the window is made, because the window's
        // constructor already builds the page from its template.
        RegisterDynForms();
        window = std::make_unique<TFOTestFormular>();
    }
    void TearDown() override
    {
        // The window goes before the database fixture is taken down, so that its page and module
        // are not destroyed after the base they were set up on.
        window.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Searches the control list by object name and gives the first match. Null means that the page
    // keeps no entry for that name, which one test expects for the image.
    TZPControlProp* PropOf(const char* name) const
    {
        TZPControlList* list = window->page->ControlList();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Prop(i)->Control->objectName() == QLatin1String(name)) return list->Prop(i);
        return nullptr;
    }
    std::unique_ptr<TFOTestFormular> window;
};

} // namespace

TEST_F(FrameFormular, TemplateControlsAreBoundByTheirDesignText)
{
    // The design text "Objekt.NAME1" becomes data set "Objekt" and field "NAME1". The two
    // PCHeizflaeche boxes share one field, and the last two controls are in the list without any
    // data binding.
    const struct
    {
        const char* control;
        const char* className;
        const char* dataSet;
        const char* field;
    } cases[] = {
        {"LBNummer", "QLabel", "Objekt", "NUMMER"},
        {"EDName", "TZPEdit", "Objekt", "NAME1"},
        {"DEDatum", "TZPDateEdit", "Befund", "DATUM"},
        {"TCZeit", "TZPTimeComboBox", "Befund", "ZEIT"},
        {"CBBrennstoff", "TZPComboBox", "Befund", "BRENNSTOFF"},
        {"LEPruefer", "TZPLookupEdit", "Befund", "PRUEFER"},
        {"PCHeizflaecheJa", "TPCheck", "Emission", "HEIZFLAECHE"},
        {"PCHeizflaecheNein", "TPCheck", "Emission", "HEIZFLAECHE"},
        {"MEBemerkung", "TZPMemo", "Befund", "BEMERKUNG"},
        {"EDError", "QPlainTextEdit", "", ""},
        {"CBFocus", "QCheckBox", "", ""},
    };
    EXPECT_EQ(window->page->DesignSize(), QSize(794, 1123));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        TZPControlProp* prop = PropOf(c.control);
        ASSERT_NE(prop, nullptr);
        // The class name is compared exactly. A qobject_cast would also accept a derived class and
        // so miss a control made as the wrong kind.
        EXPECT_STREQ(prop->Control->metaObject()->className(), c.className);
        EXPECT_EQ(prop->DataSetName, QLatin1String(c.dataSet));
        EXPECT_EQ(prop->FieldName, QLatin1String(c.field));
    }
    EXPECT_EQ(PropOf("Image"), nullptr);
    // The inputs start empty, the label keeps its text until the first load.
    EXPECT_TRUE(window->page->findChild<TZPEdit*>(QStringLiteral("EDName"))->text().isEmpty());
    EXPECT_EQ(window->page->findChild<QLabel*>(QStringLiteral("LBNummer"))->text(),
              QStringLiteral("Objekt.NUMMER"));
    auto* ja = window->page->findChild<TPCheck*>(QStringLiteral("PCHeizflaecheJa"));
    // The yes box stands for "J" in the field. Its partner is checked by "N", as the load test
    // shows.
    EXPECT_EQ(ja->ValueChecked, QStringLiteral("J"));
    EXPECT_EQ(ja->GroupIndex, 10);
}

TEST_F(FrameFormular, DesignTextsWithSeveralPointsAndLongFieldNames)
{
    // The text is split at its first point, so "Emission.TL.CO2" keeps "TL.CO2" as field. A field
    // name is cut after 100 characters, here from 150, and a text without a point gives two empty
    // names.
    const QString longField(150, u'X');
    const struct
    {
        QString text;
        QString dataSet;
        QString field;
    } cases[] = {
        {QStringLiteral("Emission.TL.CO2"), QStringLiteral("Emission"), QStringLiteral("TL.CO2")},
        {QStringLiteral("Objekt.") + longField, QStringLiteral("Objekt"), longField.left(100)},
        {QStringLiteral("ohne Punkt"), QString(), QString()},
    };
    for (const auto& c : cases) {
        TZPEdit edit;
        edit.setText(c.text);
        TZPControlProp prop;
        prop.Control = &edit;
        // The text has to be in the box before this call, which takes the names from it and then
        // empties the box, even when no name was found.
        window->page->AddControlProp(&prop);
        EXPECT_EQ(prop.DataSetName, c.dataSet) << c.text.toStdString();
        EXPECT_EQ(prop.FieldName, c.field) << c.text.toStdString();
        EXPECT_TRUE(edit.text().isEmpty());
    }
}

TEST_F(FrameFormular, LoadGivesEveryControlItsValueAndAgainOneMorePass)
{
    // The map is filled before ShowForm, since the load it starts reads from it.
    window->module->values = {
        {QStringLiteral("Objekt.NUMMER"), QStringLiteral("4711")},
        {QStringLiteral("Objekt.NAME1"), QStringLiteral("Huber")},
        {QStringLiteral("Befund.DATUM"), QDate(2016, 3, 8)},
        {QStringLiteral("Emission.HEIZFLAECHE"), QStringLiteral("N")},
        {QStringLiteral("Befund.BEMERKUNG"), QStringLiteral("Rauchfang versottet")},
    };
    // In the first pass NUMMER is marked done and NAME1 asks for another pass. The second pass
    // then asks for NAME1 again and leaves NUMMER out, which gives the counts 2 and 1 below.
    window->module->againOn = QStringLiteral("Objekt.NAME1");
    window->module->doneOn = QStringLiteral("Objekt.NUMMER");
    window->ShowForm();

    TFRFormularBasis* page = window->page;
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("LBNummer"))->text(), QStringLiteral("4711"));
    EXPECT_EQ(page->findChild<TZPEdit*>(QStringLiteral("EDName"))->text(), QStringLiteral("Huber"));
    EXPECT_EQ(page->findChild<TZPDateEdit*>(QStringLiteral("DEDatum"))->text(), QStringLiteral("08.03.2016"));
    EXPECT_FALSE(page->findChild<TPCheck*>(QStringLiteral("PCHeizflaecheJa"))->isChecked());
    EXPECT_TRUE(page->findChild<TPCheck*>(QStringLiteral("PCHeizflaecheNein"))->isChecked());
    EXPECT_EQ(page->findChild<TZPMemo*>(QStringLiteral("MEBemerkung"))->toPlainText(),
              QStringLiteral("Rauchfang versottet"));
    // The second pass asks again for everything but the value marked done.
    EXPECT_EQ(window->module->asked.count(QStringLiteral("Objekt.NAME1")), 2);
    EXPECT_EQ(window->module->asked.count(QStringLiteral("Objekt.NUMMER")), 1);
    // Filling the boxes during the load must not count as a change by the clerk. The same box set
    // after the load does, and it enables the store button.
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(page->BtnStore->isEnabled());

    page->findChild<TZPEdit*>(QStringLiteral("EDName"))->setText(QStringLiteral("Maier"));
    EXPECT_TRUE(page->Modified());
    EXPECT_TRUE(page->BtnStore->isEnabled());
}

TEST_F(FrameFormular, ZoomAlwaysFromTheDesignBounds)
{
    TFRFormularBasis* page = window->page;
    QWidget* memo = page->findChild<TZPMemo*>(QStringLiteral("MEBemerkung"));
    page->SetZoom(120);
    const QRect direct = memo->geometry();
    const QSize image = page->Image->size();
    page->SetZoom(100);
    page->BtnZoomKlein->click();
    // Integer division drops the fraction: 794 * 80 / 100 is 635 and 1123 * 80 / 100 is 898.
    EXPECT_EQ(page->Image->size(), QSize(794 * 80 / 100, 1123 * 80 / 100));
    // One click leads from 80 to the bounds that SetZoom(120) gave directly, so the steps in
    // between must leave no trace in the geometry.
    page->BtnZoomGross->click();
    EXPECT_EQ(memo->geometry(), direct);
    EXPECT_EQ(page->Image->size(), image);
    // ZP controls stand 2 pixels lower than their box, as the dynamic forms make them.
    EXPECT_EQ(direct, QRect(300 * 120 / 100, 430 * 120 / 100, 400 * 120 / 100, (80 - 2) * 120 / 100));
}

TEST(FrameFormularChecks, YearIntegerAndNumber)
{
    enum Check
    {
        Year,
        Integer,
        Float
    };
    // Years from 1940 to 2100 are valid, both ends included. A number outside stays in the box, a
    // text that is no number is cleared, and an empty box passes as a year and as a number.
    const struct
    {
        Check check;
        const char* text;
        bool ok;
        const char* after;
    } cases[] = {
        {Year, "", true, ""},         {Year, "1939", false, "1939"}, {Year, "1940", true, "1940"},
        {Year, "2100", true, "2100"}, {Year, "2101", false, "2101"}, {Year, "19x", false, ""},
        {Integer, "12", true, "12"},  {Integer, "1,5", false, ""},   {Float, "1,5", true, "1,5"},
        {Float, "abc", false, ""},    {Float, "", true, ""},
    };
    for (const auto& c : cases) {
        TZPEdit edit;
        edit.setText(QString::fromUtf8(c.text));
        const bool ok = c.check == Year      ? TFRFormularBasis::CheckYear(&edit)
                        : c.check == Integer ? TFRFormularBasis::CheckInteger(&edit)
                                             : TFRFormularBasis::CheckFloat(&edit);
        EXPECT_EQ(ok, c.ok) << c.check << " " << c.text;
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.check << " " << c.text;
        // Red marks a year that was refused but left standing, such as "1939". After "19x" the box
        // is empty and there is nothing to colour.
        if (c.check == Year && !c.ok && !edit.text().isEmpty()) {
            EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::red));
        }
    }
}

TEST_F(FrameFormular, PageFillsTheWindowAndScrollsTheFormImage)
{
    window->ShowForm();
    layouttest::Settle();
    TFRFormularBasis* page = window->page;
    EXPECT_EQ(page->geometry(), window->contentsRect());
    // The form image is larger than the window: the scroll box takes the page's rest and scrolls it.
    EXPECT_EQ(page->ScrollBox->width(), page->width());
    // QRect::bottom() is top plus height minus 1, so a box that reaches the lower edge of the page
    // ends at height - 1.
    EXPECT_EQ(page->ScrollBox->geometry().bottom(), page->height() - 1);
    EXPECT_GT(page->ScrollBox->verticalScrollBar()->maximum(), 0);

    window->resize(1000, 650);
    layouttest::Settle();
    EXPECT_EQ(page->geometry(), window->contentsRect());
}

TEST_F(FrameFormular, PrintWindowOpensTheTestFormForItsRecord)
{
    RegisterInspectionFormsClasses();
    RegisterDruckWindows();
    SetConfiguredLand(8);
    QPointer<TFOTestFormular> opened;
    // This comes after the regular registration, so that the form's class name leads to the test
    // window. The lambda refers to a local variable, so the class must be unregistered before the
    // test ends.
    RegisterWindowClass(QStringLiteral("TFOFormularSichtpruefung"), [&opened](QWidget* owner) {
        opened = new TFOTestFormular(owner);
        return opened.data();
    });
    // The record's module: the form takes its transaction and main data set.
    auto* record = ::CreateDataModule<TDMRecordingFormular>(nullptr);
    // A transaction of the record's own, so the form's is seen to be handed over.
    auto* recordTransaction = new TZPTransaction(connection->DB(), record);
    record->SetTransaction(recordTransaction);
    RegisterTemplatePrintSource([record](QObject* owner) { return new TFormularDruckSource(owner, record); });
    auto* druck = qobject_cast<TFODruck*>(CreateWindowOfClass(QStringLiteral("TFODruck"), nullptr));
    ASSERT_NE(druck, nullptr);
    QStringList names;
    for (int i = 0; i < druck->LBFormular->count(); ++i)
        names << druck->LBFormular->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Prüfbericht 2015", "Sichtpruefung", "Feuerbeschau"}));
    // Row 1 is "Sichtpruefung", the entry whose window class was replaced above.
    druck->LBFormular->setCurrentRow(1);
    // The signal stands in for the double click of a mouse, with the current item as its argument.
    emit druck->LBFormular->itemDoubleClicked(druck->LBFormular->currentItem());

    ASSERT_FALSE(opened.isNull());
    EXPECT_TRUE(opened->isVisible());
    // The call is qualified to read the transaction from the base class. Comparing pointers shows
    // that the form works in the record's own transaction and not merely in an equal one.
    EXPECT_EQ(opened->module->TDMFIBVater::Transaction(), recordTransaction);
    EXPECT_EQ(opened->module->MSMaster->DataSet(), record->GetMainDataSet());
    layouttest::Settle();
    EXPECT_EQ(opened->page->geometry(), opened->contentsRect());

    // The windows go first, because the form still uses the transaction and the data set of the
    // record. The record was created without an owner and is deleted by hand.
    delete opened.data();
    delete druck;
    delete record;
    // The registered source holds a pointer to the deleted record, so it is taken back before
    // another test can open a print window.
    RegisterTemplatePrintSource(nullptr);
    UnregisterWindowClass(QStringLiteral("TFOFormularSichtpruefung"));
    SetConfiguredLand(-1);
}

TEST_F(FrameFormular, FitsTheSmallScreenWithAControlInError)
{
    window->ShowForm();
    TZPControlProp* name = PropOf("EDName");
    // The error is set by hand, without a validator, so that the test depends only on how the page
    // shows it. CollectErrors then brings the text into the error box.
    name->ErrorText = QStringLiteral("Der Name fehlt.");
    name->SetError(true);
    window->page->ControlList()->CollectErrors();
    EXPECT_EQ(window->page->EDError->toPlainText(), QStringLiteral("Der Name fehlt."));
    layouttest::Settle();
    const QStringList faults = layouttest::LayoutFaults(window.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    layouttest::SaveScreenshot(window.get(), QStringLiteral("Testformular-Fehler"));
}

TEST(FrameFormularTemplate, ValidAndItsBlankFormReadsBackFromPdf)
{
    // "Heizfläche" contains the letters "fl", which the PDF may hold as one ligature, so this text
    // also tests the normalisation in the helper.
    ExpectValidPageTemplate(
        kTestPage, {QStringLiteral("Prüfbericht (Testformular)"), QStringLiteral("Heizfläche gereinigt")});
}
