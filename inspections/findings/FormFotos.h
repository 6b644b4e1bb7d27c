#pragma once

#include <functional>

#include "shell/windows/FormBasis.h"

#include <QColor>
#include <QVariant>

class QFrame;
class QLabel;
class QSplitter;
class TDMFotos;
class TFRBefundfilter;
class TZPBitBtn;
class TZPDataSource;
class TZPDBMemo;
class TZPImage;
class TZPThumbViewer;
class TZPXDBGrid;
struct TAnlTreeData;

namespace data {
class DataSet;
}

// The size of a loaded picture as the window shows it: nothing for 0, above 1000 kB in megabytes with
// one decimal, else in kilobytes.
QString FotoSizeText(qint64 Size);

// The colour a findings row gets against the appliance explorer's selection; Remember is set for a
// photo of the selected record.
QColor FotoRowColor(const data::DataSet& Row, const TAnlTreeData& Tree, bool& Remember);

// "Zugeordnete Befunde und Fotos": the findings of a property with thumbnails of its photos and the
// current photo in full, which the clerk can turn, reduce, paste, paint and store; the list is filtered
// by the filter frame and coloured against the appliance explorer's selection, to whose record a
// finding can be assigned.
class TFOFotos : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOFotos(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOFotos"));
    ~TFOFotos() override;

    TWindowModule* CreateDataModule() override;
    void InitControls() override;
    void DataModuleChanged() override;
    void RefreshData() override;
    void FormClose(TCloseAction& Action) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    TDMFotos* Module() const { return m_module; }

    // Shows the current finding; for a photo the thumbnail of ID (0: the row's) or the stored content.
    void ShowCurrent(bool WithoutArchive, int ID);
    void OnFotosLoaded(QObject* Sender);
    void OnFilterChanged();
    // Enables the picture's buttons and writes the size label as the picture now stands.
    void ZPImageAfterPaint();
    void ZPImageChange();

    void BtnRotateClick(bool Left);
    void BtnChangeSizeClick();
    void BtnPictRedoClick();
    void BtnPictStoreClick();
    void BtnShowStretchedClick();
    void BtnCopyClick();
    void BtnPasteClick();
    void BtnPaintClick();
    // "Datei hinzufügen": a file chosen becomes a new finding of the property; a picture a new photo.
    void BtnDateiClick();
    // The file dialog of "Datei hinzufügen"; tests answer it.
    static std::function<QString(QWidget* Parent)>& OpenFileNameHook();
    void BtnZuordnenClick();
    void BtnFotosClick();
    void BtnFltClick(int Mode);
    void GridMasterCellClick(int Column);
    QVariant RememberedFoto() const { return m_rememberedFoto; }

    TZPDataSource* SRMaster = nullptr;
    // The content of the photo last read from the store (the module's SPGetBlob).
    TZPDataSource* SRBlob = nullptr;
    TZPXDBGrid* GridMaster = nullptr;
    TFRBefundfilter* FRBefundFilter = nullptr;
    TZPThumbViewer* ThumbViewer = nullptr;
    TZPImage* ZPImage = nullptr;
    QLabel* LBGroesse = nullptr;
    TZPDBMemo* ZPDBMemo1 = nullptr;
    TZPBitBtn* BtnFlt[6] = {};
    TZPBitBtn* BtnOpen = nullptr;
    TZPBitBtn* BtnFotos = nullptr;
    TZPBitBtn* BtnRequestBefund = nullptr;
    TZPBitBtn* BtnRefresh = nullptr;
    QFrame* PAFotos = nullptr;
    TZPBitBtn* BtnRotateLeft = nullptr;
    TZPBitBtn* BtnRotateRight = nullptr;
    TZPBitBtn* BtnChangeSize = nullptr;
    TZPBitBtn* BtnPictRedo = nullptr;
    TZPBitBtn* BtnPictStore = nullptr;
    TZPBitBtn* BtnShowStretched = nullptr;
    TZPBitBtn* BtnCopy = nullptr;
    TZPBitBtn* BtnPaste = nullptr;
    TZPBitBtn* BtnPaint = nullptr;
    TZPBitBtn* BtnZuordnen = nullptr;
    TZPBitBtn* BtnDatei = nullptr;

protected:
    void FormStorageAfterRestorePlacement() override;

private:
    void guarded(const std::function<void()>& Step);
    void sourceDataChange();
    void thumbClick(TZPImage& Thumb);
    void applyThumbHeight();
    int currentID() const;
    bool currentIsFoto() const;

    TDMFotos* m_module = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QVariant m_rememberedFoto;
    QVariant m_shownID;
    bool m_fotoRow = false;
    // A picture pasted while no photo was shown: storing makes it a new photo of the property.
    bool m_newFoto = false;
};

// Registers the window with the main window's factory (message 109).
void RegisterTFOFotos();
