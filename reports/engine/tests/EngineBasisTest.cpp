/*
 * Tests the engine base class through a TestEngine owned by a small catalogue, with a module bound
 * to its connector where one is needed. They cover how templates read and set variables, how
 * bracketed expressions are expanded, how a printer is chosen, and what happens after printing.
 * Selection, option values, the chosen printer and the printer list are shared by the process, so
 * the fixture clears them around the tests. The last test runs a real template through the report
 * kit with the engine's events bound.
 */
#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/Report.h"
#include "reports/engine/tests/EngineTestSupport.h"
#include "shell/windows/FormProgressBar.h"
#include "shell/wizards/ReportSelection.h"

#include <QBuffer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class TestCatalogue : public QObject, public IReportCatalogue
{
public:
    int wizardEnabled = 0;
    QList<QByteArray> printouts;
    void EnableWizard() override { ++wizardEnabled; }
    // Takes a copy of the bytes at the moment of the call, so later changes to the engine's
    // PreparedReport do not alter what was stored.
    void StorePrintout(TDMREPEngineBasis* engine) override { printouts << engine->PreparedReport; }
};

// Counts the calls that reach a module through the engine's connector; a test must bind it first.
class TestModule : public QObject, public IReportModuleBasis
{
public:
    int printed = 0;
    int afterPrint = 0;
    void SetPrinted() override { ++printed; }
    void AfterPrint() override { ++afterPrint; }
};

class EngineBasis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReportSelection();
        ReportOptionValues().clear();
        // -1 means that no printer has been chosen yet.
        ChosenPrinterIndex() = -1;
        // The catalogue is passed as owner because the engine finds it that way; with a null owner
        // SelectPrinter chooses nothing.
        engine = TDMREPEngineBasis::Create<TestEngine>(&catalogue);
    }
    void TearDown() override
    {
        ReportOptionValues().clear();
        ClearReportSelection();
        // PrinterChoice installs a list of its own, which would otherwise stay in force for later
        // tests.
        ResetReportPrinterList();
    }

    TestCatalogue catalogue;
    TestEngine* engine = nullptr;
};

