// The SEPA run over 5,000 printed invoices of 5,000 customers with their mandates: the check pass, the
// mandate updates, the XML and list files and the run row in one transaction, in seconds; the target is
// under 20 s (a timed run, printed). Beside it the floor: the same XML written again element by element
// and the same invoice and mandate updates through prepared statements in one transaction; the run's
// target is within 2 times of it. Every invoice must be in the file and marked.
#include "bench/BenchSize.h"
#include "bench/LastschriftDaten.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/shell/Shell.h"
#include "reports/modules/DatenExecFRSepaLastschrift.h"
#include "reports/modules/DatenFRLastschrift.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>
#include <memory>

namespace {

const int kRechnungen = BenchSize(5000, 50);

// Opening the list file is the desktop's business, not the benchmark's.
class OhneDesktop : public ShellBackend
{
public:
    bool openUrl(const QUrl&) override { return true; }
};

// The floor of the run: the XML file it wrote, written again token by token (read beforehand), and the
// updates it made to the invoices and mandates, made again with the values they now hold through
// prepared statements in one transaction. Seconds.
double GleicheArbeit(fb::Database& db, const QString& datei, const QString& kopie)
{
    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly)) return 0;
    QXmlStreamReader leser(&ein);
    struct Token
    {
        QXmlStreamReader::TokenType art;
        QString name, text;
        QXmlStreamAttributes attribute;
    };
    std::vector<Token> tokens;
    while (!leser.atEnd()) {
        leser.readNext();
        tokens.push_back({leser.tokenType(), leser.qualifiedName().toString(), leser.text().toString(),
                          leser.attributes()});
    }
    fb::Transaction tr(db);
    if (!tr.isActive()) tr.start();
    const QList<QVariantList> rechnungen = [&] {
        QList<QVariantList> zeilen;
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("SELECT BANKEINZUG, BANK, ID FROM RECHNUNG WHERE BANKEINZUG > 0"));
        st.execute();
        while (st.fetch())
            zeilen << st.row();
        return zeilen;
    }();
    const QList<QVariantList> mandate = [&] {
        QList<QVariantList> zeilen;
        fb::Statement st(db, tr);
        st.prepare(
            QStringLiteral("SELECT DATUMLASTUSED, NAME, ADRESSE, PLZ, ORT, STAAT, EINZUGID, CHANGED, ID "
                           "FROM SEPAMANDAT WHERE DATUMLASTUSED IS NOT NULL"));
        st.execute();
        while (st.fetch())
            zeilen << st.row();
        return zeilen;
    }();
    fb::Statement rechnung(db, tr);
    rechnung.prepare(QStringLiteral("UPDATE RECHNUNG SET BANKEINZUG = ?, BANK = ?, STATUS = 9 WHERE ID = ?"));
    fb::Statement mandat(db, tr);
    mandat.prepare(
        QStringLiteral("UPDATE SEPAMANDAT SET DATUMLASTUSED = ?, NAME = ?, ADRESSE = ?, PLZ = ?, "
                       "ORT = ?, STAAT = ?, EINZUGID = ?, IBAN2 = OLDIBAN, BIC2 = OLDBIC, CHANGED = ? "
                       "WHERE ID = ?"));

    QElapsedTimer timer;
    timer.start();
    QFile aus(kopie);
    if (!aus.open(QIODevice::WriteOnly)) return 0;
    QXmlStreamWriter schreiber(&aus);
    for (const Token& t : tokens) {
        switch (t.art) {
        case QXmlStreamReader::StartDocument:
            schreiber.writeStartDocument();
            break;
        case QXmlStreamReader::EndDocument:
            schreiber.writeEndDocument();
            break;
        case QXmlStreamReader::StartElement:
            schreiber.writeStartElement(t.name);
            schreiber.writeAttributes(t.attribute);
            break;
        case QXmlStreamReader::EndElement:
            schreiber.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            schreiber.writeCharacters(t.text);
            break;
        default:
            break;
        }
    }
    aus.close();
    for (const QVariantList& z : rechnungen) {
        for (qsizetype i = 0; i < z.size(); ++i)
            rechnung.setParam(int(i), z.at(i));
        rechnung.execute();
    }
    for (const QVariantList& z : mandate) {
        for (qsizetype i = 0; i < z.size(); ++i)
            mandat.setParam(int(i), z.at(i));
        mandat.execute();
    }
    tr.commit();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    std::printf("  (floor: %zu XML tokens, %lld invoice and %lld mandate updates)\n", tokens.size(),
                qlonglong(rechnungen.size()), qlonglong(mandate.size()));
    return sekunden;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("sepabench.fdb"));
    LastschriftenAnlegen(temp.db(), kRechnungen);
    SetOptionTextReader([](int number) { return GetOptionStr(number); });
    SetOption(1, QStringLiteral("2026"), true);
    ReportSelection().FaelligDat = double(QDate(1899, 12, 30).daysTo(QDate(2026, 4, 1)));
    OhneDesktop desktop;
    Shell::setBackend(&desktop);
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("%s\n", qPrintable(text));
        return mrOk;
    });
    TZPMessageHandler bus;
    SetProgramMessageHandler(&bus);
    QTemporaryDir logs;
    TDMErrorHandling::SetLogFolderFunction([&logs] { return logs.path(); });
    std::unique_ptr<TDMErrorHandling> errors(CreateDataModule<TDMErrorHandling>());
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    errors->SetTransaction(&connection->Transaction());

    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("EZ-1.xml"));
    int geschrieben = 0;
    double sekunden = 0;
    {
        std::unique_ptr<TDMFRLastschrift> modul(CreateDataModule<TDMFRLastschrift>(nullptr));
        TDMExecFRSepaLastschrift* exec = modul->GetExecSepaLastschrift();
        exec->Bankkonto = 601;
        exec->IBAN = QStringLiteral("AT611904300234573201");
        exec->BIC = QStringLiteral("GIBAATWWXXX");
        exec->Firma = 1;
        QElapsedTimer timer;
        timer.start();
        exec->CreateDatei(datei, 1, false);
        sekunden = double(timer.nsecsElapsed()) / 1e9;
        geschrieben = exec->Anzahl;
    }
    const int markiert =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE "
                                                           "STATUS = '9' AND BANKEINZUG > 0"))
            .value(0)
            .toInt();
    std::printf("SEPA run over %d invoices: %.2f s (target under 20 s), %.0f invoices/s\n", kRechnungen,
                sekunden, kRechnungen / sekunden);
    const double boden = GleicheArbeit(temp.db(), datei, dir.filePath(QStringLiteral("kopie.xml")));
    std::printf("the same XML and updates alone: %.2f s; the run takes %.1f times as long (target within 2 "
                "times)\n",
                boden, sekunden / std::max(boden, 1e-9));
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        !QFile::exists(datei) || geschrieben != kRechnungen || markiert != kRechnungen;
    if (unvollstaendig)
        std::printf("Datei nicht geschrieben: %d Buchungen, %d markiert\n", geschrieben, markiert);
    errors.reset();
    connection.reset();
    Shell::setBackend(nullptr);
    SetMessageDlgFunction(nullptr);
    SetProgramMessageHandler(nullptr);
    return unvollstaendig ? 1 : 0;
}
