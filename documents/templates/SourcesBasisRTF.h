#pragma once

#include "reports/engine/SourcesBasisDruck.h"
#include "reports/engine/TRTFReport.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class IBefundEditor;
class IBefundInterface;
class TBefund;
class TDMModuleVater;
class TFieldArrayList;
class TZPDataSource;

// The process-wide state of the template generation, read by windows outside the sources: 0 no
// finished result for the current template, 1 a generation runs, 3 the last generation finished, 4 the
// user closed the input dialog and so ended it.
int GetVorlageGenerierung();
void SetVorlageGenerierung(int State);

// The version a template asks for: the document property "Erforderliche Version" of its user
// properties, trimmed; empty when it has none.
QString GetErforderlicheVersion(const QString& TemplateText);
// major × 1000 + minor of a version text ("3.8.9" 3008); missing or unreadable parts count 0.
qint64 VersionNummer(const QString& Version);

// The template command being run (the command set fills it for every tag).
struct TCommandParams
{
    QString Command; // lower-cased command name without a final "s"
    QString Name;    // the first argument, trimmed ("table.field" or a findings field)
    QString Table;   // its table part
    QString Field;   // its field part
    QString Arg2, Arg3, Arg4, Arg5;
    QString Caption; // the caption of a question
    int Kind = 0;    // input kind of a question
    int Count = 0;   // number of arguments
    bool Silent = false;
    TZPDataSource* Source = nullptr;
    data::DataSet* DataSet = nullptr;
};

// The base of the RTF template sources: fills a template file through its engine (Generator), asks
// the template's questions in the findings editor and records the answers in BefundFelder, and hands
// the finished RTF text to its caller. Main thread only; one generation at a time.
class TSRCBasisRTF : public TSRCBasisDruck
{
    Q_OBJECT
    Q_DISABLE_COPY(TSRCBasisRTF)

public:
    explicit TSRCBasisRTF(QObject* owner = nullptr);
    ~TSRCBasisRTF() override;

    TRTFReport* Generator = nullptr;
    TBefund* BefundFelder = nullptr;

    // --- state
    QString Result;
    QString Vorlage;
    QString Qualifier;
    QVariant Key;
    QString PdfForm;
    TCommandParams Command;
    // 0 after a start, 2 when the template could not be opened, else the last input dialog's result.
    int InputResult = 0;
    bool Shown = false;
    bool Cancelled = false;

    IBefundInterface* Source() const { return m_source; }
    TFieldArrayList& Params() { return *m_params; }

    // A different file name resets the generation state to 0.
    void SetVorlage(const QString& FileName);
    // Binds the data-source interface of the calling window's module (nullptr: none).
    void SetSource(IBefundInterface* Source);
    TFieldArrayList& GetFieldList() { return *m_params; }
    // Loads the template and generates it; without a findings editor nothing is generated.
    void Execute();
    // Generates first when the state is 0; the result only in state 3.
    QString GetResult();
    void Cancel();
    // The first module of that class (or deriving from it; a class in a namespace counts by its own
    // name) registered with the transaction of the source's data module; nullptr without one.
    QObject* FindModule(const QString& ClassName) const;
    // The data module that owns the transaction of the source.
    TDMModuleVater* SourceModule() const;
    void SetPdfFormular(const QString& Name) { PdfForm = Name; }
    // Sends the PDF form and the key of the current record to the form filler.
    void StartPdfFormular();
    // The editor's save request: merges the template into a findings document of Key.
    void SaveAsFinding();

    // --- engine events
    QVariant GeneratorTag(TRTFReport* Sender, const QString& FunctionName, TArgList& Args, int ArgCnt);
    void GeneratorGetTable(TRTFReport* Sender, const QString& TableName, data::DataSet*& DataSet);
    void GeneratorPosTable(TRTFReport* Sender, const QString& TableName, data::DataSet*& DataSet);
    void GeneratorFinish(TRTFReport* Sender);
    void GeneratorBeforeInsertTag(bool InLoop, const QString& RepStart, const QString& Tag,
                                  const QString& RepEnd);

    // --- virtual operations, in slot order
    virtual void Generate();
    virtual void ConnectBefundForm();
    virtual void GetTable(const QString& TableName, data::DataSet*& DataSet);
    virtual void PosTable(const QString& TableName, data::DataSet* DataSet);
    virtual QVariant ExecuteTag(const QString& FunctionName, TArgList& Args, int ArgCnt);
    // Asks the current question (unless finish mode keeps its prepared value) and records the answer;
    // Value is the answer, Null when none was taken.
    virtual void AcceptInput(bool Force, QVariant& Value);
    virtual void Finish();

    // Whether the object is of that class or derives from it; a class in a namespace counts by its own
    // name (modules of higher libraries are known by their class names only).
    static bool IsOfClass(const QObject* Object, const QString& ClassName);
    // Whether the version a template asks for is there; shows the message when it is not.
    static bool VersionAusreichend(const QString& TemplateText);

private:
    void sourceDestroyed();

    IBefundInterface* m_source = nullptr;
    QPointer<QObject> m_sourceComponent;
    std::unique_ptr<TFieldArrayList> m_params;
};
