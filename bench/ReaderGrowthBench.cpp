// How the readers of outside files grow with their input: each reads a generated file of n, 4n and 16n
// records, and prints its time per size and the growth factor of each fourfold step against linear
// growth (time(4x) / (4 × time(x)); 1.00 is linear). A factor well above 1.3 marks a reader that grows
// with the square somewhere. Each figure is the best of three reads (a timed run, printed).
//   reader_growth_bench [name part [n]]   only the readers whose name holds the part, n records first
#include "appliances/readers/MessdatenLeser.h"
#include "appliances/tests/RecordingMessdatenSink.h"
#include "bench/BenchSize.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/rtf/RtfDocument.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "platform/office/Workbook.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Reader
{
    const char* name;
    int base;                                 // records of the smallest size
    std::function<QByteArray(int)> generate;  // the file of n records
    std::function<void(const QByteArray&)> read;
};

QByteArray camt053(int n)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>\n"
                      "<GrpHdr><MsgId>STMT-1</MsgId><CreDtTm>2024-03-07T06:00:00</CreDtTm></GrpHdr>\n"
                      "<Stmt><Id>1</Id><Acct><Id><IBAN>AT022081500012345678</IBAN></Id></Acct>\n";
    for (int i = 0; i < n; ++i)
        text += QStringLiteral(
                    "<Ntry><Amt Ccy=\"EUR\">%1.50</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>\n"
                    "<BookgDt><Dt>2024-03-01</Dt></BookgDt><ValDt><Dt>2024-03-01</Dt></ValDt><NtryDtls>\n"
                    "<TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs>\n"
                    "<AmtDtls><TxAmt><Amt Ccy=\"EUR\">%1.50</Amt></TxAmt></AmtDtls>\n"
                    "<RltdPties><Dbtr><Nm>Maria Berger %2</Nm></Dbtr>\n"
                    "<DbtrAcct><Id><IBAN>AT501200000052110001</IBAN></Id></DbtrAcct></RltdPties>\n"
                    "<RmtInf><Strd><CdtrRefInf><Ref>2024010%3</Ref></CdtrRefInf></Strd></RmtInf>\n"
                    "</TxDtls></NtryDtls></Ntry>\n")
                    .arg(10 + i % 900)
                    .arg(i)
                    .arg(i % 100000, 5, 10, QLatin1Char('0'))
                    .toUtf8();
    text += "</Stmt></BkToCstmrStmt></Document>\n";
    return text;
}

QByteArray cremul(int n)
{
    QByteArray text = "UNA:+.? '\nUNB+UNOC:3+STSPAT2GXXX+RUVEXA+240115:1200+1'\nUNH+1+CREMUL:D:96A:UN'\n"
                      "BGM+435+CR0001'\nDTM+137:20240115:102'\nLIN+1'\nDTM+202:20240112:102'\n"
                      "RFF+ACK:LINREF1'\nFII+BF+12345678+20815'\n";
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("SEQ++%1'\nDTM+155:20240113:102'\nMOA+9:%2.50:EUR'\nRFF+AEF:2024010%3'\n"
                               "FII+OR+AT501200000052110001:Maria:Berger'\n")
                    .arg(i + 1)
                    .arg(10 + i % 900)
                    .arg(i % 100000, 5, 10, QLatin1Char('0'))
                    .toLatin1();
    text += "CNT+2:1'\nUNT+30+1'\nUNZ+1+1'\n";
    return text;
}

void readPayments(const QByteArray& bytes)
{
    TDMEdifactXML module;
    module.OnAskDebitDate = [](QDate&) { return true; };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!module.LoadFromStream(buffer)) std::printf("Zahlungsdatei nicht gelesen\n");
}

QByteArray ziv(int n)
{
    QByteArray text = "0010001 ,\r\n0010100 tt.mm.jjjj\r\n";
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("5300002 %1\r\n5300001 O%2\r\n5356004 01.06.2024\r\n5351130 Heizöl EL\r\n"
                               "5356012 180,5\r\n5356011 20\r\n5356020 5,5\r\n5356021 11,9\r\n5356022 25\r\n"
                               "5356026 40\r\n5356031 1\r\n5356032 1\r\n5356033 2\r\n5356050 0,12\r\n")
                    .arg(100000 + i)
                    .arg(i)
                    .toLatin1();
    return text;
}

