// The object window over 100,000 properties: from the window's construction (with its object-year module,
// the property list read as far as the screen needs it) until its first screen is painted (an offscreen
// grab), and one character typed into each of the quick-search fields DBIdent1 to DBIdent3 until the list row
// has moved to the match. Printed: the construction time and milliseconds per keystroke (target below 50 ms).
#include "bench/ObjektBenchDaten.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Types the word into the field character by character, each time from an empty field; the time of a
// keystroke runs until the list row stands on a row that starts with the typed text.
void tippe(TFOObjektLeistung& window, int feld, const char* spalte, const QString& wort)
{
    TZPLookupEdit* edit = window.DBIdent(feld);
    data::DataSet* liste = window.SRMaster()->DataSet();
    double summe = 0, maximum = 0;
    int schritte = 0;
    for (int i = 1; i <= wort.size(); ++i) {
        edit->SetText(QString());
        liste->First();
        edit->setFocus();
        for (int k = 1; k < i; ++k) QTest::keyClick(edit->InnerEdit(), wort.at(k - 1).toLatin1());
        const QString vorher = liste->FieldByName(QString::fromLatin1(spalte))->AsString();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(edit->InnerEdit(), wort.at(i - 1).toLatin1());
        const double d = ms(t);
        const QString jetzt = liste->FieldByName(QString::fromLatin1(spalte))->AsString();
        if (!jetzt.startsWith(wort.left(i), Qt::CaseInsensitive))
            std::printf("  DBIdent%d: \"%s\" not found (row stays on \"%s\")\n", feld, qPrintable(wort.left(i)),
                        qPrintable(vorher));
        summe += d;
        maximum = std::max(maximum, d);
        ++schritte;
    }
    std::printf("DBIdent%d (%s) \"%s\": %.1f ms per keystroke on average, %.1f ms at most (target < 50 ms)\n", feld,
                spalte, qPrintable(wort), summe / std::max(1, schritte), maximum);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("objektfensterbench.fdb"));
    std::printf("Filling %d properties with occupant, customer and address ...\n", kObjekte);
    fuelleDatenbank(temp.db());
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
    RegisterObjectWindowClasses();

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();

    QElapsedTimer t, phase;
    t.start();
    phase.start();
    auto* window = TFOVater::CreateForm<TFOObjektLeistung>();
    const double fenster = ms(phase);
    phase.restart();
    auto* module = CreateDataModule<TDMObjektLeistung>(nullptr);
    module->OpenDataSets();
    const double modul = ms(phase);
    phase.restart();
    window->SetDataModule(module);
    window->resize(1000, 700);
    window->show();
    window->UpdateControls();
    const QPixmap bild = window->grab();
    const double anzeige = ms(phase);
    const double aufbau = ms(t);
    std::printf("Object window with %d properties until the first screen is painted (%dx%d): %.0f ms (target "
                "< 300 ms)\n"
                "  (window %.0f ms, module with its data sets opened %.0f ms, binding, tab sources and paint "
                "%.0f ms)\n",
                module->TAMaster->RecordCount(), bild.width(), bild.height(), aufbau, fenster, modul,
                anzeige);

    // Words of a row near the end of the list, typed in lower case.
    TZPDataSet* liste = module->TAMaster;
    liste->GotoRecordNo(kObjekte * 9 / 10);
    const QString nummer = liste->FieldByName(QStringLiteral("NUMMER"))->AsString();
    const QString suchname = liste->FieldByName(QStringLiteral("SUCHNAME"))->AsString().toLower().left(8);
    const QString adresse = liste->FieldByName(QStringLiteral("ADRESSE"))->AsString().toLower().left(8);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) std::printf("The window did not become active.\n");
    tippe(*window, 1, "NUMMER", nummer);
    tippe(*window, 2, "SUCHNAME", suchname);
    tippe(*window, 3, "ADRESSE", adresse);
    delete window;
    SetOptionTextReader(nullptr);
    return 0;
}
