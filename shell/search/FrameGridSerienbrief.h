#pragma once

#include "shell/interfaces/IScriptStore.h"
#include "shell/interfaces/ISerienbriefBlobdata.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;

// The serial-letter selection grid: the list of records with the serial-letter panel (template, copy,
// letter) and the letter's script. The script of a template may add columns to the data file or skip
// records; it sees every data source of the frame under its component name and whatever the owner
// registers through OnScriptRegister. The selection wizards make it by its class name as their list
// frame (RegisterSerienbriefGrid).
class TCtrlToRTF;

class TFRGridSerienbrief : public TFRAuswahlGrid, public ISelectionGridFrame
{
    Q_OBJECT

public:
    explicit TFRGridSerienbrief(QWidget* parent = nullptr);
    ~TFRGridSerienbrief() override;

    // IAuswahlGridFrame and ISelectionGridFrame
    QWidget* FrameWidget() override { return this; }
    void OpenCurrentRecord() override { TFRAuswahlGrid::OpenCurrentRecord(); }
    // ISelectionGridFrame: the report module's master is the list, the module feeds the letters.
    QWidget* Grid() override;
    void SetReportModule(TDMModuleVater* Module) override;
    void SetSettingsSection(const QString& Section) override;
    QVariantList MarkedValues(const QString& FieldName) override { return MarkedFieldValues(FieldName); }
    TZPAsciiWriter* FrameAsciiWriter() override { return AsciiWriter(); }

    // The report module whose master records feed letters (forgotten when it is destroyed).
    void SetDataModule(QObject* Module);
    QObject* DataModule() const { return m_module; }

    // The serial-letter script of that number from the script table, kept for the life of the frame.
    void LoadScript(int Number);
    // A text that is a whole number selects by number, any other text the file of that name.
    void LoadScript(const QString& NameOrNumber);
    IScriptModule* Script() const { return m_script; }
    bool ScriptCompiled() const { return m_compiled; }

    // Shows the serial-letter panel while the button is down.
    void BtnSerienbriefClick();
    // "1) Vorlage auswählen": the chosen file becomes template and target; then OnVorlageGewaehlt.
    void BtnVorlageClick();
    // "2) Datei kopieren": the template is copied to the chosen file, which becomes the target.
    void BtnKopierenClick();
    // "3) Brief bearbeiten": writes the data file ("STEUERDATEI"; ".csv" as the text writer's lines,
    // ".rtf" as an RTF document of those lines) with the separators of options 118 and 119, then opens
    // the target letter with the desktop's program for it.
    void BtnBearbeitenClick();
    // The data file as an RTF document written by CtrlToRTF: the lines as one paragraph in the font
    // of the template label.
    void RtfDatendatei(const QStringList& Lines, const QString& FileName);
    TCtrlToRTF* CtrlToRTF() const { return m_ctrlToRtf; }
    // A mass mail to every listed record with a valid address in EMAIL (blind copies); the rows with one
    // are selected, the list also goes to the clipboard.
    void BtnOutlookClick();
    // Script extensions of the data file's header and record lines.
    void AsciiWriterBeforeWriteFieldNames(QString& Rec, bool& Skip) override;
    void AsciiWriterBeforeWriteRecord(QString& Rec, bool& Skip) override;

    // The data file was saved: with a bound report module the user is asked whether to file the letter
    // (StoreAnswered), and the letter is filed with the objects the text writer wrote (StoreFailed when
    // that did not succeed).
    void AsciiWriterAfterFileWritten();
    bool StoreAnswered() const { return m_storeAnswered; }
    bool StoreFailed() const { return m_storeFailed; }

    QString Vorlage() const { return m_vorlage; }
    QString Ziel() const { return m_ziel; }

    // After the owner's data sources: the owner adds its objects and functions to the script.
    TScriptRegisterEvent OnScriptRegister;
    // A template was chosen (not after a cancelled dialog).
    std::function<void()> OnVorlageGewaehlt;

    TZPBitBtn* BtnSerienbrief() const { return m_btnSerienbrief; }
    TZPBitBtn* BtnOutlook() const { return m_btnOutlook; }
    QFrame* PASerienbrief() const { return m_paSerienbrief; }
    QPushButton* BtnVorlage() const { return m_btnVorlage; }
    QPushButton* BtnKopieren() const { return m_btnKopieren; }
    QPushButton* BtnBearbeiten() const { return m_btnBearbeiten; }
    QLabel* LblSerienbrief() const { return m_lblSerienbrief; }
    QLabel* LblZiel() const { return m_lblZiel; }

private:
    void registerScript(IScriptModule& Module);
    void setVorlage(const QString& File);
    QString folder() const;
    ISerienbriefModule* serienbriefModule() const;
    ISerienbriefWord* wordServer() const;
    bool letterPanelAllowed() const;
    void leseVorlagenScript(const QString& File);

    QPointer<QObject> m_module;
    IScriptModule* m_script = nullptr;
    bool m_compiled = false;
    bool m_storeAnswered = false;
    bool m_storeFailed = false;
    QString m_datei;
    QString m_vorlage;
    QString m_ziel;
    TZPBitBtn* m_btnSerienbrief = nullptr;
    TZPBitBtn* m_btnOutlook = nullptr;
    QFrame* m_paSerienbrief = nullptr;
    QPushButton* m_btnVorlage = nullptr;
    QPushButton* m_btnKopieren = nullptr;
    QPushButton* m_btnBearbeiten = nullptr;
    QLabel* m_lblSerienbrief = nullptr;
    QLabel* m_lblZiel = nullptr;
    TCtrlToRTF* m_ctrlToRtf = nullptr;
};

// Registers the frame as "TFRGridSerienbrief", the list frame of the selection wizards.
void RegisterSerienbriefGrid();
