#pragma once

#include "appliances/readers/DatenMessdatenImportRecord.h"
#include "appliances/readers/EmissionRecords.h"

#include <QByteArray>
#include <QString>
#include <QTime>
#include <memory>

class TCSVHandler;
class TZPZIVStream;

// Where the readers of measurement files put what they read: the import module in the program, a
// recording sink in tests and fuzz harnesses.
class IMessdatenSink
{
public:
    virtual ~IMessdatenSink() = default;
    virtual TFeuerRec& ImportRec() = 0;
    virtual void ClearImportRecord() = 0;
    // Takes the record (a measurement of a ZIV or XML file); clears it afterwards.
    virtual void WriteMessung() = 0;
    // Takes the record of a CSV row of the layout (3, 4 or 5); clears it afterwards.
    virtual void WriteCSVRow(int Layout) = 0;
    virtual void LogLine(const QString& Line) = 0;
    // The fuel name of "Emission.ini" for a device's fuel text, and its constants.
    virtual QString MapFuelName(const QString& FuelText) = 0;
    virtual bool GetConstantsByName(const QString& Name, TKParam& K) = 0;
};

// The readers of the three kinds of measurement file: ZIV text files (Windows-1252), XML files in the
// ZIV structure and ";"-separated files with a header of column names. Each fills the sink's record
// and hands it on measurement by measurement; a record that cannot be read is logged and skipped. A
// malformed XML file is refused whole before anything is handed on.
class TMessdatenLeser
{
public:
    explicit TMessdatenLeser(IMessdatenSink& Sink);
    ~TMessdatenLeser();
    TMessdatenLeser(const TMessdatenLeser&) = delete;
    TMessdatenLeser& operator=(const TMessdatenLeser&) = delete;

    // --- ZIV. Schnittstelle is the display text of the interface ("ECOM" devices deliver their values
    // referenced and the appliance ID under the property number).
    void ReadZIV(const QByteArray& Bytes, const QString& Schnittstelle);
    // The current record of the ZIV stream into the record; false (logged, record cleared) when a value
    // cannot be read.
    bool ReadZIVRecord();
    TZPZIVStream& ZIV() { return *m_ziv; }

    // --- XML. Raises ERuVexaError naming the line when the file is no well-formed XML.
    void ReadXML(const QByteArray& Bytes);
    int XMLState() const { return m_xmlState; }

    // --- CSV, layout 3 "Anlagennummer", 4 "Messdaten" or 5 "Anlage+Messung". A file without header
    // raises ERuVexaError.
    void ReadCSV(const QByteArray& Bytes, int Layout);
    // The current row into the record; false (logged, record cleared) when it cannot be read.
    bool ParseCSVRow();
    TCSVHandler& CSV() { return *m_csv; }

    // The fuel written to BRENNSTOFF for a fuel code of the CSV layout 5; empty for unknown codes.
    static QString BrennstoffFuerCode(int Code);
    // The fuel kind letter for fuel kind 1 to 3 (also the constant Typ); empty otherwise.
    static QString BrennstoffArtText(int Art);
    // Halves to the even neighbour.
    static int RoundHalfEven(double Value);

    struct XmlNode;

private:
    void handleXMLNode(const XmlNode& Node);
    void writeXMLRecord();

    IMessdatenSink& m_sink;
    std::unique_ptr<TZPZIVStream> m_ziv;
    std::unique_ptr<TCSVHandler> m_csv;
    bool m_ecom = false;
    int m_xmlState = 0;
    QString m_xmlCustomer;
    QString m_xmlError; // why the current XML measurement cannot be taken; empty when it can
    QTime m_xmlTime;    // a "Time" read before its "Date"
    bool m_xmlHasTime = false;
};