void readZiv(const QByteArray& bytes)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    leser.ReadZIV(bytes, QStringLiteral("EMDat.txt (ZIV)"));
    if (sink.written.empty()) std::printf("Messdatei nicht gelesen\n");
}

QByteArray workbook(int rows)
{
    office::Workbook book;
    office::Worksheet* sheet = book.AddSheet(QStringLiteral("Tabelle1"));
    for (int r = 1; r <= rows; ++r) {
        sheet->SetValue(r, 1, r);
        sheet->SetValue(r, 2, QStringLiteral("Kunde %1").arg(r));
        sheet->SetValue(r, 3, QDate(2024, 1, 1).addDays(r % 365));
        sheet->SetValue(r, 4, 12.5 * r);
    }
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("wachstum.xlsx"));
    book.Save(name);
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void readWorkbook(const QByteArray& bytes)
{
    const auto book = office::Workbook::LoadFromData(bytes);
    if (book->SheetCount() != 1) std::printf("Arbeitsmappe nicht gelesen\n");
}

QByteArray rtf(int paragraphs)
{
    QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    for (int i = 0; i < paragraphs; ++i)
        text += QStringLiteral("{\\b Befund %1:} Die Feuerst\\'e4tte ist in Ordnung, {\\i Messwert} %1.\\par\n")
                    .arg(i)
                    .toLatin1();
    text += "}";
    return text;
}

void readRtf(const QByteArray& bytes)
{
    QTextDocument document;
    ReadRtfDocument(RtfTextFromBytes(bytes), document);
}

// A memo of entries, each "name:\tvalue", the last one's value running over many lines.
QByteArray memo(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines / 2; ++i)
        text += QStringLiteral("Feld%1:\tWert %1\r\n").arg(i).toUtf8();
    text += "Bemerkung:\tErste Zeile\r\n";
    for (int i = 0; i < lines / 2; ++i)
        text += QStringLiteral("Fortsetzung %1\r\n").arg(i).toUtf8();
    return text;
}

void readMemo(const QByteArray& bytes)
{
    TStringFields fields;
    fields.SetText(QString::fromUtf8(bytes));
    if (fields.Lines().isEmpty()) std::printf("Memo nicht gelesen\n");
}

double bestOfThree(const Reader& reader, const QByteArray& input)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        reader.read(input);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Reader readers[] = {
        {"camt.053 (Kontoauszug XML)", 1000, camt053, readPayments},
        {"CREMUL (EDIFACT)", 1000, cremul, readPayments},
        {"ZIV-Messdatei", 1000, ziv, readZiv},
        {"Arbeitsmappe .xlsx", 2000, workbook, readWorkbook},
        {"RTF-Dokument", 1000, rtf, readRtf},
        {"Memo (Feldliste)", 10000, memo, readMemo},
    };
    std::printf("%-28s %10s %12s %12s %12s %9s %9s\n", "Leser", "n", "ms n", "ms 4n", "ms 16n", "4n/4·n",
                "16n/4·4n");
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int base = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    for (const Reader& reader : readers) {
        if (!QString::fromUtf8(reader.name).contains(only, Qt::CaseInsensitive)) continue;
        const int n = base > 0 ? base : BenchSize(reader.base, std::max(1, reader.base / 100));
        double ms[3];
        for (int step = 0; step < 3; ++step)
            ms[step] = bestOfThree(reader, reader.generate(n << (2 * step)));
        std::printf("%-28s %10d %12.1f %12.1f %12.1f %9.2f %9.2f\n", reader.name, n, ms[0], ms[1], ms[2],
                    ms[1] / (4 * ms[0]), ms[2] / (4 * ms[1]));
        std::fflush(stdout);
    }
    return 0;
}