// Names are matched without regard to case. An unknown name with the opt_ or ausw_ prefix gives an
// empty value, while a name without a prefix leaves the caller's value alone.
TEST_F(EngineBasis, VariableLookup)
{
    engine->OffsetX = 7;
    engine->OffsetY = -3;
    // The option X is set to 99 on purpose: opt_x must still give OffsetX, which is 7.
    ReportOptionValues() = {{s("X"), s("99")}, {s("Logo"), s("J")}, {s("logo"), s("N")}};
    // Templates see 1 and 2 swapped, so a stored 1 is read as 2.
    ReportSelection().Termintyp = 1;
    ReportSelection().Jahr = 2024;
    const QVariant untouched(s("keep"));
    struct Case
    {
        const char* name;
        QVariant expected;
    } cases[] = {
        {"opt_x", 7},          {"OPT_X", 7},
        {"Opt_y", -3},         {"opt_LOGO", s("J")}, // the first of a name wins
        {"opt_Fehlt", {}},     {"ausw_termintyp", 2},
        {"AUSW_Jahr", 2024},   {"ausw_abrjahr", 2024},
        {"ausw_gibtsnicht", {}}, {"ausw_sammelnr", {}},
        {"ausw_formularauswahl", s("N")}, {"anderer_name", untouched},
        {"optx", untouched},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a value left by the one before cannot pass for a result.
        QVariant value = untouched;
        engine->GetVariableValue(s(c.name), value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST_F(EngineBasis, SelectionValuesFromTemplates)
{
    ReportSelection().Termintyp = 1;
    // 3 has no counterpart in the swap of 1 and 2, so the stored value stays 1.
    engine->SetSelectionValue(s("ausw_termintyp"), 3);
    EXPECT_EQ(ReportSelection().Termintyp, 1);
    // The swap works in this direction too: a template's 1 is stored as 2.
    engine->SetSelectionValue(s("AUSW_TERMINTYP"), 1);
    EXPECT_EQ(ReportSelection().Termintyp, 2);
    // ausw_abrjahr and ausw_jahr reach the same year, so what is written through one is read
    // through the other.
    engine->SetSelectionValue(s("ausw_abrjahr"), s("2023"));
    QVariant jahr;
    engine->GetVariableValue(s("ausw_jahr"), jahr);
    EXPECT_EQ(jahr, 2023);
    engine->SetSelectionValue(s("ausw_sammelnr"), 5); // not settable
    EXPECT_TRUE(ReportSelection().SammelNr.isNull());
    engine->SetSelectionValue(s("titel"), s("x")); // no prefix
    EXPECT_TRUE(ReportSelection().Titel.isEmpty());
}

TEST_F(EngineBasis, Expansion)
{
    QStringList seen;
    // Logs each expression it is given, brackets included, so the tests can check the order and
    // number of evaluations as well as the text.
    engine->evaluator = [&](const QVariant& v) -> QVariant {
        const QString e = v.toString();
        seen << e;
        if (e == u"[fehler]") throw std::runtime_error("unbekannter Name");
        if (e == u"[null]") return QVariant();
        if (e == u"[selbst]") return e; // expands to itself
        // Drops the outer brackets and converts the rest to upper case. [a[b]c] becomes A[B]C,
        // whose [B] is expanded in turn, giving ABC.
        return e.mid(1, e.size() - 2).toUpper();
    };
    // An expression that throws keeps its text, one that gives Null vanishes, and an unclosed
    // bracket is never evaluated.
    struct Case
    {
        const char* text;
        const char* expected;
        QStringList evaluated;
    } cases[] = {
        {"a[x]b[y]c", "aXbYc", {s("[x]"), s("[y]")}},
        {"[a[b]c]!", "ABC!", {s("[a[b]c]"), s("[B]")}}, // a nested bracket goes as a whole
        {"ohne", "ohne", {}},
        {"offen [x", "offen [x", {}},
        {"v[fehler]w", "v[fehler]w", {s("[fehler]")}},
        {"n[null]n", "nn", {s("[null]")}},
    };
    for (const Case& c : cases) {
        seen.clear();
        EXPECT_EQ(engine->ExpandExpressions(s(c.text)), s(c.expected)) << c.text;
        EXPECT_EQ(seen, c.evaluated) << c.text;
    }
    // a self-expanding option ends after a fixed depth and keeps its text
    seen.clear();
    EXPECT_EQ(engine->ExpandExpressions(s("a[selbst]")), s("a[selbst]"));
    // Each evaluation returns [selbst] again, so there is one call per level until the limit ends
    // it.
    EXPECT_EQ(seen.size(), TDMREPEngineBasis::MaxExpansionDepth);

    // options are expanded, a missing (Null) option is not, other names never
    ReportOptionValues() = {{s("Kopf"), s("Jahr [x]")}};
    seen.clear();
    QVariant v;
    engine->GetVariableValue(s("opt_kopf"), v);
    EXPECT_EQ(v, s("Jahr X"));
    v = QVariant();
    engine->GetVariableValue(s("opt_nichtda"), v);
    EXPECT_TRUE(v.isNull());
    ReportSelection().Titel = s("[x]");
    engine->GetVariableValue(s("ausw_titel"), v);
    EXPECT_EQ(v, s("[x]"));
    // The one entry comes from opt_kopf; neither the missing option nor the title with its
    // brackets was evaluated.
    EXPECT_EQ(seen, QStringList{s("[x]")});
}

TEST_F(EngineBasis, PrinterChoice)
{
    // The second argument is the default printer, here at index 1. An unknown name falls back to
    // it.
    SetReportPrinterListForTesting({s("Laser"), s("Etiketten"), s("PDF")}, s("Etiketten"));
    engine->SetPrintParams({s("Gibt es nicht"), 0, 0});
    engine->SelectPrinter();
    EXPECT_EQ(ChosenPrinterIndex(), 1);
    EXPECT_EQ(CurrentReportPrinterName(), s("Etiketten"));

    ChosenPrinterIndex() = -1;
    engine->SetPrintParams({s("PDF"), 0, 0});
    engine->SelectPrinter();
    EXPECT_EQ(ChosenPrinterIndex(), 2);
    EXPECT_EQ(CurrentReportPrinterName(), s("PDF"));

    // a printer index the list does not have leaves the printer as it was
    QVariantList params{s("17")};
    // The index arrives as text and counts from 0: 17 is beyond the three printers, while 0 below
    // is Laser.
    QVariant result;
    engine->CallUserFunction(s("UF_CHANGEPRINTER"), params, result);
    EXPECT_EQ(CurrentReportPrinterName(), s("PDF"));
    params = {s("0")};
    engine->CallUserFunction(s("uf_changeprinter"), params, result);
    EXPECT_EQ(CurrentReportPrinterName(), s("Laser"));

    // without a catalogue as owner nothing is chosen
    std::unique_ptr<TestEngine> alone(TDMREPEngineBasis::Create<TestEngine>(nullptr));
    ChosenPrinterIndex() = -1;
    alone->SelectPrinter();
    EXPECT_EQ(ChosenPrinterIndex(), -1);
}

// Gives every page one text and one picture, so the number of pictures equals the number of pages.
reportkit::PreparedReport pagesWithPictures(int count)
{
    reportkit::PreparedReport report;
    for (int p = 0; p < count; ++p) {
        reportkit::PreparedPage page;
        reportkit::PreparedObject text;
        text.text = QStringLiteral("Seite %1").arg(p + 1);
        reportkit::PreparedObject logo;
        logo.kind = reportkit::ObjectKind::Picture;
        logo.name = s("Logo");
        logo.picture = QByteArray("\x89PNG...", 7);
        page.objects = {text, logo};
        report.pages.push_back(page);
    }
    return report;
}

int pictureCount(const reportkit::PreparedReport& report)
{
    int n = 0;
    for (const auto& page : report.pages)
        for (const auto& object : page.objects)
            n += object.kind == reportkit::ObjectKind::Picture;
    return n;
}

TEST_F(EngineBasis, AfterPrintStoresAStrippedCopy)
{
    TestModule module;
    engine->Connector->Bind(&module);
    const reportkit::PreparedReport shown = pagesWithPictures(3);
    // The engine only holds a pointer, so the report must live until DoAfterPrint has run.
    engine->shownPages = &shown;

    // a run without a printed document stores nothing, but the module's write-back runs
    engine->DoBeginDoc();
    engine->DoAfterPrint();
    EXPECT_TRUE(catalogue.printouts.isEmpty());
    EXPECT_EQ(module.afterPrint, 1);

    QVariantList params;
    QVariant result;
    // Marks the document as printed, which is what makes the next DoAfterPrint store it.
    engine->CallUserFunction(s("UF_Gedruckt"), params, result);
    engine->DoAfterPrint();
    // Must stop the test on failure, because the first printout is accessed next.
    ASSERT_EQ(catalogue.printouts.size(), 1);
    EXPECT_EQ(module.afterPrint, 2);
    QBuffer buffer(&catalogue.printouts[0]);
    buffer.open(QIODevice::ReadOnly);
    // Reading the stored bytes back shows that stripping removes the pictures but keeps all three
    // pages.
    const reportkit::PreparedReport stored = reportkit::PreparedReport::fromStream(buffer);
    EXPECT_EQ(stored.pageCount(), 3);
    EXPECT_EQ(pictureCount(stored), 0);
    // the preview's pages keep their logos for the next print
    EXPECT_EQ(pictureCount(shown), 3);
}

TEST_F(EngineBasis, AbbruchWhileStrippingStoresNothing)
{
    TestModule module;
    engine->Connector->Bind(&module);
    const reportkit::PreparedReport shown = pagesWithPictures(4);
    engine->shownPages = &shown;
    // Presses cancel as soon as the progress window appears, while the four pages are being
    // stripped.
    engine->progressShown() = [](TFOProgressBar* bar) {
        EXPECT_EQ(bar->windowTitle(), s("Fortschritt"));
        bar->BtnCancel()->click();
    };
    // Leftover bytes from an earlier run: the cancelled run must clear them rather than hand them
    // to the catalogue.
    engine->PreparedReport = "alt";
    engine->Printed = true;
    engine->DoAfterPrint();
    EXPECT_TRUE(engine->PreparedReport.isEmpty());
    EXPECT_TRUE(catalogue.printouts.isEmpty());
    // The module's write-back runs although the printout was given up.
    EXPECT_EQ(module.afterPrint, 1);
}

TEST_F(EngineBasis, EndOfDocumentEnablesTheWizardAndPrintMarksTheModule)
{
    TestModule module;
    engine->Connector->Bind(&module);
    engine->DoPrintReport();
    engine->DoEndDoc();
    EXPECT_EQ(module.printed, 1);
    EXPECT_EQ(catalogue.wizardEnabled, 1);
    engine->Printed = true;
    // Showing an old printout clears Printed, so it does not count as a newly printed document,
    // even when the bytes are empty.
    engine->ShowStoredPrintout({});
    EXPECT_FALSE(engine->Printed);
}

TEST_F(EngineBasis, TemplateReachesVariablesAndFunctionsThroughTheKit)
{
    reportkit::Report report;
    report.setTemplate(reportkit::ReportTemplate::fromXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<report xmlns="urn:reportkit:1" name="Test">
 <page name="Seite1" paper="A4" orientation="portrait" margins="10,10,10,10">
  <band kind="reportTitle" name="Titel" height="20">
   <memo name="Text" x="0" y="0" w="150" h="5">[opt_Kopf] [UF_Monat(1)] [ausw_termintyp] [UF_Unbekannt(1)]</memo>
   <memo name="Druck" x="0" y="6" w="100" h="5">[UF_Gedruckt(7)]</memo>
   <memo name="Seiten" x="0" y="12" w="100" h="5">Seiten: [TotalPages]</memo>
  </band>
 </page>
</report>)"));
    // Has to come before prepare, which raises the events for variables and functions.
    engine->BindReportEvents(report);
    ReportOptionValues() = {{s("Kopf"), s("Jahr [x]")}};
    // Resolves only the bracket inside the option text, turning Jahr [x] into Jahr 2024.
    engine->evaluator = [](const QVariant& v) { return v.toString() == u"[x]" ? QVariant(2024) : v; };
    ReportSelection().Termintyp = 2;
    QStringList reached;
    // Returning true reports the function as handled; the result stays empty, so UF_Unbekannt adds
    // no text.
    engine->OnUserFunction = [&](const QString& name, QVariantList& params, QVariant&) {
        reached << name + u':' + params.value(0).toString();
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    const reportkit::PreparedObject* text = report.prepared().pages.at(0).find(s("Text"));
    ASSERT_TRUE(text);
    // Jänner comes from UF_Monat(1), and the final 1 is the stored Termintyp 2 after the swap.
    // Trimming removes the space before the empty last function.
    EXPECT_EQ(text->text.trimmed(), s("Jahr 2024 Jänner 1"));
    EXPECT_TRUE(engine->Printed);
    // two passes (TotalPages), but the module hears of the printed document once
    EXPECT_EQ(reached.count(s("UF_Gedruckt:7")), 1);
    // Checks presence instead of a count, since two passes may call the function more than once.
    EXPECT_TRUE(reached.contains(s("UF_Unbekannt:1")));
    EXPECT_EQ(catalogue.wizardEnabled, 1);
}

} // namespace
